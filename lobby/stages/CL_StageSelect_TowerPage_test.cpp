#include "lobby/stages/CL_StageSelect_TowerPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/ui/EventSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/object/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/stages/CL_StageSelect_TowerPage_LayerManager.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

namespace fs = std::filesystem;
using Floor = CL_StageSelect_TowerPage_LayerManager;
using Inventory = CPlayerInfo::CInventory;

class TowerPageTest : public stage_testing::StageSelectFixture {
 protected:
  void SetUp() override {
    StageSelectFixture::SetUp();
    lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelectSubPage_Tower");
    // The floors, digits, marks and crowns the pools load by id.
    for (const auto& e : fs::directory_iterator(fs::path(CLIENT_SOURCE_DIR) / "content/builtin/lobby/tower")) {
      const std::string file = e.path().filename().string();
      const std::string id = file.substr(0, file.size() - std::string(".template.yaml").size());
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      engine::DataAsset asset;
      asset.name = id;
      auto part = std::make_shared<engine::TextAsset>();
      part->name = id;
      part->bytes = text.str();
      asset.parts.push_back(part);
      std::ofstream(fs::path(resources_.path()) / (id + ".asset"), std::ios::binary) << engine::Resources::Encode(asset);
    }
    engine::Resources::ClearCache();
  }
  void Own(const std::string& flag, bool own = true) {
    Inventory::SavedItem item;
    item.InvId = "inv-" + flag;
    item.ItemId = flag;
    item.Quantity = 1;
    if (own)
      CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, Inventory::EItemType::flag, Inventory::EInventoryType::REGULAR);
    else
      CGlobalManager::PlayerInfo()->Inventory()->RemoveCacheItem(item, Inventory::EItemType::flag,
                                                                 Inventory::EInventoryType::REGULAR);
  }
  // The campaign stage that opens the tower and the first n floors, cleared.
  void ClearFloors(int n) {
    Own("_Stage_C1S3");
    for (int i = 1; i <= 6; ++i) Own("_Stage_Tower0" + std::to_string(i), i <= n);
  }
  CL_StageSelect_TowerPage* Tower() {
    return Page() ? dynamic_cast<CL_StageSelect_TowerPage*>(Page()->CurrentSubPage.Get()) : nullptr;
  }
  CL_StageSelect_TowerPage_TowerManager* View() { return Tower() ? Tower()->towerManager.Get() : nullptr; }
  CL_StageSelect_TowerPage_TowerManager* OpenTower(const std::string& lastStage = "") {
    auto cson = Param({});
    if (!lastStage.empty()) cson->SetString("LastChapterStageId", lastStage);
    GoAndSettle("Lobby/StageSelect/Tower", cson);
    EXPECT_NE(Tower(), nullptr);
    return View();
  }
  // The names of the pooled objects a floor shows under its anchors, in anchor order.
  static std::vector<std::string> Effects(const Floor* floor) {
    std::vector<std::string> names;
    for (const auto& e : floor->SpawnedEffects())
      if (const CB_ObjectPoolComponent* c = e.Get()) names.push_back(c->gameObject()->name());
    return names;
  }
  static bool Darkened(const Floor* floor) { return floor->NumberBlack && floor->NumberBlack->activeSelf(); }
  float RigY() { return View()->CameraRootPosition().y; }
  // A chapter of n stages that are not in the tables: each is open unless it names a
  // prerequisite, and cleared once the player owns its flag.
  static std::shared_ptr<CB_ChapterData> Synthetic(int n, bool chained) {
    auto chapter = std::make_shared<CB_ChapterData>();
    chapter->m_id = "_Chapter_TowerTest";
    for (int i = 0; i < n; ++i) {
      auto s = std::make_shared<CB_ChapterStageData>();
      s->m_id = "_TowerTest_" + std::to_string(i);
      if (chained && i > 0) s->m_unlock = {KeptParam(CSON::FromJSON(R"({"Clear": "_TowerTest_)" + std::to_string(i - 1) + "\"}"))};
      s->ChapterData(chapter);
      chapter->m_stage.push_back(s);
    }
    return chapter;
  }
  void UseChapter(const std::shared_ptr<CB_ChapterData>& chapter) {
    auto task = manager->StartCoroutine(View()->Setup(chapter, nullptr));
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  }
};

