// The item inventory and the writer of the "_inventory" section: lookups by id and period, the
// magic bars, ends of validity, removals, tables, and the file written at most every 150 s.
#include "player/CPlayerInfo_CInventory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

#include "core/app/GlobalTestSupport.h"
#include "core/crypto/CEncryption.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_Inventory.h"

namespace {

using namespace std::chrono;
using Inv = CPlayerInfo::CInventory;
using EItemType = Inv::EItemType;
using EInventoryType = Inv::EInventoryType;

// Boots the global manager on a clock read from now_, so a test moves server time by changing now_
// and stepping a frame. Sections go in through writer_ and the results are read from inv_; both
// are borrowed pointers, set anew for each test.
class InventoryTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    Boot();
    // A fixed instant lets the tests write end times as literals: 1767000100000 is 100 seconds
    // later.
    now_ = CGameServer::Instant(milliseconds(1767000000000LL));
    CGameServer::SetDeviceClock([this] { return now_; });
    inv_ = CGlobalManager::PlayerInfo()->Inventory().get();
    writer_ = CGlobalManager::GameServer()->Inventory();
  }
  void TearDown() override {
    // The clock captured this fixture, so it is taken out before the fixture goes away.
    CGameServer::SetDeviceClock(nullptr);
    GlobalManagerFixture::TearDown();
  }
  // Steps frames until the routine finishes, with 20 seconds of real time as the limit so that a
  // stuck routine fails the test instead of hanging it.
  void Run(engine::IEnumerator routine, int* frames = nullptr) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    int n = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (; !task.IsDone() && std::chrono::steady_clock::now() < until; ++n) {
      Step();
      std::this_thread::sleep_for(microseconds(100));
    }
    // A failed ASSERT returns from this helper only: frames stays unwritten and the calling test
    // goes on.
    ASSERT_TRUE(task.IsDone());
    if (frames) *frames = n;
  }
  // Returns once the writer's routine has ended, so the inventory can be checked on the next line.
  void Merge(const std::string& section) { Run(writer_->OnSaveModified(section)); }
  // Leaving out the end gives an entry that does not expire.
  static Inv::SavedItem Saved(std::string inv, std::string item, int32_t quantity, std::optional<int64_t> end = {}) {
    Inv::SavedItem s;
    s.InvId = std::move(inv);
    s.ItemId = std::move(item);
    s.Quantity = quantity;
    s.TimeEnd = end;
    return s;
  }
  int64_t NowMs() const { return now_.time_since_epoch().count(); }

  CGameServer::Instant now_;
  Inv* inv_ = nullptr;
  CGameServer::CInventory* writer_ = nullptr;
};

