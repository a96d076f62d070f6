// The asset loader's immediate form: an asset by id from the asset cache, the path that design
// rows, unit assets and CSON asset values take during play once their scene preloaded them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/CAssetLoader.h"
#include "assets/CAssetPackage.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"

namespace {

void BM_AssetByIdFromTheCache(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  const auto dir = std::filesystem::temp_directory_path() / ("bench-assets-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::Resources::SetRoot(dir.string());
  std::vector<std::string> ids;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = "note" + std::to_string(i);
    std::ofstream(dir / (id + ".asset"), std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset(id, engine::AssetKind::Text, "text " + std::to_string(i)));
    auto load = CAssetLoader::LoadOnCache(id);
    while (load.MoveNext()) {
    }
    ids.push_back(id);
  }
  size_t at = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CAssetLoader::GetAsset<engine::TextFile>(ids[at]));
    at = (at + 7) % ids.size();
  }
  if (CAssetLoader::cache().size() != ids.size()) state.SkipWithError("the cache was not filled");
  engine::ResetRegistry::ResetAll();
  engine::Resources::SetRoot("");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AssetByIdFromTheCache);

}  // namespace
