/*
 * Checks the multistate button on its own and then the toggle group built from such buttons.
 * MakeGroup assembles a group and records each report in reports_, Step lets it initialise, and
 * the tests then click or set toggles and compare the values, the reports and the locks.
 */
#include "ui/widgets/CUI_MultiSelectToggleGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/PointerEventData.h"

namespace {

using Values = std::vector<std::string>;

class ToggleGroupTest : public engine::testing::EngineFixture {
 protected:
  // A button with the given number of state objects, each a child with a transform.
  CUI_MultistateButton* MakeButton(const std::string& name, int states, engine::Transform* parent = nullptr,
                                   bool active = true) {
    auto* go = engine::GameObject::CreateUI(name, parent);
    // Deactivated before the component is added, so a test can set fields on the button before it
    // wakes.
    go->SetActive(active);
    auto* b = go->AddComponent<CUI_MultistateButton>();
    for (int i = 0; i < states; ++i)
      b->States.push_back(engine::GameObject::CreateUI(name + std::to_string(i), go->transform())->transform());
    return b;
  }
  // Calls the handler directly, so neither a canvas nor a pointer position is needed.
  static void Click(CUI_MultistateButton* b) {
    engine::PointerEventData e;
    b->OnPointerClick(e);
  }
  // A group of toggles named A, B, C, ... with on-state 0 and off-state 1.
  CUI_MultiSelectToggleGroup* MakeGroup(int toggles, int minOn, int maxOn) {
    auto* go = engine::GameObject::CreateUI("Group");
    // Kept inactive while it is filled: Awake copies the button names, so the buttons and the flag
    // must be in place before activation.
    go->SetActive(false);
    for (int i = 0; i < toggles; ++i) buttons_.push_back(MakeButton(std::string(1, char('A' + i)), 2, go->transform()));
    auto* g = go->AddComponent<CUI_MultiSelectToggleGroup>();
    for (auto* b : buttons_) g->_multiStateButtons.push_back(b);
    g->_useButtonNameAsValue = true;
    g->_minActiveCount = minOn;
    g->_maxActiveCount = maxOn;
    // Subscribed before activation, so a report raised during initialisation would be recorded as
    // well.
    g->OnStateChanged.Add([this](const Values& v) { reports_.push_back(v); });
    go->SetActive(true);
    return g;
  }
  std::vector<CUI_MultistateButton*> buttons_;
  std::vector<Values> reports_;
};

TEST_F(ToggleGroupTest, ButtonStepsThroughItsStates) {
  CUI_MultistateButton* three = MakeButton("Three", 3);
  int clicks = 0;
  three->OnClick.Add([&](CUI_MultistateButton*) { ++clicks; });
  std::vector<int32_t> seen;
  // Four clicks on three states starting from 0 show the wrap: 1, 2, 0, 1.
  for (int i = 0; i < 4; ++i) {
    Click(three);
    seen.push_back(three->ActiveIndex());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));
  EXPECT_TRUE(three->States[1]->gameObject()->activeSelf());
  EXPECT_FALSE(three->States[0]->gameObject()->activeSelf());
  EXPECT_EQ(clicks, 4);

  CUI_MultistateButton* one = MakeButton("One", 1);
  Click(one);
  EXPECT_EQ(one->ActiveIndex(), 0);
  one->ActiveIndex(5);
  EXPECT_FALSE(one->States[0]->gameObject()->activeSelf()) << "outside the list hides all";
  // The click below must leave the index at 5, since a disabled button ignores it.
  one->Disabled = true;
  Click(one);
  EXPECT_EQ(one->ActiveIndex(), 5);

  // A state set before the button comes alive wins over the default.
  CUI_MultistateButton* early = MakeButton("Early", 3, nullptr, false);
  early->DefaultIndex = 1;
  early->ActiveIndex(2);
  early->gameObject()->SetActive(true);
  EXPECT_EQ(early->ActiveIndex(), 2);
  CUI_MultistateButton* late = MakeButton("Late", 3, nullptr, false);
  late->DefaultIndex = 1;
  late->gameObject()->SetActive(true);
  EXPECT_EQ(late->ActiveIndex(), 1);
}

