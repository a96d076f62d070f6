/*
 * Runs whole plays frame by frame on a controller wired by hand in SetUp, with scenery assets
 * written as text. The tests start a play, step until the layer reaches a given state, and then
 * read the spawned children, their positions, the time scale and the finish event. The time scale
 * and the random generator are shared beyond a single test, so the first is reset in TearDown and
 * the second is seeded where a test needs repeatable picks.
 */
#include "ui/presentations/CL_StageQuickClearFullScreenUGUIMasterPrefabController.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/Time.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using namespace announcetest;
using Controller = CL_StageQuickClearFullScreenUGUIMasterPrefabController;

// The numbers return in the expectations: a 402 wide road picture advances by 400, the gaps run
// from 200 up to but not including 800, and the road hangs at y -40.
constexpr const char* kScenery = R"(randomGapMin: 200
randomGapMax: 800
spawnYOffset: -40
ObjectSpriteList:
  - {name: tree, width: 120, height: 300}
  - {name: rock, width: 80, height: 60}
RoadSpriteList:
  - {name: road, width: 402, height: 90}
)";

class QuickClearTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    WriteScenery("Stage01_CL_StageQuickClearFullScreenUGUI_StageData", kScenery);
    // Has no object list, so the controller skips the scenery loop and builds the road alone.
    WriteScenery("StageRoadOnly", "randomGapMin: 200\nrandomGapMax: 800\nRoadSpriteList:\n  - {name: road, width: 302, height: 90}\n");
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
    frame = MakeFrame("QuickClear");
    c = frame.root->AddComponent<Controller>();
    // The controller asks this same sequencer whether a play is running when it is disabled, and
    // the last test reads it too.
    c->abstractBase = frame.sequencer;
    // The content hangs under the frame root, as does the controller, so destroying the root takes
    // the whole presentation away in one go.
    content = engine::GameObject::CreateUI("Content", frame.root->transform());
    c->canvasGroup = content->AddComponent<engine::CanvasGroup>();
    auto node = [&](const char* name) { return engine::GameObject::CreateUI(name, content->transform()); };
    auto rect = [](engine::GameObject* go) { return dynamic_cast<engine::RectTransform*>(go->transform()); };
    c->RoadSpawnRoot = node("Road")->transform();
    c->BGObjectSpawnRoot = node("Scenery")->transform();
    c->EnemySpawnRoot = node("Enemies")->transform();
    c->itemSpawnRoot = node("Items")->transform();
    c->VFXSpawnRoot = node("Vfx")->transform();
    c->BGAndRoadMoveGroup = rect(node("Move"));
    // Templates are parked inactive before their components come, as in a stored template.
    engine::GameObject* road = node("RoadTemplate");
    road->SetActive(false);
    c->roadTemplate = road->AddComponent<CL_StageQuickClearFullScreenUGUI_RoadRenderer>();
    c->roadTemplate->image = road->AddComponent<engine::Image>();
    engine::GameObject* object = node("ObjectTemplate");
    object->SetActive(false);
    c->BGObjectTemplate = object->AddComponent<CL_StageQuickClearFullScreenUGUI_BGObjectRenderer>();
    c->BGObjectTemplate->image = object->AddComponent<engine::Image>();
    for (const char* name : {"Slime", "Bat"}) {
      engine::GameObject* enemy = node(name);
      c->enemyTemplates.push_back(rect(enemy));
      // The controller activates each copy it spawns, so the inactive originals do not show up as
      // enemies.
      enemy->SetActive(false);
    }
    engine::GameObject* item = node("ItemTemplate");
    item->SetActive(false);
    c->itemTemplate = item->AddComponent<CL_StageQuickClearFullScreenUGUI_ItemAnimator>();
    c->itemTemplate->image = item->AddComponent<engine::Image>();
    c->itemTemplate->AnimTransform = rect(item);
    engine::GameObject* glow = engine::GameObject::CreateUI("Glow", item->transform());
    c->itemTemplate->importantItemVFX = glow->AddComponent<QvUGUI_RectItemVfxPrefab>();
    engine::GameObject* hit = node("HitTemplate");
    hit->SetActive(false);
    c->hitEffectTemplate = hit->AddComponent<CL_StageQuickClearFullScreenUGUI_FrameAnimator>();
    engine::GameObject* party = node("Party");
    c->AllCharRoot = party->AddComponent<engine::CanvasGroup>();
    engine::GameObject* walker = engine::GameObject::CreateUI("Walker", party->transform());
    for (int i = 0; i < 3; ++i) engine::GameObject::CreateUI("Frame", walker->transform());
    c->allChars.push_back(walker->AddComponent<CL_StageQuickClearFullScreenUGUI_FrameAnimator>());
    c->movableChars = rect(engine::GameObject::CreateUI("Movable", party->transform()));
    c->corvale = engine::GameObject::CreateUI("Corvale", party->transform())->AddComponent<engine::Image>();
    c->InActionRoot = node("InAction")->AddComponent<engine::CanvasGroup>();
    c->FinishUIRoot = node("Finish")->AddComponent<engine::CanvasGroup>();
    NoHits(content);
  }
  void TearDown() override {
    // The scale is global, so a test that stops at a failed assertion while a key is held would
    // otherwise pass its factor of 10 on to the next one.
    engine::Time::timeScale(1.0f);
    AnnouncementFixture::TearDown();
  }
  void WriteScenery(const std::string& id, const std::string& text) {
    engine::DataAsset asset{id, {}};
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"stage", text}));
    WriteAsset(asset);
  }
  static Controller::AllData Items(int count, std::string scenery = "Stage01_CL_StageQuickClearFullScreenUGUI_StageData") {
    Controller::AllData data;
    // Every third item is important, beginning with the first: of ten items, those are 0, 3, 6 and
    // 9.
    for (int i = 0; i < count; ++i) data.allItemsData.push_back({"icon" + std::to_string(i), i % 3 == 0});
    data.chapterEnviID = std::move(scenery);
    return data;
  }
  // Live (not yet destroyed) children of a spawn root.
  static int Live(const engine::Ref<engine::Transform>& root) {
    int n = 0;
    for (int i = 0; i < root->childCount(); ++i) n += root->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  Frame frame;
  Controller* c = nullptr;
  engine::GameObject* content = nullptr;
};

