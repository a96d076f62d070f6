// Building the 3D island map of a chapter of 100 islands joined by 150 lines, from the chapter's
// design data as the stage select page gives it: every island's model from the per-scene cache,
// its name plate, and every connector with its line. The whole build, over the frames it takes,
// must be done within 50 ms; the whole time and the longest frame are the counters, and a build
// over the bound, or one that misses an island or a line, is reported as an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "assets/CAssetPackage.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "bench/FreshClientWorld.h"
#include "bench/SpeedGoals.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/cson/CSON.h"
#include "data/CB_ChapterData.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TempDir.h"
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"
#include "lobby/stages/IL_StageSelect_3DMapController.h"

namespace {

namespace fs = std::filesystem;

// The plainest concrete controller: it shows through its renderer.
class IslandMapBenchController : public IL_StageSelect_3DMapController {
 public:
  bool IsShow() const override { return MapRenderer && MapRenderer->IsShow(); }
  void Show(bool show, bool anim) override {
    if (MapRenderer) MapRenderer->Show(show, anim);
  }
};

std::string IslandMapBenchText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr int kIslandMapSide = 10;  // 10 by 10 islands

// A chapter of 100 islands on a grid: 90 lines along the rows, 60 down the columns (the first
// six whole, two thirds of the seventh).
std::shared_ptr<CB_ChapterData> IslandMapBenchChapter(const std::string& id) {
  auto chapter = std::make_shared<CB_ChapterData>();
  chapter->m_id = id;
  auto islandId = [&](int x, int y) { return id + "_" + std::to_string(x) + "_" + std::to_string(y); };
  nlohmann::json lines = nlohmann::json::array();
  for (int y = 0; y < kIslandMapSide; ++y)
    for (int x = 0; x < kIslandMapSide; ++x) {
      auto stage = std::make_shared<CB_ChapterStageData>();
      stage->m_id = islandId(x, y);
      stage->m_param = CSON::FromJSON(
          nlohmann::json{{"IslandData", {{"PosX", x * 3}, {"PosY", y * 3}, {"PrefabId", "_island_Plain"}}}}.dump());
      stage->ChapterData(chapter);
      chapter->m_stage.push_back(stage);
      if (x + 1 < kIslandMapSide)
        lines.push_back({{"Points", {{{"Island", islandId(x, y)}}, {{"PosX", x * 3 + 1}, {"PosY", y * 3 + 1}}, {{"Island", islandId(x + 1, y)}}}}});
      if (y + 1 < kIslandMapSide && (x < 6 || (x == 6 && y < 6)))
        lines.push_back({{"Points", {{{"Island", islandId(x, y)}}, {{"Island", islandId(x, y + 1)}}}}});
    }
  chapter->_param = CSON::FromJSON(nlohmann::json{{"MapConfig", {{"GridSize", 2}, {"BoundExtend", 1}}}, {"MapLines", lines}}.dump());
  return chapter;
}

void BM_IslandMapOf100IslandsAnd150Lines(benchmark::State& state) {
  engine::TempDir resources;
  benchworld::FreshClientWorld world;
  engine::Resources::SetRoot(resources.path());
  // The sample game's tables, which the islands' stages read their state from.
  for (const auto& e : fs::directory_iterator(CLIENT_RESOURCES_DIR))
    if (e.path().extension() == ".asset")
      fs::copy_file(e.path(), fs::path(resources.path()) / e.path().filename(), fs::copy_options::overwrite_existing);
  {
    const std::string id = "_StageSelect_3DMap";
    engine::DataAsset asset;
    asset.name = id;
    asset.parts.push_back(std::make_shared<engine::TextAsset>(
        engine::TextAsset{id, IslandMapBenchText(fs::path(CLIENT_SOURCE_DIR) / "content/builtin/lobby" / (id + ".template.yaml"))}));
    std::ofstream(fs::path(resources.path()) / (id + ".asset"), std::ios::binary) << engine::Resources::Encode(asset);
    std::ofstream(fs::path(resources.path()) / "_island_Plain.asset", std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset(
               "_island_Plain", engine::AssetKind::Template,
               IslandMapBenchText(fs::path(CLIENT_SOURCE_DIR) / "content/bundles/ui_lobby/_island_Plain.template.yaml")));
  }
  engine::Resources::ClearCache();
  // Models load once the bundle front end is up; its id list lists nothing here, so they come
  // from the built-in resources.
  CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
  // The lobby scene's per-scene cache, through which the islands load their models.
  engine::GameObject* cache = engine::GameObject::Create("SceneCache");
  cache->AddComponent<CPerSceneCache>();
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("_StageSelect_3DMap");
  if (!tpl) {
    state.SkipWithError("the map template does not read");
    return;
  }
  engine::GameObject* made = tpl->Instantiate(CGlobalManager::Instance()->transform());
  auto* renderer = made->GetComponentInChildren<CL_StageSelect_3DMapRenderer>();
  auto* controller = made->AddComponent<IslandMapBenchController>();
  controller->MapRenderer = engine::Ref<CL_StageSelect_3DMapRenderer>(renderer);
  engine::Engine::Step(0.016f);
  engine::Engine::Step(0.016f);

  // Two chapters taken in turn: the controller rebuilds only for a chapter other than its own.
  const std::shared_ptr<CB_ChapterData> chapters[] = {IslandMapBenchChapter("_Chapter_BenchMapA"),
                                                      IslandMapBenchChapter("_Chapter_BenchMapB")};
  double worst = 0, slowest = 0;
  size_t islands = 0, connectors = 0, minIslands = SIZE_MAX, minConnectors = SIZE_MAX;
  int turn = 0;
  for (auto _ : state) {
    double total = 0;
    worst = std::max(worst, world.Run(controller->SetChapterData(chapters[turn++ % 2]), &total));
    slowest = std::max(slowest, total);
    islands = renderer->Islands().size();
    connectors = 0;
    for (const auto& line : controller->MapLines())
      if (renderer->GetConnector(line.ConnectorId)) ++connectors;
    minIslands = std::min(minIslands, islands);
    minConnectors = std::min(minConnectors, connectors);
  }
  state.counters["total_ms"] = slowest;
  state.counters["worst_frame_ms"] = worst;
  state.counters["islands"] = static_cast<double>(islands);
  state.counters["lines"] = static_cast<double>(connectors);
  if (minIslands != 100 || minConnectors != 150)
    state.SkipWithError(("the map holds " + std::to_string(minIslands) + " islands and " + std::to_string(minConnectors) +
                         " lines").c_str());
  else if (benchgoals::SpeedGoalsHeld() && slowest >= 50.0) state.SkipWithError("the map took 50 ms or more");
  engine::GameObject::Destroy(made);
  engine::GameObject::Destroy(cache);
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}
BENCHMARK(BM_IslandMapOf100IslandsAnd150Lines)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