TEST_F(ToggleGroupTest, RadioGroupSwitchesThePreviousOff) {
  CUI_MultiSelectToggleGroup* g = MakeGroup(3, 1, 1);
  Step();
  EXPECT_EQ(g->GetActiveValues(), (Values{"A"})) << "the lower bound switches the first on";
  EXPECT_TRUE(reports_.empty()) << "initialisation reports nothing";
  Click(buttons_[0]);
  EXPECT_EQ(g->GetActiveValues(), (Values{"A"})) << "the only toggle on ignores clicks";
  // C makes two on with an upper bound of 1, so A, first in the queue, goes off. The ignored click
  // on A raised nothing, which leaves a single report.
  Click(buttons_[2]);
  EXPECT_EQ(g->GetActiveValues(), (Values{"C"}));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0], (Values{"C"}));
  EXPECT_TRUE(buttons_[2]->Disabled);
  EXPECT_FALSE(buttons_[0]->Disabled);
}

TEST_F(ToggleGroupTest, EvictsTheOldestToggleOverTheUpperBound) {
  CUI_MultiSelectToggleGroup* g = MakeGroup(4, 0, 2);
  Step();
  EXPECT_TRUE(g->GetActiveValues().empty());
  // After the fourth click B and C are on, with B the older. A lost its early place by going off,
  // so D evicts B. A lower bound of 0 locks nothing here, and each of the five clicks reports
  // once.
  for (int i : {0, 1, 0, 2, 3}) Click(buttons_[static_cast<size_t>(i)]);  // A on, B on, A off, C on, D on
  EXPECT_EQ(g->GetActiveValues(), (Values{"C", "D"}));
  EXPECT_EQ(g->GetActiveIndexes(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(buttons_[1]->ActiveIndex(), 1) << "B, the oldest still on, went off";
  EXPECT_EQ(reports_.size(), 5u);
  EXPECT_EQ(g->currentActiveCount(), 2);
}

TEST_F(ToggleGroupTest, DefaultsValuesAndBadIndexes) {
  CUI_MultiSelectToggleGroup* g = MakeGroup(4, 1, 2);
  // Awake has already stored the names, so the labels can be replaced now; the defaults must be
  // set before Step, when they are read.
  g->_useButtonNameAsValue = false;
  g->_labelValueMap = {"red", "green"};  // shorter than the toggle list
  // D and C use up the bound of 2, so A stays off. The indexes still come out in list order, and
  // as the labels cover only 0 and 1, both values are empty.
  g->_defaultToOn = {buttons_[3], buttons_[2], buttons_[0]};
  Step();
  EXPECT_EQ(g->GetActiveIndexes(), (std::vector<int32_t>{2, 3})) << "only up to the upper bound";
  EXPECT_EQ(g->GetActiveValues(), (Values{"", ""}));

  g->SetActiveValues({"blue"});
  EXPECT_TRUE(reports_.empty()) << "no toggle has the value: nothing switched, nothing raised";
  // A goes on first and evicts D, the older default, then B goes on and evicts C, which leaves red
  // and green.
  g->SetActiveValues({"green", "red"});
  EXPECT_EQ(g->GetActiveValues(), (Values{"red", "green"}));
  g->SetActiveIndexes({-1, 9});
  EXPECT_EQ(g->GetActiveValues(), (Values{"red", "green"}));
  // Switching A off brings the count down to the lower bound of 1, so B, still on, becomes locked.
  g->UpdateActiveState(buttons_[0], false);
  EXPECT_EQ(g->GetActiveValues(), (Values{"green"}));
  EXPECT_TRUE(buttons_[1]->Disabled) << "the last toggle on is held by the lower bound";
}

}  // namespace
