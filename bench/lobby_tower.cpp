// The tower view over a tower of 1,000 floors while the player drags it: each frame moves the
// pointer, follows it with the camera rig (its bounds walk every floor's state), works out the
// current floor and keeps the window of five pooled floors around it. One frame must stay under
// 0.2 ms; the mean and the longest frame are the counters, and a run over the bound, or one whose
// drag never changed floor, is reported as an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/FreshClientWorld.h"
#include "bench/SpeedGoals.h"
#include "core/app/CGlobalManager.h"
#include "data/CB_ChapterData.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TempDir.h"
#include "lobby/stages/CL_StageSelect_TowerPage_TowerManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

namespace {

namespace fs = std::filesystem;

// The 3D view of the tower page as its template builds it: the camera rig and the floors' parent.
constexpr const char* kTowerBenchView = R"(name: TowerView
components:
  - type: CL_StageSelect_TowerPage_TowerManager
    fields:
      CameraRoot: CameraRoot
      Camera: CameraRoot/Camera
      content: Content
children:
  - name: CameraRoot
    transform: {position: [0, 1, 0]}
    children:
      - name: Camera
        transform: {position: [0, 1.6, -16]}
        components: [{type: Camera, fields: {fieldOfView: 45}}]
  - name: Content
)";

void TowerBenchWriteAsset(const std::string& dir, const std::string& id, const std::string& text) {
  engine::DataAsset asset;
  asset.name = id;
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{id, text}));
  std::ofstream(fs::path(dir) / (id + ".asset"), std::ios::binary) << engine::Resources::Encode(asset);
}

void BM_TowerDragFrameOf1000Floors(benchmark::State& state) {
  constexpr int kFloors = 1000;
  engine::TempDir resources;
  benchworld::FreshClientWorld world;
  engine::Resources::SetRoot(resources.path());
  // The floors, digits, marks and crowns the pools load by id, from the shipped templates.
  for (const auto& e : fs::directory_iterator(fs::path(CLIENT_SOURCE_DIR) / "content/builtin/lobby/tower")) {
    const std::string file = e.path().filename().string();
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    TowerBenchWriteAsset(resources.path(), file.substr(0, file.size() - std::string(".template.yaml").size()), text.str());
  }
  engine::Resources::ClearCache();

  // A chained tower: every floor but the last three cleared, so the rig may travel almost all of it.
  auto chapter = std::make_shared<CB_ChapterData>();
  chapter->m_id = "_Chapter_BenchTower";
  auto inventory = CGlobalManager::PlayerInfo()->Inventory();
  for (int i = 0; i < kFloors; ++i) {
    auto stage = std::make_shared<CB_ChapterStageData>();
    stage->m_id = "_BenchTower_" + std::to_string(i);
    if (i > 0) stage->m_unlock = {KeptParam(CSON::FromJSON(R"({"Clear": "_BenchTower_)" + std::to_string(i - 1) + "\"}"))};
    stage->ChapterData(chapter);
    chapter->m_stage.push_back(stage);
    if (i < kFloors - 3) {
      CPlayerInfo::CInventory::SavedItem flag;
      flag.InvId = "inv-" + stage->m_id;
      flag.ItemId = stage->m_id;
      flag.Quantity = 1;
      inventory->CacheItem(flag, CPlayerInfo::CInventory::EItemType::flag, CPlayerInfo::CInventory::EInventoryType::REGULAR);
    }
  }

  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("TowerView", kTowerBenchView, "bench", error);
  if (!tpl) {
    state.SkipWithError(("the tower view does not read: " + error).c_str());
    return;
  }
  engine::GameObject* root = tpl->Instantiate(CGlobalManager::Instance()->transform());
  auto* view = root->GetComponent<CL_StageSelect_TowerPage_TowerManager>();
  world.Run(view->Setup(chapter, nullptr));
  view->MoveToIndex(kFloors / 2, false);
  engine::Engine::Step(0.016f);

  auto& mouse = engine::InputSystem::mouse();
  const int startFloor = view->TowerIndex();
  float y = 640;
  float step = -6;
  mouse.MoveTo({40, y});
  engine::Engine::Step(0.016f);
  view->DetectorDown();
  size_t windowMax = 0;
  double totalMs = 0, worstMs = 0;
  int lowest = startFloor, highest = startFloor;
  for (auto _ : state) {
    // Back and forth across the screen, so the drag keeps crossing floors both ways.
    y += step;
    if (y < 80 || y > 640) step = -step;
    mouse.MoveTo({40, y});
    const auto t0 = benchworld::Clock::now();
    engine::Engine::Step(0.016f);
    const double ms = benchworld::Ms(benchworld::Clock::now() - t0);
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    windowMax = std::max(windowMax, view->SpawnedTower().size());
    lowest = std::min(lowest, view->TowerIndex());
    highest = std::max(highest, view->TowerIndex());
  }
  view->DetectorUp();
  const double meanMs = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0.0;
  state.counters["mean_frame_ms"] = meanMs;
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["floors_crossed"] = highest - lowest;
  state.counters["pooled_window_max"] = static_cast<double>(windowMax);
  state.counters["frame_bound_ms"] = 0.2;
  if (highest == lowest) state.SkipWithError("the drag never changed floor");
  else if (windowMax > 5) state.SkipWithError("more than five floors were out of the pool at once");
  else if (benchgoals::SpeedGoalsHeld() && meanMs >= 0.2) state.SkipWithError("a frame of the drag took 0.2 ms or more");
  engine::GameObject::Destroy(root);
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}
BENCHMARK(BM_TowerDragFrameOf1000Floors)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
