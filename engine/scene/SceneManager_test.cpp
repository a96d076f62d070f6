/*
 * Checks scene loads, unloads and changes of the active scene by the exact order of their effects.
 * The fixture registers three scenes whose build functions each create one marked root; build
 * functions, markers and scene event handlers all write to one shared log. A test asks
 * SceneManager for work, steps frames by hand and compares what Take returns with the expected
 * lines. Boot, Title and Lobby get build indices 0, 1 and 2 from the order of registration.
 */
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;
Log g_log;

class Marker : public MonoBehaviour {
 protected:
  void Awake() override { g_log.push_back("awake " + gameObject()->name()); }
  void OnDestroy() override { g_log.push_back("destroy " + gameObject()->name()); }
};

class SceneTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Cleared after the base reset, so anything logged while the previous world goes away is
    // dropped.
    g_log.clear();
    for (const char* name : {"Boot", "Title", "Lobby"}) {
      std::string n = name;
      SceneManager::RegisterScene(n, [n](Scene s) {
        g_log.push_back("build " + n + " into " + s.name());
        // Names no scene, so the root goes into the one being built, even while another scene is
        // active.
        GameObject::Create(n + "Root")->AddComponent<Marker>();
      });
    }
    SceneManager::sceneLoaded().Add([](Scene s, LoadSceneMode m) {
      g_log.push_back("loaded " + s.name() + (m == LoadSceneMode::Single ? " single" : " additive"));
    });
    SceneManager::sceneUnloaded().Add([](Scene s) { g_log.push_back("unloaded " + s.name()); });
    SceneManager::activeSceneChanged().Add(
        [](Scene from, Scene to) { g_log.push_back("active " + from.name() + ">" + to.name()); });
  }
  // Hands over the lines and leaves the log empty, so each check sees only what happened since the
  // last call.
  Log Take() { return std::exchange(g_log, {}); }
};

TEST_F(SceneTest, RegisteredScenesHaveBuildIndicesAndUnknownOnesAreRefused) {
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
  EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(1), "Title");
  EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(7), "");
  LogCapture capture;
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  SceneManager::LoadScene(9);
  EXPECT_EQ(capture.Count(LogType::Error, "build settings"), 2u);
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
}

TEST_F(SceneTest, SingleLoadCompletesNextFrameAndReplacesTheOldScenes) {
  GameObject* old = GameObject::Create("Old");
  old->AddComponent<Marker>();
  Ref<GameObject> oldRef(old);
  Take();
  SceneManager::LoadScene("Title");
  EXPECT_TRUE(Take().empty()) << "nothing happens inside the call";
  Step();
  // The old scene is gone before the new one is built, and sceneLoaded comes last, when Title is
  // already active.
  EXPECT_EQ(Take(), (Log{"destroy Old", "unloaded Untitled", "build Title into Title", "awake TitleRoot",
                         "active Untitled>Title", "loaded Title single"}));
  EXPECT_FALSE(oldRef);
  Scene title = SceneManager::GetActiveScene();
  EXPECT_EQ(title.name(), "Title");
  EXPECT_EQ(title.buildIndex(), 1);
  EXPECT_TRUE(title.isLoaded());
  ASSERT_EQ(title.rootCount(), 1);
  EXPECT_EQ(title.GetRootGameObjects()[0]->name(), "TitleRoot");
  EXPECT_EQ(title.GetRootGameObjects()[0]->scene(), title);
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), title);
  EXPECT_EQ(SceneManager::sceneCount(), 1);

  SceneManager::LoadScene(2);
  Step();
  // The handle outlives its scene: the entry stays with loaded false, though the name no longer
  // finds it.
  EXPECT_FALSE(title.isLoaded());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Lobby");
  EXPECT_FALSE(SceneManager::GetSceneByName("Title").IsValid());
}

