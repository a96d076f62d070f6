#include "engine/base/RowPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Block {
  void* p;
  size_t size;
  unsigned char fill;
};

void Fill(const Block& b) { std::memset(b.p, b.fill, b.size); }
bool Intact(const Block& b) {
  const auto* bytes = static_cast<const unsigned char*>(b.p);
  for (size_t i = 0; i < b.size; ++i)
    if (bytes[i] != b.fill) return false;
  return true;
}

// Blocks of owners that are made inside and outside a table's read (lists, texts, parameter
// cells) are told apart by their address alone: each goes back where it came from, on any thread.
TEST(RowPool, BlocksComeFromThePoolOnlyInsideAScopeAndGoBackWhereTheyCameFrom) {
  int heapInt = 0;
  auto* heapBlock = new int(1);
  EXPECT_FALSE(rowpool::Owns(&heapInt));
  EXPECT_FALSE(rowpool::Owns(heapBlock));
  delete heapBlock;

  struct Case {
    const char* what;
    bool scope;
    bool pause;
    size_t size;
    bool pooled;
  };
  const Case cases[] = {
      {"outside a scope", false, false, 40, false},
      {"inside a scope", true, false, 40, true},
      {"odd size inside a scope", true, false, 13, true},
      {"larger than a pooled block", true, false, rowpool::kLargest + 1, false},
      {"paused inside a scope", true, true, 40, false},
  };
  std::vector<Block> blocks;
  const size_t chunksBefore = rowpool::ChunkBytes();
  // Made on a thread of their own, which lets go of its current chunk when it ends.
  std::thread([&] {
    for (const Case& c : cases) {
      for (int i = 0; i < 200; ++i) {
        void* p;
        if (c.scope) {
          rowpool::Scope scope;
          if (c.pause) {
            rowpool::Pause pause;
            EXPECT_FALSE(rowpool::Active());
            p = rowpool::AllocateBlock(c.size, 8);
          } else {
            p = rowpool::AllocateBlock(c.size, 8);
          }
          EXPECT_TRUE(rowpool::Active()) << "a pause ends where it began";
        } else {
          p = rowpool::AllocateBlock(c.size, 8);
        }
        EXPECT_EQ(rowpool::Owns(p), c.pooled) << c.what;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << c.what;
        blocks.push_back({p, c.size, static_cast<unsigned char>(blocks.size() * 7 + 1)});
        Fill(blocks.back());
      }
    }
  }).join();
  EXPECT_GT(rowpool::ChunkBytes(), chunksBefore);
  for (size_t i = 0; i < blocks.size(); ++i) ASSERT_TRUE(Intact(blocks[i])) << "block " << i;
  for (const Block& b : blocks) rowpool::Free(b.p);
  EXPECT_EQ(rowpool::ChunkBytes(), chunksBefore) << "every chunk is given back with its last block";

  // A chunk given back is taken again, whole and usable.
  std::vector<Block> again;
  {
    rowpool::Scope scope;
    for (int i = 0; i < 3000; ++i) {
      again.push_back({rowpool::AllocateBlock(48, 8), 48, static_cast<unsigned char>(i)});
      Fill(again.back());
    }
  }
  for (size_t i = 0; i < again.size(); ++i) ASSERT_TRUE(Intact(again[i])) << "block " << i;
  for (const Block& b : again) rowpool::Free(b.p);
}

}  // namespace
