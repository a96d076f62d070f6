// Tutorial references: registration in the scene's collector, lookups by id and class, a press on
// a copy of a button reaching the real button, and the lobby's messages.
#include "ui/tutorial/QvTutorialRefCollector.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "tutorial/QvTutorialChapterLogic.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "lobby/stages/CL_StageSelect_MapController.h"
#include "lobby/stages/QvTutorialCUIBuffonRef_MapChapterButton.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUITabButtonRef.h"
#include "ui/tutorial/QvTutorialUGUIButtonRef.h"
#include "ui/tutorial/QvTutorialViewportAreaDefiner.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/tutorial/QvTutorialStringMessageCollector.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;
using Chapter = QvTutorialChapterLogic;

// Each test makes its own collector through MakeCollector, or leaves it out, so the order in which
// references and collector appear is part of what is tested.
class TutorialRefTest : public engine::testing::EngineFixture {
 protected:
  static QvTutorialRefCollector* MakeCollector() {
    return GameObject::Create("RefCollector")->AddComponent<QvTutorialRefCollector>();
  }
  // A page button with its reference and a handler counting the presses it gets.
  QvTutorialCUIUGUIButtonRef* MakeButton(const std::string& id, int* presses) {
    // A null presses pointer makes a button without a counting handler, for tests that only look
    // references up or that attach their handler later.
    GameObject* go = GameObject::CreateUI("Button");
    IUI_Button* button = go->AddComponent<CUI_UGUIButton>();
    if (presses) button->OnPressed.Add([presses](IUI_Button*) { ++*presses; });
    auto* ref = QvTutorialCUIUGUIButtonRef::On(button);
    ref->ID = id;  // set right after attaching, as pages do
    return ref;
  }
};

// Follows one reference through late registration, a shared id, a changed id, and being disabled
// and enabled again.
TEST_F(TutorialRefTest, ReferencesAreFoundByIdAndClassWhileEnabled) {
  QvTutorialCUIUGUIButtonRef* early = MakeButton("StartButton", nullptr);
  // No collector exists yet, so OnEnable could not register the reference and the lookup has
  // nothing to search.
  EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("StartButton"), nullptr);
  MakeCollector();
  // The frame step runs Update, which retries the registration that OnEnable could not make.
  Step();
  EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("StartButton"), early)
      << "a reference enabled before the collector registers a frame after it exists";
  EXPECT_TRUE(Chapter::isButtonReady<QvTutorialCUIUGUIButtonRef>("StartButton"));

  // The same id on a plain object reference: each class finds its own.
  auto* plain = GameObject::Create("Panel")->AddComponent<QvTutorialGORef>();
  plain->ID = "StartButton";
  // A button reference is also a QvTutorialGORef, so the lookup by base class matches both entries
  // and the order of registration decides.
  EXPECT_EQ(Chapter::getButton<QvTutorialGORef>("StartButton"), static_cast<QvTutorialGORef*>(early))
      << "the earliest registered one";
  // The id is compared at lookup time, so the change takes effect without registering again.
  plain->ID = "Panel";
  EXPECT_EQ(Chapter::getButton<QvTutorialGORef>("Panel"), plain);
  EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("Panel"), nullptr) << "not a button reference";
  EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("startbutton"), nullptr) << "ids are exact";

  // Deactivating the object disables the reference, and OnDisable takes it out of the list at
  // once, with no frame step.
  early->gameObject()->SetActive(false);
  EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("StartButton"), nullptr);
  EXPECT_FALSE(Chapter::isButtonReady<QvTutorialCUIUGUIButtonRef>("StartButton"));
  // OnEnable registers the reference directly because the collector now exists, so again no frame
  // step is needed.
  early->gameObject()->SetActive(true);
  EXPECT_TRUE(Chapter::isButtonReady<QvTutorialCUIUGUIButtonRef>("StartButton"));
}

