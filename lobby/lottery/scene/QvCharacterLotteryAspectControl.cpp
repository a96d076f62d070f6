/*
 * Each frame, places both groups at their starting positions shifted sideways by an offset taken
 * from the current screen shape, so a resize takes effect at once.
 */
#include "lobby/lottery/scene/QvCharacterLotteryAspectControl.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvCharacterLotteryAspectControl);

float QvCharacterLotteryAspectControl::SideOffset(float aspect, float multiplier) {
  // At an aspect of 2.0 and a multiplier of 1 the offset is 0.125.
  return std::max(0.0f, multiplier * (aspect / (16.0f / 9.0f) - 1.0f));
}

void QvCharacterLotteryAspectControl::Start() {
  if (!snapToLeftGroup) snapToLeftGroup = engine::Ref<engine::Transform>(transform()->Find("Left"));
  if (!snapToRightGroup) snapToRightGroup = engine::Ref<engine::Transform>(transform()->Find("Right"));
  // Update measures from these stored positions; adding to the current position would push the
  // groups further out every frame.
  if (snapToLeftGroup) leftOrigin_ = snapToLeftGroup->position();
  if (snapToRightGroup) rightOrigin_ = snapToRightGroup->position();
}

void QvCharacterLotteryAspectControl::Update() {
  const int32_t h = engine::Screen::height();
  if (h <= 0) return;
  const float x = SideOffset(static_cast<float>(engine::Screen::width()) / static_cast<float>(h), offsetMultiplier);
  if (snapToRightGroup) snapToRightGroup->position(engine::Vector3(rightOrigin_.x + x, rightOrigin_.y, rightOrigin_.z));
  if (snapToLeftGroup) snapToLeftGroup->position(engine::Vector3(leftOrigin_.x - x, leftOrigin_.y, leftOrigin_.z));
}
