// The tutorial manager over a lobby shell: chapters found by id, their end
// (finished or skipped) cleaning up once, and the skip detector's counting.
#include "tutorial/QvTutorialMasterManager.h"

#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"

#include <string>

#include "core/app/CGlobalManager.h"
#include "engine/base/Debug.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "engine/input/Mouse.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "tutorial/QvInputAreaDarkenBlocker.h"
#include "tutorial/QvTutorialChapterLogic.h"
#include "tutorial/QvTutorialDummyTrigger.h"
#include "ui/tutorial/QvTutorialRefCollector.h"
#include "ui/tutorial/QvTutorialStringMessageCollector.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using engine::GameObject;

// A chapter whose script places one hint, blocks and darkens the screen as a dialogue step
// does, arms the skip detector when asked, and ends when told.
class ManagerTestChapter : public QvTutorialChapterLogic {
 public:
  bool armSkipDetector = false;
  bool finish = false;
  int runs = 0;
  engine::Ref<GameObject> hint;

  engine::IEnumerator DoHardcodedConcreteChapterLogic() override {
    ++runs;
    GameObject* placed = GameObject::Create("Hint");
    hint = engine::Ref<GameObject>(placed);
    InstantiatedGOs.push_back(hint);
    if (QvInputAreaDarkenBlocker* blocker = QvInputAreaDarkenBlocker::Instance()) {
      blocker->SetToFullScreenInputBlockNow(0.5f);
      blocker->TweenToDarkenScreen(0.0f);
    }
    if (armSkipDetector) QvTutorialMasterManager::Instance()->EnableEarlyExitChecking();
    while (!finish) co_yield nullptr;
  }
};

class TutorialManagerTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby = EnterLobby();
    GameObject* layer = GameObject::Create("TutorialLayer");
    manager = layer->AddComponent<QvTutorialMasterManager>();
    container = GameObject::Create("Container");
    container->transform()->SetParent(layer->transform());
    container->SetActive(false);
    manager->containerRoot = engine::Ref<GameObject>(container);
    // The full-screen block of the layer, as its template builds it: a catcher and a cover.
    GameObject* blockerObject = GameObject::Create("DarkenBlocker");
    blockerObject->transform()->SetParent(container->transform());
    auto* blocker = blockerObject->AddComponent<QvInputAreaDarkenBlocker>();
    GameObject* catcher = GameObject::Create("InputCatcher");
    catcher->transform()->SetParent(blockerObject->transform());
    blocker->UGUIinputBlocker = engine::Ref<engine::Image>(catcher->AddComponent<engine::Image>());
    blocker->inputBlocker = engine::Ref<engine::Behaviour>(blocker->UGUIinputBlocker.Get());
    GameObject* cover = GameObject::Create("Darken");
    cover->transform()->SetParent(blockerObject->transform());
    blocker->darkenBlocker = engine::Ref<engine::SpriteRenderer>(cover->AddComponent<engine::SpriteRenderer>());
    chapter = layer->AddComponent<ManagerTestChapter>();
    chapter->chapterID = "Tutorial_Test";
    manager->allTutorialChapters.emplace_back(chapter);
    finishes = 0;
    manager->OnChapterFinish.Add([this] { ++finishes; });
  }
  // A press of the mouse, or a finger's tap.
  void Click(bool finger = false) {
    if (finger) {
      engine::InputSystem::touchscreen().BeginTouch(0, {100, 100});
      Step();
      engine::InputSystem::touchscreen().EndTouch(0);
      Step();
      return;
    }
    engine::InputSystem::mouse().Press("leftButton");
    Step();
    engine::InputSystem::mouse().Release("leftButton");
    Step();
  }
  // The open yes/no box (the lobby's own boxes here, such as a network notice, have one button).
  CUI_MessageBox* SkipQuestion() {
    const auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    for (CUI_MessageBox* box : boxes)
      if (!box->isDismissed() && box->No && box->No->gameObject()->activeSelf()) return box;
    return nullptr;
  }
  void Answer(bool yes) {
    CUI_MessageBox* box = SkipQuestion();
    ASSERT_NE(box, nullptr);
    StepFrames(30);  // the box answers once it has opened
    (yes ? box->Yes : box->No)->SimulateClickOnce();
    StepFrames(2);
  }
  void ExpectIdle() {
    EXPECT_FALSE(manager->PlayingChapter());
    EXPECT_FALSE(container->activeSelf());
    EXPECT_TRUE(lobby->BackButtonAvailable());
  }

  CLobbyManager* lobby = nullptr;
  QvTutorialMasterManager* manager = nullptr;
  GameObject* container = nullptr;
  ManagerTestChapter* chapter = nullptr;
  int finishes = 0;
};

