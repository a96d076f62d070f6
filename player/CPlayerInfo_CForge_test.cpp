// The forge: the "_forge" section's writer, the level and slot sums, the request times and the
// boost price, the local quality draw, the saved-request form and the checks made before a forge
// or a redeem reaches the server.
#include <gtest/gtest.h>

#include "data/CDatabase.h"
#include "data/SampleTestSupport.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_CForge.h"
#include "player/CPlayerInfo_CForge.h"

namespace {

using Forge = CPlayerInfo::CForge;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
using EItemType = CPlayerInfo::CInventory::EItemType;
using Quality = Forge::EWeaponQuality;
using Type = Forge::EForgeType;
using std::chrono::milliseconds;

// 2030-01-01 00:00 UTC.
const CGameServer::Instant kNow{milliseconds(1893456000000LL)};

// Tests start with the server time pinned to kNow and the forge loaded. State gets in through
// Merge, which sends a section through the server's writer, through CacheRunning, which places a
// running request directly, or by writing the raw data.
class ForgeTest : public tabletest::SampleFixture {
 protected:
  // The time is pinned before Load runs, so a load that reads the server clock sees kNow and not
  // the real time.
  void SetUp() override {
    SampleFixture::SetUp();
    SetServerNow(kNow);
    forge_ = CGlobalManager::PlayerInfo()->Forge().get();
    Run(forge_->Load());
  }
  // A fatal assertion in a helper leaves only the helper: when a routine doesn't finish, the test
  // is marked as failed but goes on with its next line.
  void Run(engine::IEnumerator routine) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  }
  void Merge(const std::string& section) { Run(CGlobalManager::GameServer()->Forge()->OnSaveModified(section)); }
  std::vector<std::string> RequestIds() const {
    std::vector<std::string> ids;
    for (const auto& r : forge_->GetAllForgeRequest()) ids.push_back(r->ForgeRequestId());
    return ids;
  }
  static std::string Ms(CGameServer::Instant t) { return std::to_string(t.time_since_epoch().count()); }
  // A request of the recipe that started ago before the client's server time (a second behind
  // the server's clock) and takes need.
  void CacheRunning(const std::string& id, milliseconds ago, milliseconds need, const std::string& recipe = "_Recipe_Shot") {
    Forge::SavedRequest s;
    s.ForgeRequestId = id;
    s.RecipeId = recipe;
    s.ForgeType = "normal";
    // The extra second cancels the lag of the client's time. With ago at 600000 ms the start is
    // kNow minus 601 s, the client reads kNow minus 1 s, and the elapsed time is exactly 600 s.
    s.TimeStart = Ms(kNow - std::chrono::seconds(1) - ago);
    s.TimeNeed = std::to_string(need.count());
    forge_->CacheForgeRequest(s);
  }
  Forge* forge_ = nullptr;
};

