// The entry view of an event chapter over the sample winter event: the character chosen from the
// chapter's list speaks its own lines every few seconds of real time, the dialog button speaks
// at once and starts the pause over with one loop only, the buttons report their event names,
// the stage button follows the event's running state, and the logo's picture ids take the
// player's language.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "engine/base/Random.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/eventpages/CL_StageSelect_EventEntryPageSimple.h"
#include "lobby/events/eventpages/CL_StageSelect_EventEntryPage_LogoSimple.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "net/CGameServer.h"
#include "net/GameEvent.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_Button.h"

namespace {

class EventEntryViewTest : public stage_testing::StageSelectFixture {
 protected:
  void SetUp() override {
    StageSelectFixture::SetUp();
    engine::Random::InitState(7);
    root = engine::GameObject::Create("EntryView");
    root->SetActive(false);
    view = root->AddComponent<CL_StageSelect_EventEntryPageSimple>();
    view->HostChapterId = "_Chapter_Event_Winter";
    view->DialogWaitTime = 5.0f;
    view->DialogStayTime = 4.0f;

    engine::GameObject* bubbleObject = engine::GameObject::Create("Bubble");
    bubbleObject->transform()->SetParent(root->transform(), false);
    name = engine::GameObject::Create("Name")->AddComponent<engine::Text>();
    name->transform()->SetParent(bubbleObject->transform(), false);
    message = engine::GameObject::Create("Message")->AddComponent<engine::Text>();
    message->transform()->SetParent(bubbleObject->transform(), false);
    bubble = bubbleObject->AddComponent<CUI_Dialog>();
    bubble->Name = engine::Ref<engine::Text>(name);
    bubble->Message = engine::Ref<engine::Text>(message);
    view->Dialog = engine::Ref<CUI_Dialog>(bubble);

    play = AddButton("PlayDialog");
    view->PlayDialogBtn = engine::Ref<IUI_Button>(play);
  }
  IUI_Button* AddButton(const std::string& id) {
    engine::GameObject* o = engine::GameObject::Create(id);
    o->transform()->SetParent(root->transform(), false);
    return o->AddComponent<CUI_Button>();
  }
  void SetUpView() {
    // The view is up before its page sets it up, as in the page's template.
    root->SetActive(true);
    StepFrames(1);
    auto task = manager->StartCoroutine(view->SetUp(nullptr));
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  }
  // The line shown now, its typing completed; the name box is cleared so the next line shows.
  std::pair<std::string, std::string> TakeLine() {
    bubble->CompleteAllShowTweenNow();
    std::pair<std::string, std::string> line{name->text(), message->text()};
    name->text("");
    message->text("");
    return line;
  }
  // Real seconds pass in frames of 16 ms of game time each.
  void PassRealSeconds(double seconds) {
    const long frames = std::lround(seconds / 0.1);
    for (long i = 0; i < frames; ++i) Step(0.016f, 0.1);
  }
  static std::string Text(const std::string& id) { return CLocalizationManager::GetString("Stage._Chapter_Event_Winter.Entry." + id); }

