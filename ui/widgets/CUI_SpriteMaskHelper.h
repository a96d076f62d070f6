#pragma once
// Switches how a set of sprite renderers reacts to sprite masks, all at once (a panel that scrolls
// its scene sprites inside a mask, then shows them whole again).
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/SpriteRenderer.h"

class CUI_SpriteMaskHelper : public engine::Cloneable<CUI_SpriteMaskHelper, engine::MonoBehaviour> {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> SpriteRenderers;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CUI_SpriteMaskHelper, SpriteRenderers)}; }

  // Every renderer of the list (missing ones are skipped) takes the mode.
  void SetSpriteMaskInteraction(engine::SpriteMaskInteraction mode) {
    for (auto& ref : SpriteRenderers)
      if (engine::SpriteRenderer* r = ref.Get()) r->maskInteraction(mode);
  }
};
