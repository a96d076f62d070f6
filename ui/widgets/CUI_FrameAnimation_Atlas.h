#pragma once
// A flip-book animation from sprites of one atlas cache, shown through a UI sprite assigner. The
// part of a frame's time left over at each step carries to the next, so the rate holds at any frame
// length.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class CUI_FrameAnimation_Atlas : public engine::Cloneable<CUI_FrameAnimation_Atlas, engine::MonoBehaviour> {
 public:
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> SpriteAssigner;
  std::shared_ptr<CUI_SpriteAtlasCache> SpriteAtlas;
  // One sprite name per frame; the animation needs at least one.
  std::vector<std::string> spriteIds;
  float FPS = 8.0f;
  bool resetTimeOnEnable = false;
  std::vector<std::shared_ptr<const engine::Sprite>> sprites;
  float lastUpdateTime = 0.0f;
  int32_t currentFrame = -1;

  static constexpr auto Fields() {
    using C = CUI_FrameAnimation_Atlas;
    return record::FieldList{CLIENT_FIELD(C, SpriteAssigner), CLIENT_FIELD(C, spriteIds), CLIENT_FIELD(C, FPS),
                      CLIENT_FIELD(C, resetTimeOnEnable)};
  }

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void ShowFrame(int32_t frame);
};