TEST_F(ForgeTest, WriterRemovesBeforeAddingAndAppendsTableRowsBehindPlainOnes) {
  // In the table form the first row names the columns, and each later row gives its values by
  // position.
  Merge(R"({"clear":true,"forgeExp":300,"additionalForgeSlot":1,
    "request":[{"id":"1","recipeId":"_Recipe_Shot","forgeType":"prem","timeStart":"1893455000000","timeNeed":"60000",
                "quality":3,"weaponInvId":"w1"},
               {"id":"2","recipeId":"_Recipe_Stab","forgeType":"odd"}],
    "requestTbl":[["id","recipeId","forgeType","timeStart","timeNeed","quality"],["3","_Recipe_Bolt","top",1893456000000,1000,4]],
    "summary":[{"recipeId":"_Recipe_Shot","product":"_Action_ShotGuard","count":2,"quality3":2}],
    "summaryTbl":[["recipeId","product","count","quality0"],["_Recipe_Stab","_Action_StabGuard",1,1]]})");
  EXPECT_EQ(RequestIds(), (std::vector<std::string>{"1", "2", "3"}));
  auto first = forge_->GetForgeRequest("1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ForgeType, Type::PREMIUM);
  EXPECT_EQ(first->WeaponQuality, Quality::GREAT);
  EXPECT_EQ(first->WeaponInvId, "w1");
  EXPECT_EQ(first->TimeNeed, milliseconds(60000));
  EXPECT_EQ(forge_->GetForgeRequest("2")->ForgeType, Type::NORMAL) << "an unknown wire text";
  EXPECT_EQ(forge_->GetForgeRequest("3")->ForgeType, Type::TOP);
  EXPECT_EQ(forge_->ForgeExp(), 300);
  EXPECT_TRUE(forge_->RecipeHistoryExist("_Recipe_Stab"));
  EXPECT_TRUE(forge_->ProductHistoryExist("_Action_ShotGuard"));
  // The counter's name ends in the number of the quality: quality3 is GREAT, the same number
  // request 1 carries. GOOD has no counter in the row and so counts as not forged.
  EXPECT_TRUE(forge_->RecipeHistoryExistQuality("_Recipe_Shot", Quality::GREAT));
  EXPECT_FALSE(forge_->RecipeHistoryExistQuality("_Recipe_Shot", Quality::GOOD));
  // _Recipe_Bolt is in no summary, only in request 3, so this answer comes from the running
  // requests and not from the history.
  EXPECT_TRUE(forge_->RecipeForgingExist("_Recipe_Bolt"));
  EXPECT_TRUE(forge_->IsDirty());

  // Removed and re-sent in one section: present with the new data. Negative values: unchanged.
  Merge(R"({"requestRemove":[{"id":"1"},{"id":"2"},{"id":"never"}],"forgeExp":-1,
            "request":[{"id":"1","recipeId":"_Recipe_Slash"}]})");
  // Request 1 was removed and added again after 3, yet stands before it, so the list doesn't
  // follow the order of arrival. Removing the absent id "never" has no effect.
  EXPECT_EQ(RequestIds(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(forge_->GetForgeRequest("1")->RecipeId, "_Recipe_Slash");
  EXPECT_EQ(forge_->ForgeExp(), 300);
  // The section has no additionalForgeSlot, and without "clear" a missing count keeps the old
  // value, here the 1 from the first merge.
  EXPECT_EQ(forge_->GetRawData()->AdditionalForgeSlot, 1);

  // A full clear without the counts leaves none, never a negative experience.
  Merge(R"({"clear":true})");
  EXPECT_TRUE(forge_->GetAllForgeRequest().empty());
  EXPECT_TRUE(forge_->GetAllHistory(EInventoryType::REGULAR).empty());
  EXPECT_EQ(forge_->ForgeExp(), 0);
  EXPECT_EQ(forge_->ForgeLevel(), 1);
}

TEST_F(ForgeTest, AMalformedSectionIsLoggedAndSkippedWhole) {
  Merge(R"({"forgeExp":100,"request":[{"id":"keep"}]})");
  // Some sections pair a valid change, such as an experience of 900 or the removal of "keep", with
  // the broken part. A writer that applied values while still reading would leave a trace in the
  // id list or the experience checked below.
  const char* bad[] = {
      R"({"forgeExp":900,"request":{"id":"x"}})",
      R"({"forgeExp":900,"request":[{"id":"x"},7]})",
      R"({"forgeExp":"900"})",
      R"({"requestRemove":[{"id":"keep"}],"summary":[{"recipeId":"r","count":"many"}]})",
      R"({"requestRemove":[{"id":"keep"}],"requestTbl":{"id":"x"}})",
      R"({"clear":"yes"})",
      R"(not json)",
  };
  for (const char* section : bad) {
    // A new capture for each section, so that a message logged for one can't satisfy the check for
    // the next.
    engine::LogCapture log;
    Merge(section);
    EXPECT_TRUE(log.Contains("_forge section")) << section;
    EXPECT_EQ(RequestIds(), (std::vector<std::string>{"keep"})) << section;
    EXPECT_EQ(forge_->ForgeExp(), 100) << section;
  }
}

TEST_F(ForgeTest, DailyAndWeeklySummariesShowUntilThePeriodOfTheLastClearEnds) {
  Merge(R"({"clearDaily":true,"clearWeekly":true,
    "summaryDaily":[{"recipeId":"_Recipe_Shot","product":"_Action_ShotGuard","count":1}],
    "summaryWeekly":[{"recipeId":"_Recipe_Stab","product":"_Action_StabGuard","count":1}]})");
  ASSERT_EQ(forge_->GetAllHistory(EInventoryType::DAILY).size(), 1u);
  ASSERT_EQ(forge_->GetAllHistory(EInventoryType::WEEKLY).size(), 1u);
  EXPECT_TRUE(forge_->GetAllHistory(EInventoryType::REGULAR).empty());
  // Eight days pass the end of both a day and a week, whatever weekday or hour kNow falls on. No
  // new section is merged, so the lists empty through the time alone.
  SetServerNow(kNow + std::chrono::hours(24 * 8));
  EXPECT_TRUE(forge_->GetAllHistory(EInventoryType::DAILY).empty());
  EXPECT_TRUE(forge_->GetAllHistory(EInventoryType::WEEKLY).empty());
}