TEST_F(InventoryTest, LookupsByIdTypeAndPeriod) {
  inv_->CacheItem(Saved("i1", "_Item_Herb", 3), EItemType::item, EInventoryType::REGULAR);
  inv_->CacheItem(Saved("i2", "_Item_Empty", 0), EItemType::item, EInventoryType::REGULAR);
  inv_->CacheItem(Saved("f1", "_Stage_C1S1", 1), EItemType::flag, EInventoryType::REGULAR);
  EXPECT_TRUE(inv_->ItemExist("_Item_Herb", EItemType::item, EInventoryType::REGULAR));
  EXPECT_EQ(inv_->ItemCount("_Item_Herb", EItemType::item, EInventoryType::REGULAR), 3);
  // The same id under another type is unknown, since each type has its own map.
  EXPECT_FALSE(inv_->ItemExist("_Item_Herb", EItemType::flag, EInventoryType::REGULAR));
  EXPECT_FALSE(inv_->ItemExist("", EItemType::item, EInventoryType::REGULAR));
  // Quantity 0: held but not existing.
  EXPECT_FALSE(inv_->ItemExist("_Item_Empty", EItemType::item, EInventoryType::REGULAR));
  EXPECT_EQ(inv_->ItemCount("_Item_Empty", EItemType::item, EInventoryType::REGULAR), 0);
  auto empty = inv_->GetAItemByItemId("_Item_Empty", EItemType::item, EInventoryType::REGULAR);
  ASSERT_TRUE(empty);
  // The entry was cached without a type name; the lookup supplied it.
  EXPECT_EQ(empty->Type, "item");
  EXPECT_EQ(inv_->GetItem("f1", EItemType::flag, EInventoryType::REGULAR)->ItemId, "_Stage_C1S1");

  // Stage progress reads the regular flags.
  auto stages = CGlobalManager::PlayerInfo()->StageInfo();
  EXPECT_TRUE(stages->IsStageCompleted("_Stage_C1S1"));
  EXPECT_FALSE(stages->IsStageNew("_Stage_C1S1"));
  // Together with the empty id, these three must each leave a stage new for a different reason: f2
  // is daily and not regular, f3 has quantity 0, and f4 is an item and not a flag.
  inv_->CacheItem(Saved("f2", "_Stage_C1S2", 1), EItemType::flag, EInventoryType::DAILY);
  inv_->CacheItem(Saved("f3", "_Stage_C1S3", 0), EItemType::flag, EInventoryType::REGULAR);
  inv_->CacheItem(Saved("f4", "_Stage_C1S4", 1), EItemType::item, EInventoryType::REGULAR);
  for (const char* id : {"_Stage_C1S2", "_Stage_C1S3", "_Stage_C1S4", ""}) EXPECT_TRUE(stages->IsStageNew(id)) << id;

  // A daily flag counts only once a clearing section has set the next game day.
  EXPECT_FALSE(inv_->ItemExist("_Stage_C1S2", EItemType::flag, EInventoryType::DAILY));
  // Moves the boundary from the minimum time to the next game day, so the flag cached earlier
  // becomes visible without being cached again.
  inv_->CacheInventoryTime();
  EXPECT_TRUE(inv_->ItemExist("_Stage_C1S2", EItemType::flag, EInventoryType::DAILY));
  // More than a full day, so the boundary is crossed whatever hour now_ stands for.
  now_ += hours(25);  // past the next 04:00
  Step();             // the server time is read once a frame
  EXPECT_FALSE(inv_->ItemExist("_Stage_C1S2", EItemType::flag, EInventoryType::DAILY));

  // The coin and friend points never come back empty; their stand-ins are not stored.
  auto coin = inv_->GetCoin();
  EXPECT_EQ(coin->ItemId, Inv::COIN);
  EXPECT_EQ(coin->Quantity, 0);
  // The first object is still held here, so the second cannot land on its address and compare
  // equal by chance.
  EXPECT_NE(inv_->GetCoin(), coin);
}

TEST_F(InventoryTest, EndsOfValidityAndRemovalsRepointToTheLastEntry) {
  // Ends exactly at the limit: Lookup hides an entry only when its end is more than 1000 ms behind
  // now.
  inv_->CacheItem(Saved("i1", "_Item_Ticket", 1, NowMs() - 1000), EItemType::item, EInventoryType::REGULAR);
  EXPECT_TRUE(inv_->GetAItemByItemId("_Item_Ticket", EItemType::item, EInventoryType::REGULAR));  // equal: valid
  // One millisecond further back is past the limit. The change is made by inventory id and has to
  // show in both kinds of lookup.
  inv_->UpdateItemLifeTime("i1", NowMs() - 1001);
  EXPECT_FALSE(inv_->GetAItemByItemId("_Item_Ticket", EItemType::item, EInventoryType::REGULAR));
  EXPECT_FALSE(inv_->GetItem("i1", EItemType::item, EInventoryType::REGULAR));
  // The expired entry was still stored, so taking its end away makes it visible again.
  inv_->RemoveItemLifeTime("i1");
  EXPECT_TRUE(inv_->ItemExist("_Item_Ticket", EItemType::item, EInventoryType::REGULAR));

  // A and B share an item id and compete for it; C has another one and must come through both
  // removals untouched.
  inv_->CacheItem(Saved("A", "_Unit_c0002", 1), EItemType::unit, EInventoryType::REGULAR);
  inv_->CacheItem(Saved("B", "_Unit_c0002", 1), EItemType::unit, EInventoryType::REGULAR);
  inv_->CacheItem(Saved("C", "_Unit_c0003", 1), EItemType::unit, EInventoryType::REGULAR);
  // B was cached after A, so the shared item id leads to B.
  EXPECT_EQ(inv_->GetAItemByItemId("_Unit_c0002", EItemType::unit, EInventoryType::REGULAR)->InvId(), "B");
  // The quantity 7 differs from the stored 1, which shows that a removal matches by ids alone.
  inv_->RemoveCacheItem(Saved("B", "_Unit_c0002", 7), EItemType::unit, EInventoryType::REGULAR);
  EXPECT_EQ(inv_->GetAItemByItemId("_Unit_c0002", EItemType::unit, EInventoryType::REGULAR)->InvId(), "A");
  // A was the last entry with this item id, so there is nothing left to point to.
  inv_->RemoveCacheItem(Saved("A", "_Unit_c0002", 1), EItemType::unit, EInventoryType::REGULAR);
  EXPECT_FALSE(inv_->GetAItemByItemId("_Unit_c0002", EItemType::unit, EInventoryType::REGULAR));
  EXPECT_TRUE(inv_->GetAItemByItemId("_Unit_c0003", EItemType::unit, EInventoryType::REGULAR));
}

