#include "engine/app/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"

namespace engine {
namespace {

DataAsset Sample() {
  DataAsset a;
  a.name = "_db_item";
  a.parts.push_back(std::make_shared<TextAsset>(TextAsset{"_db_item_0", std::string("\x01\x00\xff", 3)}));
  a.parts.push_back(nullptr);
  a.parts.push_back(std::make_shared<TextAsset>(TextAsset{"_db_item_1", ""}));
  return a;
}

struct Counted {
  std::string firstPart;
  static std::shared_ptr<Counted> FromDataAsset(const DataAsset& d) {
    auto c = std::make_shared<Counted>();
    c->firstPart = d.parts.empty() ? "" : d.parts[0]->name;
    return c;
  }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { Resources::SetRoot(dir.path()); }
  void TearDown() override { Resources::SetRoot(""); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.path() + "/" + name + ".asset", std::ios::binary) << bytes;
  }
  TempDir dir;
};

TEST(ResourcesContainer, RoundTripKeepsNamesBytesAndOrderAndDropsNullParts) {
  DataAsset back;
  std::string error;
  ASSERT_TRUE(Resources::Decode(Resources::Encode(Sample()), back, error)) << error;
  EXPECT_EQ(back.name, "_db_item");
  ASSERT_EQ(back.parts.size(), 2u);
  EXPECT_EQ(back.parts[0]->name, "_db_item_0");
  EXPECT_EQ(back.parts[0]->bytes, std::string("\x01\x00\xff", 3));
  EXPECT_EQ(back.parts[1]->name, "_db_item_1");
  EXPECT_EQ(back.parts[1]->bytes, "");
}

TEST(ResourcesContainer, RejectsMalformedInputWithoutAllocatingClaimedSizes) {
  const std::string good = Resources::Encode(Sample());
  std::string hugeCount = good.substr(0, 12 + 8);  // magic, version, name length, name
  hugeCount += std::string("\xff\xff\xff\x7f", 4);
  std::string hugePart = good;
  // The first part's data length sits after its name.
  size_t lenAt = 4 + 4 + 4 + 8 + 4 + 4 + 10;
  hugePart.replace(lenAt, 4, std::string("\xff\xff\xff\xff", 4));
  std::string badVersion = good;
  badVersion[4] = 9;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"wrong magic", "XXXX" + good.substr(4)},
      {"unknown version", badVersion},
      {"truncated", good.substr(0, good.size() - 1)},
      {"trailing bytes", good + "x"},
      {"huge part count", hugeCount},
      {"huge part length", hugePart},
  };
  for (const auto& c : cases) {
    DataAsset out;
    std::string error;
    EXPECT_FALSE(Resources::Decode(c.bytes, out, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST_F(ResourcesTest, LoadsByPlainNameOnlyAndLogsMalformedFiles) {
  Write("_db_item", Resources::Encode(Sample()));
  Write("_broken", "CDAT\x01");
  auto a = Resources::LoadData("_db_item");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->parts.size(), 2u);
  EXPECT_FALSE(Resources::LoadData("missing"));
  for (const char* bad : {"", ".", "..", "../_db_item", "sub/_db_item", "a\\b"}) EXPECT_FALSE(Resources::LoadData(bad)) << bad;
  LogCapture log;
  EXPECT_FALSE(Resources::LoadData("_broken"));
  EXPECT_EQ(log.Count(LogType::Error, "Resource _broken is malformed"), 1u);
}

TEST_F(ResourcesTest, TypedViewIsSharedUntilUnusedAssetsAreUnloaded) {
  Write("_db_item", Resources::Encode(Sample()));
  auto first = Resources::Load<Counted>("_db_item");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->firstPart, "_db_item_0");
  EXPECT_EQ(Resources::Load<Counted>("_db_item"), first);
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::Load<Counted>("_db_item"), first) << "still referenced";
  first.reset();
  Resources::UnloadUnusedAssets();
  auto again = Resources::Load<Counted>("_db_item");
  ASSERT_TRUE(again);
  EXPECT_EQ(Resources::Load<Counted>("_db_item"), again);
  EXPECT_FALSE(Resources::Load<Counted>("missing"));
}

}  // namespace
}  // namespace engine