TEST_F(QuickClearTest, CountsAndTimingsOfAPlayFollowTheNumberOfItems) {
  struct Case {
    int items;
    int pieces;
    float close;  // seconds from the darkening's arrival to the close request
  };
  // Pieces are twice the items plus 50. The closing waits of 1.0, 0.5 and 1.2 s make 2.7 s, and
  // ten items add 3.3333 s for about 6.03 s.
  const Case cases[] = {{0, 50, 2.7f}, {10, 70, 10 * 0.33333f + 1.0f + 0.5f + 1.2f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.items);
    // The seed is set again for each case, so the random pictures, gaps and enemies repeat from
    // run to run.
    engine::Random::InitState(42);
    int finished = 0;
    int id = c->OnAllFinished.Add([&] { ++finished; });
    c->PlayNow(Items(k.items));
    ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
    // Road and scenery are built in the loading step, so they are complete before the first enemy
    // is awaited.
    EXPECT_EQ(Live(c->RoadSpawnRoot), k.pieces);
    EXPECT_EQ(Live(c->BGObjectSpawnRoot), k.pieces);
    EXPECT_EQ(c->allItemsSprite.size(), static_cast<size_t>(k.items));

    // Enemies come every third of a second; the tenth 3 s after the first.
    std::vector<float> spawns;
    // Instance ids tell new enemies from old ones. The child count would not do, because an enemy
    // lives about 2.35 s and the first is gone before the tenth arrives at 3 s.
    std::set<int32_t> seen;
    float t = RunUntil([&] {
      for (int i = 0; i < c->EnemySpawnRoot->childCount(); ++i)
        if (seen.insert(c->EnemySpawnRoot->GetChild(i)->gameObject()->GetInstanceID()).second)
          spawns.push_back(engine::Time::time());
      return frame.layer->currentStat == Layer::CurrentStat::Fadeouting;
    });
    // Every wait ends on a frame boundary, so each may last up to one frame longer.
    const int waits = k.items + 3;
    EXPECT_GE(t, k.close - 1e-3f);
    EXPECT_LE(t, k.close + (waits + 2) * kDt);
    ASSERT_EQ(spawns.size(), static_cast<size_t>(k.items));
    for (size_t i = 1; i < spawns.size(); ++i) {
      EXPECT_GE(spawns[i] - spawns[i - 1], 0.3333f - 1e-3f) << i;
      EXPECT_LE(spawns[i] - spawns[i - 1], 0.3333f + kDt + 1e-3f) << i;
    }
    // The close has been requested, but the finish event has to wait for the fade-out.
    EXPECT_EQ(finished, 0);
    const float end = RunUntil([&] { return finished > 0; }, 2.0f);
    EXPECT_NEAR(end, 0.6f, 0.08f);
    EXPECT_EQ(Live(c->RoadSpawnRoot), 0) << "road and scenery go at the end";
    EXPECT_EQ(Live(c->BGObjectSpawnRoot), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // The handler refers to this pass's local counter, so it has to go before the next case
    // begins.
    c->OnAllFinished.Remove(id);
    // CleanUp does not remove enemies or drops, so they get time to end by themselves.
    Run(2.0f);
    EXPECT_EQ(c->EnemySpawnRoot->childCount(), 0) << "enemies remove themselves";
    EXPECT_EQ(c->itemSpawnRoot->childCount(), 0) << "dropped items remove themselves";
  }
}

TEST_F(QuickClearTest, RoadPiecesOverlapByTwoAndSceneryGapsStayInRange) {
  engine::Random::InitState(7);
  c->PlayNow(Items(1));
  ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  engine::Transform* road = c->RoadSpawnRoot.Get();
  // One item gives 2 * 1 + 50 pieces.
  ASSERT_EQ(road->childCount(), 52);
  auto x = [](engine::Transform* root, int i) {
    return dynamic_cast<engine::RectTransform*>(root->GetChild(i))->anchoredPosition();
  };
  // The first piece is already one advance past the start: -3000 plus 402 less the overlap of 2 is
  // -2600.
  EXPECT_FLOAT_EQ(x(road, 0).x, -3000.0f + 400.0f);
  EXPECT_FLOAT_EQ(x(road, 0).y, -40.0f);
  for (int i = 1; i < road->childCount(); ++i) EXPECT_FLOAT_EQ(x(road, i).x - x(road, i - 1).x, 400.0f);
  auto* first = dynamic_cast<engine::RectTransform*>(road->GetChild(0));
  EXPECT_FLOAT_EQ(first->pivot().y, 1.0f);
  EXPECT_FLOAT_EQ(first->sizeDelta().x, 402.0f);
  engine::Transform* scenery = c->BGObjectSpawnRoot.Get();
  for (int i = 1; i < scenery->childCount(); ++i) {
    auto* rt = dynamic_cast<engine::RectTransform*>(scenery->GetChild(i));
    const float step = x(scenery, i).x - x(scenery, i - 1).x;
    // A step is the gap in front of an object plus that object's own width, so the width of the
    // later neighbour is the one to subtract.
    const float gap = step - rt->sizeDelta().x;
    EXPECT_GE(gap, 200.0f);
    EXPECT_LT(gap, 800.0f);
    EXPECT_FLOAT_EQ(rt->pivot().y, 0.0f);
  }
  // One item closes after about 3.03 s and then fades, so 6 s bring the play to its end before
  // teardown.
  Run(6.0f);
}

TEST_F(QuickClearTest, ASceneryWithoutObjectsBuildsTheRoadOnly) {
  c->PlayNow(Items(0, "StageRoadOnly"));
  ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  EXPECT_EQ(Live(c->RoadSpawnRoot), 50);
  // Counts all children instead of the live ones, to show that no object was spawned at all.
  EXPECT_EQ(c->BGObjectSpawnRoot->childCount(), 0);
  Run(4.0f);
}

TEST_F(QuickClearTest, AMissingSceneryIsReportedAndThePlayStillEnds) {
  // Capturing starts before the play, because the error is logged during loading.
  engine::LogCapture capture;
  int finished = 0;
  c->OnAllFinished.Add([&] { ++finished; });
  c->PlayNow(Items(2, "StageNowhere"));
  ASSERT_GE(RunUntil([&] { return finished > 0; }), 0.0f);
  EXPECT_EQ(capture.Count(engine::LogType::Error, "The quick-clear scenery StageNowhere could not be loaded"), 1u);
  // Without scenery no road is built, yet the finish event above still came.
  EXPECT_EQ(c->RoadSpawnRoot->childCount(), 0);
}

TEST_F(QuickClearTest, AHeldKeyRunsTheScenesTenTimesFasterAndTheTimeScaleEndsAtOne) {
  c->PlayNow(Items(10));
  ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  engine::InputSystem::keyboard().Press("space");
  // Input is polled once a frame by a coroutine, so two steps leave room for the order of work
  // within a frame.
  Step(kDt);
  Step(kDt);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 10.0f);
  engine::InputSystem::keyboard().Release("space");
  Step(kDt);
  Step(kDt);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  engine::InputSystem::keyboard().Press("space");
  // Held all the way, the play takes a tenth of its time.
  const float t = RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::Fadeouting; });
  EXPECT_LT(t, 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "set back before the fade-out";
  engine::InputSystem::keyboard().Release("space");
  Run(1.0f);
}