TEST_F(TowerPageTest, TheTowerOpensOnTheTopClearedFloorAndGlidesUpToTheOneJustUnlocked) {
  ClearFloors(2);
  Own("_Stage_Tower02_Star1");
  Own("_Stage_Tower02_Star3");
  CL_StageSelect_TowerPage_TowerManager* view = OpenTower();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Tower()->TowerChapter()->m_id, "_Chapter_TowerFloors");
  EXPECT_TRUE(view->IsShow());
  EXPECT_EQ(CLobbyManager::Instance()->TopMenu->Title->text(), "The Tower");
  // Its door on the stage select page is open.
  ASSERT_NE(Page()->TowerBtn.Get(), nullptr);
  EXPECT_TRUE(Page()->TowerBtn->gameObject()->activeSelf());
  EXPECT_TRUE(std::any_of(Page()->stageSelect3D.begin(), Page()->stageSelect3D.end(),
                          [&](const auto& e) { return e.Get() == view; }));

  // It opened on floor 2 and glides up to floor 3 after half a second.
  ASSERT_TRUE(StepUntil([&] { return view->TowerIndex() == 2 && view->IsGliding(); }));
  ASSERT_TRUE(StepUntil([&] { return !view->IsGliding(); }));
  EXPECT_EQ(view->TowerIndex(), 2);
  EXPECT_NEAR(RigY(), 1.0f + 2 * 3.55f, 0.05f);

  // Five floors around the current one; only the current one is bright.
  std::vector<int> indices;
  for (const auto& [i, f] : view->SpawnedTower()) indices.push_back(i);
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const auto& [i, f] : view->SpawnedTower()) EXPECT_EQ(Darkened(f.Get()), i != 2) << i;
  // Floor 2 is cleared with crowns 1 and 3: a gap where its second crown would be.
  EXPECT_EQ(Effects(view->SpawnedFloor(1)), (std::vector<std::string>{"TowerNumber_0", "TowerNumber_0", "TowerNumber_2",
                                                                      "TowerClear", "TowerCrown", "TowerCrown"}));
  EXPECT_EQ(view->SpawnedFloor(1)->CrownTrs[0]->childCount(), 1);
  EXPECT_EQ(view->SpawnedFloor(1)->CrownTrs[1]->childCount(), 0);
  EXPECT_EQ(view->SpawnedFloor(1)->CrownTrs[2]->childCount(), 1);
  // Floor 3 is open, floor 4 is not: only the open one can be tapped.
  EXPECT_TRUE(view->SpawnedFloor(2)->Collider.enabled);
  EXPECT_FALSE(view->SpawnedFloor(3)->Collider.enabled);
  // The bounds reach the highest open floor, no further.
  view->CameraRootPosition({3, 100, 2});
  EXPECT_EQ(view->CameraRootPosition(), engine::Vector3(0, 1.0f + 2 * 3.55f, 0));
}