TEST_F(TutorialManagerTest, TheLobbyCarriesAHiddenTutorialLayerAndItsCollectors) {
  GameObject* layer = GameObject::Find("TutorialLayer");
  ASSERT_NE(layer, nullptr);
  auto* lobbyManager = layer->GetComponent<QvTutorialMasterManager>();
  ASSERT_NE(lobbyManager, nullptr);
  ASSERT_NE(lobbyManager->containerRoot.Get(), nullptr);
  EXPECT_FALSE(lobbyManager->containerRoot.Get()->activeSelf()) << "hidden until a chapter plays";
  EXPECT_TRUE(QvTutorialRefCollector::IsInstanceExist());
  EXPECT_TRUE(QvTutorialStringMessageCollector::IsInstanceExist());
}

TEST_F(TutorialManagerTest, AnUnknownChapterIsLoggedAndChangesNothing) {
  engine::LogCapture log;
  manager->StartPlayChapterNow("Tutorial_Missing");
  StepFrames(3);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Tutorial_Missing - tutorial not Found, abort call"), 1u);
  ExpectIdle();
  EXPECT_EQ(chapter->runs, 0);
  EXPECT_EQ(finishes, 0);
}

TEST_F(TutorialManagerTest, EveryWayAChapterEndsCleansUpAndReportsOnce) {
  enum class End { ScriptRunsOut, SkippedWithYes, FinishedByCall };
  for (End end : {End::ScriptRunsOut, End::SkippedWithYes, End::FinishedByCall}) {
    SCOPED_TRACE(static_cast<int>(end));
    finishes = 0;
    chapter->finish = false;
    chapter->armSkipDetector = end == End::SkippedWithYes;
    manager->StartPlayChapterNow("Tutorial_Test");
    StepFrames(2);
    ASSERT_EQ(manager->PlayingChapter(), std::optional<std::string>("Tutorial_Test"));
    EXPECT_TRUE(container->activeSelf());
    EXPECT_FALSE(lobby->BackButtonAvailable()) << "no back action while a chapter plays";
    ASSERT_TRUE(chapter->hint.Get());
    QvInputAreaDarkenBlocker* blocker = QvInputAreaDarkenBlocker::Instance();
    ASSERT_TRUE(blocker && blocker->inputBlocker && blocker->UGUIinputBlocker && blocker->darkenBlocker);
    EXPECT_TRUE(blocker->UGUIinputBlocker->enabled());
    EXPECT_TRUE(blocker->darkenBlocker->enabled());
    switch (end) {
      case End::ScriptRunsOut:
        chapter->finish = true;
        StepFrames(2);
        break;
      case End::SkippedWithYes:
        StepFrames(320);  // past the five seconds
        for (int i = 0; i < 6; ++i) Click();
        Answer(true);
        break;
      case End::FinishedByCall:
        manager->FinishChapter();
        StepFrames(1);
        break;
    }
    ExpectIdle();
    EXPECT_FALSE(chapter->hint.Get()) << "what the steps placed is destroyed";
    EXPECT_TRUE(chapter->InstantiatedGOs.empty());
    EXPECT_FALSE(blocker->inputBlocker->enabled()) << "the next chapter must not start under the catchers";
    EXPECT_FALSE(blocker->UGUIinputBlocker->enabled());
    EXPECT_FALSE(blocker->darkenBlocker->enabled()) << "nor under the cover";
    EXPECT_FALSE(manager->nowAllowEarlyExitLogic());
    StepFrames(5);
    EXPECT_EQ(finishes, 1) << "the end is reported once";
  }
  EXPECT_EQ(chapter->runs, 3) << "a chapter plays again after it ended";
}

