// 10,000 key-value sets followed by a save.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/testing/TempDir.h"

// Times rewriting 10,000 integer preferences and saving them; the temporary data path is set
// before the first reload, so that the store works in that directory.
static void BM_PlayerPrefsSetAndSave(benchmark::State& state) {
  engine::TempDir dir;
  engine::Application::SetPersistentDataPath(dir.path());
  engine::PlayerPrefs::Reload();
  std::vector<std::string> keys;
  for (int i = 0; i < 10000; ++i) keys.push_back("Group_Key" + std::to_string(i));
  int round = 0;
  for (auto _ : state) {
    ++round;
    // Adding the round gives every key a new value in each iteration.
    for (int i = 0; i < 10000; ++i) engine::PlayerPrefs::SetInt(keys[i], i + round);
    benchmark::DoNotOptimize(engine::PlayerPrefs::Save());
  }
  engine::PlayerPrefs::Reload();
}
BENCHMARK(BM_PlayerPrefsSetAndSave)->Unit(benchmark::kMillisecond);