TEST_F(TowerPageTest, TheOpeningMoveFollowsTheLastStageAndTheClearedRun) {
  ClearFloors(0);
  CL_StageSelect_TowerPage_TowerManager* view = OpenTower();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !view->IsGliding(); }));
  // A fresh tower whose second floor is closed opens on its first floor.
  EXPECT_EQ(view->TowerIndex(), 0);

  struct Case {
    int cleared;
    std::string last;
    int jumpTo;
    int glideTo;  // -2: no glide
  };
  const std::vector<Case> cases = {
      {3, "_Stage_Tower03", 2, 3},   // back from the first clear of floor 3: jump there, glide to 4
      {3, "_Stage_Tower01", 0, -2},  // back from a floor below the top of the run: jump there
      {3, "", 2, 3},                 // no last stage: the top of the run, then the floor above
      {6, "", 6, -2},                // every floor cleared: the locked room above the top
      {6, "_Stage_Tower06", 5, -2},  // back from the top floor: nothing above to glide to
      {2, "_Stage_Nowhere", -1, -2}, // a stage that is not in the tower
  };
  for (const Case& c : cases) {
    ClearFloors(c.cleared);
    auto task = manager->StartCoroutine(Tower()->MoveToNextLayerOnShow(c.last));
    StepFrames(1);
    EXPECT_EQ(view->TowerIndex(), c.jumpTo) << c.last << " " << c.cleared;
    ASSERT_TRUE(StepUntil([&] { return task.IsDone() && !view->IsGliding(); }));
    EXPECT_EQ(view->TowerIndex(), c.glideTo == -2 ? c.jumpTo : c.glideTo) << c.last << " " << c.cleared;
  }
  // After the stage that is not in the tower, floor -1 counts as current: the camera stays at
  // the first floor, which shows darkened.
  EXPECT_FLOAT_EQ(RigY(), 1.0f);
  EXPECT_TRUE(Darkened(view->SpawnedFloor(0)));
}

TEST_F(TowerPageTest, TheLockedRoomAboveACompletedTowerIsReachableAndAnswersATapWithItsMessage) {
  ClearFloors(0);
  CL_StageSelect_TowerPage_TowerManager* view = OpenTower();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !view->IsGliding(); }));
  auto tower = Synthetic(10, false);
  for (const auto& s : tower->m_stage) Own(s->m_id);
  UseChapter(tower);
  EXPECT_FLOAT_EQ(view->GetScrollViewBound().max.y, 36.5f);
  view->MoveToIndex(10, false);
  EXPECT_FLOAT_EQ(RigY(), 36.5f);
  Floor* room = view->SpawnedFloor(10);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(Effects(room), (std::vector<std::string>{"TowerNumber_0", "TowerNumber_1", "TowerNumber_1"}));
  EXPECT_TRUE(room->Lock->activeSelf());
  EXPECT_FALSE(view->SpawnedFloor(9)->Lock->activeSelf());
  room->PointerPressed({100, 100});
  room->PointerReleased();
  room->PointerReleasedOverSelf({100, 100});
  auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.front()->Message->text(), "This room opens when the tower grows higher.");
  EXPECT_TRUE(view->isStageDetail);
  // The wheel does nothing while the message is open.
  engine::InputSystem::mouse().Scroll({0, -1});
  StepFrames(1);
  EXPECT_FALSE(view->IsScrollControlRunning());
  StepFrames(30);  // the box takes presses once it has opened
  boxes.front()->Ok->SimulateClickOnce();
  EXPECT_TRUE(StepUntil([&] { return !view->isStageDetail; }));
  engine::InputSystem::mouse().Scroll({0, -1});
  StepFrames(1);
  EXPECT_TRUE(view->IsScrollControlRunning());
  StepFrames(1);
  EXPECT_FALSE(view->IsScrollControlRunning());

  // A floor far up the tower gets four digits, of which the three anchors show the first three.
  view->MoveToIndex(1000, false);
  EXPECT_EQ(Effects(view->SpawnedFloor(1000)), (std::vector<std::string>{"TowerNumber_1", "TowerNumber_0", "TowerNumber_0"}));
  EXPECT_EQ(view->SpawnedTower().size(), 5u);
}

