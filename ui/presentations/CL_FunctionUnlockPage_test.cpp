/*
 * Checks the function announcement page on a simulated clock, from Play through the tap that
 * closes it to the caller's callback. Most tests use a page wired by hand in the fixture; the
 * creation tests destroy that page first and build one through CreateInstance. The set of shown
 * ids is static and outlives each page, so the fixture empties it before every test.
 */
#include "ui/presentations/CL_FunctionUnlockPage.h"

#include <gtest/gtest.h>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"
#include "player/CGameProgressManager.h"
#include "data/CLocalizationManager.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using namespace announcetest;

// The Prefab field names the child object Announcement; making the page has to turn that name into
// a reference to the component on the child, which the creation test checks at its end.
constexpr const char* kTemplate = R"(name: FunctionUnlock
components:
  - type: CL_FunctionUnlockPage
    fields: {Prefab: Announcement}
children:
  - name: Announcement
    components:
      - type: QvFunctionUnlockPrefab
)";

class FunctionUnlockTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    // The set outlives the page of the previous test. Without this, a test that plays "Forge"
    // after another one did would be called back at once and show nothing.
    CL_FunctionUnlockPage::ResetShown();
    // The keys are the dotted form of the path Play looks up: "Lobby", "FunctionUnlock" and the id
    // give "Lobby.FunctionUnlock.Forge".
    WriteTexts(CLocalizationManager::DefaultLanguage, {{"Lobby.FunctionUnlock.Forge", "Forge"},
                                                       {"Lobby.FunctionUnlock.Arena", "Arena"},
                                                       {"Lobby.FunctionUnlock.Title", "is now open"}});
    MakePage();
  }
  // A page as its template holds it: the page, its announcement and the darkened frame.
  void MakePage() {
    frame = MakeFrame("FunctionUnlock");
    page = frame.root->AddComponent<CL_FunctionUnlockPage>();
    a = frame.root->AddComponent<QvFunctionUnlockPrefab>();
    // Set by hand, as the page is not read from a template here. Play takes the prefab from this
    // field on every call, so a test can clear it later.
    page->Prefab = a;
    a->abstractBase = frame.sequencer;
    engine::GameObject* content = engine::GameObject::CreateUI("Content", frame.root->transform());
    a->canvasGroup = content->AddComponent<engine::CanvasGroup>();
    a->anticipationAnimator = MakeAnimator(content, "Anticipation");
    a->newFunctionNameText = engine::GameObject::CreateUI("Name", content->transform())->AddComponent<engine::Text>();
    a->newFunctionUnlockedText = engine::GameObject::CreateUI("Line", content->transform())->AddComponent<engine::Text>();
    a->iconImage = engine::GameObject::CreateUI("Icon", content->transform())->AddComponent<engine::Image>();
    NoHits(content);
  }
  void WriteTemplate() {
    engine::DataAsset asset{CL_FunctionUnlockPage::kTemplateId, {}};
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"template", kTemplate}));
    WriteAsset(asset);
    // Drops what earlier loads left behind, so the next load has to go to the asset just written.
    engine::Resources::ClearCache();
  }
  // Ends the current play: 4 seconds is past the 3 during which a tap is ignored, and the second
  // after the tap leaves time for the fade and the callback.
  void Close() {
    Run(4.0f);
    TapScreen();
    Run(1.0f);
  }
  Frame frame;
  CL_FunctionUnlockPage* page = nullptr;
  QvFunctionUnlockPrefab* a = nullptr;
};

TEST_F(FunctionUnlockTest, AFunctionIsAnnouncedOnceEvenAfterThePageIsMadeAgain) {
  int first = 0;
  page->Play("Forge", nullptr, [&] { ++first; });
  EXPECT_TRUE(frame.sequencer->IsRunning());
  EXPECT_EQ(a->newFunctionNameText->text(), "Forge");
  EXPECT_EQ(a->newFunctionUnlockedText->text(), "is now open");
  Close();
  EXPECT_EQ(first, 1);

  // Destroying the root takes the page and its prefab along, leaving both fixture pointers stale
  // until MakePage sets them again.
  engine::Object::DestroyImmediate(frame.root);
  MakePage();
  // The destroyed page must have given up its place as the single instance, or the new one could
  // not take it.
  ASSERT_EQ(CL_FunctionUnlockPage::Instance(), page);
  int second = 0;
  page->Play("Forge", nullptr, [&] { ++second; });
  // No frame has run since Play, so the count can only come from the early return.
  EXPECT_EQ(second, 1) << "called back inside Play";
  EXPECT_FALSE(frame.sequencer->IsRunning()) << "nothing shown";
  EXPECT_TRUE(CL_FunctionUnlockPage::map().contains("Forge"));
}

