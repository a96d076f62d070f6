// Design tables: the whole large synthetic set loaded by the registry on five workers, and the
// per-worker pipeline (decrypt, gunzip, decode into records) in bytes of decoded messages a second.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/cson/CSON.h"
#include "core/cson/CSONBlocks.h"
#include "data/CB_Database_Action.h"
#include "data/CB_Database_ActionAnimation.h"
#include "data/CB_Database_Branch.h"
#include "data/CB_Database_Buff.h"
#include "data/CB_Database_Chapter.h"
#include "data/CB_Database_Item.h"
#include "data/CB_Database_Level.h"
#include "data/CB_Database_Recipe.h"
#include "data/CB_Database_Unit.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "data/TablePartCodec.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"
#include "story/CB_Database_Story.h"
#include "engine/loop/Time.h"

namespace {

constexpr int kRowsPerTable = 5000;

// The synthetic set, generated once by the table compiler.
const std::string& SyntheticSet() {
  static engine::TempDir dir;
  static bool made = [] {
    std::string cmd = std::string(CLIENT_TABLEC) + " --synthetic " + std::to_string(kRowsPerTable) + " --out " + dir.path();
    return std::system(cmd.c_str()) == 0;
  }();
  if (!made) std::abort();
  return dir.path();
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096;
}

size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Sum of the decoded messages of every table of the set.
size_t DecodedBytes() {
  size_t total = 0;
  for (const char* id : {"_db_unit", "_db_action", "_db_actionanimation", "_db_buff", "_db_item", "_db_level", "_db_recipe",
                         "_db_chapter", "_db_branch", "_db_story", "_db_localization"}) {
    auto data = engine::Resources::LoadData(id);
    for (const auto& part : data ? data->parts : std::vector<std::shared_ptr<engine::TextAsset>>{}) {
      std::string message, error;
      if (TablePartCodec::Decode(part->bytes, part->name, message, error)) total += message.size();
    }
  }
  return total;
}

void LoadOnce() {
  engine::ResetRegistry::ResetAll();
  CDatabase::UnloadAll();
  CGameSetting::Init();
  auto* db = engine::GameObject::Create("CDatabase")->AddComponent<CDatabase>();
  auto task = db->StartCoroutine(db->LoadAssetOnEnteringGame(true));
  while (!task.IsDone()) {
    engine::Engine::Step(1.0f / 60.0f);
    if (engine::BackgroundWorker::Running() > 0) std::this_thread::yield();
  }
}

// Memory of the loaded tables against their decoded message size (run first, in a fresh process).
void BM_TablesInMemory(benchmark::State& state) {
  engine::Resources::SetRoot(SyntheticSet());
  size_t decoded = DecodedBytes();
  long before = ResidentBytes();
  size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
  for (auto _ : state) LoadOnce();
  long after = ResidentBytes();
  state.counters["heap_growth_MB"] = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - heapBefore) / 1e6;
  state.counters["decoded_MB"] = static_cast<double>(decoded) / 1e6;
  state.counters["resident_growth_MB"] = static_cast<double>(after - before) / 1e6;
  state.counters["ratio"] = decoded ? static_cast<double>(after - before) / static_cast<double>(decoded) : 0.0;
  state.counters["cson_blocks_MB"] = static_cast<double>(csonblocks::ReservedBytes()) / 1e6;
  // What stays once the heap hands its free pages back: the live tables alone.
  malloc_trim(0);
  state.counters["trimmed_growth_MB"] = static_cast<double>(ResidentBytes() - before) / 1e6;
  // Parameter objects are read from their stored bytes when first used: the same tables once
  // every row's parameters have been read.
  auto read = [](const std::shared_ptr<CSON>& c) {
    if (c) benchmark::DoNotOptimize(c->Count());
  };
  for (const auto& r : CDatabase::Unit().GetAllData()) read(r->_param);
  for (const auto& r : CDatabase::Action().GetAllData()) read(r->_param);
  for (const auto& r : CDatabase::Buff().GetAllData()) read(r->m_buffData);
  for (const auto& r : CDatabase::ActionAnimation().GetAllData()) read(r->m_ActionAnimationData);
  for (const auto& r : CDatabase::Item().GetAllData()) read(r->_param);
  for (const auto& r : CDatabase::Level().GetAllData()) read(r->_param);
  for (const auto& r : CDatabase::Recipe().GetAllData()) read(r->_param);
  for (const auto& r : CDatabase::Story().GetAllData()) {
    read(r->_param);
    for (const auto& d : r->m_dialogs) read(d);
  }
  for (const auto& r : CDatabase::Branch().GetAllData()) {
    read(r->_param);
    for (const auto& w : r->WorkScheme) read(w->_drops);
  }
  for (const auto& r : CDatabase::Chapter().GetAllData()) {
    read(r->_param);
    for (const auto& st : r->m_stage) {
      read(st->m_param);
      for (const auto& c : st->m_reward) read(c);
      for (const auto& c : st->m_win) read(c);
    }
  }
  const long paramsRead = ResidentBytes();
  state.counters["ratio_all_params_read"] =
      decoded ? static_cast<double>(paramsRead - before) / static_cast<double>(decoded) : 0.0;
  // A session that has looked up every row by id: what the registry's caches add on top.
  size_t heapBeforeLookups = HeapInUse();
  auto lookUpAll = [](auto& table) {
    for (const auto& r : table.GetAllData())
      if (r) benchmark::DoNotOptimize(table.GetData(r->RowId()));
  };
  lookUpAll(CDatabase::Unit());
  lookUpAll(CDatabase::Action());
  lookUpAll(CDatabase::ActionAnimation());
  lookUpAll(CDatabase::Buff());
  lookUpAll(CDatabase::Item());
  lookUpAll(CDatabase::Level());
  lookUpAll(CDatabase::Recipe());
  lookUpAll(CDatabase::Story());
  lookUpAll(CDatabase::Branch());
  lookUpAll(CDatabase::Chapter());
  state.counters["id_caches_heap_MB"] = static_cast<double>(HeapInUse() - heapBeforeLookups) / 1e6;
}
BENCHMARK(BM_TablesInMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RegistryLoadsLargeSet(benchmark::State& state) {
  engine::Resources::SetRoot(SyntheticSet());
  size_t rows = 0;
  double longestFrame = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    engine::ResetRegistry::ResetAll();
    CDatabase::UnloadAll();
    CGameSetting::Init();
    auto* db = engine::GameObject::Create("CDatabase")->AddComponent<CDatabase>();
    db->maxAsyncNum = 5;
    auto task = db->StartCoroutine(db->LoadAssetOnEnteringGame(true));
    while (!task.IsDone()) {
      auto t0 = std::chrono::steady_clock::now();
      engine::Engine::Step(1.0f / 60.0f);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      longestFrame = std::max(longestFrame, ms);
      ++frames;
      if (engine::BackgroundWorker::Running() > 0) std::this_thread::yield();
    }
    rows = CDatabase::Unit().GetAllData().size() + CDatabase::Action().GetAllData().size() + CDatabase::Buff().GetAllData().size();
    if (!CDatabase::FailedTables().empty()) state.SkipWithError("a table failed to load");
  }
  state.counters["rows_unit_action_buff"] = static_cast<double>(rows);
  // The main thread keeps stepping frames while the workers decode.
  state.counters["longest_frame_ms"] = longestFrame;
  state.counters["frames_per_load"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  CDatabase::UnloadAll();
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_RegistryLoadsLargeSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// Lookups by id through the registry's cache once every row is in it (ids held apart from the
// rows, as callers hold them), plus a miss answered from the cache.
void BM_RegistryLookupById(benchmark::State& state) {
  engine::Resources::SetRoot(SyntheticSet());
  LoadOnce();
  auto& units = CDatabase::Unit();
  std::vector<std::string> ids;
  for (const auto& r : units.GetAllData())
    if (r) ids.push_back(r->RowId());
  ids.push_back("_Unit_Not_In_The_Table");
  for (const auto& id : ids) benchmark::DoNotOptimize(units.GetData(id));
  for (auto _ : state)
    for (const auto& id : ids) benchmark::DoNotOptimize(units.GetData(id).get());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ids.size()));
  CDatabase::UnloadAll();
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_RegistryLookupById)->Unit(benchmark::kMicrosecond);