TEST_F(TowerPageTest, BoundsFloorRoundingAndTheTapThreshold) {
  ClearFloors(0);
  CL_StageSelect_TowerPage_TowerManager* view = OpenTower();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !view->IsGliding(); }));
  // Only the first floor open: the rig cannot leave it.
  UseChapter(Synthetic(10, true));
  EXPECT_FLOAT_EQ(view->GetScrollViewBound().max.y, 1.0f);
  view->MoveToIndex(4, false);
  EXPECT_FLOAT_EQ(RigY(), 1.0f);

  // Halves of the floor quotient go to the even floor.
  for (int i = 0; i < 10; ++i) Own("_TowerTest_" + std::to_string(i));
  view->TowerHeight = 2.0f;
  const std::vector<std::pair<float, int>> rounding = {{1.0f + 2.5f * 2, 2}, {1.0f + 3.5f * 2, 4}, {1.0f + 3.49f * 2, 3}};
  for (const auto& [y, floor] : rounding) {
    view->CameraRootPosition({0, y, 0});
    view->UpdateTowerIndex();
    EXPECT_EQ(view->TowerIndex(), floor) << y;
  }
  view->TowerHeight = 3.55f;

  // A release within 10 pixels of the press is a tap; 11 pixels is not.
  std::vector<std::string> chosen;
  auto floorTapped = [&](int pixels) {
    // A floor is set up as it comes into the window: move away and back for a fresh one.
    view->MoveToIndex(100, false);
    view->MoveToIndex(3, false);
    Floor* floor = view->SpawnedFloor(3);
    floor->OnClick = [&](std::shared_ptr<CB_ChapterStageData> s) { chosen.push_back(s ? s->m_id : "none"); };
    floor->PointerPressed({200, 300});
    floor->PointerReleased();
    floor->PointerReleasedOverSelf({200.0f + static_cast<float>(pixels), 300});
  };
  floorTapped(10);
  floorTapped(11);
  EXPECT_EQ(chosen, (std::vector<std::string>{"_TowerTest_3"}));
  // A floor whose stage is closed takes no press at all.
  Own("_TowerTest_2", false);
  floorTapped(0);
  EXPECT_FALSE(view->SpawnedFloor(3)->Collider.enabled);
  EXPECT_EQ(chosen.size(), 1u);
}

// A drag on the tower's press area moves the rig with the pointer; released, the rig settles on
// the nearest floor. The tower's scene graphics are swapped in while it shows.
TEST_F(TowerPageTest, ADragMovesTheTowerAndTheReleaseSettlesOnTheNearestFloor) {
  auto* scene = engine::GameObject::Create("SceneSettings")->AddComponent<QvPerSceneSettingManager>();
  auto lobbySetting = std::make_shared<QvPerSceneSettingScriptableObject>("Lobby");
  scene->sceneSetting = lobbySetting;
  ClearFloors(0);
  CL_StageSelect_TowerPage_TowerManager* view = OpenTower();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !view->IsGliding(); }));
  auto tower = Synthetic(10, false);
  for (const auto& s : tower->m_stage) Own(s->m_id);
  UseChapter(tower);
  view->MoveToIndex(5, false);
  const float start = RigY();
  auto& mouse = engine::InputSystem::mouse();
  // Off the floors' tap areas (they cover the middle of the screen): the press drags.
  mouse.MoveTo({40, 640});
  StepFrames(1);
  view->DetectorDown();
  EXPECT_TRUE(view->IsScrollControlRunning());
  for (int y = 620; y >= 400; y -= 20) {
    mouse.MoveTo({40, static_cast<float>(y)});
    StepFrames(1);
  }
  StepFrames(30);
  // Pulling the pointer down lifts the camera up the tower.
  EXPECT_GT(RigY(), start + 1.0f);
  const int dragged = view->TowerIndex();
  EXPECT_GT(dragged, 5);
  view->DetectorUp();
  EXPECT_FALSE(view->IsScrollControlRunning());
  EXPECT_TRUE(view->IsGliding());
  ASSERT_TRUE(StepUntil([&] { return !view->IsGliding(); }));
  StepFrames(60);
  EXPECT_EQ(view->TowerIndex(), dragged);
  EXPECT_NEAR(RigY(), 1.0f + 3.55f * static_cast<float>(dragged), 0.01f);
  // A second release with no drag in between starts no second glide.
  view->StopScrollViewControl();
  EXPECT_FALSE(view->IsGliding());

  // Switched on, the tower brings its own scene graphics; switched off, the scene's come back.
  auto towerSetting = std::make_shared<QvPerSceneSettingScriptableObject>("Tower");
  view->setting = towerSetting;
  view->gameObject()->SetActive(false);
  view->gameObject()->SetActive(true);
  EXPECT_EQ(scene->sceneSetting, towerSetting);
  EXPECT_FALSE(scene->shouldEnableSceneFadeout);
  view->gameObject()->SetActive(false);
  EXPECT_EQ(scene->sceneSetting, lobbySetting);
  EXPECT_TRUE(scene->shouldEnableSceneFadeout);
}