TEST_F(SceneTest, SurvivorsOfSceneLoadsKeepTheirChildrenAndTasks) {
  GameObject* keeper = GameObject::Create("Keeper");
  GameObject* child = GameObject::Create("KeeperChild");
  child->transform()->SetParent(keeper->transform());
  auto* marker = keeper->AddComponent<Marker>();
  int ticks = 0;
  // The counter comes in as a parameter, which is copied into the coroutine frame; a capture would
  // live in the lambda object instead.
  auto ticker = [](int* t) -> IEnumerator {
    for (;;) {
      ++*t;
      co_yield nullptr;
    }
  };
  marker->StartCoroutine(ticker(&ticks));
  Object::DontDestroyOnLoad(keeper);
  GameObject* leaver = GameObject::Create("Leaver");

  LogCapture capture;
  Object::DontDestroyOnLoad(child);
  EXPECT_EQ(capture.Count(LogType::Warning, "root"), 1u) << "only roots survive on their own";

  Ref<GameObject> keeperRef(keeper), childRef(child), leaverRef(leaver);
  EXPECT_EQ(keeper->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(child->scene(), keeper->scene());
  SceneManager::LoadScene("Title");
  Step();
  SceneManager::LoadScene("Lobby");
  Step();
  EXPECT_TRUE(keeperRef);
  EXPECT_TRUE(childRef);
  EXPECT_FALSE(leaverRef);
  // One tick when StartCoroutine runs to the first yield, then one for each of the two frames: 1 +
  // 2 = 3.
  EXPECT_EQ(ticks, 3) << "its step task keeps running across loads";
  EXPECT_EQ(SceneManager::sceneCount(), 1) << "the survivors' scene is not counted";
  EXPECT_EQ(GameObject::Find("KeeperChild"), child);
}

TEST_F(SceneTest, AsyncLoadRunsOverFramesAndWaitsForActivation) {
  auto op = SceneManager::LoadSceneAsync("Title");
  ASSERT_NE(op, nullptr);
  op->allowSceneActivation(false);
  int completed = 0;
  op->completed().Add([&](AsyncOperation*) { ++completed; });
  Take();
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(op->progress(), 0.0f);
  // The first frame brings progress to 0.9; the other two leave it there because activation is not
  // allowed.
  StepFrames(3);
  EXPECT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(Take().empty());

  // A second load waits behind the first.
  auto second = SceneManager::LoadSceneAsync("Lobby", LoadSceneMode::Additive);
  StepFrames(2);
  EXPECT_EQ(second->progress(), 0.0f);

  op->allowSceneActivation(true);
  // This frame activates Title and then moves Lobby to 0.9, since the queue goes on to the next
  // operation; Lobby activates a frame later.
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Title");
  EXPECT_FALSE(second->isDone());
  StepFrames(2);
  EXPECT_TRUE(second->isDone());
  // Untitled held no marked object, so no destroy line comes first, and the additive Lobby adds no
  // active line.
  EXPECT_EQ(Take(), (Log{"unloaded Untitled", "build Title into Title", "awake TitleRoot", "active Untitled>Title",
                         "loaded Title single", "build Lobby into Lobby", "awake LobbyRoot", "loaded Lobby additive"}));
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Title") << "an additive load leaves the active scene";
}

TEST_F(SceneTest, StepTaskWaitsForALoadAndSurvivesIt) {
  GameObject* runner = GameObject::Create("Runner");
  // The flow loads Lobby as a single scene, which would destroy this object and its coroutine if
  // it stayed in Untitled.
  Object::DontDestroyOnLoad(runner);
  auto* host = runner->AddComponent<Marker>();
  auto flow = []() -> IEnumerator {
    g_log.push_back("flow start " + std::to_string(Time::frameCount()));
    auto op = SceneManager::LoadSceneAsync("Lobby");
    co_yield op;
    g_log.push_back("flow after load " + std::to_string(Time::frameCount()) + " in " +
                    SceneManager::GetActiveScene().name());
  };
  Take();
  host->StartCoroutine(flow());
  StepFrames(4);
  Log log = Take();
  EXPECT_EQ(log.front(), "flow start 0");
  // Asked for in frame 0, the load reaches 0.9 in frame 1 and activates in frame 2, and the flow
  // resumes in that same frame.
  EXPECT_EQ(log.back(), "flow after load 2 in Lobby");
}

TEST_F(SceneTest, AdditiveScenesUnloadAndActiveSceneMoves) {
  SceneManager::LoadScene("Title");
  SceneManager::LoadScene("Lobby", LoadSceneMode::Additive);
  // Both plain loads finish in this one frame in the order asked, so Title replaces Untitled
  // before Lobby is added.
  Step();
  Scene title = SceneManager::GetSceneByName("Title");
  Scene lobby = SceneManager::GetSceneByName("Lobby");
  ASSERT_TRUE(title.isLoaded());
  ASSERT_TRUE(lobby.isLoaded());
  EXPECT_EQ(SceneManager::GetSceneAt(0), title);
  EXPECT_EQ(SceneManager::GetSceneAt(1), lobby);

  EXPECT_TRUE(SceneManager::SetActiveScene(lobby));
  GameObject* made = GameObject::Create("Made");
  EXPECT_EQ(made->scene(), lobby) << "new objects go into the active scene";
  GameObject* placed = GameObject::Create("Placed", title);
  EXPECT_EQ(placed->scene(), title);
  Take();

  auto op = SceneManager::UnloadSceneAsync(lobby);
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(lobby.isLoaded());
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(lobby.isLoaded());
  // Made goes too but has no Marker, so only LobbyRoot logs. Lobby was active, so the first scene
  // still loaded takes over.
  EXPECT_EQ(Take(), (Log{"destroy LobbyRoot", "unloaded Lobby", "active Lobby>Title"}));
  EXPECT_EQ(SceneManager::GetActiveScene(), title);

  LogCapture capture;
  EXPECT_EQ(SceneManager::UnloadSceneAsync(title), nullptr) << "the last scene stays";
  EXPECT_EQ(SceneManager::UnloadSceneAsync(lobby), nullptr) << "not loaded";
  EXPECT_FALSE(SceneManager::SetActiveScene(lobby));
  EXPECT_EQ(capture.Count(LogType::Warning, "last loaded scene"), 1u);
}

TEST_F(SceneTest, TimeSinceLevelLoadRestartsOnSingleLoads) {
  StepFrames(4, 0.25f);
  EXPECT_EQ(Time::timeSinceLevelLoad(), 1.0f);
  SceneManager::LoadScene("Title");
  Step(0.25f);
  // The load runs after the frame's time has advanced, so the restart leaves exactly 0. Steps of
  // 0.25 are exact in binary, so comparing floats for equality works.
  EXPECT_EQ(Time::timeSinceLevelLoad(), 0.0f);
  Step(0.25f);
  EXPECT_EQ(Time::timeSinceLevelLoad(), 0.25f);
  SceneManager::LoadScene("Lobby", LoadSceneMode::Additive);
  Step(0.25f);
  // An additive load does not restart the count: 0.25 + 0.25 = 0.5.
  EXPECT_EQ(Time::timeSinceLevelLoad(), 0.5f);
}

}  // namespace
}  // namespace engine