  engine::GameObject* root = nullptr;
  CL_StageSelect_EventEntryPageSimple* view = nullptr;
  CUI_Dialog* bubble = nullptr;
  engine::Text* name = nullptr;
  engine::Text* message = nullptr;
  IUI_Button* play = nullptr;
};

TEST_F(EventEntryViewTest, TheChosenCharacterSpeaksOnlyItsOwnLinesEveryPauseOfRealTime) {
  SetUpView();
  const auto* chosen = view->CurrentEntryUnitData();
  ASSERT_NE(chosen, nullptr);
  ASSERT_TRUE(chosen->UnitId == "_Unit_Aria" || chosen->UnitId == "_Unit_Bram") << chosen->UnitId;
  const std::string who = chosen->UnitId == "_Unit_Aria" ? "Aria" : "Bram";
  const std::set<std::string> own = who == "Aria" ? std::set<std::string>{Text("Aria_1"), Text("Aria_2")}
                                                  : std::set<std::string>{Text("Bram_1")};
  // The loop started before the character was chosen and said nothing then.
  EXPECT_EQ(TakeLine().first, "");

  // The game's speed does not stretch the pause: it is counted in real seconds.
  engine::Time::timeScale(0.0f);
  for (int round = 0; round < 4; ++round) {
    PassRealSeconds(4.5);
    EXPECT_EQ(TakeLine().first, "") << "spoke before the pause ended, round " << round;
    // The next line comes within the following second (the pause starts on the frame after a
    // line); counting from it keeps the rounds in step.
    auto [speaker, line] = TakeLine();
    for (int frame = 0; frame < 10 && speaker.empty(); ++frame) {
      PassRealSeconds(0.1);
      std::tie(speaker, line) = TakeLine();
    }
    EXPECT_EQ(speaker, Text("Name_" + who)) << round;
    EXPECT_TRUE(own.count(line)) << "line of another character: " << line;
  }
  engine::Time::timeScale(1.0f);
}

TEST_F(EventEntryViewTest, TheDialogButtonSpeaksAtOnceAndLeavesOneLoop) {
  SetUpView();
  PassRealSeconds(1.0);
  play->SimulateClickOnce();
  EXPECT_NE(TakeLine().first, "") << "the press speaks at once";
  PassRealSeconds(2.5);
  play->SimulateClickOnce();
  EXPECT_NE(TakeLine().first, "");
  EXPECT_TRUE(view->IsSpeaking());
  // A loop left from the first press would speak 5 s after it, 2.5 s after the second press.
  PassRealSeconds(4.0);
  EXPECT_EQ(TakeLine().first, "") << "an old loop still speaks";
  PassRealSeconds(1.2);
  EXPECT_NE(TakeLine().first, "");
}

TEST_F(EventEntryViewTest, ButtonsReportTheirEventNamesOnceTheOwnerListens) {
  IUI_Button* stage = AddButton("Stage");
  IUI_Button* shop = AddButton("Shop");
  view->Buttons = {{engine::Ref<IUI_Button>(stage), "Stage"}, {engine::Ref<IUI_Button>(shop), "Shop"}};
  SetUpView();
  StepFrames(1);
  stage->SimulateClickOnce();  // no owner yet: nothing to call
  std::vector<std::pair<IUI_Button*, std::string>> heard;
  view->ButtonCallback = [&](IUI_Button* b, const std::string& e) { heard.emplace_back(b, e); };
  shop->SimulateClickOnce();
  stage->SimulateClickOnce();
  const std::vector<std::pair<IUI_Button*, std::string>> expected{{shop, "Shop"}, {stage, "Stage"}};
  EXPECT_EQ(heard, expected);
}

TEST_F(EventEntryViewTest, TheStageButtonFollowsTheEventsRunningState) {
  engine::GameObject* on = engine::GameObject::Create("On");
  engine::GameObject* off = engine::GameObject::Create("Off");
  auto* button = root->AddComponent<CL_StageSelect_EventEntryPage_StageButton>();
  button->stageButton = engine::Ref<engine::GameObject>(on);
  button->disableButton = engine::Ref<engine::GameObject>(off);
  view->stageButton = engine::Ref<CL_StageSelect_EventEntryPage_StageButton>(button);
  SetUpView();

  // No event id keeps the template's look.
  button->Setup("");
  EXPECT_TRUE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());

  // The sample chapter's event is not running: every show puts up the disabled look.
  for (bool show : {true, false, true}) {
    on->SetActive(true);
    view->Show(show, false);
    EXPECT_EQ(view->IsShow(), show);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
  }

  auto event = std::make_shared<GameEvent>();
  event->EventId = "_Event_Winter";
  const CGameServer::Instant now = CGameServer::ServerNow();
  event->TimeStart = now - std::chrono::hours(1);
  event->TimeEnd = now + std::chrono::hours(1);
  CGlobalManager::GameEvent()->GameEventCache().Add(event);
  view->Show(true, false);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
}

TEST_F(EventEntryViewTest, AMissingLogoLeavesTheViewWithoutOne) {
  view->LogoAssetId = "_EventLogo_Missing";
  SetUpView();
  EXPECT_EQ(view->Logo.Get(), nullptr);
  view->Show(false, false);  // without a logo the show skips it
  EXPECT_FALSE(view->IsShow());
}

TEST(EventEntryLogoIds, TakeTheLanguageCode) {
  struct Case {
    const char* format;
    const char* language;
    const char* id;
  };
  for (const Case& c : {Case{"logo_winter_{0}", "en", "logo_winter_en"}, Case{"logo_{0}_a", "zh-tw", "logo_zh-tw_a"},
                        Case{"logo_plain", "en", "logo_plain"}, Case{"logo_{1}", "en", "logo_{1}"}})
    EXPECT_EQ(CL_StageSelect_EventEntryPage_LogoSimple::LocalizedAssetId(c.format, c.language), c.id) << c.format;
}

}  // namespace