TEST_F(TowerPageTest, ChoosingAFloorOpensItsStageDetailOverTheStillVisibleTower) {
  ClearFloors(1);
  CL_StageSelect_TowerPage_TowerManager* view = OpenTower();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(StepUntil([&] { return view->TowerIndex() == 1 && !view->IsGliding(); }));
  // A story stage is not entered from the tower.
  auto story = std::make_shared<CB_ChapterStageData>();
  story->m_id = "_Stage_C1S4";
  story->m_type = CB_ChapterStageData::TYPE_STORY;
  Tower()->OnTowerSelected(story);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Tower");

  Floor* floor = view->SpawnedFloor(1);
  floor->PointerPressed({10, 10});
  floor->PointerReleased();
  floor->PointerReleasedOverSelf({10, 10});
  StepFrames(100);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Tower/StageDetail");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterStageId", ""), "_Stage_Tower02");
  EXPECT_TRUE(view->isStageDetail);
  EXPECT_TRUE(view->IsShow());
  ASSERT_NE(Page()->StageDetail.Get(), nullptr);
}

// The stage select's corner buttons stand where the floor's detail lies: they step aside while it
// shows and come back with the tower.
TEST_F(TowerPageTest, TheCornerButtonsStepAsideWhileAFloorsDetailShows) {
  ClearFloors(1);
  ASSERT_NE(OpenTower(), nullptr);
  StepFrames(60);
  ASSERT_NE(Page()->EventPassBtn.Get(), nullptr);
  ASSERT_NE(Page()->EventBtn.Get(), nullptr);
  auto shown = [&] { return Page()->EventPassBtn->gameObject()->activeInHierarchy() || Page()->EventBtn->IsShow(); };
  ASSERT_TRUE(shown()) << "the sample opens the event pass to a new player";
  GoAndSettle("Lobby/StageSelect/Tower/StageDetail", Param({{"ChapterStageId", "_Stage_Tower02"}}));
  ASSERT_NE(Page()->StageDetail.Get(), nullptr);
  EXPECT_TRUE(Page()->StageDetail->gameObject()->activeInHierarchy());
  EXPECT_FALSE(Page()->EventPassBtn->gameObject()->activeInHierarchy()) << "the pass button would lie over the detail";
  EXPECT_FALSE(Page()->EventBtn->IsShow()) << "the event switch would lie over the detail";
  GoAndSettle("Lobby/StageSelect/Tower", Param({}));
  EXPECT_TRUE(Page()->EventPassBtn->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Page()->EventBtn->IsShow());
}

