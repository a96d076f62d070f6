// Design tables: the whole large synthetic set loaded by the registry on five workers, and the
// per-worker pipeline (decrypt, gunzip, decode into records) in bytes of decoded messages a second.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "assets/CAssetLoader.h"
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
#include "data/CLocalizationManager.h"
#include "data/RowPool.h"
#include "data/TablePartCodec.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"
#include "data/CB_Database_Story.h"
#include "engine/loop/Time.h"

// Live heap blocks by usable size while a table is decoded (BM_TableAllocationSizes): counting is
// off except inside that benchmark, so every other figure sees the plain allocator.
namespace allocsizes {
constexpr size_t kBuckets = 10;
constexpr size_t kUpper[kBuckets] = {24, 40, 56, 72, 104, 136, 264, 520, 4104, ~size_t{0}};
std::atomic<bool> counting{false};
std::atomic<long> count[kBuckets];
std::atomic<long> bytes[kBuckets];
size_t BucketOf(size_t usable) {
  size_t b = 0;
  while (usable > kUpper[b]) ++b;
  return b;
}
void Note(void* p, long sign) {
  if (!p || !counting.load(std::memory_order_relaxed)) return;
  size_t usable = malloc_usable_size(p);
  size_t b = BucketOf(usable);
  count[b].fetch_add(sign, std::memory_order_relaxed);
  bytes[b].fetch_add(sign * static_cast<long>(usable), std::memory_order_relaxed);
}
}  // namespace allocsizes

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  allocsizes::Note(p, 1);
  return p;
}
void operator delete(void* p) noexcept {
  allocsizes::Note(p, -1);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  allocsizes::Note(p, -1);
  std::free(p);
}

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

// One table of the synthetic set; the benchmark is skipped without it.
auto SyntheticTable(benchmark::State& state, const char* assetId) {
  engine::Resources::SetRoot(SyntheticSet());
  auto data = engine::Resources::LoadData(assetId);
  if (!data) state.SkipWithError("no synthetic table");
  return data;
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

// Resident bytes of one kind from /proc/self/status ("RssAnon:", "RssFile:").
long StatusBytes(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0) kb = std::atol(line + n);
  std::fclose(f);
  return kb * 1024;
}

// The heap's bytes in use and the record pool's chunks, which are mapped apart from the heap.
size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd + rowpool::ChunkBytes();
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

// What BM_TablesInMemory reports, measured in a process of its own.
struct TablesMemoryFigures {
  double loadSeconds = 0;
  double heapGrowthMB = 0, decodedMB = 0, residentGrowthMB = 0, anonGrowthMB = 0;
  double ratio = 0, ratioResident = 0, csonBlocksMB = 0, trimmedGrowthMB = 0;
  double ratioAllParamsRead = 0, idCachesHeapMB = 0;
};

