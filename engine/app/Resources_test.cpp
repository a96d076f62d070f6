/*
 * Exercises the data asset container and the loading of typed views built on it. The container
 * tests stay in memory and use Encode and Decode directly, while the fixture tests write files
 * into a temporary folder, make it the root and load them by name. Sample supplies the asset they
 * start from, and the lengths of its names fix the byte offsets at which one test corrupts a body.
 */
#include "engine/app/Resources.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "engine/base/CheckedFrame.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"

namespace engine {
namespace {

// The explicit length 3 keeps the zero byte inside the first part, since a plain literal would end
// there. The null entry and the empty part look alike but differ: encoding drops the first and
// keeps the second.
DataAsset Sample() {
  DataAsset a;
  a.name = "_db_item";
  a.parts.push_back(std::make_shared<TextAsset>(TextAsset{"_db_item_0", std::string("\x01\x00\xff", 3)}));
  a.parts.push_back(nullptr);
  a.parts.push_back(std::make_shared<TextAsset>(TextAsset{"_db_item_1", ""}));
  return a;
}

// A minimal view type for Load. It states no kMaxResourceSize, so SizeLimitOf gives it the default
// of 64 MiB.
struct Counted {
  std::string firstPart;
  static std::shared_ptr<Counted> FromDataAsset(const DataAsset& d) {
    auto c = std::make_shared<Counted>();
    c->firstPart = d.parts.empty() ? "" : d.parts[0]->name;
    return c;
  }
};

// The folder member is built before SetUp and destroyed after TearDown, so the root points at it
// only while it exists.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { Resources::SetRoot(dir.path()); }
  void TearDown() override { Resources::SetRoot(""); }
  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads it.
    std::ofstream(dir.path() + "/" + name + ".asset", std::ios::binary) << bytes;
  }
  TempDir dir;
};

TEST(ResourcesContainer, RoundTripKeepsNamesBytesAndOrderAndDropsNullParts) {
  DataAsset back;
  std::string error;
  ASSERT_TRUE(Resources::Decode(Resources::Encode(Sample()), back, error)) << error;
  EXPECT_EQ(back.name, "_db_item");
  // Three entries go in and two come out, so the part at index 2 of the sample is now at index 1.
  ASSERT_EQ(back.parts.size(), 2u);
  EXPECT_EQ(back.parts[0]->name, "_db_item_0");
  EXPECT_EQ(back.parts[0]->bytes, std::string("\x01\x00\xff", 3));
  EXPECT_EQ(back.parts[1]->name, "_db_item_1");
  EXPECT_EQ(back.parts[1]->bytes, "");
}

TEST(ResourcesContainer, RejectsMalformedInputWithoutAllocatingClaimedSizes) {
  const std::string good = Resources::Encode(Sample());
  std::string_view body;
  std::string error;
  ASSERT_TRUE(CheckedFrame::Open(good, Resources::kMagic, Resources::kVersion, body, error)) << error;
  // Sealing a damaged body again gives it a matching checksum, so Decode gets past the frame and
  // the body's own checks have to refuse it.
  auto seal = [](std::string_view b) { return CheckedFrame::Seal(Resources::kMagic, Resources::kVersion, b); };
  // Bodies that pass the integrity check but state impossible sizes.
  std::string hugeCount = std::string(body.substr(0, 4 + 8)) + std::string("\xff\xff\xff\x7f", 4);  // name length, name
  std::string hugePart(body);
  // The first part's data length sits after its name.
  size_t lenAt = 4 + 8 + 4 + 4 + 10;
  // The offset is 4 (name length) + 8 ("_db_item") + 4 (part count) + 4 (part name length) + 10
  // ("_db_item_0") = 30. Changing either name in Sample moves it.
  hugePart.replace(lenAt, 4, std::string("\xff\xff\xff\xff", 4));
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"empty", "", "not a data asset"},
      {"wrong magic", "XXXX" + good.substr(4), "not a data asset"},
      {"older version without a checksum", std::string("CDAT\x01\x00\x00\x00", 8) + std::string(body), "unsupported version 1"},
      {"truncated", good.substr(0, good.size() - 1), "where the header states"},
      {"trailing bytes", good + "x", "where the header states"},
      {"a flipped byte", flipped, "checksum mismatch"},
      {"huge part count", seal(hugeCount), "bad part count"},
      {"huge part length", seal(hugePart), "truncated part 0"},
      {"trailing bytes in the body", seal(std::string(body) + "x"), "trailing bytes"},
  };
  for (const auto& c : cases) {
    DataAsset out;
    // Cleared so that a reason left by the previous case cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(Resources::Decode(c.bytes, out, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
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
  std::string flipped = Resources::Encode(Sample());
  // One bit changes and the size does not, so the length check passes and the checksum has to
  // catch it.
  flipped[flipped.size() - 2] ^= 1;
  Write("_flipped", flipped);
  LogCapture log;
  EXPECT_FALSE(Resources::LoadData("_broken"));
  EXPECT_EQ(log.Count(LogType::Error, "Resource _broken is malformed"), 1u);
  EXPECT_FALSE(Resources::LoadData("_flipped"));
  EXPECT_EQ(log.Count(LogType::Error, "Resource _flipped is malformed: checksum mismatch"), 1u);
}