// A player's tap on an open floor where the screen shows it, through the page's press area and the
// view's camera, opens that floor's stage detail; a tap on a floor that is not open yet does not.
TEST_F(TowerPageTest, APlayersTapOnAnOpenFloorOnTheScreenOpensItsStageDetail) {
  ClearFloors(0);
  CL_StageSelect_TowerPage_TowerManager* view = OpenTower();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(StepUntil([&] { return view->TowerIndex() == 0 && !view->IsGliding(); }));
  StepFrames(60);
  auto& mouse = engine::InputSystem::mouse();
  auto tap = [&](const Floor* floor) {
    // The middle of the floor's tap area, where the view's camera shows it.
    const engine::Vector3 middle = floor->transform()->position() + engine::Vector3(0.0f, floor->Collider.center.y, 0.0f);
    const engine::Vector3 seen = view->Camera->WorldToScreenPoint(middle);
    const engine::Vector2 at{seen.x, seen.y};
    EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < engine::Screen::width() && at.y < engine::Screen::height()) << at.x << ", " << at.y;
    // As a player's pointer: it comes to the point, goes down there and comes up a frame later.
    engine::EventSystem* ui = engine::EventSystem::current();
    if (!ui) ui = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    mouse.MoveTo(at);
    Step(1.0f / 60.0f);
    mouse.Press("leftButton");
    ui->PointerDown(engine::EventSystem::kMouseLeft, at);
    Step(1.0f / 60.0f);
    mouse.Release("leftButton");
    ui->PointerUp(engine::EventSystem::kMouseLeft, at);
    StepFrames(100);
  };
  Floor* second = view->SpawnedFloor(1);
  ASSERT_NE(second, nullptr);
  tap(second);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Tower") << "the second floor opens once the first is cleared";
  StepUntil([&] { return !view->IsGliding(); });
  Floor* first = view->SpawnedFloor(0);
  ASSERT_NE(first, nullptr);
  tap(first);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Tower/StageDetail");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterStageId", ""), "_Stage_Tower01");
}

TEST_F(TowerPageTest, TheTowerIsAPictureOfItsOwnFloorsAndTeamOutsideThePagesCanvas) {
  ClearFloors(1);
  CL_StageSelect_TowerPage_TowerManager* view = OpenTower();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !view->SpawnedTower().empty(); }));
  // Under the page's canvas its floors would be drawn as the canvas's elements, not by its camera.
  EXPECT_EQ(view->gameObject()->GetComponentInParent<engine::Canvas>(), nullptr);
  EXPECT_EQ(view->transform()->position(), engine::Vector3::zero());
  // Its camera draws its floors, their digits and its team, and not the lobby's scene that stands
  // around the same origin (on the default layer).
  engine::Camera* camera = view->Camera.Get();
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(engine::LayerMask::Contains(camera->cullingMask(), 0));
  size_t drawn = 0;
  for (const auto& [i, floor] : view->SpawnedTower())
    for (engine::SpriteRenderer* r : floor->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
      EXPECT_TRUE(engine::LayerMask::Contains(camera->cullingMask(), r->gameObject()->layer())) << i << " " << r->gameObject()->name();
      ++drawn;
    }
  EXPECT_GT(drawn, 0u);
  for (const auto& model : view->TeamModels())
    if (model) EXPECT_TRUE(engine::LayerMask::Contains(camera->cullingMask(), model->layer()));
  // It goes with the page: away while the page is switched off, and destroyed with it.
  Tower()->gameObject()->SetActive(false);
  EXPECT_FALSE(view->gameObject()->activeSelf());
  Tower()->gameObject()->SetActive(true);
  EXPECT_TRUE(view->gameObject()->activeSelf());
  engine::Ref<CL_StageSelect_TowerPage_TowerManager> held(view);
  engine::Object::Destroy(Tower()->gameObject());
  Step();
  EXPECT_FALSE(held);
}

TEST_F(TowerPageTest, ATowerWithoutItsChapterShowsAnEmptyView) {
  CDatabase::Chapter().GetData("_Chapter_Tower")->_param = CSON::FromJSON("{}");
  engine::LogCapture logs;
  CL_StageSelect_TowerPage_TowerManager* view = OpenTower();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Tower()->TowerChapter(), nullptr);
  EXPECT_TRUE(view->SpawnedTower().empty());
  EXPECT_TRUE(view->TeamModels().empty());
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "The tower has no floors"), 1u);
  EXPECT_TRUE(std::any_of(Page()->stageSelect3D.begin(), Page()->stageSelect3D.end(),
                          [&](const auto& e) { return e.Get() == view; }));
}

}  // namespace