// Memory of the loaded tables against their decoded message size, from a state where no table
// was ever loaded: a second load in the same process reuses what the first one freed and shows
// next to no growth (or a fall).
TablesMemoryFigures MeasureTablesInMemory() {
  TablesMemoryFigures out;
  engine::Resources::SetRoot(SyntheticSet());
  size_t decoded = DecodedBytes();
  long before = ResidentBytes();
  const long anonBefore = StatusBytes("RssAnon:");
  size_t heapBefore = HeapInUse();
  const auto t0 = std::chrono::steady_clock::now();
  LoadOnce();
  out.loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  long after = ResidentBytes();
  const long anonAfter = StatusBytes("RssAnon:");
  out.heapGrowthMB = static_cast<double>(HeapInUse() - heapBefore) / 1e6;
  out.decodedMB = static_cast<double>(decoded) / 1e6;
  out.residentGrowthMB = static_cast<double>(after - before) / 1e6;
  // What the tables cost is their data: the anonymous pages the load adds. The resident growth
  // also holds the program's own code pages that the load runs for the first time (file-backed,
  // shared and paid once whatever the tables hold), reported beside it.
  out.anonGrowthMB = static_cast<double>(anonAfter - anonBefore) / 1e6;
  out.ratio = decoded ? static_cast<double>(anonAfter - anonBefore) / static_cast<double>(decoded) : 0.0;
  out.ratioResident = decoded ? static_cast<double>(after - before) / static_cast<double>(decoded) : 0.0;
  out.csonBlocksMB = static_cast<double>(csonblocks::ReservedBytes()) / 1e6;
  // What stays once the heap hands its free pages back: the live tables alone.
  malloc_trim(0);
  out.trimmedGrowthMB = static_cast<double>(ResidentBytes() - before) / 1e6;
  // Parameter objects are kept as their stored bytes until first read: the same tables once
  // every row's parameters have been read.
  auto read = [](const KeptParam& c) {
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
  out.ratioAllParamsRead = decoded ? static_cast<double>(paramsRead - before) / static_cast<double>(decoded) : 0.0;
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
  out.idCachesHeapMB = static_cast<double>(HeapInUse() - heapBeforeLookups) / 1e6;
  return out;
}

// Each iteration measures in a child process forked before any table is loaded, so that every
// repetition starts from the same state and reports the same growth; the parent loads nothing.
void BM_TablesInMemory(benchmark::State& state) {
  TablesMemoryFigures f;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = fork();
    if (child < 0) {
      close(fds[0]);
      close(fds[1]);
      state.SkipWithError("no child process");
      return;
    }
    if (child == 0) {
      close(fds[0]);
      const TablesMemoryFigures measured = MeasureTablesInMemory();
      const bool sent = write(fds[1], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
      _exit(sent ? 0 : 1);  // no exit handlers: the parent's synthetic set and state stay as they are
    }
    close(fds[1]);
    size_t got = 0;
    auto* to = reinterpret_cast<char*>(&f);
    while (got < sizeof f) {
      const ssize_t n = read(fds[0], to + got, sizeof f - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof f || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the measuring process failed");
      return;
    }
    state.SetIterationTime(f.loadSeconds);
  }
  state.counters["heap_growth_MB"] = f.heapGrowthMB;
  state.counters["decoded_MB"] = f.decodedMB;
  state.counters["resident_growth_MB"] = f.residentGrowthMB;
  state.counters["anon_growth_MB"] = f.anonGrowthMB;
  state.counters["ratio"] = f.ratio;
  state.counters["ratio_resident"] = f.ratioResident;
  state.counters["cson_blocks_MB"] = f.csonBlocksMB;
  state.counters["trimmed_growth_MB"] = f.trimmedGrowthMB;
  state.counters["ratio_all_params_read"] = f.ratioAllParamsRead;
  state.counters["id_caches_heap_MB"] = f.idCachesHeapMB;
}
BENCHMARK(BM_TablesInMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Where the growth of BM_TablesInMemory goes (run alone, in a fresh process): the heap's own
// figures summed over every arena, the arenas the workers left behind, and what each table gives
// back when it is unloaded, split into plain heap and CSON blocks returned to the pool.
struct HeapFigures {
  size_t inUse = 0;     // bytes handed out, mapped chunks included
  size_t mapped = 0;    // of which large chunks mapped on their own (block regions among them)
  size_t freeHeld = 0;  // free bytes the arenas keep
  size_t system = 0;    // bytes the arenas took from the system
};
HeapFigures Heap() {
  struct mallinfo2 m = mallinfo2();
  const size_t pooled = rowpool::ChunkBytes();
  return {m.uordblks + m.hblkhd + pooled, m.hblkhd + pooled, m.fordblks + m.fsmblks, m.arena};
}

// Per arena: bytes taken from the system and bytes free in it, read from malloc_info's report.
struct ArenaFigures {
  int arenas = 0;
  size_t mainSystem = 0, mainFree = 0, otherSystem = 0, otherFree = 0;
};
ArenaFigures Arenas() {
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  ArenaFigures a;
  if (!f) return a;
  malloc_info(0, f);
  std::fclose(f);
  std::string xml(text, size);
  std::free(text);
  size_t pos = 0;
  while ((pos = xml.find("<heap nr=\"", pos)) != std::string::npos) {
    int nr = std::atoi(xml.c_str() + pos + 10);
    size_t end = xml.find("</heap>", pos);
    std::string heap = xml.substr(pos, end - pos);
    auto sizeAfter = [&](const std::string& tag) -> size_t {
      size_t total = 0, at = 0;
      while ((at = heap.find(tag, at)) != std::string::npos) {
        size_t s = heap.find("size=\"", at);
        total += std::strtoull(heap.c_str() + s + 6, nullptr, 10);
        at = s;
      }
      return total;
    };
    size_t system = sizeAfter("<system type=\"current\"");
    size_t freeBytes = sizeAfter("<total type=\"fast\"") + sizeAfter("<total type=\"rest\"");
    ++a.arenas;
    (nr == 0 ? a.mainSystem : a.otherSystem) += system;
    (nr == 0 ? a.mainFree : a.otherFree) += freeBytes;
    pos = end;
  }
  return a;
}

// Bytes of CSON blocks in use: the pool's regions less the free blocks this thread can reach (its
// lists, the depot, the rest of the current region), found by taking blocks of each size until a
// new region is cut and giving them back. The probe leaves a new region and the first chunk of
// the one before it unreached (2 MB and 64 KB), which are taken off.
size_t InUseBlockBytes() {
  size_t freeBytes = 0;
  for (size_t blockSize : {size_t{64}, size_t{96}}) {
    std::vector<void*> taken;
    size_t reserved = csonblocks::ReservedBytes();
    while (true) {
      taken.push_back(csonblocks::Allocate(blockSize));
      if (csonblocks::ReservedBytes() != reserved) break;
    }
    freeBytes += (taken.size() - 1) * blockSize;
    for (void* p : taken) csonblocks::Free(p, blockSize);
  }
  const size_t unreached = (size_t{2} << 20) + 64 * 1024;
  const size_t reserved = csonblocks::ReservedBytes();
  return reserved > freeBytes + unreached ? reserved - freeBytes - unreached : 0;
}

void BM_TablesMemoryBreakdown(benchmark::State& state) {
  engine::Resources::SetRoot(SyntheticSet());
  size_t decoded = DecodedBytes();
  const long rssBefore = ResidentBytes();
  const long anonBefore = StatusBytes("RssAnon:"), fileBefore = StatusBytes("RssFile:");
  const HeapFigures before = Heap();
  const ArenaFigures arenasBefore = Arenas();
  const size_t blocksBefore = csonblocks::ReservedBytes();
  engine::GameObject* loader = nullptr;
  for (auto _ : state) {
    engine::ResetRegistry::ResetAll();
    CDatabase::UnloadAll();
    CGameSetting::Init();
    loader = engine::GameObject::Create("CDatabase");
    auto* db = loader->AddComponent<CDatabase>();
    auto task = db->StartCoroutine(db->LoadAssetOnEnteringGame(true));
    while (!task.IsDone()) {
      engine::Engine::Step(1.0f / 60.0f);
      if (engine::BackgroundWorker::Running() > 0) std::this_thread::yield();
    }
  }
  const long rssAfter = ResidentBytes();
  state.counters["rss_anon_growth_MB"] = static_cast<double>(StatusBytes("RssAnon:") - anonBefore) / 1e6;
  state.counters["rss_file_growth_MB"] = static_cast<double>(StatusBytes("RssFile:") - fileBefore) / 1e6;
  const HeapFigures after = Heap();
  const ArenaFigures arenasAfter = Arenas();
  auto mb = [](double bytes) { return bytes / 1e6; };
  state.counters["decoded_MB"] = mb(static_cast<double>(decoded));
  state.counters["rss_growth_MB"] = mb(static_cast<double>(rssAfter - rssBefore));
  state.counters["heap_in_use_growth_MB"] = mb(static_cast<double>(after.inUse) - static_cast<double>(before.inUse));
  state.counters["heap_mapped_growth_MB"] = mb(static_cast<double>(after.mapped) - static_cast<double>(before.mapped));
  state.counters["heap_free_held_growth_MB"] = mb(static_cast<double>(after.freeHeld) - static_cast<double>(before.freeHeld));
  state.counters["arena_system_growth_MB"] = mb(static_cast<double>(after.system) - static_cast<double>(before.system));
  state.counters["arenas_before"] = arenasBefore.arenas;
  state.counters["arenas_after"] = arenasAfter.arenas;
  state.counters["worker_arenas_system_MB"] = mb(static_cast<double>(arenasAfter.otherSystem));
  state.counters["worker_arenas_free_MB"] = mb(static_cast<double>(arenasAfter.otherFree));
  state.counters["main_arena_free_MB"] = mb(static_cast<double>(arenasAfter.mainFree));
  state.counters["blocks_reserved_MB"] = mb(static_cast<double>(csonblocks::ReservedBytes() - blocksBefore));
  // Each table unloaded in turn: plain heap it gives back, blocks it returns to the pool (the
  // probe's own regions are left out of the heap figures).
  size_t blocksInUse = InUseBlockBytes();
  state.counters["blocks_in_use_MB"] = mb(static_cast<double>(blocksInUse));
  auto unload = [&](const char* name, auto& table) {
    const size_t heap = Heap().inUse;
    table.Unload();
    engine::Resources::UnloadUnusedAssets();  // the engine's view of the table, now unused
    const size_t heapGiven = heap - Heap().inUse;
    const size_t nowInUse = InUseBlockBytes();
    state.counters[std::string(name) + "_heap_MB"] = mb(static_cast<double>(heapGiven));
    state.counters[std::string(name) + "_blocks_MB"] = mb(static_cast<double>(blocksInUse) - static_cast<double>(nowInUse));
    blocksInUse = nowInUse;
  };
  // Holders outside the registry first: the loading object (its finished tasks), the asset
  // loader's cache.
  struct Step {
    std::function<void()> f;
    void Unload() { f(); }
  };
  Step destroyLoader{[&] { engine::Object::DestroyImmediate(loader); }};
  unload("loading_object", destroyLoader);
  Step loaderCache{[] { CAssetLoader::CleanCache(); }};
  unload("asset_loader_cache", loaderCache);
  unload("unit", CDatabase::Unit());
  unload("action", CDatabase::Action());
  unload("animation", CDatabase::ActionAnimation());
  unload("buff", CDatabase::Buff());
  unload("item", CDatabase::Item());
  unload("level", CDatabase::Level());
  unload("recipe", CDatabase::Recipe());
  unload("chapter", CDatabase::Chapter());
  unload("branch", CDatabase::Branch());
  unload("story", CDatabase::Story());
  // What is left of the registry's tables: the localisation table, which the text lookups also
  // hold.
  struct All {
    void Unload() {
      CDatabase::UnloadAll();
      CLocalizationManager::RefreshCache(nullptr);
    }
  } all;
  unload("localisation", all);
  // The other registries (settings, the unit asset table, loaders' caches) go with the reset.
  struct Reset {
    void Unload() { engine::ResetRegistry::ResetAll(); }
  } reset;
  unload("other_registries", reset);
  // The engine's resource cache last: it also holds the stored parts read before the load.
  Step resources{[] { engine::Resources::ClearCache(); }};
  unload("resource_cache", resources);
  state.counters["blocks_in_use_left_MB"] = mb(static_cast<double>(blocksInUse));
}
BENCHMARK(BM_TablesMemoryBreakdown)->Unit(benchmark::kMillisecond)->Iterations(1);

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
  auto data = SyntheticTable(state, Table::kAssetId);
  if (!data) return;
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
  auto data = SyntheticTable(state, Table::kAssetId);
  if (!data) return;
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

// The live heap blocks one table's rows are made of, by usable size (each block also costs the
// heap 8 bytes of header): many small blocks per row are what the plain heap's share is made of.
// The records packed into the row pool are no heap blocks: their chunks are counted apart.
template <class Table>
void BM_TableAllocationSizes(benchmark::State& state) {
  auto data = SyntheticTable(state, Table::kAssetId);
  if (!data) return;
  auto table = Table::FromDataAsset(*data);
  typename Table::RowList rows;
  long counts[allocsizes::kBuckets] = {}, sizes[allocsizes::kBuckets] = {};
  size_t pooled = 0;  // the records packed into the pool's chunks, which are not heap blocks
  for (auto _ : state) {
    rows.clear();
    rows.shrink_to_fit();
    for (size_t b = 0; b < allocsizes::kBuckets; ++b) allocsizes::count[b] = allocsizes::bytes[b] = 0;
    const size_t pooledBefore = rowpool::ChunkBytes();
    allocsizes::counting = true;
    for (const auto& part : table->m_Data) table->AppendDataTo(rows, part->bytes, part->name);
    allocsizes::counting = false;
    pooled = rowpool::ChunkBytes() - pooledBefore;
    for (size_t b = 0; b < allocsizes::kBuckets; ++b) {
      counts[b] = allocsizes::count[b];
      sizes[b] = allocsizes::bytes[b];
    }
  }
  const double n = rows.empty() ? 1.0 : static_cast<double>(rows.size());
  long all = 0, allBytes = 0;
  for (size_t b = 0; b < allocsizes::kBuckets; ++b) {
    const std::string upTo = b + 1 < allocsizes::kBuckets ? std::to_string(allocsizes::kUpper[b]) : "more";
    state.counters["per_row_upto_" + upTo] = static_cast<double>(counts[b]) / n;
    state.counters["MB_upto_" + upTo] = static_cast<double>(sizes[b]) / 1e6;
    all += counts[b];
    allBytes += sizes[b];
  }
  state.counters["blocks_per_row"] = static_cast<double>(all) / n;
  state.counters["usable_MB"] = static_cast<double>(allBytes) / 1e6;
  state.counters["header_MB"] = static_cast<double>(all) * 8 / 1e6;
  state.counters["pool_chunks_MB"] = static_cast<double>(pooled) / 1e6;
}
BENCHMARK_TEMPLATE(BM_TableAllocationSizes, CB_Database_Unit)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableAllocationSizes, CB_Database_Action)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableAllocationSizes, CB_Database_Branch)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableAllocationSizes, CB_Database_Chapter)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableAllocationSizes, CB_Database_Level)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableAllocationSizes, CB_Database_Story)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableAllocationSizes, CB_Database_Recipe)->Iterations(1);
BENCHMARK_TEMPLATE(BM_TableAllocationSizes, CB_Database_Item)->Iterations(1);

}  // namespace

namespace {

// The first two steps alone (decrypt and gunzip), to show what the record decoding adds.
void BM_DecryptInflateOnly(benchmark::State& state) {
  auto data = SyntheticTable(state, "_db_unit");
  if (!data) return;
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
