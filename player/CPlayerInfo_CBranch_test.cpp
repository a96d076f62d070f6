// The branches: the "_branch" section's writer (whole branches replaced, a clear empties first,
// malformed sections skipped whole), the level with a finished level-up, the work places, and
// the works' time left, end and boost price.
#include <gtest/gtest.h>

#include "core/device/CPlayerPrefs.h"
#include "data/SampleTestSupport.h"
#include "net/CGameServer_CBranch.h"
#include "player/CPlayerInfo_CBranch.h"

namespace {

using Branch = CPlayerInfo::CBranch;
using std::chrono::milliseconds;

// 2030-01-01 00:00 UTC.
const CGameServer::Instant kNow{milliseconds(1893456000000LL)};

class BranchTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    SetServerNow(kNow);
    branch_ = CGlobalManager::PlayerInfo()->Branch().get();
  }
  void Merge(const std::string& section) {
    auto task = CGlobalManager::Instance()->StartCoroutine(CGlobalManager::GameServer()->Branch()->OnSaveModified(section));
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  }
  // Milliseconds of the client's server time (a second behind the server's clock) plus offset.
  static std::string At(milliseconds offset) {
    return std::to_string((kNow - std::chrono::seconds(1) + offset).time_since_epoch().count());
  }
  static std::string Work(const std::string& scheme, const std::string& unit, const std::string& start,
                          const std::string& need) {
    return R"({"schemeId":")" + scheme + R"(","unitInvId":")" + unit + R"(","startTime":)" + start +
           R"(,"timeNeeded":)" + need + R"(,"items":[{"itemId":"_Item_Herb","type":"item","quantity":1}]})";
  }
  std::vector<std::string> WorkUnits(const std::string& branchId) const {
    std::vector<std::string> units;
    for (const auto& w : branch_->GetBranchData(branchId)->Works) units.push_back(w.UnitInvId);
    return units;
  }
  Branch* branch_ = nullptr;
};

TEST_F(BranchTest, SectionsReplaceWholeBranchesAndAClearEmptiesFirst) {
  Merge(R"({"clear":true,"branch":[{"id":"A","level":2,"works":[)" + Work("_BWS_01_01", "u1", At(milliseconds(0)), "60000") +
        "," + Work("_BWS_01_02", "u2", At(milliseconds(0)), "60000") + R"(]},{"id":"B","level":1}]})");
  EXPECT_EQ(WorkUnits("A"), (std::vector<std::string>{"u1", "u2"}));
  ASSERT_EQ(branch_->GetBranchData("A")->Works[0].Items.size(), 1u);
  EXPECT_EQ(branch_->GetBranchData("A")->Works[0].Items[0].ItemId, "_Item_Herb");
  EXPECT_EQ(branch_->GetWorkSchemeDataByUnit("u2")->SchemeId, "_BWS_01_02");

  // A partial section replaces the branch it names whole: the work it no longer lists is gone,
  // and the other branch stays.
  Merge(R"({"branch":[{"id":"A","level":3,"works":[)" + Work("_BWS_01_01", "u1", At(milliseconds(0)), "60000") + "]}]}");
  EXPECT_EQ(WorkUnits("A"), std::vector<std::string>{"u1"});
  EXPECT_FALSE(branch_->GetWorkSchemeDataByUnit("u2"));
  EXPECT_EQ(branch_->GetBranchData("A")->Level(), 3);
  EXPECT_EQ(branch_->GetBranchData("B")->Level(), 1);

  // Malformed sections change nothing.
  const char* bad[] = {
      "[]",
      R"({"clear":"yes","branch":[]})",
      R"({"clear":true,"branch":[{"id":"A","level":"two"}]})",
      R"({"clear":true,"branch":[{"id":"A","works":[{"schemeId":"s","unitInvId":"u9","timeNeeded":5}]}]})",
      R"({"clear":true,"branch":[{"id":"A","works":[{"schemeId":"s","unitInvId":"u9","startTime":5}]}]})",
      R"({"clear":true,"branch":[7]})",
  };
  for (const char* section : bad) {
    Merge(section);
    EXPECT_EQ(WorkUnits("A"), std::vector<std::string>{"u1"}) << section;
    EXPECT_EQ(branch_->GetAllExistingBranchesData().Size(), 2u) << section;
  }

  // A clearing section with no branch leaves none: every branch reads level 0 without works.
  Merge(R"({"clear":true,"branch":[]})");
  EXPECT_TRUE(branch_->GetAllExistingBranchesData().Empty());
  EXPECT_EQ(branch_->GetBranchData("A")->Level(), 0);
  EXPECT_TRUE(branch_->GetBranchData("A")->Works.empty());
  EXPECT_TRUE(branch_->GetAllExistingBranchesData().Empty()) << "an unknown branch is not stored";
}