TEST_F(InventoryTest, MagicBarsComeFromTheRecord) {
  EXPECT_EQ(inv_->GetMagicBar()->Quantity, 0);  // no record yet
  Merge(R"({"magicBarFree":30,"magicBarPaid":5})");
  // Kept across the later merges to show that the entry is reused and not replaced.
  auto any = inv_->GetMagicBar();
  EXPECT_EQ(any->Quantity, 35);
  EXPECT_EQ(inv_->GetMagicBarFree()->Quantity, 30);
  // The type and period do not matter here: the id is answered before any map is chosen, although
  // no daily boundary has been set.
  EXPECT_EQ(inv_->GetAItemByItemId(Inv::MAGICBAR_PAID, EItemType::flag, EInventoryType::DAILY)->Quantity, 5);
  // Only the paid count is sent, so the free count keeps its 30.
  Merge(R"({"magicBarPaid":0})");
  EXPECT_EQ(inv_->GetMagicBarFree()->Quantity, 30);
  EXPECT_EQ(inv_->GetMagicBarPaid()->Quantity, 0);
  EXPECT_EQ(any->Quantity, 35);  // a kept entry shows the count of the latest request
  // This request rewrites the shared entry to 30 + 0, which the pointer taken earlier then shows.
  inv_->GetMagicBar();
  EXPECT_EQ(any->Quantity, 30);
  // A clearing section without counts stores -1 in both.
  Merge(R"({"clear":true})");
  EXPECT_EQ(inv_->GetMagicBarFree()->Quantity, -1);
  // Nothing is clamped on the way: -1 and -1 add up to -2.
  EXPECT_EQ(inv_->GetMagicBar()->Quantity, -2);
}

TEST_F(InventoryTest, SectionsMergeTheirParts) {
  // One section carries both a clear and new contents, so the clear has to come first or it would
  // wipe them. The end for i2 likewise needs its entry in place already. In a table the first row
  // names the columns and each later row is an entry, so the item table gives three entries and
  // the flag table, with its heading row alone, gives none.
  Merge(R"({"clear":true,"magicBarFree":1,"magicBarPaid":2,
    "inventory":{"item":[{"invId":"i1","itemId":"_Item_Herb","quantity":4},{"invId":"i2","itemId":"_Item_Key","quantity":1}],
                 "flag":[{"invId":"f1","itemId":"_Stage_C1S1","quantity":1}]},
    "inventoryDaily":{"flag":[{"invId":"d1","itemId":"_Flag_Daily","quantity":2}]},
    "inventoryWeekly":{"flag":[{"invId":"w1","itemId":"_Flag_Weekly","quantity":3}]},
    "itemLifeTime":[{"invId":"i2","timeEnd":1767000100000}],
    "inventoryTbl":{"item":[["invId","itemId","quantity"],["t1","_Item_A",1],["t2","_Item_B",2],["t3","_Item_C",3]],
                    "flag":[["invId","itemId","quantity"]]},
    "channelMagicBarPaid":{"store":2}})");
  EXPECT_EQ(inv_->ItemCount("_Item_Herb", EItemType::item, EInventoryType::REGULAR), 4);
  EXPECT_EQ(inv_->GetAItemByItemId("_Item_Key", EItemType::item, EInventoryType::REGULAR)->TimeEndTimestamp, 1767000100000LL);
  // The table rows join the entries from the plain list; neither form replaces the other.
  for (const char* id : {"_Item_A", "_Item_B", "_Item_C"}) EXPECT_TRUE(inv_->ItemExist(id, EItemType::item, EInventoryType::REGULAR)) << id;
  // Visible because the clear in the same section also set the period boundaries.
  EXPECT_EQ(inv_->ItemCount("_Flag_Daily", EItemType::flag, EInventoryType::DAILY), 2);
  EXPECT_EQ(inv_->ItemCount("_Flag_Weekly", EItemType::flag, EInventoryType::WEEKLY), 3);
  EXPECT_EQ(inv_->GetRawData()->ChannelMagicBarPaid->at("store"), 2);
  // The section named no free channels, so the member stays unset instead of becoming an empty
  // map.
  EXPECT_FALSE(inv_->GetRawData()->ChannelMagicBarFree);

  // A daily clear keeps the regular and weekly entries; a removal needs only the ids.
  Merge(R"({"clearDaily":true,"inventoryRemove":{"item":[{"invId":"i1","itemId":"_Item_Herb","quantity":99}]},
    "itemLifeTimeRemove":[{"invId":"i2"}]})");
  EXPECT_FALSE(inv_->ItemExist("_Flag_Daily", EItemType::flag, EInventoryType::DAILY));
  EXPECT_TRUE(inv_->ItemExist("_Flag_Weekly", EItemType::flag, EInventoryType::WEEKLY));
  // Asks for the entry itself, because ItemExist would also be false for one that is still held
  // with quantity 0.
  EXPECT_FALSE(inv_->GetAItemByItemId("_Item_Herb", EItemType::item, EInventoryType::REGULAR));
  // Only the end of validity is gone; the entry must still be found for this line to read it.
  EXPECT_FALSE(inv_->GetAItemByItemId("_Item_Key", EItemType::item, EInventoryType::REGULAR)->TimeEndTimestamp);
  EXPECT_TRUE(inv_->ItemExist("_Stage_C1S1", EItemType::flag, EInventoryType::REGULAR));
}

