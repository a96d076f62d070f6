/*
 * Runs a three-toggle group on the engine fixture and checks both what the toggles hold and what
 * they report. Make builds the group, lets a frame pass and empties the event log, so the log
 * holds only what a test itself causes. States gives one digit per toggle in index order, and
 * events_ keeps the order of the reports. The tests cover a group that must keep one toggle on, a
 * group that may have all off, and membership while a toggle is inactive.
 */
#include "ui/widgets/CUI_Toggle.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_ToggleGroup.h"

namespace {

using engine::GameObject;

class CuiToggleGroupTest : public engine::testing::EngineFixture {
 protected:
  // Three toggles in a group; every change each toggle reports is recorded as "<index><0|1>".
  void Make(bool allowSwitchOff) {
    auto* root = GameObject::CreateUI("Group");
    group_ = root->AddComponent<CUI_ToggleGroup>();
    group_->allowSwitchOff(allowSwitchOff);
    for (int i = 0; i < 3; ++i) {
      auto* go = GameObject::CreateUI("Toggle" + std::to_string(i), root->transform());
      auto* t = go->AddComponent<CUI_Toggle>();
      // No fade, so the checkmark's alpha can be read right after a change without stepping
      // further frames.
      t->toggleTransition = CUI_Toggle::ToggleTransition::None;
      t->graphic = GameObject::CreateUI("Check", go->transform())->AddComponent<engine::Image>();
      t->group(group_);
      t->onValueChanged.Add([this, i](bool on) { events_ += std::to_string(i) + (on ? "1" : "0") + " "; });
      toggles_.push_back(t);
    }
    Step();
    events_.clear();
  }
  std::string States() const {
    std::string s;
    for (auto* t : toggles_) s += t->isOn() ? '1' : '0';
    return s;
  }
  CUI_ToggleGroup* group_ = nullptr;
  std::vector<CUI_Toggle*> toggles_;
  std::string events_;
};

TEST_F(CuiToggleGroupTest, OperationsOnAGroupThatKeepsOneOn) {
  Make(false);
  // The group starts with its first registered toggle on.
  EXPECT_EQ(States(), "100");
  EXPECT_EQ(toggles_[0]->graphic->color().a, 1.0f);
  struct Row {
    const char* what;
    std::function<void()> op;
    const char* states;
    const char* events;
  };
  // The rows run in order on the same toggles, each starting from the state the row before left.
  // In "00 21 " toggle 0 reports off before toggle 2 reports on. Turning off the last one is
  // refused, yet it still reports "21 ".
  const Row rows[] = {
      {"turn another on", [&] { toggles_[2]->isOn(true); }, "001", "00 21 "},
      {"turn the last one off", [&] { toggles_[2]->isOn(false); }, "001", "21 "},
      {"set the same state", [&] { toggles_[2]->isOn(true); }, "001", ""},
      {"without notification", [&] { toggles_[1]->SetIsOnWithoutNotify(true); }, "010", ""},
      {"all off anyway", [&] { group_->SetAllTogglesOff(true); }, "000", "10 "},
      {"valid state again", [&] { group_->EnsureValidState(true); }, "100", "01 "},
  };
  for (const Row& r : rows) {
    events_.clear();
    r.op();
    EXPECT_EQ(States(), r.states) << r.what;
    EXPECT_EQ(events_, r.events) << r.what;
  }
  EXPECT_FALSE(group_->allowSwitchOff());
  EXPECT_EQ(group_->ActiveToggles(), (std::vector<CUI_Toggle*>{toggles_[0]}));
}

TEST_F(CuiToggleGroupTest, OperationsOnAGroupThatAllowsAllOff) {
  Make(true);
  EXPECT_EQ(States(), "000");
  toggles_[1]->isOn(true);
  toggles_[1]->isOn(false);
  EXPECT_EQ(States(), "000");
  EXPECT_EQ(events_, "11 10 ");
  EXPECT_FALSE(group_->AnyTogglesOn());
  EXPECT_EQ(toggles_[1]->graphic->color().a, 0.0f);
}

TEST_F(CuiToggleGroupTest, DisabledTogglesLeaveAndComeBack) {
  Make(false);
  // Deactivation takes the toggle out of the group's list, from 3 down to 2, but its own group
  // pointer stays and it is listed again once active.
  toggles_[2]->gameObject()->SetActive(false);
  EXPECT_EQ(group_->Toggles().size(), 2u);
  EXPECT_EQ(toggles_[2]->group(), group_);
  toggles_[2]->gameObject()->SetActive(true);
  EXPECT_EQ(group_->Toggles().size(), 3u);

  // This toggle was never given a group, so a notification for it must throw.
  auto* stranger = GameObject::CreateUI("Stranger")->AddComponent<CUI_Toggle>();
  EXPECT_THROW(group_->NotifyToggleOn(stranger), std::invalid_argument);
}

}  // namespace