TEST_F(BranchTest, ALevelUpCountsOnceItHasEndedAndWorkPlacesFollowTheLevel) {
  struct Case {
    const char* start;
    long long need;
    int32_t level;
    bool inProgress;
  } cases[] = {
      {"0", 0, 3, false},              // none
      {"0", 60000, 3, false},          // a length without a start is no level-up
      {"end-1s", 0, 4, false},         // ended a second ago
      {"end", 0, 3, true},             // ends now: not yet
      {"end+1s", 0, 3, true},          // still running
  };
  for (const auto& c : cases) {
    const std::string name = c.start;
    std::string start = "0";
    long long need = c.need;
    if (name != "0") {
      const milliseconds end = name == "end-1s" ? milliseconds(-1000) : name == "end" ? milliseconds(0) : milliseconds(1000);
      start = At(end - milliseconds(3600000));
      need = 3600000;
    }
    Merge(R"({"branch":[{"id":"A","level":3,"levelUpTimeStart":)" + start + R"(,"levelUpTimeNeeded":)" +
          std::to_string(need) + "}]}");
    auto b = branch_->GetBranchData("A");
    EXPECT_EQ(b->Level(), c.level) << name;
    EXPECT_EQ(b->IsLevelUpInProgress(), c.inProgress) << name;
    EXPECT_EQ(b->GetMaxSlot(-1), 3) << name << ": levels 3 and 4 both have three places";
  }
  const struct {
    int32_t level, slots;
  } slots[] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {6, 4}, {7, 5}, {8, 0}};
  auto b = branch_->GetBranchData("A");
  for (const auto& s : slots) EXPECT_EQ(b->GetMaxSlot(s.level), s.slots) << s.level;
}

TEST_F(BranchTest, WorksEndStrictlyAfterTheirEndAndBoostsCostThreeBarsAMinute) {
  struct Case {
    milliseconds left;
    bool ended;
    int32_t bars;
  } cases[] = {
      {milliseconds(600000), false, 30},  // ten minutes
      {milliseconds(61000), false, 4},    // 61 s: 3.05 rounds up
      {milliseconds(1), false, 1},
      {milliseconds(0), false, 0},        // exactly at its end: not yet ended
      {milliseconds(-1), true, 0},        // one tick later
      {milliseconds(-600000), true, -30},
  };
  for (const auto& c : cases) {
    Merge(R"({"branch":[{"id":"A","level":1,"works":[)" + Work("_BWS_01_01", "u1", At(c.left - milliseconds(7200000)), "7200000") +
          "]}]}");
    auto work = branch_->GetWorkSchemeDataByUnit("u1");
    ASSERT_TRUE(work);
    EXPECT_EQ(work->GetTimeLeft(), c.left) << c.left.count();
    EXPECT_EQ(work->IsEnded(), c.ended) << c.left.count();
    EXPECT_EQ(work->SkipMagicBarCount(), c.bars) << c.left.count();
  }
}

TEST_F(BranchTest, ClearingAReminderForgetsItWhetherOrNotItsIdReads) {
  CPlayerPrefs::SetPlayerPrefs(Branch::kReminderGroup, "u1", std::string("42"));
  CPlayerPrefs::SetPlayerPrefs(Branch::kReminderGroup, "u2", std::string("not a number"));
  Branch::ClearReminder("u1");
  Branch::ClearReminder("u2");
  Branch::ClearReminder("u3");
  EXPECT_FALSE(CPlayerPrefs::HasPlayerPrefs(Branch::kReminderGroup, "u1"));
  EXPECT_FALSE(CPlayerPrefs::HasPlayerPrefs(Branch::kReminderGroup, "u2"));
}

}  // namespace