TEST_F(ForgeTest, LevelAndSlotsFollowTheExperience) {
  struct Case {
    // The slots are 3, plus half the level rounded down, plus the bought ones: level 3 with 2
    // bought gives 3 + 1 + 2 = 6, level 10 with 4 gives 3 + 5 + 4 = 12. The addable ones are what
    // is left of four: 4 - 2 = 2.
    int32_t exp, additional, level, slots, addable;
  } cases[] = {
      {0, 0, 1, 3, 4},      // the start
      {61, 0, 1, 3, 4},     // just below the second level
      {62, 0, 2, 4, 4},     // a slot every second level
      {247, 2, 3, 6, 2},    // bought slots add up
      {5000, 4, 10, 12, 0}, // all slots bought
  };
  for (const auto& c : cases) {
    forge_->GetRawData()->ForgeExp = c.exp;
    forge_->GetRawData()->AdditionalForgeSlot = c.additional;
    EXPECT_EQ(forge_->ForgeLevel(), c.level) << c.exp;
    EXPECT_EQ(forge_->MaxForgeRequest(), c.slots) << c.exp;
    EXPECT_EQ(forge_->AddableForgeSlot(), c.addable) << c.exp;
  }
}

TEST_F(ForgeTest, RunningTimesAndBoostPrice) {
  struct Case {
    milliseconds ago, need;
    bool running;
    // Three bars for each minute left, rounded up: 610 s makes 30.5 and so 31, 1 s makes 0.05 and
    // so 1. Past the end, -1 ms still rounds up to 0, while -10 min gives -30.
    int32_t bars;
  } cases[] = {
      {milliseconds(0), milliseconds(610000), true, 31},           // 10 min 10 s left: 30.5 rounds up
      {milliseconds(0), milliseconds(600000), true, 30},           // whole minutes
      {milliseconds(599000), milliseconds(600000), true, 1},       // one second left still costs
      {milliseconds(600000), milliseconds(600000), true, 0},       // ends now: still running
      {milliseconds(600001), milliseconds(600000), false, 0},      // past its end
      {milliseconds(1200000), milliseconds(600000), false, -30},   // long past: negative
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string id = std::to_string(i++);
    CacheRunning(id, c.ago, c.need);
    auto r = forge_->GetForgeRequest(id);
    ASSERT_TRUE(r);
    // IsEnded is true while the request still runs, up to and including the instant of its end,
    // and false after it.
    EXPECT_EQ(r->IsEnded(), c.running) << id;
    EXPECT_EQ(r->SkipMagicBarCount(), c.bars) << id;
  }
}

TEST_F(ForgeTest, QualityOddsFollowTheCumulativeTable) {
  struct Case {
    Type type;
    // A band includes its upper end: for NORMAL, a roll of 10 is still POOR and 11 is NORMAL; for
    // TOP, 10 is NORMAL and 11 is GOOD.
    int32_t roll;
    Quality quality;
  } cases[] = {
      {Type::NORMAL, 1, Quality::POOR},    {Type::NORMAL, 10, Quality::POOR},    {Type::NORMAL, 11, Quality::NORMAL},
      {Type::NORMAL, 65, Quality::GOOD},   {Type::NORMAL, 86, Quality::PREFECT}, {Type::PREMIUM, 1, Quality::NORMAL},
      {Type::PREMIUM, 80, Quality::GREAT}, {Type::TOP, 10, Quality::NORMAL},     {Type::TOP, 11, Quality::GOOD},
      {Type::TOP, 56, Quality::PREFECT},   {Type::TOP, 100, Quality::PREFECT},
  };
  for (const auto& c : cases) EXPECT_EQ(Forge::QualityForRoll(c.type, c.roll), c.quality) << c.roll;
  // The draws are random, but the check doesn't depend on luck: the lowest band of TOP is NORMAL,
  // so no roll yields POOR.
  for (int i = 0; i < 50; ++i) EXPECT_NE(Forge::GetRandomQuality(Type::TOP), Quality::POOR);
}

