#include "assets/transfer/CManifest.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

TEST(CManifestTest, DocumentBytesAndRoundTrip) {
  CManifest m;
  m.Version = 2;
  m.Add("a", {"b"});
  const Bytes expected = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0, 1, 0, 0, 0, 'b'};
  EXPECT_EQ(m.GetData(), expected);
  CManifest back;
  back.Read(expected);
  EXPECT_EQ(back.Version, 2);
  EXPECT_EQ(back.GetDeps("a").Names(), Names{"b"});
}

TEST(CManifestTest, ClosureIsBreadthFirstWithoutTheQueriedNameAndSurvivesCycles) {
  CManifest m;
  m.Add("A", {"B"});
  m.Add("B", {"C"});
  m.Add("C", {"A"});
  m.Add("D", {"E", "B", "E"});
  EXPECT_EQ(m.GetDeps("A").Names(), (Names{"B", "C"}));
  EXPECT_EQ(m.GetDeps("B").Names(), (Names{"C", "A"}));
  EXPECT_EQ(m.GetDeps("D").Names(), (Names{"E", "B", "C", "A"}));
  EXPECT_TRUE(m.GetDeps("unknown").empty());

  auto shared1 = m.GetDeps("A", false);
  auto copy = m.GetDeps("A", true);
  auto shared2 = m.GetDeps("B", false);
  EXPECT_EQ(shared1.get(), shared2.get());
  EXPECT_EQ(shared1->Names(), (Names{"C", "A"}));  // overwritten by the second query
  EXPECT_EQ(copy->Names(), (Names{"B", "C"}));

  m.abManifest = [](const std::string& name) { return Names{"engine-" + name}; };
  EXPECT_EQ(m.GetDeps("A").Names(), Names{"engine-A"});
}

TEST(CManifestTest, BadDocumentsRaiseAfterEmptyingTheMap) {
  const Bytes duplicate = {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0};
  const Bytes shortDoc = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 5, 0, 0, 0};
  const Bytes hugeDeps = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 0xFF, 0xFF, 0xFF, 0x0F};
  for (const Bytes& doc : {duplicate, shortDoc, hugeDeps}) {
    CManifest m;
    m.Add("old", {"x"});
    EXPECT_ANY_THROW(m.Read(doc));
    EXPECT_FALSE(m.manifestDict.count("old"));
  }
}

}  // namespace