TEST_F(TutorialRefTest, WithoutCollectorsLookupsLogAndFindNothing) {
  MakeButton("StartButton", nullptr);
  // The capture starts after the button is made, so the counts below cover the two lookups alone,
  // one error each.
  engine::LogCapture log;
  EXPECT_FALSE(Chapter::isButtonReady<QvTutorialCUIUGUIButtonRef>("StartButton"));
  EXPECT_FALSE(Chapter::isMessageReceived("CraftedSwordWeaponInstalled"));
  EXPECT_EQ(log.Count(engine::LogType::Error, "QvTutorialRefCollector.Instance == null"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Error, "QvTutorialStringMessageCollector.Instance == null"), 1u);
}

// Runs the whole path twice, with and without the simulated click: the copy's button, its own
// reference, then the real button.
TEST_F(TutorialRefTest, APressOnTheCopyReportsAndPressesTheRealButtonUnlessTold) {
  MakeCollector();
  for (bool simulate : {true, false}) {
    SCOPED_TRACE(simulate);
    int realPresses = 0;
    QvTutorialCUIUGUIButtonRef* real = MakeButton("SimulateButton", nullptr);
    // The flag has to be set before the copy is made, since it is the copy's value that decides
    // whether the press is passed on.
    real->shouldSimulateClick = simulate;
    GameObject* copy = engine::Object::Instantiate(real->gameObject());
    // The page's own handler, on the real button only.
    real->Button()->OnPressed.Add([&realPresses](IUI_Button*) { ++realPresses; });
    auto* cloneRef = copy->GetComponent<QvTutorialCUIUGUIButtonRef>();
    ASSERT_NE(cloneRef, nullptr);
    // On stored a Ref to the real button, so the copy must end up with one to its own button.
    // Otherwise the press below would land on the real button and prove nothing about the copy.
    ASSERT_NE(cloneRef->Button(), real->Button()) << "the copy drives its own button";
    int reports = 0;
    cloneRef->OnClonerClick.Add([&reports] { ++reports; });
    cloneRef->LinkClonedButtonClickToOriginalButton(real);
    // The press runs the handler that linking added, which raises OnClonerClick and then, if
    // simulating, clicks the real button.
    cloneRef->Button()->CallOnPressed();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(realPresses, simulate ? 1 : 0);
    EXPECT_EQ(Chapter::getButton<QvTutorialCUIUGUIButtonRef>("SimulateButton"), real)
        << "lookups keep finding the real button, registered first";
    // The next round uses the same id, so both references must be gone by then or an old one would
    // be found first.
    engine::Object::Destroy(copy);
    engine::Object::Destroy(real->gameObject());
    Step();
  }
}