TEST_F(InventoryTest, BadSectionsChangeNothing) {
  // Valid contents first, so the checks below can tell a skipped member from one that overwrote
  // something.
  Merge(R"({"clear":true,"magicBarFree":3,"magicBarPaid":4,"inventory":{"item":[{"invId":"i1","itemId":"_Item_Herb","quantity":4}]}})");
  engine::LogCapture log;
  // The array and the bare text are valid JSON but not objects, so they are refused just as the
  // unreadable one is: three inputs, three errors.
  for (const char* bad : {"[1,2]", "not json", R"("text")"}) Merge(bad);
  EXPECT_EQ(log.Count(engine::LogType::Error, "not a JSON object"), 3u);
  // Members of the wrong types and unknown members are skipped, negative counts are kept.
  Merge(R"({"inventory":{"item":[{"invId":"i2","itemId":"_Item_Odd","quantity":-3},5,"x"],"unit":7},
    "inventoryRemove":"none","itemLifeTime":{"a":1},"magicBarFree":"12","unknown":{"deep":[1]}})");
  // The removal was a text and not an object, so i1 is still held with its 4.
  EXPECT_EQ(inv_->ItemCount("_Item_Herb", EItemType::item, EInventoryType::REGULAR), 4);
  // The well-formed entry is taken although its neighbours in the same array, 5 and "x", are
  // skipped.
  EXPECT_EQ(inv_->ItemCount("_Item_Odd", EItemType::item, EInventoryType::REGULAR), -3);
  // The text "12" is not read as a number, and the earlier count of 3 stands.
  EXPECT_EQ(inv_->GetMagicBarFree()->Quantity, 3);
}

TEST_F(InventoryTest, EntryNumbersReadAcrossTheirWholeRange) {
  // An entry's quantity and end of validity as sent, and what the section reader makes of them.
  struct Case {
    const char* members;
    int32_t quantity;
    std::optional<int64_t> timeEnd;
  };
  // The int32 limits pass unchanged, a fraction is cut off so that 4.9 gives 4, and 1e30 is held
  // at the largest int64. A value of the wrong type leaves the quantity at 0 and the end unset.
  const Case cases[] = {
      {R"("quantity":2147483647,"timeEnd":1767000100000)", 2147483647, 1767000100000LL},
      {R"("quantity":-2147483648,"timeEnd":-1)", std::numeric_limits<int32_t>::min(), -1},
      {R"("quantity":2147483646,"timeEnd":9223372036854775807)", 2147483646, std::numeric_limits<int64_t>::max()},
      {R"("quantity":4.9,"timeEnd":1e30)", 4, std::numeric_limits<int64_t>::max()},
      {R"("quantity":"12","timeEnd":"soon")", 0, std::nullopt},  // texts are no numbers
      {R"("quantity":null,"timeEnd":null)", 0, std::nullopt},
      {R"("quantity":true,"timeEnd":[1])", 0, std::nullopt},
      {R"("quantity":1,"quantity":6,"timeEnd":5)", 6, 5},  // a repeated key: the later value
  };
  for (const Case& c : cases) {
    // Fresh for each case, so no value can carry over from the one before.
    CGameServer::CInventory::ModifiedSave ms;
    const std::string section = std::string(R"({"inventory":{"item":[{"invId":"i1",)") + c.members + "}]}}";
    // Reads the section without merging it, so the checks see the reader's own result and the
    // inventory stays as it was.
    ASSERT_TRUE(CGameServer::CInventory::ReadSection(section, ms)) << c.members;
    // Guards the access to the first item below; a missing list or entry ends the test here.
    ASSERT_TRUE(ms.inventory && ms.inventory->item.size() == 1) << c.members;
    const auto& item = ms.inventory->item[0];
    EXPECT_EQ(item.invId, "i1") << c.members;
    EXPECT_EQ(item.quantity, c.quantity) << c.members;
    EXPECT_EQ(item.timeEnd, c.timeEnd) << c.members;
  }
}