// One worker's work for whole tables: every part decrypted, inflated and decoded into rows.
template <class Table>
void BM_PartPipeline(benchmark::State& state) {
  engine::Resources::SetRoot(SyntheticSet());
  auto data = engine::Resources::LoadData(Table::kAssetId);
  if (!data) {
    state.SkipWithError("no synthetic table");
    return;
  }
  size_t decoded = 0;
  for (const auto& part : data->parts) {
    std::string message, error;
    TablePartCodec::Decode(part->bytes, part->name, message, error);
    decoded += message.size();
  }
  auto table = Table::FromDataAsset(*data);
  for (auto _ : state) {
    typename Table::RowList rows;
    for (const auto& part : table->m_Data) table->AppendDataTo(rows, part->bytes, part->name);
    benchmark::DoNotOptimize(rows.data());
    state.PauseTiming();  // freeing the rows is not part of the load
    rows.clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(decoded));
  state.counters["decoded_bytes"] = static_cast<double>(decoded);
}
BENCHMARK_TEMPLATE(BM_PartPipeline, CB_Database_Unit)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PartPipeline, CB_Database_Action)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PartPipeline, CB_Database_Buff)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PartPipeline, CB_Database_Chapter)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PartPipeline, CB_Database_Story)->Unit(benchmark::kMillisecond);