// Every kind of button reference: the copy's press reaches the copy's reference once and the real
// button only when it is to be simulated; the page's own handlers never run for the copy.
TEST_F(TutorialRefTest, EachReferenceKindPassesTheCopysPressOnAsTold) {
  MakeCollector();
  enum class Kind { CUI, CUIUGUI, Tab, UGUI, MapChapter };
  // Five kinds with two settings each make ten rounds, and every round builds and destroys its own
  // button and copy.
  for (Kind kind : {Kind::CUI, Kind::CUIUGUI, Kind::Tab, Kind::UGUI, Kind::MapChapter}) {
    for (bool simulate : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + (simulate ? " simulated" : " not simulated"));
      int realPresses = 0;
      int tabRequests = 0;
      GameObject* go = GameObject::CreateUI("Button");
      QvTutorialButtonRef* real = nullptr;
      switch (kind) {
        case Kind::CUI: {
          IUI_Button* button = go->AddComponent<CUI_UGUIButton>();
          // The handler is attached before the copy is made. A copy that still ran it would push
          // realPresses to 1 in the round without simulation, and to 2 in the other.
          button->OnPressed.Add([&realPresses](IUI_Button*) { ++realPresses; });
          real = go->AddComponent<QvTutorialCUIButtonRef>();
          break;
        }
        case Kind::CUIUGUI: {
          IUI_Button* button = go->AddComponent<CUI_UGUIButton>();
          button->OnPressed.Add([&realPresses](IUI_Button*) { ++realPresses; });
          // Hooking this kind clears no handlers, so the expected count of 0 also shows that the
          // copy did not bring the page's handler along.
          real = QvTutorialCUIUGUIButtonRef::On(button);
          break;
        }
        case Kind::Tab: {
          // The real tab is pressed through its off-state button, so the tab needs one. As a child
          // of the tab it is copied together with it.
          GameObject* off = GameObject::CreateUI("Off");
          off->transform()->SetParent(go->transform(), false);
          auto* tab = go->AddComponent<CUI_TabButton>();
          tab->OffStateButton = engine::Ref<IUI_Button>(off->AddComponent<CUI_UGUIButton>());
          tab->OnPressed = [&realPresses](CUI_TabButton*) { ++realPresses; };
          // The group the tab belongs to: only the real tab's press may ask it for the tab.
          tab->SetOnTabPressed([&tabRequests](CUI_TabButton*) { ++tabRequests; });
          real = go->AddComponent<QvTutorialCUITabButtonRef>();
          break;
        }
        case Kind::UGUI: {
          go->AddComponent<engine::Button>();
          real = go->AddComponent<QvTutorialUGUIButtonRef>();
          break;
        }
        case Kind::MapChapter: {
          auto* chapter = go->AddComponent<CL_StageSelect_MapChapterBtn>();
          // Set to true so that the check after the copy is made can tell the copy's changed value
          // from the real button's untouched one.
          chapter->sendMapControlEvent = true;
          chapter->OnPressed.Add([&realPresses](IUI_Button*) { ++realPresses; });
          auto* ref = go->AddComponent<QvTutorialCUIBuffonRef_MapChapterButton>();
          ref->ButtonRef = engine::Ref<IUI_Button>(chapter);
          real = ref;
          break;
        }
      }
      real->ID = "Target";
      real->shouldSimulateClick = simulate;
      // A frame passes before copying, and another after it, so both objects have been through an
      // update when they are linked.
      Step();
      GameObject* copy = engine::Object::Instantiate(go);
      // A copy takes the toolkit button's listeners with it, so the page's own one goes on the
      // real button once the copy is made.
      if (kind == Kind::UGUI) go->GetComponent<engine::Button>()->onClick.Add([&realPresses] { ++realPresses; });
      Step();
      // Looking up the base class lets the same steps serve all five kinds; the virtual hook then
      // picks the right button type.
      auto* cloneRef = copy->GetComponent<QvTutorialButtonRef>();
      ASSERT_NE(cloneRef, nullptr);
      int reports = 0;
      cloneRef->OnClonerClick.Add([&reports] { ++reports; });
      cloneRef->DoRightAfterClone_ExtraActionsOnlyToClonedButton();
      cloneRef->LinkClonedButtonClickToOriginalButton(real);
      // The player's press on the copy, through the copy's own button.
      switch (kind) {
        case Kind::CUI: copy->GetComponent<IUI_Button>()->CallOnPressed(); break;
        case Kind::CUIUGUI: copy->GetComponent<IUI_Button>()->CallOnPressed(); break;
        case Kind::Tab:
          // The copied tab must point at its own off-state button; with the real one, the press
          // below would bypass the copy.
          ASSERT_NE(copy->GetComponent<CUI_TabButton>()->OffStateButton.Get(), real->gameObject()->GetComponent<CUI_TabButton>()->OffStateButton.Get());
          copy->GetComponent<CUI_TabButton>()->OffStateButton->CallOnPressed();
          break;
        case Kind::UGUI: EXPECT_TRUE(copy->GetComponent<engine::Button>()->Click()); break;
        case Kind::MapChapter:
          EXPECT_FALSE(copy->GetComponent<CL_StageSelect_MapChapterBtn>()->sendMapControlEvent) << "a copy never steers the map";
          EXPECT_TRUE(go->GetComponent<CL_StageSelect_MapChapterBtn>()->sendMapControlEvent);
          copy->GetComponent<IUI_Button>()->CallOnPressed();
          break;
      }
      // One report is expected in both settings, because OnClonerClick is raised before
      // shouldSimulateClick is looked at.
      EXPECT_EQ(reports, 1);
      EXPECT_EQ(realPresses, simulate ? 1 : 0);
      // The group's callback is counted apart from OnPressed, since hooking the copy replaces only
      // OnPressed. A copy that still asked the group for the tab would show up here.
      if (kind == Kind::Tab) EXPECT_EQ(tabRequests, simulate ? 1 : 0);
      engine::Object::Destroy(copy);
      engine::Object::Destroy(go);
      Step();
    }
  }
}