struct SmallKind {
  static constexpr uint64_t kMaxResourceSize = 1024;
  static std::shared_ptr<SmallKind> FromDataAsset(const DataAsset&) { return std::make_shared<SmallKind>(); }
};

// The value is a high-water mark that never falls, so the difference of two readings shows only
// growth beyond the earlier peak.
long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A file larger than its kind takes is refused from its size: nothing of it is read.
TEST_F(ResourcesTest, AFileLargerThanItsKindTakesIsRefusedBeforeItIsRead) {
  DataAsset big = Sample();
  big.parts[0]->bytes = std::string(2000, 'x');
  Write("_big", Resources::Encode(big));
  // A sparse file of 2 GiB that starts like a data asset: reading it would take 2 GiB.
  Write("_huge", Resources::Encode(Sample()));
  // Extending the file leaves a hole instead of written data. 2 << 30 is 2147483648 bytes, against
  // a default limit of 64 << 20 = 67108864.
  ASSERT_EQ(truncate((dir.path() + "/_huge.asset").c_str(), off_t{2} << 30), 0);
  const long before = PeakResidentKb();
  LogCapture log;
  EXPECT_FALSE(Resources::LoadData("_huge"));
  // Counted before the next load, which refuses the same file again and would log a second error.
  EXPECT_EQ(log.Count(LogType::Error, "Resource _huge is too large: 2147483648 bytes, its kind takes at most 67108864"), 1u);
  EXPECT_FALSE(Resources::Load<Counted>("_huge"));
  EXPECT_FALSE(Resources::Load<SmallKind>("_big"));
  EXPECT_EQ(log.Count(LogType::Error, "Resource _big is too large"), 1u);
  // The file holds a little over 2000 bytes: too many for SmallKind's 1024, few for the default
  // limit. The refusal for one type does not affect loading the same name as another.
  EXPECT_TRUE(Resources::Load<Counted>("_big")) << "the default limit takes it";
  EXPECT_LT(PeakResidentKb() - before, 64 * 1024) << "no large allocation";
}

TEST_F(ResourcesTest, TypedViewIsSharedUntilUnusedAssetsAreUnloaded) {
  Write("_db_item", Resources::Encode(Sample()));
  auto first = Resources::Load<Counted>("_db_item");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->firstPart, "_db_item_0");
  EXPECT_EQ(Resources::Load<Counted>("_db_item"), first);
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::Load<Counted>("_db_item"), first) << "still referenced";
  // From here only the cache holds the view, so the next unload drops it and the load after that
  // builds it from the file again. The new address is not compared with the old one, because freed
  // memory may be reused.
  first.reset();
  Resources::UnloadUnusedAssets();
  auto again = Resources::Load<Counted>("_db_item");
  ASSERT_TRUE(again);
  EXPECT_EQ(Resources::Load<Counted>("_db_item"), again);
  EXPECT_FALSE(Resources::Load<Counted>("missing"));
}

}  // namespace
}  // namespace engine
