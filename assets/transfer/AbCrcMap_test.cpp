/*
 * Pins the document's byte layout and checks merging, lookups and the refusal of damaged input.
 * Raw bytes are built by hand and compressed where a test needs the gzip layer to succeed.
 */
#include "assets/transfer/AbCrcMap.h"

#include <gtest/gtest.h>

#include "assets/transfer/Reader.h"
#include "assets/transfer/Writer.h"
#include "core/crypto/CCompression.h"

namespace {

using Bytes = std::vector<uint8_t>;

// version 3, one entry "ab" with crc 0x01020304 and size 9.
const Bytes kOneEntry = {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 4, 3, 2, 1, 9, 0, 0, 0};

TEST(AbCrcMapTest, DocumentBytesAndGzipRoundTrip) {
  AbCrcMap map;
  map.Version = 3;
  map.Set("ab", 0x01020304u, 9);
  Writer w;
  map.Writer(w);
  // One entry keeps the bytes predictable, since the map's iteration order is unspecified.
  EXPECT_EQ(w.Finish(), kOneEntry);

  map.Set("other", 0xFFFFFFFFu, 1 << 20);
  AbCrcMap back;
  back.Set("kept", 1, 1);
  back.Read(map.GetData());
  EXPECT_EQ(back.Version, 3);
  EXPECT_EQ(back.Count(), 3);  // entries the document does not name stay
  EXPECT_EQ(back.Get("other"), 0xFFFFFFFFu);
  EXPECT_EQ(back.GetSize("other"), 1 << 20);
  EXPECT_TRUE(back.Has("kept"));
}

TEST(AbCrcMapTest, LookupsOfAbsentNamesAndCrcComparison) {
  AbCrcMap map;
  map.Set("a", 5, 10);
  EXPECT_TRUE(map.HasCache("a", 5));
  EXPECT_FALSE(map.HasCache("a", 0));
  // An absent name must not match even CRC 0, the value Get gives for it.
  EXPECT_FALSE(map.HasCache("b", 0));
  EXPECT_EQ(map.Get("b"), 0u);
  EXPECT_EQ(map.GetSize("b"), 0);
  EXPECT_FALSE(map.GetInfo("b").has_value());
  EXPECT_EQ(map.GetInfo("a")->size, 10);
}

TEST(AbCrcMapTest, BadDocumentsRaiseClearErrors) {
  Bytes duplicate = {1, 0, 0, 0, 2, 0, 0, 0};
  // Each entry takes 13 bytes: name length 1, 'x', a zero CRC and a zero size.
  for (int i = 0; i < 2; ++i) duplicate.insert(duplicate.end(), {1, 0, 0, 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0});
  // Leaves one of the four bytes of the size.
  Bytes truncated(kOneEntry.begin(), kOneEntry.end() - 3);
  // Claims 0x7FFFFFFF entries with no bytes after the count.
  Bytes hugeCount = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  for (const Bytes& raw : {duplicate, truncated, hugeCount}) {
    AbCrcMap map;
    EXPECT_ANY_THROW(map.Read(CCompression::Compress(raw)));
  }
  AbCrcMap map;
  EXPECT_THROW(map.Read(kOneEntry), CCompression::InvalidDataError);  // not gzip
}

}  // namespace