TEST_F(ForgeTest, SavedRequestsRoundTripAndLocalRequestsTakeTheNextId) {
  Forge::SavedRequest saved;
  saved.ForgeRequestId = "9";
  saved.RecipeId = "_Recipe_Shot";
  saved.ForgeType = "top";
  saved.TimeStart = Ms(kNow);
  saved.TimeNeed = "1800000";
  saved.Quality = 4;
  saved.WeaponInvId = "w";
  auto r = Forge::ForgeRequestConcrete::FromSavedItem(saved);
  const auto back = r->ToSavedItem();
  EXPECT_EQ(back.ForgeRequestId, "9");
  EXPECT_EQ(back.ForgeType, "top");
  EXPECT_EQ(back.TimeStart, saved.TimeStart);
  EXPECT_EQ(back.TimeNeed, "1800000");
  EXPECT_EQ(back.Quality, 4);
  EXPECT_EQ(back.WeaponInvId, "w");

  saved.TimeNeed = "soon";
  EXPECT_EQ(Forge::ForgeRequestConcrete::FromSavedItem(saved)->TimeNeed, milliseconds(0));

  // Numbering starts at 1 because the forge holds no request yet; "9" above was only converted and
  // never added.
  auto local = forge_->AddRequest(std::make_shared<Forge::ForgeRequestConcrete>());
  auto next = forge_->AddRequest(std::make_shared<Forge::ForgeRequestConcrete>());
  EXPECT_EQ(local->ForgeRequestId(), "1");
  EXPECT_EQ(next->ForgeRequestId(), "2");
  EXPECT_EQ(forge_->GetRawData()->Request.size(), 2u);
  EXPECT_TRUE(forge_->GetAllForgeRequest().empty()) << "local requests are not running ones";
}

TEST_F(ForgeTest, ARecipeIsRequestableWithLevelSlotsCoinsAndMaterials) {
  LoadSample();
  auto shot = CDatabase::Recipe().GetData("_Recipe_Shot");   // level 1, 1500 coins, 5 iron, 1 crystal
  auto slash = CDatabase::Recipe().GetData("_Recipe_Slash"); // level 2
  ASSERT_TRUE(shot && slash);
  EXPECT_FALSE(forge_->ForgeRequestable(*shot, 1)) << "nothing held";
  AddItem(CPlayerInfo::CInventory::COIN, EItemType::item, 3000);
  AddItem("_Item_Iron", EItemType::item, 10);
  EXPECT_FALSE(forge_->ForgeRequestable(*shot, 1)) << "a material missing";
  AddItem("_Item_Crystal", EItemType::item, 1);
  EXPECT_TRUE(forge_->ForgeRequestable(*shot, 1));
  EXPECT_FALSE(forge_->ForgeRequestable(*shot, 2)) << "one crystal for two";
  AddItem("_Item_Crystal", EItemType::item, 5);
  EXPECT_TRUE(forge_->ForgeRequestable(*shot, 2));
  AddItem("_Item_Iron", EItemType::item, 50);
  // Three shots need 4500 coins, 15 iron and 3 crystals. With 60 iron, 6 crystals and three free
  // slots, only the 3000 coins refuse.
  EXPECT_FALSE(forge_->ForgeRequestable(*shot, 3)) << "coins for two only";
  EXPECT_FALSE(forge_->ForgeRequestable(*slash, 1)) << "above the forge level";
  // Coins are raised out of the way, so that the free slots alone decide the last two checks.
  AddItem(CPlayerInfo::CInventory::COIN, EItemType::item, 100000);
  CacheRunning("a", milliseconds(0), milliseconds(1000));
  CacheRunning("b", milliseconds(0), milliseconds(1000));
  EXPECT_TRUE(forge_->ForgeRequestable(*shot, 1));
  EXPECT_FALSE(forge_->ForgeRequestable(*shot, 2)) << "three slots, two taken";
}

TEST_F(ForgeTest, ChecksBeforeTheServerRefuseWithTheGamesCodes) {
  LoadSample();
  auto slash = CDatabase::Recipe().GetData("_Recipe_Slash");
  ASSERT_TRUE(slash);
  auto forge = forge_->Forge();
  // The experience is 0 and the level therefore 1, below the recipe's 2. The outcome is read from
  // fields of the operation object, which must outlive the run.
  Run(forge->Forge(slash, 1, Type::NORMAL));
  EXPECT_EQ(forge->err, Forge::COperation_Forge::ERROR_FORGE_LEVEL_NOT_AVAILABLE);
  EXPECT_FALSE(forge->Result);

  CacheRunning("run", milliseconds(0), milliseconds(60000));
  struct Case {
    const char* id;
    // "gone" was never cached, and an id the forge doesn't know is answered as already collected.
    // "run" started at the client's present time and has its whole 60 s left.
    const char* err;
  } cases[] = {{"gone", "ERROR_FORGE_COLLECTED"}, {"run", "ERROR_FORGE_NOT_COMPLETE"}};
  for (const auto& c : cases) {
    auto redeem = forge_->RedeemForge();
    Run(redeem->RedeemForge(c.id));
    EXPECT_EQ(redeem->err, c.err) << c.id;
    EXPECT_FALSE(redeem->Result) << c.id;
  }
}

}  // namespace