TEST_F(QuickClearTest, GoingAwayMidPlayPutsTheTimeScaleBack) {
  c->PlayNow(Items(5));
  ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  engine::InputSystem::keyboard().Press("space");
  Step(kDt);
  Step(kDt);
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 10.0f);
  // The play of five items lasts over 4 s and is still going. The key is still down as well, so a
  // scale of 1 can come only from the controller's restore, not from a release seen by the
  // polling.
  engine::Object::DestroyImmediate(frame.root);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  engine::InputSystem::keyboard().Release("space");
  Step(kDt);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(QuickClearTest, ImportantDropsGlowAndTheCompanionMakesRoom) {
  struct Case {
    bool corvale;
    float x;
  };
  // Both cases use the same controller, so the second also shows that the position is set anew for
  // each play.
  for (const Case& k : {Case{true, 0.0f}, Case{false, 200.0f}}) {
    SCOPED_TRACE(k.corvale);
    Controller::AllData data = Items(2);  // item 0 is important, item 1 is not
    data.shouldShowCorvale = k.corvale;
    c->PlayNow(data);
    ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
    EXPECT_EQ(c->corvale->gameObject()->activeSelf(), k.corvale);
    EXPECT_FLOAT_EQ(c->movableChars->anchoredPosition().x, k.x);
    std::vector<bool> glows;
    RunUntil([&] {
      engine::Transform* items = c->itemSpawnRoot.Get();
      // The next drop is read at the index equal to the number already seen. That holds because
      // the hits come at about 1.0 and 1.33 s, with the first drop still in place at the second.
      if (items->childCount() > static_cast<int>(glows.size())) {
        auto* drop = items->GetChild(static_cast<int>(glows.size()))->gameObject()->GetComponent<CL_StageQuickClearFullScreenUGUI_ItemAnimator>();
        glows.push_back(drop->importantItemVFX->gameObject()->activeSelf() && drop->importantItemVFX->PlayCount() == 1);
      }
      return glows.size() == 2;
    }, 3.0f);
    EXPECT_EQ(glows, (std::vector<bool>{true, false}));
    // Two items need about 3.4 s plus the fade. The play has to be over here, or the next case
    // would be queued behind it.
    Run(6.0f);
    ASSERT_FALSE(frame.sequencer->IsRunning());
  }
}

}  // namespace
