#include "lobby/tutorial/CLobbyTutorial.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app/CGlobalManager.h"
#include "engine/base/Debug.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/tutorial/ILobbyTutorialPlayer.h"
#include "services/analytics/CAnalyticsManager.h"
#include "tutorial/QvTutorialChapterLogic.h"
#include "tutorial/QvTutorialMasterManager.h"

namespace {

using engine::GameObject;

// A chapter that plays until the manager ends it.
class LobbyTutorialTestChapter : public QvTutorialChapterLogic {
 public:
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override {
    for (;;) co_yield nullptr;
  }
};

// The lobby scene carries its tutorial component, as the scene builder makes it.
class LobbyTutorialTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    GameObject* layer = GameObject::Create("Tutorials");
    tutorials = layer->AddComponent<QvTutorialMasterManager>();
    GameObject* container = GameObject::Create("Container");
    container->transform()->SetParent(layer->transform());
    tutorials->containerRoot = engine::Ref<GameObject>(container);
    auto* chapter = layer->AddComponent<LobbyTutorialTestChapter>();
    chapter->chapterID = "Tutorial_Lobby_Forge";
    tutorials->allTutorialChapters.emplace_back(chapter);
  }
  // The tutorial events sent so far, as (type, tutorial id).
  static std::vector<std::pair<CAnalyticsEventType, std::string>> Sent() {
    std::vector<std::pair<CAnalyticsEventType, std::string>> sent;
    for (const auto& [type, params] : CGlobalManager::Analytics()->SentEvents())
      if (type == CAnalyticsEventType::TutorialBegin || type == CAnalyticsEventType::TutorialComplete)
        sent.emplace_back(type, params->GetString("tutorial_id", ""));
    return sent;
  }
  QvTutorialMasterManager* tutorials = nullptr;
};

TEST_F(LobbyTutorialTest, AChapterAskedForBeforeTheLobbyIsReadyPlaysOnceItIsAndGrantsItsFlagAtTheEnd) {
  CLobbyTutorial::SetTutorialId("Tutorial_Lobby_Forge");
  StepFrames(5);
  EXPECT_FALSE(tutorials->PlayingChapter()) << "not before the lobby is ready";
  EnterLobby();
  ASSERT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("Tutorial_Lobby_Forge"));
  using E = CAnalyticsEventType;
  EXPECT_EQ(Sent(), (std::vector<std::pair<E, std::string>>{{E::TutorialBegin, "Tutorial_Lobby_Forge"}}));
  tutorials->FinishChapter();
  EXPECT_EQ(CLobbyTutorial::TutorialId(), "");
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent().back(), (std::pair<E, std::string>{E::TutorialComplete, "Tutorial_Lobby_Forge"}));
  EXPECT_FALSE(tutorials->OnChapterFinish.HasSubscribers()) << "the subscription ends with the chapter";
}

// The progress script's request comes while the lobby scene is being built, before the runner's
// own start: the chapter starts once, and no second start is refused.
TEST_F(LobbyTutorialTest, ARequestBeforeTheRunnerStartsPlaysTheChapterOnce) {
  engine::LogCapture log;
  CLobbyManager* manager = CLobbySceneBuilder::Build();
  CLobbyTutorial::SetTutorialId("Tutorial_Lobby_Forge");
  for (int i = 0; i < 200 && !manager->Ready(); ++i) Step();
  ASSERT_TRUE(manager->Ready());
  StepFrames(3);
  EXPECT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("Tutorial_Lobby_Forge"));
  using E = CAnalyticsEventType;
  EXPECT_EQ(Sent(), (std::vector<std::pair<E, std::string>>{{E::TutorialBegin, "Tutorial_Lobby_Forge"}}));
  EXPECT_EQ(log.Count(engine::LogType::Error, "already playing"), 0u);
}

TEST_F(LobbyTutorialTest, RepeatedRequestsKeepOneSubscriptionAndAnUnknownChapterStaysWaiting) {
  EnterLobby();
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    CLobbyTutorial::SetTutorialId("Tutorial_Unknown");
    StepFrames(2);
  }
  EXPECT_FALSE(tutorials->PlayingChapter());
  EXPECT_EQ(log.Count(engine::LogType::Error, "Tutorial_Unknown"), 3u);
  EXPECT_EQ(CLobbyTutorial::TutorialId(), "Tutorial_Unknown") << "waits until a chapter finishes";
  // Another chapter finishing ends the wait once: one subscription, one completion.
  CLobbyTutorial::SetTutorialId("Tutorial_Lobby_Forge");
  StepFrames(2);
  tutorials->FinishChapter();
  int completions = 0;
  for (const auto& sent : Sent()) completions += sent.first == CAnalyticsEventType::TutorialComplete;
  EXPECT_EQ(completions, 1);
}

// A program that has not wired the tutorial player in (no global manager start) builds a lobby that
// plays no chapter: the asked-for chapter keeps waiting, and nothing breaks.
TEST_F(LobbyTutorialTest, WithoutTheTutorialPlayerTheChapterKeepsWaiting) {
  ILobbyTutorialPlayer::Install(nullptr);
  engine::LogCapture log;
  CLobbyTutorial::SetTutorialId("Tutorial_Lobby_Forge");
  EnterLobby();
  StepFrames(3);
  EXPECT_FALSE(tutorials->PlayingChapter());
  EXPECT_FALSE(tutorials->OnChapterFinish.HasSubscribers());
  EXPECT_EQ(CLobbyTutorial::TutorialId(), "Tutorial_Lobby_Forge");
  EXPECT_EQ(log.Count(engine::LogType::Error, "no tutorial player is installed"), 1u);
}

}  // namespace
