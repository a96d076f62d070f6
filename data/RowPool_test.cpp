#include "data/RowPool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Records of several sizes, each filled with a pattern of its own: an overlap or a chunk given
// back too soon shows as a changed pattern (and to the sanitizers as a use after free).
template <size_t N>
struct Record {
  std::array<uint32_t, N> words{};
  void Fill(uint32_t seed) {
    for (size_t i = 0; i < N; ++i) words[i] = seed * 2654435761u + static_cast<uint32_t>(i);
  }
  bool Holds(uint32_t seed) const {
    for (size_t i = 0; i < N; ++i)
      if (words[i] != seed * 2654435761u + static_cast<uint32_t>(i)) return false;
    return true;
  }
};

struct Made {
  std::shared_ptr<void> keep;
  std::function<bool()> intact;
};

template <size_t N>
Made MakeOne(uint32_t seed) {
  auto r = rowpool::Make<Record<N>>();
  r->Fill(seed);
  Record<N>* raw = r.get();
  return {r, [raw, seed] { return raw->Holds(seed); }};
}

TEST(RowPool, RecordsStayIntactPastTheirScopeAndAreFreedOnAnyThread) {
  std::vector<Made> made;
  {
    rowpool::Scope pooled;
    ASSERT_TRUE(rowpool::Active());
    for (uint32_t i = 0; i < 3000; ++i) {
      // Small, odd-sized, and larger than a pooled record (made on the plain heap).
      switch (i % 4) {
        case 0: made.push_back(MakeOne<3>(i)); break;
        case 1: made.push_back(MakeOne<61>(i)); break;
        case 2: made.push_back(MakeOne<250>(i)); break;
        default: made.push_back(MakeOne<rowpool::kLargest / 4 + 8>(i)); break;
      }
    }
  }
  EXPECT_FALSE(rowpool::Active());
  for (size_t i = 0; i < made.size(); ++i) ASSERT_TRUE(made[i].intact()) << "record " << i;
  // Alignment of every record's type is kept.
  {
    rowpool::Scope pooled;
    auto d = rowpool::Make<double>();
    auto c = rowpool::Make<char>();
    auto q = rowpool::Make<int64_t>();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q.get()) % alignof(int64_t), 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.get()) % alignof(double), 0u);
  }
  // Every other record let go here, the rest on another thread; the kept ones still hold.
  std::vector<Made> other;
  for (size_t i = 0; i < made.size(); i += 2) other.push_back(std::move(made[i]));
  std::thread([&] { other.clear(); }).join();
  for (size_t i = 1; i < made.size(); i += 2) ASSERT_TRUE(made[i].intact()) << "record " << i;
}

TEST(RowPool, ScopesNestAndEndOnTheirThreadOnly) {
  rowpool::Scope outer;
  {
    rowpool::Scope inner;
    EXPECT_TRUE(rowpool::Active());
  }
  EXPECT_TRUE(rowpool::Active()) << "the outer scope still runs";
  bool elsewhere = true;
  std::thread([&] { elsewhere = rowpool::Active(); }).join();
  EXPECT_FALSE(elsewhere);
}

}  // namespace
