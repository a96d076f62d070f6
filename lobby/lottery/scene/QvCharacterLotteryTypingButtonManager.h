#pragma once
// Types the machine's keys while the machine prints: every 0.05 s one key picked at random.
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class QvCharacterLotteryTypingButton;

class QvCharacterLotteryTypingButtonManager : public engine::MonoBehaviour {
 public:
  bool shouldType = false;
  // Down and back up over a key's press.
  engine::AnimationCurve typeCurve{std::vector<engine::Keyframe>{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}};
  std::vector<engine::Ref<QvCharacterLotteryTypingButton>> allTypingButtons;

  static QvCharacterLotteryTypingButtonManager* Instance();
  void Start() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator typing();
};
