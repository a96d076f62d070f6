#include "core/cson/CSONBlocks.h"
#include "core/cson/CSONBlocksInline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/loop/BackgroundWorker.h"

namespace {

size_t ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

std::string TableJson(int rows) {
  std::string text = "{\"rows\":[";
  for (int i = 0; i < rows; ++i) {
    if (i) text += ',';
    text += "{\"id\":" + std::to_string(i) + ",\"name\":\"unit_" + std::to_string(i) +
            "\",\"lv\":5,\"rate\":1.5,\"on\":true,\"tags\":[1,2,3],\"pos\":{\"x\":1,\"y\":2}}";
  }
  return text + "]}";
}

}  // namespace

// A table reload decodes on a new worker thread each time and the previous table is dropped on
// the main thread: the blocks of every earlier load must be reused, not kept per thread, and
// those a worker still kept aside for its next decode go back when it ends.
TEST(CSONBlocks, ResidentMemoryStaysFlatOverRepeatedWorkerLoads) {
  if (!csonblocks::OwnBlocks()) GTEST_SKIP() << "the plain heap stands in for the blocks here";
  const std::string text = TableJson(20000);
  const std::string stored = CSON::FromJSON(text)->ToStored();
  const std::pair<const char*, CSON::CSONPtr (*)(const std::string&, const std::string&)> readers[] = {
      {"JSON", [](const std::string& json, const std::string&) { return CSON::FromJSON(json); }},
      {"stored form", [](const std::string&, const std::string& bytes) { return CSON::FromStored(bytes); }},
  };
  for (const auto& [name, read] : readers) {
    CSON::CSONPtr table;
    size_t afterWarmUp = 0;
    for (int round = 0; round < 10; ++round) {
      auto loaded = std::make_shared<CSON::CSONPtr>();
      auto job = engine::BackgroundWorker::Run([loaded, read = read, &text, &stored] { *loaded = read(text, stored); });
      while (!job->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_FALSE(job->Failed()) << name << ": " << job->Error();
      ASSERT_TRUE(*loaded) << name;
      auto rows = (*loaded)->GetArray("rows");
      ASSERT_EQ(rows->Count(), 20000) << name;
      // Blocks handed out twice would show as rows overwritten by later ones.
      for (int i : {0, 7777, 19999}) {
        ASSERT_EQ(rows->Item(i)->Object()->GetInt("id", -1), i) << name << ", row " << i;
        ASSERT_EQ(rows->Item(i)->Object()->GetObject("pos")->GetInt("y", -1), 2) << name << ", row " << i;
      }
      table = *loaded;  // the previous table is dropped here, on this thread
      loaded.reset();
      if (round == 2) afterWarmUp = ResidentBytes();
    }
    table.reset();
    size_t grown = ResidentBytes() > afterWarmUp ? ResidentBytes() - afterWarmUp : 0;
    // One table is some 30 MB of elements: a leak shows as that much per round.
    EXPECT_LT(grown, size_t{12} << 20) << name << ": resident memory grew by " << grown << " bytes";
  }
}

// Blocks freed by a thread that has ended (its thread-local objects going last) are reused.
TEST(CSONBlocks, BlocksOfAnEndedThreadAreReused) {
  if (!csonblocks::OwnBlocks()) GTEST_SKIP() << "the plain heap stands in for the blocks here";
  void* freed = nullptr;
  std::thread([&] {
    freed = csonblocks::Allocate(100);
    csonblocks::Free(freed, 100);
  }).join();
  bool seen = false;
  std::vector<void*> taken;
  std::thread([&] {
    for (int i = 0; i < 4096 && !seen; ++i) {
      taken.push_back(csonblocks::Allocate(100));
      seen = taken.back() == freed;
    }
    for (void* p : taken) csonblocks::Free(p, 100);
  }).join();
  EXPECT_TRUE(seen);
}

// A thread's last thread-local objects are destroyed after it handed its blocks on: the blocks
// they take on the way out, through the inline path too, are none of those it handed on, which
// the next threads take.
TEST(CSONBlocks, BlocksTakenAfterTheThreadHandedItsOwnOnAreNoneOfThose) {
  if (!csonblocks::OwnBlocks()) GTEST_SKIP() << "the plain heap stands in for the blocks here";
  struct LastOut {
    std::vector<void*>* taken = nullptr;
    ~LastOut() {
      for (int i = 0; i < 8; ++i) {
        void* p = i % 2 ? csonblocks::AllocateInline<64>() : csonblocks::Allocate(64);
        std::memset(p, i, 64);
        taken->push_back(p);
      }
    }
  };
  std::vector<void*> taken;
  std::thread([&] {
    // Made before the thread's first block, so destroyed after the thread hands its lists on.
    thread_local LastOut last;
    last.taken = &taken;
    csonblocks::Free(csonblocks::AllocateInline<64>(), 64);
  }).join();
  ASSERT_EQ(taken.size(), 8u);
  const std::unordered_set<void*> held(taken.begin(), taken.end());
  EXPECT_EQ(held.size(), taken.size());
  std::vector<void*> others;
  std::thread([&] {
    for (int i = 0; i < 4096; ++i) others.push_back(csonblocks::AllocateInline<64>());
  }).join();
  for (void* p : others) EXPECT_FALSE(held.count(p)) << "a block held since the thread's end is handed out again";
  for (int i = 0; i < 8; ++i) EXPECT_EQ(static_cast<unsigned char*>(taken[static_cast<size_t>(i)])[63], i);
  for (void* p : others) csonblocks::Free(p, 64);
  for (void* p : taken) csonblocks::Free(p, 64);
}

// Element lists take their buffers from the blocks (each size of buffer from its own class, the
// largest from the heap): lists made on a thread that has since ended, moved into another
// object and dropped here, leave the blocks whole for the objects made after them.
TEST(CSONBlocks, ElementListsMovedAcrossThreadsAndDroppedKeepTheBlocksWhole) {
  const int sizes[] = {1, 2, 4, 5, 8, 9, 12, 13, 40};
  auto makeList = [](int n, int seed) {
    auto o = CSON::New();
    for (int i = 0; i < n; ++i) o->Item((i < 10 ? "k0" : "k") + std::to_string(i))->Int(seed + i);  // keys sort as made
    return o;
  };
  for (int round = 0; round < 3; ++round) {
    std::vector<CSON::CSONPtr> made;
    std::thread([&] {
      for (int n : sizes) made.push_back(makeList(n, n * 100));
    }).join();
    // Moved into objects of this thread; the objects they came from are dropped first.
    std::vector<CSON::CSONPtr> holders;
    for (auto& m : made) {
      auto holder = CSON::New();
      holder->elements() = std::move(m->elements());
      holders.push_back(holder);
    }
    made.clear();
    std::vector<CSON::CSONPtr> fresh;
    for (int n : sizes) fresh.push_back(makeList(n, -n));
    for (size_t s = 0; s < std::size(sizes); ++s) {
      const int n = sizes[s];
      ASSERT_EQ(holders[s]->Count(), n) << "list of " << n;
      ASSERT_EQ(fresh[s]->Count(), n) << "list of " << n;
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(holders[s]->Elements()[static_cast<size_t>(i)]->Int(), n * 100 + i) << "list of " << n << " at " << i;
        EXPECT_EQ(fresh[s]->Elements()[static_cast<size_t>(i)]->Int(), -n + i) << "list of " << n << " at " << i;
      }
    }
  }
}

