#pragma once
// The scene's screen-space sprite mask: the quality levels and the graphics debugger switch its
// sprite renderer on and off.
#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"

class QvScreebSpaceSpriteMaskController : public CSingleton<QvScreebSpaceSpriteMaskController> {
 public:
  // Whether the mask's sprite renderer draws; false without one.
  bool GetSpriteRendererEnabled() const;
  void SetScreenSpaceSpriteMaskOnOff(bool shouldRender);

  static constexpr auto Fields() { return record::FieldList{}; }
};
