// Tutorial references: registration in the scene's collector, lookups by id and class, a press on
// a copy of a button reaching the real button, and the lobby's messages.
#include "story/tutorial/QvTutorialRefCollector.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "story/tutorial/QvTutorialChapterLogic.h"
#include "story/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "story/tutorial/QvTutorialStringMessageCollector.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;
using Chapter = QvTutorialChapterLogic;

// Starts without any collector; each test makes the ones it needs, because a missing or late
// collector is part of what is checked.
class TutorialRefTest : public engine::testing::EngineFixture {
 protected:
  static QvTutorialRefCollector* MakeCollector() {
    return GameObject::Create("RefCollector")->AddComponent<QvTutorialRefCollector>();
  }
  // A page button with its reference and a handler counting the presses it gets.
  QvTutorialCUIUGUIButtonRef* MakeButton(const std::string& id, int* presses) {
    GameObject* go = GameObject::CreateUI("Button");
    IUI_Button* button = go->AddComponent<CUI_UGUIButton>();
    // Passing null for presses gives a button without a counting handler. Otherwise the counter
    // must outlive the button, as the handler keeps its address.
    if (presses) button->OnPressed.Add([presses](IUI_Button*) { ++*presses; });
    auto* ref = QvTutorialCUIUGUIButtonRef::On(button);
    ref->ID = id;  // set right after attaching, as pages do
    return ref;
  }
};

// Follows one button reference through its states: enabled before any collector exists, registered
// a frame later, sharing its id with another reference, disabled and enabled again.
TEST_F(TutorialRefTest, ReferencesAreFoundByIdAndClassWhileEnabled) {
  QvTutorialCUIUGUIButtonRef* early = MakeButton("StartButton", nullptr);
  EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("StartButton"), nullptr);
  MakeCollector();
  // One frame gives the waiting reference its chance to register with the new collector.
  Step();
  EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("StartButton"), early)
      << "a reference enabled before the collector registers a frame after it exists";
  EXPECT_TRUE(Chapter::isButtonReady<QvTutorialCUIUGUIButtonRef>("StartButton"));

  // The same id on a plain object reference: each class finds its own.
  auto* plain = GameObject::Create("Panel")->AddComponent<QvTutorialGORef>();
  plain->ID = "StartButton";
  // Both references carry the id at this point, so the order of registration decides and the
  // button's, which came first, is expected.
  EXPECT_EQ(Chapter::getButton<QvTutorialGORef>("StartButton"), static_cast<QvTutorialGORef*>(early))
      << "the earliest registered one";
  // Changing the ID after registration has to take effect at once, with no Step between, so
  // lookups must compare the current ID and not one noted at registration.
  plain->ID = "Panel";
  EXPECT_EQ(Chapter::getButton<QvTutorialGORef>("Panel"), plain);
  EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("Panel"), nullptr) << "not a button reference";
  EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("startbutton"), nullptr) << "ids are exact";

  // Switching the object off hides the reference from lookups, and switching it on brings it back,
  // both without stepping a frame.
  early->gameObject()->SetActive(false);
  EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("StartButton"), nullptr);
  EXPECT_FALSE(Chapter::isButtonReady<QvTutorialCUIUGUIButtonRef>("StartButton"));
  early->gameObject()->SetActive(true);
  EXPECT_TRUE(Chapter::isButtonReady<QvTutorialCUIUGUIButtonRef>("StartButton"));
}

// Each lookup is made once and must log exactly one error naming its own collector. isButtonReady
// logs through getButton and then answers false for the null it gets.
TEST_F(TutorialRefTest, WithoutCollectorsLookupsLogAndFindNothing) {
  MakeButton("StartButton", nullptr);
  engine::LogCapture log;
  EXPECT_FALSE(Chapter::isButtonReady<QvTutorialCUIUGUIButtonRef>("StartButton"));
  EXPECT_FALSE(Chapter::isMessageReceived("CraftedSwordWeaponInstalled"));
  EXPECT_EQ(log.Count(engine::LogType::Error, "QvTutorialRefCollector.Instance == null"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Error, "QvTutorialStringMessageCollector.Instance == null"), 1u);
}

TEST_F(TutorialRefTest, APressOnTheCopyReportsAndPressesTheRealButtonUnlessTold) {
  MakeCollector();
  for (bool simulate : {true, false}) {
    SCOPED_TRACE(simulate);
    int realPresses = 0;
    QvTutorialCUIUGUIButtonRef* real = MakeButton("SimulateButton", nullptr);
    real->shouldSimulateClick = simulate;
    // Copied before the page's handler is added below, so the copy does not have that handler and
    // realPresses can only rise through a press on the real button.
    GameObject* copy = engine::Object::Instantiate(real->gameObject());
    // The page's own handler, on the real button only.
    real->Button()->OnPressed.Add([&realPresses](IUI_Button*) { ++realPresses; });
    auto* cloneRef = copy->GetComponent<QvTutorialCUIUGUIButtonRef>();
    ASSERT_NE(cloneRef, nullptr);
    // The reference inside the copied tree must lead to the copy's button; if it still led to the
    // real one, the press below would not test the link at all.
    ASSERT_NE(cloneRef->Button(), real->Button()) << "the copy drives its own button";
    int reports = 0;
    cloneRef->OnClonerClick.Add([&reports] { ++reports; });
    cloneRef->LinkClonedButtonClickToOriginalButton(real);
    cloneRef->Button()->CallOnPressed();
    // The report comes once in both rounds, while the real button is pressed only in the round
    // with shouldSimulateClick set.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(realPresses, simulate ? 1 : 0);
    EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("SimulateButton"), real)
        << "lookups keep finding the real button, registered first";
    // Both objects are gone before the next round, which uses the same id and would otherwise find
    // this round's button first. Their handlers also hold references to this round's counters.
    engine::Object::Destroy(copy);
    engine::Object::Destroy(real->gameObject());
    Step();
  }
}

// Messages behave as a set: adding one twice stores it once, so a single removal is enough, and
// letter case matters.
TEST_F(TutorialRefTest, MessagesAreKeptOnceAndComparedExactly) {
  auto* messages = GameObject::Create("Messages")->AddComponent<QvTutorialStringMessageCollector>();
  messages->AddMessage("CraftedSwordWeaponInstalled");
  messages->AddMessage("CraftedSwordWeaponInstalled");
  EXPECT_TRUE(Chapter::isMessageReceived("CraftedSwordWeaponInstalled"));
  EXPECT_FALSE(Chapter::isMessageReceived("craftedswordweaponinstalled"));
  messages->RemoveMessage("CraftedSwordWeaponInstalled");
  EXPECT_FALSE(Chapter::isMessageReceived("CraftedSwordWeaponInstalled")) << "one removal clears a message added twice";
}

}  // namespace