// Each size is served from a class at least as large as itself, on either side of every class
// bound: blocks filled to their full size while many are live (more than one thread's list
// holds, so that lists are refilled and handed on) keep every byte they were given.
TEST(CSONBlocks, BlocksOfEverySizeHoldTheirWholeSize) {
  const size_t sizes[] = {1, 31, 32, 33, 63, 64, 65, 95, 96, 97, 200};
  constexpr int kPerSize = 2500;
  std::vector<std::pair<unsigned char*, size_t>> live;
  for (int round = 0; round < 2; ++round) {
    for (size_t size : sizes)
      for (int i = 0; i < kPerSize; ++i) {
        auto* p = static_cast<unsigned char*>(csonblocks::Allocate(size));
        std::memset(p, static_cast<int>((live.size() * 7 + size) & 0xFF), size);
        live.emplace_back(p, size);
      }
    for (size_t k = 0; k < live.size(); ++k) {
      const auto [p, size] = live[k];
      const auto fill = static_cast<unsigned char>((k * 7 + size) & 0xFF);
      for (size_t b = 0; b < size; ++b) ASSERT_EQ(p[b], fill) << "block " << k << " of " << size << " bytes, byte " << b;
    }
    for (const auto& [p, size] : live) csonblocks::Free(p, size);
    live.clear();
  }
}

// Blocks taken inline are as Allocate's: distinct from each other and from those taken through
// Allocate between them, each holding its whole size, in runs longer than a thread's list (which
// refill it on the way), and again from the blocks they were freed into.
template <size_t kSize>
void CheckInlineBlocks() {
  for (int round = 0; round < 2; ++round)
    for (size_t run : {1, 5, 3000}) {
      std::vector<void*> blocks;
      for (size_t i = 0; i < run; ++i) {
        blocks.push_back(csonblocks::AllocateInline<kSize>());
        if (i % 7 == 0) blocks.push_back(csonblocks::Allocate(kSize));
      }
      std::unordered_set<void*> seen(blocks.begin(), blocks.end());
      ASSERT_EQ(seen.size(), blocks.size()) << "a block handed out twice: " << run << " of " << kSize << " bytes";
      for (size_t k = 0; k < blocks.size(); ++k) std::memset(blocks[k], static_cast<int>(k & 0xFF), kSize);
      for (size_t k = 0; k < blocks.size(); ++k) {
        const auto* p = static_cast<const unsigned char*>(blocks[k]);
        for (size_t b = 0; b < kSize; ++b)
          ASSERT_EQ(p[b], k & 0xFF) << "block " << k << " of a run of " << run << " of " << kSize << " bytes, byte " << b;
      }
      for (void* p : blocks) csonblocks::Free(p, kSize);
    }
}

TEST(CSONBlocks, BlocksTakenInlineAreDistinctAndWhole) {
  CheckInlineBlocks<8>();
  CheckInlineBlocks<64>();
  CheckInlineBlocks<96>();
}
