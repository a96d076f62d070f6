#pragma once
// One entry of the lottery page's pool menu: the pool's label, a ribbon with a short text when the
// pool has one, and the time left until the pool closes. Every text of a list shows the same
// value, one per look of the tab button. The entry is filled whenever the page rebuilds its menu;
// nothing counts down between rebuilds.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"

class CL_LotteryMenuItem : public engine::MonoBehaviour {
 public:
  struct LotteryMenuItemData {
    std::string poolId;
    std::string label;
    // Empty: no ribbon.
    std::string ribbonText;
    // A time not later than now: no countdown.
    CTime::LocalDateTime endingTime = CTime::MinValue;
    int32_t ordering = 0;
  };

  std::vector<engine::Ref<engine::Text>> Label;
  std::vector<engine::Ref<engine::GameObject>> Ribbon;
  std::vector<engine::Ref<engine::Text>> RibbonText;
  std::vector<engine::Ref<engine::Text>> EndingTime;

  static constexpr auto Fields() {
    using R = CL_LotteryMenuItem;
    return record::FieldList{CLIENT_FIELD(R, Label), CLIENT_FIELD(R, Ribbon), CLIENT_FIELD(R, RibbonText),
                             CLIENT_FIELD(R, EndingTime)};
  }

  void SetUp(const LotteryMenuItemData& data);

  // The countdown's text for the time left: whole days, else minutes under an hour, else hours;
  // empty when nothing is left.
  static std::string EndingText(std::chrono::milliseconds left);

  void Awake() override;
};
