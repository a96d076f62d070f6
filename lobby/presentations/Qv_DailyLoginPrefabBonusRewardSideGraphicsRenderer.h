#pragma once
// The side panel beside a daily login page's bonus reward: the bonus's condition text.
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"

class Qv_DailyLoginPrefabBonusRewardSideGraphicsRenderer : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> conditionText;
  void Set(const std::string& text) {
    if (auto* t = conditionText.Get()) t->text(text);
  }
};
