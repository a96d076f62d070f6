#pragma once
// The glyphs of a sprite text in the scene: one sprite per character and the step between them.
#include <memory>
#include <vector>

#include "core/base/CScriptableObject.h"
#include "engine/render/Sprite.h"

class CUI_TextViewAsset : public CScriptableObject {
 public:
  struct CharacterData {
    char16_t character = 0;
    std::shared_ptr<const engine::Sprite> sprite;
  };
  float TextSpace = 20.0f;
  std::vector<CharacterData> Characters;
  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }
};
