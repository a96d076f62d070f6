/*
 * Tests the dropdown together with its arrow button, by calling click handlers directly and by
 * sending submit and cancel through an event system. The fixture builds a four-entry dropdown and
 * records each show and hide event in order. The tests compare that record with the open flag and
 * the list itself, so a missing or doubled event fails even when the final state is right.
 */
#include "ui/widgets/CUI_Dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui/widgets/CUI_DropdownButton.h"

namespace {

using engine::GameObject;

class DropdownTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    IUI_Button::EditorStaticReset();
    es = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* go = GameObject::CreateUI("Language");
    dropdown = go->AddComponent<CUI_Dropdown>();
    dropdown->captionText(GameObject::CreateUI("Caption", go->transform())->AddComponent<engine::Text>());
    dropdown->options({"zh-cn", "zh-tw", "ja-jp", "en"});
    dropdown->OnShow.Add([this](CUI_Dropdown*) { events.push_back("show"); });
    dropdown->OnHide.Add([this](CUI_Dropdown*) { events.push_back("hide"); });
    Step();
  }
  void TearDown() override {
    IUI_Button::EditorStaticReset();
    EngineFixture::TearDown();
  }
  // Calls the target's click handler without any hit testing. pressedOn stands for the object
  // where the press began, by default the target itself; a target that handles no clicks is
  // silently skipped.
  void Click(engine::Component* target, GameObject* pressedOn = nullptr) {
    engine::PointerEventData e;
    e.button = engine::PointerEventData::InputButton::Left;
    e.pointerPress = pressedOn ? pressedOn : target->gameObject();
    if (auto* h = dynamic_cast<engine::IPointerClickHandler*>(target)) h->OnPointerClick(e);
  }
  // Empty while no list is shown. The entries belong to the list open at the time of the call, so
  // fetch them again after each opening.
  std::vector<engine::DropdownItem*> Items() const {
    GameObject* list = dropdown->list();
    return list ? list->GetComponentsInChildren<engine::DropdownItem>() : std::vector<engine::DropdownItem*>{};
  }

  engine::EventSystem* es = nullptr;
  CUI_Dropdown* dropdown = nullptr;
  std::vector<std::string> events;
};

TEST_F(DropdownTest, TappingTheOpenControlClosesItOnce) {
  Click(dropdown);
  EXPECT_TRUE(dropdown->IsOpen());
  ASSERT_EQ(Items().size(), 4u);
  // Show finds the list by its name under the dropdown to equip the entries, so the name must lead
  // to the list the dropdown itself reports.
  EXPECT_EQ(dropdown->transform()->Find("Dropdown List")->gameObject(), dropdown->list());
  for (engine::DropdownItem* item : Items())
    EXPECT_NE(item->gameObject()->GetComponent<CUI_Dropdown::DropdownItemCancelHandler>(), nullptr);
  Click(dropdown);
  EXPECT_FALSE(dropdown->IsOpen());
  EXPECT_FALSE(dropdown->IsExpanded());
  // Exactly one of each: the second click goes to Hide because the open flag is set, and does not
  // show the list again.
  EXPECT_EQ(events, (std::vector<std::string>{"show", "hide"}));
}

TEST_F(DropdownTest, AChoiceClosesItAndTellsTheOwnerOnce) {
  std::vector<int32_t> values;
  dropdown->onValueChanged.Add([&](int32_t v) { values.push_back(v); });
  // The first pass changes the value from 0 to 2, the second leaves it at 2. Both must report show
  // and hide, but values gets a single 2.
  for (int32_t choice : {2, 2}) {  // the second taps the entry already chosen
    events.clear();
    Click(dropdown);
    engine::Toggle* toggle = Items()[static_cast<size_t>(choice)]->toggle();
    Click(toggle);
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->list(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"show", "hide"}));
    Step();
  }
  EXPECT_EQ(dropdown->value(), 2);
  // Choices count from 0, so 2 is the third option.
  EXPECT_EQ(dropdown->captionText()->text(), "ja-jp");
  EXPECT_EQ(values, std::vector<int32_t>{2});
}

TEST_F(DropdownTest, CancelOnAnEntryAndSubmitOnTheControl) {
  es->SetSelectedGameObject(dropdown->gameObject());
  // Submit goes to the selected object, here the dropdown, whose OnSubmit shows the list.
  es->Submit();
  EXPECT_TRUE(dropdown->IsOpen());
  es->SetSelectedGameObject(Items()[1]->gameObject());
  // With an entry selected, the cancel reaches the handler that Show added to it, which passes it
  // on to the dropdown's OnCancel and so to Hide.
  es->Cancel();
  EXPECT_FALSE(dropdown->IsOpen());
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(events, (std::vector<std::string>{"show", "hide"}));
  Step();
  // Opened again in the frame it closed, the new list is the one found.
  Click(dropdown);
  // Open, close and open with no frame in between, so a closed list that lingered under the same
  // name could be found in place of the new one.
  Click(dropdown);
  Click(dropdown);
  EXPECT_EQ(Items().size(), 4u);
  EXPECT_EQ(dropdown->transform()->Find("Dropdown List")->gameObject(), dropdown->list());
}

TEST_F(DropdownTest, TheArrowButtonOpensClosesAndTurnsItsArrow) {
  GameObject* go = GameObject::CreateUI("Arrow");
  auto* button = go->AddComponent<CUI_UGUIButton>();
  GameObject* arrow = GameObject::CreateUI("Glyph", go->transform());
  // Kept inactive while the references are set, because Start reads them once to subscribe.
  go->SetActive(false);
  auto* arrowButton = go->AddComponent<CUI_DropdownButton>();
  arrowButton->Reset();
  arrowButton->_dropdown = dropdown;
  arrowButton->_arrow = arrow->transform();
  go->SetActive(true);
  Step();
  auto angle = [&] { return arrow->transform()->localEulerAngles().z; };
  Click(button);
  EXPECT_TRUE(dropdown->IsOpen());
  // Twenty frames of about 0.016 s make 0.32 s, enough for the 0.25 s turn to finish.
  StepFrames(20);
  EXPECT_NEAR(angle(), 180.0f, 1e-3f) << "up while open";
  Click(button);
  EXPECT_FALSE(dropdown->IsOpen());
  StepFrames(20);
  EXPECT_NEAR(angle(), 0.0f, 1e-3f);
  EXPECT_EQ(events, (std::vector<std::string>{"show", "hide"}));

  GameObject* elsewhere = GameObject::CreateUI("Elsewhere");
  // The press object differs from the button's, so OnClick returns before it touches the dropdown
  // or the arrow.
  Click(button, elsewhere);
  EXPECT_FALSE(dropdown->IsOpen()) << "a press that began elsewhere does nothing";
  StepFrames(20);
  EXPECT_NEAR(angle(), 0.0f, 1e-3f);

  Click(dropdown);  // opened from the control: the arrow follows the events
  StepFrames(20);
  EXPECT_NEAR(angle(), 180.0f, 1e-3f);
}

}  // namespace