// One table's rows in memory against its decoded message size, to show which tables cost most:
// heap_per_row is what a row takes in all, record_bytes the fixed size of its record (the rest
// is what the record points to: texts, lists, kept parameter bytes). Elements come from CSON's
// own blocks, counted apart (cson_blocks_MB, whole regions as they are cut).
template <class Table>
void BM_TableRowMemory(benchmark::State& state) {
  engine::Resources::SetRoot(SyntheticSet());
  auto data = engine::Resources::LoadData(Table::kAssetId);
  if (!data) {
    state.SkipWithError("no synthetic table");
    return;
  }
  size_t decoded = 0;
  for (const auto& part : data->parts) {
    std::string message, error;
    TablePartCodec::Decode(part->bytes, part->name, message, error);
    decoded += message.size();
  }
  auto table = Table::FromDataAsset(*data);
  typename Table::RowList rows;
  size_t heap = 0;
  size_t blocks = 0;
  for (auto _ : state) {
    rows.clear();
    rows.shrink_to_fit();
    size_t before = HeapInUse();
    size_t blocksBefore = csonblocks::ReservedBytes();
    for (const auto& part : table->m_Data) table->AppendDataTo(rows, part->bytes, part->name);
    heap = HeapInUse() - before;
    blocks = csonblocks::ReservedBytes() - blocksBefore;
  }
  const double n = rows.empty() ? 1.0 : static_cast<double>(rows.size());
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["decoded_MB"] = static_cast<double>(decoded) / 1e6;
  state.counters["heap_MB"] = static_cast<double>(heap) / 1e6;
  state.counters["cson_blocks_MB"] = static_cast<double>(blocks) / 1e6;
  state.counters["ratio"] = decoded ? static_cast<double>(heap + blocks) / static_cast<double>(decoded) : 0.0;
  state.counters["decoded_per_row"] = static_cast<double>(decoded) / n;
  state.counters["heap_per_row"] = static_cast<double>(heap) / n;
  state.counters["record_bytes"] = static_cast<double>(sizeof(*rows.front()));
}
BENCHMARK_TEMPLATE(BM_TableRowMemory, CB_Database_Unit)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableRowMemory, CB_Database_Action)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableRowMemory, CB_Database_ActionAnimation)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableRowMemory, CB_Database_Buff)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableRowMemory, CB_Database_Item)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableRowMemory, CB_Database_Level)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableRowMemory, CB_Database_Recipe)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableRowMemory, CB_Database_Chapter)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableRowMemory, CB_Database_Branch)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableRowMemory, CB_Database_Story)->Iterations(1);

}  // namespace

namespace {

// The first two steps alone (decrypt and gunzip), to show what the record decoding adds.
void BM_DecryptInflateOnly(benchmark::State& state) {
  engine::Resources::SetRoot(SyntheticSet());
  auto data = engine::Resources::LoadData("_db_unit");
  if (!data) {
    state.SkipWithError("no synthetic table");
    return;
  }
  size_t decoded = 0;
  for (auto _ : state) {
    decoded = 0;
    for (const auto& part : data->parts) {
      std::string message, error;
      TablePartCodec::Decode(part->bytes, part->name, message, error);
      decoded += message.size();
      benchmark::DoNotOptimize(message.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(decoded));
}
BENCHMARK(BM_DecryptInflateOnly)->Unit(benchmark::kMillisecond);

}  // namespace