TEST_F(TutorialManagerTest, ASecondChapterWhilePlayingRunsBesideTheFirstWhichEndingCannotStop) {
  auto* second = manager->gameObject()->AddComponent<ManagerTestChapter>();
  second->chapterID = "Tutorial_Second";
  manager->allTutorialChapters.emplace_back(second);
  manager->StartPlayChapterNow("Tutorial_Test");
  StepFrames(2);
  manager->StartPlayChapterNow("Tutorial_Second");
  StepFrames(2);
  EXPECT_EQ(chapter->runs, 1);
  EXPECT_EQ(second->runs, 1);
  EXPECT_EQ(manager->currentChapterCache(), second) << "the later start takes over the cache";
  ASSERT_TRUE(chapter->hint.Get() && second->hint.Get());

  // Ending stops the later task and cleans up the later chapter; the first task runs on.
  manager->FinishChapter();
  StepFrames(2);
  ExpectIdle();
  EXPECT_EQ(finishes, 1);
  EXPECT_FALSE(second->hint.Get());
  EXPECT_TRUE(chapter->hint.Get()) << "the earlier chapter was not the one cleaned up";
  second->finish = true;
  StepFrames(3);
  EXPECT_EQ(finishes, 1) << "the stopped task never reaches its own end";

  // The earlier task, running out by itself, ends the play once more.
  chapter->finish = true;
  StepFrames(3);
  EXPECT_EQ(finishes, 2);
  ExpectIdle();

  // A later start whose chapter finishes first ends the play and stops the earlier one's task.
  chapter->finish = false;
  second->finish = false;
  manager->StartPlayChapterNow("Tutorial_Test");
  StepFrames(2);
  manager->StartPlayChapterNow("Tutorial_Second");
  StepFrames(2);
  chapter->finish = true;  // the earlier task ends and stops the later one with it
  StepFrames(3);
  EXPECT_EQ(finishes, 3);
  ExpectIdle();
  EXPECT_FALSE(second->hint.Get()) << "the cached (later) chapter is cleaned up";
  second->finish = true;
  StepFrames(3);
  EXPECT_EQ(finishes, 3) << "the later task was stopped by that end";
}

TEST_F(TutorialManagerTest, TheSkipQuestionNeedsALongWaitAndSixCountedPresses) {
  struct Case {
    const char* name;
    bool skippable;
    bool armed;
    int framesBefore;   // 16 ms each, before the presses
    int presses;
    bool asks;
    bool fingers = false;
  };
  const Case cases[] = {
      {"six presses in the first five seconds", true, true, 0, 6, false},
      {"five presses after five seconds", true, true, 320, 5, false},
      {"six presses after five seconds", true, true, 320, 6, true},
      {"six taps of a finger after five seconds", true, true, 320, 6, true, true},
      {"not skippable", false, true, 320, 12, false},
      {"detector not armed", true, false, 320, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chapter->skippable = c.skippable;
    chapter->armSkipDetector = c.armed;
    chapter->finish = false;
    manager->StartPlayChapterNow("Tutorial_Test");
    StepFrames(c.framesBefore);
    for (int i = 0; i < c.presses; ++i) Click(c.fingers);
    StepFrames(2);
    EXPECT_EQ(SkipQuestion() != nullptr, c.asks);
    EXPECT_EQ(manager->isDialogBoxOpened(), c.asks);
    if (c.asks) {
      Answer(false);
      EXPECT_TRUE(manager->PlayingChapter()) << "No goes on with the chapter";
      EXPECT_FALSE(manager->isDialogBoxOpened());
      EXPECT_EQ(manager->clickCount(), 0);
      EXPECT_LT(manager->waitTimeSum(), 1.0f) << "the count starts again";
    }
    chapter->finish = true;
    StepFrames(2);
    ExpectIdle();
  }
}

TEST_F(TutorialManagerTest, ATriggerPlaysItsChosenChapterWhenEnabled) {
  struct Case {
    std::vector<std::string> ids;
    int index;
    bool plays;
  };
  const Case cases[] = {{{"Tutorial_Other", "Tutorial_Test"}, 1, true}, {{"Tutorial_Test"}, 1, false}, {{"Tutorial_Test"}, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    GameObject* go = GameObject::Create("Trigger");
    go->SetActive(false);
    auto* trigger = go->AddComponent<QvTutorialDummyTrigger>();
    trigger->chapterID = c.ids;
    trigger->playIndex = c.index;
    engine::LogCapture log;
    go->SetActive(true);
    EXPECT_EQ(manager->PlayingChapter().has_value(), c.plays);
    EXPECT_EQ(log.Count(engine::LogType::Error), c.plays ? 0u : 1u);
    if (c.plays) {
      manager->FinishChapter();
      EXPECT_EQ(log.Count(engine::LogType::Log, "Tutorial_Test - tutorial finished"), 1u);
    }
    engine::Object::Destroy(go);
    StepFrames(1);
  }
}

TEST_F(TutorialManagerTest, TheLayerDrawsAboveOrBelowTheMessageBoxes) {
  auto* camera = GameObject::Create("TutorialCamera")->AddComponent<engine::Camera>();
  manager->camera = engine::Ref<engine::Camera>(camera);
  manager->SetHigherThanMessageBox(true);
  EXPECT_EQ(camera->depth(), 99.0f);
  manager->SetHigherThanMessageBox(false);
  EXPECT_EQ(camera->depth(), 89.0f);
}

}  // namespace
