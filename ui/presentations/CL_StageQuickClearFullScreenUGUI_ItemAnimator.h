#pragma once
// An item dropped by a beaten enemy in the quick clear: its icon rises and fades, with the glow of
// an important item; the object removes itself when the fade ends or it is switched off.
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"

class CL_StageQuickClearFullScreenUGUI_ItemAnimator
    : public engine::Cloneable<CL_StageQuickClearFullScreenUGUI_ItemAnimator, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Image> image;
  engine::Ref<engine::RectTransform> AnimTransform;
  engine::Ref<QvUGUI_RectItemVfxPrefab> importantItemVFX;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageQuickClearFullScreenUGUI_ItemAnimator, image), CLIENT_FIELD(CL_StageQuickClearFullScreenUGUI_ItemAnimator, AnimTransform), CLIENT_FIELD(CL_StageQuickClearFullScreenUGUI_ItemAnimator, importantItemVFX)}; }

  void PlayNow(std::shared_ptr<const engine::Sprite> sprite, bool isImportantItem);
  void DestorySelf();

 protected:
  void OnDisable() override;
};
