#pragma once
// The arrow of the bottom menu's toggle: flipped up or down with the menu, grey while pressed.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"

class CL_BottomMenu_MenuArrow : public engine::MonoBehaviour {
 public:
  static constexpr float kFlipSeconds = 0.3f;
  static constexpr float kOpenDelaySeconds = 0.1f;

  engine::Ref<engine::Transform> WrapTrs;
  engine::Ref<engine::Image> image;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_BottomMenu_MenuArrow, WrapTrs), CLIENT_FIELD(CL_BottomMenu_MenuArrow, image)};
  }

  void SetOpen(bool open, bool animated);
  void OnDown();
  void OnUp();
};