// Named screen areas: listed while enabled, found by id, told in fractions of the screen; each
// misuse is logged once and changes nothing.
TEST_F(TutorialRefTest, NamedAreasAreListedWhileEnabledAndMeasuredInScreenFractions) {
  GameObject* canvas = GameObject::CreateUI("Canvas");
  canvas->AddComponent<engine::Canvas>();
  GameObject* go = GameObject::CreateUI("Area", canvas->transform());
  auto* rect = static_cast<engine::RectTransform*>(go->transform());
  // With no size delta the rectangle equals its anchors: x from 0.25 to 0.75 and y from 0.5 to 1.
  // That gives the centre (0.5, 0.75) and the extents (0.25, 0.25) checked below.
  rect->anchorMin({0.25f, 0.5f});
  rect->anchorMax({0.75f, 1.0f});
  rect->sizeDelta({0, 0});
  {
    engine::LogCapture log;
    go->AddComponent<QvTutorialViewportAreaDefiner>()->viewportAreaID = "early";
    // The count is read before any frame step, so it covers attaching the area without a collector
    // and nothing later.
    EXPECT_EQ(log.Count(engine::LogType::Error, "QvTutorialViewportAreaDefineCollector.Instance is null"), 1u);
    // The early area is removed so that the one added below is the only definer on the object.
    engine::Object::Destroy(go->GetComponent<QvTutorialViewportAreaDefiner>());
    Step();
  }
  auto* collector = GameObject::Create("Areas")->AddComponent<QvTutorialViewportAreaDefineCollector>();
  auto* area = go->AddComponent<QvTutorialViewportAreaDefiner>();
  area->viewportAreaID = "Map";
  Step();
  EXPECT_EQ(collector->GetArea("Map"), area);
  EXPECT_EQ(collector->GetArea("map"), nullptr);
  const QvTutorialBounds got = area->GetViewportSpaceArea();
  EXPECT_NEAR(got.center.x, 0.5f, 1e-4f);
  EXPECT_NEAR(got.center.y, 0.75f, 1e-4f);
  EXPECT_NEAR(got.extents.x, 0.25f, 1e-4f);
  EXPECT_NEAR(got.extents.y, 0.25f, 1e-4f);
  {
    engine::LogCapture log;
    // The area is already listed through being enabled, so this second add is the misuse: it must
    // log and leave the list alone.
    collector->AddToList(area);
    EXPECT_EQ(log.Count(engine::LogType::Error, area->name() + " already exist in list"), 1u);
    go->SetActive(false);
    EXPECT_EQ(collector->GetArea("Map"), nullptr);
    // Deactivating the object has already taken the area out, so this explicit removal finds
    // nothing and logs the one expected error.
    collector->RemoveFromList(area);
    EXPECT_EQ(log.Count(engine::LogType::Error, "Remove not Successful"), 1u);
    go->SetActive(true);
    // Being found again shows that the failed removal did not keep the area from registering when
    // enabled.
    EXPECT_EQ(collector->GetArea("Map"), area) << "listed once more";
  }
}

TEST_F(TutorialRefTest, MessagesAreKeptOnceAndComparedExactly) {
  auto* messages = GameObject::Create("Messages")->AddComponent<QvTutorialStringMessageCollector>();
  messages->AddMessage("CraftedSwordWeaponInstalled");
  // The second add is deliberate: if messages were stored twice, the single removal below would
  // leave one behind and the last check would fail.
  messages->AddMessage("CraftedSwordWeaponInstalled");
  EXPECT_TRUE(Chapter::isMessageReceived("CraftedSwordWeaponInstalled"));
  EXPECT_FALSE(Chapter::isMessageReceived("craftedswordweaponinstalled"));
  messages->RemoveMessage("CraftedSwordWeaponInstalled");
  EXPECT_FALSE(Chapter::isMessageReceived("CraftedSwordWeaponInstalled")) << "one removal clears a message added twice";
}

}  // namespace