TEST_F(InventoryTest, EmptyAndOverlyDeepMembers) {
  CGameServer::CInventory::ModifiedSave ms;
  ASSERT_TRUE(CGameServer::CInventory::ReadSection(
      R"({"inventory":{},"inventoryDailyTbl":{},"inventoryWeeklyTbl":{"item":[["invId","itemId"]]},
          "itemLifeTime":[],"channelMagicBarFree":{},"channelMagicBarPaid":{"a":2147483647,"b":"3"},"inventoryRemove":null})",
      ms));
  ASSERT_TRUE(ms.inventory && ms.inventoryDaily && ms.inventoryWeekly);  // present, with nothing in them
  EXPECT_TRUE(ms.inventory->item.empty() && ms.inventoryDaily->item.empty() && ms.inventoryWeekly->item.empty());
  // A null member counts as absent, unlike the empty objects above.
  EXPECT_FALSE(ms.inventoryRemove);
  ASSERT_TRUE(ms.itemLifeTime);
  EXPECT_TRUE(ms.itemLifeTime->empty());
  ASSERT_TRUE(ms.channelMagicBarFree);  // an empty object still replaces the record's channels
  EXPECT_TRUE(ms.channelMagicBarFree->empty());
  // The text under "b" is dropped by itself, while "a" is kept at the int32 maximum.
  EXPECT_EQ(ms.channelMagicBarPaid, (std::map<std::string, int32_t>{{"a", 2147483647}}));

  // Nesting far deeper than any section holds is refused as unreadable, not a crash.
  engine::LogCapture log;
  CGameServer::CInventory::ModifiedSave deep;
  // The brackets are balanced, 100000 opened and as many closed, so depth is the only ground for
  // refusing the text.
  EXPECT_FALSE(CGameServer::CInventory::ReadSection(R"({"unknown":)" + std::string(100000, '[') + std::string(100000, ']') + "}", deep));
  EXPECT_EQ(log.Count(engine::LogType::Error, "not a JSON object"), 1u);
}

TEST_F(InventoryTest, TwoMergesWithin150SecondsWriteTheFileOnce) {
  const std::string path = inv_->SaveFilePath();
  Merge(R"({"magicBarFree":7})");
  // The first merge has no earlier write to wait for, so the file is there at once.
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_FALSE(inv_->IsDirty());
  // With the file deleted, only a new write can bring it back, so its absence after the next merge
  // shows that nothing was written.
  std::filesystem::remove(path);
  Merge(R"({"magicBarFree":8})");
  EXPECT_FALSE(std::filesystem::exists(path));  // only marked dirty
  EXPECT_TRUE(inv_->IsDirty());
  // Ten steps of 16 seconds pass the 150 second limit. The limit follows engine time, so now_
  // stays where it is.
  for (int i = 0; i < 10; ++i) Step(16.0f);  // 160 s of engine time
  Merge(R"({"magicBarFree":9})");
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  // The content is encrypted, so binary mode is needed to keep line end conversion from altering
  // its bytes.
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The write holds the count of the merge that caused it, 9, and not the 8 that was only marked
  // dirty.
  EXPECT_NE(CEncryption::Decrypt(text, CSaveManager::PassPhrases().Inventory).find("\"mbf\":9"), std::string::npos);
  // After a restart the entries are gone but the magic bars are read back.
  inv_->CleanCache();
  // CleanCache leaves the record alone, so it is dropped as well; the 9 below can then come only
  // from the file.
  CGlobalManager::SaveManager()->GetLoadOperation<CSaveManager::Inventory_SaveFile>()->DropRecord();
  Run(inv_->Load());
  EXPECT_EQ(inv_->GetMagicBarFree()->Quantity, 9);
  EXPECT_EQ(inv_->ItemCount("_Item_Herb", EItemType::item, EInventoryType::REGULAR), 0);
  EXPECT_FALSE(inv_->GetRawData()->ChannelMagicBarPaid);
}

}  // namespace