TEST_F(FunctionUnlockTest, TheProgressScriptsUnlockStepEndsOnlyOnceTheAnnouncementIsClosed) {
  auto op = CGameProgressManager::CProgressModifierGeneral::DecodeOperation(
      CSON::FromJSON(R"({"_ShowFunctionUnlock": {"SpriteId": "", "TextId": "Forge"}})"));
  ASSERT_TRUE(op);
  engine::Coroutine step = page->StartCoroutine(op->Operate());
  // The step may need some frames before it calls Play, so the test waits for the sequencer
  // instead of expecting it at once.
  ASSERT_GE(RunUntil([&] { return frame.sequencer->IsRunning(); }), 0.0f);
  EXPECT_EQ(a->newFunctionNameText->text(), "Forge");
  EXPECT_FALSE(step.IsDone()) << "the step waits for the announcement";
  Close();
  EXPECT_TRUE(step.IsDone());
  EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown());
}

TEST_F(FunctionUnlockTest, TheShownSetIsKeyedByIdSoALanguageChangeDoesNotAnnounceAgain) {
  page->Play("Arena", nullptr, nullptr);
  Close();
  // Play finds the id in the set before it looks up a text, so the newly written name has no part
  // in the result.
  WriteTexts("en", {{"Lobby.FunctionUnlock.Arena", "Arena (en)"}});
  int called = 0;
  page->Play("Arena", nullptr, [&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(frame.sequencer->IsRunning());
}

TEST_F(FunctionUnlockTest, ATapBeforeThreeSecondsDoesNothingAndOneAfterCloses) {
  page->Play("Forge", nullptr, nullptr);
  ExpectEarliestClose(frame, a->OnAllFinished, 3.0f);
}

// Both calls come before a frame runs, so the second must wait in the prefab while its callback
// waits in the page's queue. After one close only "Forge" may have ended; a callback run too early
// would put "Arena" in the list as well.
TEST_F(FunctionUnlockTest, PlaysAskedForDuringARunFollowInOrderEachWithItsCallback) {
  std::vector<std::string> ends;
  page->Play("Forge", nullptr, [&] { ends.push_back("Forge"); });
  page->Play("Arena", nullptr, [&] { ends.push_back("Arena"); });
  EXPECT_EQ(a->newFunctionNameText->text(), "Forge");
  Close();
  EXPECT_EQ(ends, std::vector<std::string>{"Forge"});
  ASSERT_TRUE(frame.sequencer->IsRunning()) << "the second play follows";
  // Gives the second play a moment to replace the name left by the first.
  Run(0.1f);
  EXPECT_EQ(a->newFunctionNameText->text(), "Arena");
  Close();
  EXPECT_EQ(ends, (std::vector<std::string>{"Forge", "Arena"}));
  EXPECT_FALSE(frame.sequencer->IsRunning());
}

TEST_F(FunctionUnlockTest, TheIconStandsAtItsSpritesOwnSize) {
  auto icon = std::make_shared<engine::Sprite>(engine::Sprite{"icon", {0, 0, 96, 64}, {0.5f, 0.5f}, nullptr});
  page->Play("Forge", icon, nullptr);
  EXPECT_EQ(a->iconImage->sprite(), icon);
  // The size comes from the sprite's rectangle {0, 0, 96, 64} and is in place as soon as Play
  // returns; the content is still transparent at that point.
  EXPECT_FLOAT_EQ(a->iconImage->rectTransform()->sizeDelta().x, 96.0f);
  EXPECT_FLOAT_EQ(a->iconImage->rectTransform()->sizeDelta().y, 64.0f);
  EXPECT_FLOAT_EQ(a->canvasGroup->alpha(), 0.0f);
  Close();
}

TEST_F(FunctionUnlockTest, APageWithoutItsAnnouncementCallsBackAtOnce) {
  engine::LogCapture capture;
  page->Prefab = nullptr;
  int called = 0;
  page->Play("Forge", nullptr, [&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(capture.Count(engine::LogType::Error, "has no announcement"), 1u);
  // The early return comes before the insert, so the same function can still be announced once a
  // page has its prefab.
  EXPECT_FALSE(CL_FunctionUnlockPage::map().contains("Forge")) << "not shown, so not recorded";
}

TEST_F(FunctionUnlockTest, APageDestroyedMidPlayStillAnswersItsCaller) {
  int called = 0;
  page->Play("Forge", nullptr, [&] { ++called; });
  Run(1.0f);
  engine::Object::DestroyImmediate(frame.root);
  // The prefab never reached its end, so this answer comes from OnDestroy emptying the queue. The
  // 5 seconds that follow would bring out a second answer if a finish were still pending.
  EXPECT_EQ(called, 1);
  Run(5.0f);
  EXPECT_EQ(called, 1);
}

// Starts without a page, because CreateInstance makes none while one lives. The inherited page, a
// and frame.root are stale from here on, so these tests reach the new page through Instance().
class FunctionUnlockCreateTest : public FunctionUnlockTest {
 protected:
  void SetUp() override {
    FunctionUnlockTest::SetUp();
    engine::Object::DestroyImmediate(frame.root);  // the page is made from its template here
    // A fatal failure in SetUp keeps the test body from running, so no creation test starts with a
    // leftover page.
    ASSERT_FALSE(CL_FunctionUnlockPage::IsInstanceExist());
  }
};

TEST_F(FunctionUnlockCreateTest, TheNewPageWaitsTwoFramesOutOfSightThenStandsAtTheOrigin) {
  WriteTemplate();
  auto task = CGlobalManager::Instance()->StartCoroutine(CL_FunctionUnlockPage::CreateInstance());
  // Creations asked for meanwhile make no second page.
  auto again = CGlobalManager::Instance()->StartCoroutine(CL_FunctionUnlockPage::CreateInstance());
  ASSERT_GE(RunUntil([] { return CL_FunctionUnlockPage::IsInstanceExist(); }, 1.0f), 0.0f);
  engine::Transform* t = CL_FunctionUnlockPage::Instance()->transform();
  EXPECT_FLOAT_EQ(t->position().x, 90000.0f);
  EXPECT_FLOAT_EQ(t->position().y, 90000.0f);
  Step(kDt);
  EXPECT_FLOAT_EQ(t->position().x, 90000.0f);
  Step(kDt);
  Step(kDt);
  EXPECT_FLOAT_EQ(t->position().x, 0.0f);
  EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);
  EXPECT_TRUE(task.IsDone());
  // The second task may end later than the first, so it gets half a second more before it is
  // checked.
  Run(0.5f);
  EXPECT_TRUE(again.IsDone());
  EXPECT_EQ(CL_FunctionUnlockPage::AllInstance().size(), 1u);
  ASSERT_NE(CL_FunctionUnlockPage::Instance()->Prefab.Get(), nullptr) << "the page knows its announcement";

  // With a live page nothing is loaded and the task ends at once.
  engine::Resources::ClearCache();
  engine::LogCapture capture;
  auto third = CGlobalManager::Instance()->StartCoroutine(CL_FunctionUnlockPage::CreateInstance());
  // Checked without running a frame: the task has to end within its first step.
  EXPECT_TRUE(third.IsDone());
  EXPECT_EQ(CL_FunctionUnlockPage::AllInstance().size(), 1u);
}

TEST_F(FunctionUnlockCreateTest, TheShippedTemplateShowsTheAnnouncementWithTheSampleLineAndATapEndsIt) {
  LoadSampleContent();  // the client's built-in templates and the sample texts
  UseSampleTexts();
  const std::string line = CLocalizationManager::GetString({"Lobby", "FunctionUnlock", "Title"});
  EXPECT_FALSE(line.empty()) << "the sample texts carry the line of an opened function";
  // Opened before the page is made, so the counts at the end cover the loading of the template as
  // well as the play.
  engine::LogCapture capture;
  auto task = CGlobalManager::Instance()->StartCoroutine(CL_FunctionUnlockPage::CreateInstance());
  ASSERT_GE(RunUntil([&] { return task.IsDone(); }, 2.0f), 0.0f);
  CL_FunctionUnlockPage* shipped = CL_FunctionUnlockPage::Instance();
  ASSERT_NE(shipped, nullptr);
  QvFunctionUnlockPrefab* shown = shipped->Prefab.Get();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->abstractBase.Get(), nullptr);
  auto* layer = shipped->GetComponent<Layer>();
  ASSERT_NE(layer, nullptr);

  auto icon = std::make_shared<engine::Sprite>(engine::Sprite{"icon", {0, 0, 96, 64}, {0.5f, 0.5f}, nullptr});
  int called = 0;
  shipped->Play("Forge", icon, [&] { ++called; });
  ASSERT_GE(RunUntil([&] { return layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  EXPECT_TRUE(layer->allRoot->activeInHierarchy());
  // Past the 3 seconds that ignore taps, with no tap given: the callback count must still be 0, as
  // the play waits for the player.
  Run(3.5f);
  EXPECT_EQ(shown->anticipationAnimator->currentStateName(), "GetCharPrefabAnticipationAnim");
  EXPECT_FLOAT_EQ(shown->canvasGroup->alpha(), 1.0f);
  EXPECT_EQ(shown->newFunctionUnlockedText->text(), line);
  EXPECT_TRUE(shown->newFunctionUnlockedText->gameObject()->activeInHierarchy());
  EXPECT_EQ(shown->iconImage->sprite(), icon);
  EXPECT_FLOAT_EQ(shown->iconImage->rectTransform()->sizeDelta().x, 96.0f);
  EXPECT_EQ(called, 0);
  // The player's tap lands on the tint through the announcement's own texts and pictures.
  TapScreen();
  ASSERT_GE(RunUntil([&] { return called > 0; }, 2.0f), 0.0f);
  // The extra second lets the frame switch itself off and would reveal a second callback.
  Run(1.0f);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(layer->allRoot->activeSelf());
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u) << Errors(capture);
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "could not be found"), 0u);
}

// No template is written first. The task must still end, so that a caller waiting on it is not
// held up.
TEST_F(FunctionUnlockCreateTest, AMissingTemplateLeavesNoPage) {
  auto task = CGlobalManager::Instance()->StartCoroutine(CL_FunctionUnlockPage::CreateInstance());
  ASSERT_GE(RunUntil([&] { return task.IsDone(); }, 2.0f), 0.0f);
  EXPECT_FALSE(CL_FunctionUnlockPage::IsInstanceExist());
}

}  // namespace
