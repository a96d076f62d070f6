/*
 * Writes small table assets into the fixture's directory, lets a registry load them, and checks
 * the rows, the list of failed tables and the logged messages. Loads run in two ways: the
 * registry's step load, which the tests step until its task ends, and the immediate load that a
 * lookup starts by itself when no registry has run. The tables are reached through static
 * accessors and outlive a registry, so a test that loads more than once unloads them and clears
 * the resource cache before it makes the next one. Damage has to be written after the good tables,
 * since writing those again would repair it.
 */
#include "data/CDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <functional>
#include <thread>

#include "data/TableTestSupport.h"
#include "data/CLocalizationManager.h"

namespace {

using tabletest::Named;
using tabletest::Yaml;

class RegistryTest : public tabletest::TableFixture {
 protected:
  // A small table of every kind, each with one part.
  void WriteAllTables() {
    WriteSettings("{GameDBVersion: v1}");
    auto unit = Named<CB_Database_UnitData>("_Unit_A");
    // The index ids are not zero (7 here, 3 for the action), so a mapped row can be told from the
    // 0 that an unmapped action answers with.
    unit->m_bakedData.iid = 7;
    // The outer braces list the parts and the inner ones the rows of a part, so {{unit}} is one
    // part with one row. The member pointer names the list inside the stored message that takes
    // the rows.
    WriteTable<CB_UnitList, CB_Database_UnitData>("_db_unit", {{unit}}, &CB_UnitList::unitList);
    auto action = std::make_shared<CB_ActionData>();
    action->m_desc->m_id = "_Action_A";
    action->m_bakedData->iid = 3;
    WriteTable<CB_ActionList, CB_ActionData>("_db_action", {{action}}, &CB_ActionList::actionList);
    WriteTable<CB_Database_ActionAnimationList, CB_Database_ActionAnimationData>(
        "_db_actionanimation", {{Named<CB_Database_ActionAnimationData>("_Anim_A")}}, &CB_Database_ActionAnimationList::m_actionAnimation);
    WriteTable<CB_ItemList, CItemData>("_db_item", {{Named<CItemData>("_Item_A")}}, &CB_ItemList::ItemList);
    auto chapter = Named<CB_ChapterData>("_Chapter_A");
    auto stage = Named<CB_ChapterStageData>("_Stage_A");
    stage->m_levelId = "_Level_A";
    chapter->m_stage.push_back(stage);
    WriteTable<CB_ChapterList, CB_ChapterData>("_db_chapter", {{chapter}}, &CB_ChapterList::list);
    WriteTable<CB_StoryList, CB_StoryData>("_db_story", {{Named<CB_StoryData>("_Story_A")}}, &CB_StoryList::list);
    WriteTable<CRecipeList, CRecipeData>("_db_recipe", {{Named<CRecipeData>("_Recipe_A")}}, &CRecipeList::recipeList);
    WriteTable<CB_LevelList, CB_LevelData>("_db_level", {{Named<CB_LevelData>("_Level_A")}}, &CB_LevelList::levelList);
    auto buff = Named<CB_Database_BuffData>("_Buff_A");
    // The parameter object is stored without an "Id", so that a test can see when the table adds
    // one.
    buff->m_buffData = Yaml("{Type: Stat}");
    WriteTable<CB_Database_BuffList, CB_Database_BuffData>("_db_buff", {{buff}}, &CB_Database_BuffList::m_buffs);
    auto branch = std::make_shared<CBranchData>();
    branch->Id = "_Branch_A";
    WriteTable<CBranchList, CBranchData>("_db_branch", {{branch}}, &CBranchList::BranchList);
    CLocalizationPackageList texts;
    texts.packageList.push_back({"en", {{ELocalizationRecordType::VALUE, "Title", std::string("Hi"), {}, {}}}, {}});
    // A part written raw must be encoded under the very name it is stored by: decoding takes that
    // name, and a part made for another name is refused.
    WriteRaw("_db_localization", {{"_db_localization_0", WriteProto(texts, "_db_localization_0")}});
    // An empty unit asset database is still a readable one. Without this part the registry would
    // list it among the failed tables.
    WriteRaw(CB_UnitAssetDatabase::GLOBAL_ID, {{CB_UnitAssetDatabase::GLOBAL_ID, CB_UnitAssetDatabase::Encode({})}});
  }
};

TEST_F(RegistryTest, LoadsEveryTableAtMostFiveAtOnceAndEndsAfterTheLast) {
  WriteAllTables();
  // Two different limits show that the registry obeys maxAsyncNum and not a fixed number of its
  // own.
  for (int maxAsync : {5, 2}) {
    CDatabase::UnloadAll();
    CDatabase* db = MakeRegistry();
    db->maxAsyncNum = maxAsync;
    engine::LogCapture log;
    auto task = db->StartCoroutine(db->LoadAssetOnEnteringGame(true));
    int peak = 0, peakWorkers = 0;
    // The frame count is bounded so that a load that hangs fails at the IsDone check below instead
    // of blocking the test run.
    for (int frame = 0; frame < 5000 && !task.IsDone(); ++frame) {
      Step();
      peak = std::max(peak, db->loading());
      peakWorkers = std::max(peakWorkers, engine::BackgroundWorker::Running());
      // Checked after every step, since a limit broken for a single frame would not show in the
      // end state. Tables in progress and running workers are counted separately, and each has to
      // stay within the limit.
      ASSERT_LE(db->loading(), maxAsync);
      ASSERT_LE(engine::BackgroundWorker::Running(), maxAsync);
      // The reading happens on worker threads. Without a pause the loop could use up its 5000
      // frames before they get their work done.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(task.IsDone());
    // The checks in the loop would also pass for a registry that loads one table at a time. This
    // one demands that the allowed number really ran together.
    EXPECT_EQ(peak, maxAsync) << "the limit is reached";
    EXPECT_EQ(db->all(), 0);
    EXPECT_EQ(db->loading(), 0);
    // Every table but the localisation table (read on the main thread) reports its row count once.
    EXPECT_EQ(log.Count(engine::LogType::Warning, "Loaded row count for "), 10u);
    // The comma after the 1 belongs to the searched text, so a count such as 10 would not match.
    EXPECT_EQ(log.Count(engine::LogType::Warning, "Loaded row count for CB_Database_Unit: 1, "), 1u);
    EXPECT_TRUE(CDatabase::FailedTables().empty());
    EXPECT_TRUE(CDatabase::Item().IsLoaded() && CDatabase::Branch().IsLoaded() && CDatabase::Story().IsLoaded());
    ASSERT_TRUE(CDatabase::Lzdb());
    EXPECT_EQ(CDatabase::Lzdb()->Packages.size(), 1u);
    EXPECT_FALSE(CLocalizationManager::IsDbNull()) << "the registry hands its table over ready";
    // Compares pointers: the manager must hold the registry's own table object, not a second one
    // read for itself.
    EXPECT_EQ(CLocalizationManager::LocalizationDatabase(), CDatabase::Lzdb());
    EXPECT_EQ(CGameSetting::Get()->GameDBVersion(), "v1");
    // The registry of this pass goes before the next pass makes another.
    engine::Object::DestroyImmediate(db->gameObject());
  }
}

TEST_F(RegistryTest, LookupsByIdAfterTheStepLoad) {
  WriteAllTables();
  CDatabase* db = MakeRegistry();
  ASSERT_TRUE(RunUntilDone(db->StartCoroutine(db->LoadAssetOnEnteringGame(true))));
  EXPECT_EQ(CDatabase::Item().GetData("_Item_A")->m_id, "_Item_A");
  EXPECT_EQ(CDatabase::Action().GetData("_Action_A")->RowId(), "_Action_A");
  EXPECT_EQ(CDatabase::Unit().GetData("_Unit_A")->m_id, "_Unit_A");
  EXPECT_EQ(CDatabase::Level().GetData("_Level_A")->m_id, "_Level_A");
  EXPECT_EQ(CDatabase::Recipe().GetData("_Recipe_A")->m_id, "_Recipe_A");
  EXPECT_EQ(CDatabase::Story().GetData("_Story_A")->m_id, "_Story_A");
  EXPECT_EQ(CDatabase::Branch().GetData("_Branch_A")->Id, "_Branch_A");
  EXPECT_EQ(CDatabase::ActionAnimation().GetData("_Anim_A")->m_id, "_Anim_A");
  EXPECT_EQ(CDatabase::Chapter().GetData("_Chapter_A")->m_id, "_Chapter_A");
  // The step load fills the caches lazily and builds no index maps; the first immediate Load does.
  EXPECT_EQ(CDatabase::Action().GetActionIndexIdFromActionId("_Action_A"), 3);
  // The way back from index id to id: 3 was stored for this action, so it must give "_Action_A"
  // again.
  EXPECT_EQ(CDatabase::Action().GetActionIdFromActionIndexId(3), "_Action_A");
  EXPECT_EQ(CDatabase::Unit().GetUnitIndexIdFromUnitId("_Unit_A"), 7);
  EXPECT_EQ(CDatabase::Unit().GetUnitIdFromUnitIndexId(7), "_Unit_A");
  // Only index id 7 was written. An unknown one gives an empty optional, which a caller can tell
  // from a row with an empty id.
  EXPECT_FALSE(CDatabase::Unit().GetUnitIdFromUnitIndexId(8).has_value());
  // A buff reached through its rows carries "Id" only once it has been looked up.
  auto buffRow = CDatabase::Buff().GetAllData().at(0);
  EXPECT_FALSE(buffRow->m_buffData->ContainsKey("Id"));
  // The same pointer as the row fetched above, so the "Id" seen next was added to the shared row
  // itself and not to a copy.
  EXPECT_EQ(CDatabase::Buff().GetData("_Buff_A"), buffRow);
  EXPECT_EQ(buffRow->m_buffData->GetString("Id", ""), "_Buff_A");
}

TEST_F(RegistryTest, ATableThatNeverDecodesIsTriedThreeTimesAndReportedAsFailed) {
  WriteAllTables();
  // Every part of the item table is encrypted under another name.
  CB_ItemList list;
  list.ItemList.push_back(Named<CItemData>("_Item_A"));
  // The part is stored as "_db_item_0" but encoded under "some_other_name". Decoding uses the
  // stored name, so the bytes are intact and still cannot be read.
  WriteRaw("_db_item", {{"_db_item_0", WriteProto(list, "some_other_name")}});
  CDatabase* db = MakeRegistry();
  engine::LogCapture log;
  ASSERT_TRUE(RunUntilDone(db->StartCoroutine(db->LoadAssetOnEnteringGame(true))));
  // Each attempt logs the whole chain once: the unread part, the count of 0 rows, the empty table
  // as error and as exception, and the note that a retry is needed. Three attempts therefore give
  // 3 of each message.
  EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to read part _db_item_0 of CB_Database_Item: bad cipher text"), 3u);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "Loaded row count for CB_Database_Item: 0, "), 3u);
  EXPECT_EQ(log.Count(engine::LogType::Error, "No data loaded (0 rows) for CB_Database_Item!"), 3u);
  EXPECT_EQ(log.Count(engine::LogType::Exception, "No data loaded for CB_Database_Item: 0 row"), 3u);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Load db worker for CB_Database_Item isErrorOrCancelled. Need to retry loading"), 3u);
  // The whole list is compared, so the test also fails when a table other than the item table is
  // reported.
  EXPECT_EQ(CDatabase::FailedTables(), std::vector<std::string>{"CB_Database_Item"});
  EXPECT_TRUE(CDatabase::Item().GetAllData().empty());
  EXPECT_EQ(CDatabase::Unit().GetData("_Unit_A")->m_id, "_Unit_A") << "the other tables loaded";
}

// A table is complete or it failed: one unreadable part of two leaves no half table behind, and
// the localisation table and the game settings report failure the same way.
TEST_F(RegistryTest, PartlyUnreadableTablesTextsAndSettingsAreReportedAsFailed) {
  // One way to damage the assets: spoil runs on a full set of good tables, and failed is the exact
  // list the registry must report afterwards.
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::vector<std::string> failed;
  };
  const std::vector<Case> cases = {
      {"second of two item parts",
       [this] {
         CB_ItemList first, second;
         first.ItemList.push_back(Named<CItemData>("_Item_A"));
         second.ItemList.push_back(Named<CItemData>("_Item_B"));
         // The first part decodes, the second is encoded under "another" and does not. The table
         // thus has one good row in hand when the failure shows.
         WriteRaw("_db_item", {{"_db_item_0", WriteProto(first, "_db_item_0")}, {"_db_item_1", WriteProto(second, "another")}});
       },
       {"CB_Database_Item"}},
      {"localisation part",
       [this] { WriteRaw("_db_localization", {{"_db_localization_0", "not a table part"}}); },
       {"CB_Database_Localization"}},
      {"settings asset missing",
       [this] { std::filesystem::remove(std::filesystem::path(dir.path()) / "_db_gamesetting.asset"); },
       {"CGameSetting"}},
      {"settings part corrupt",
       [this] { WriteRaw("_db_gamesetting", {{"_db_gamesetting", "corrupt"}}); },
       {"CGameSetting"}},
  };
  for (const auto& c : cases) {
    CDatabase::UnloadAll();
    // Drops the held settings and the record of their failures, so that one case's result does not
    // reach the next.
    CGameSetting::Init();
    engine::Resources::ClearCache();
    WriteAllTables();
    // Has to follow WriteAllTables, which would otherwise write good assets over the damaged ones.
    c.spoil();
    CDatabase* db = MakeRegistry();
    engine::LogCapture log;
    ASSERT_TRUE(RunUntilDone(db->StartCoroutine(db->LoadAssetOnEnteringGame(true)))) << c.name;
    EXPECT_EQ(CDatabase::FailedTables(), c.failed) << c.name;
    engine::Object::DestroyImmediate(db->gameObject());
  }
  // The item table of the first case keeps none of its rows.
  CDatabase::UnloadAll();
  engine::Resources::ClearCache();
  WriteAllTables();
  // Relies on the item table being the first entry of the case list. The case is run again because
  // the loop above has since loaded other tables over it.
  cases[0].spoil();
  CDatabase* db = MakeRegistry();
  engine::LogCapture log;
  ASSERT_TRUE(RunUntilDone(db->StartCoroutine(db->LoadAssetOnEnteringGame(true))));
  // "_Item_A" was readable in the first part, yet it must be gone too: rows of a failed load are
  // not kept.
  EXPECT_TRUE(CDatabase::Item().Database->AllRows.empty());
  EXPECT_TRUE(CDatabase::Item().LoadFailed());
  // Only the second part is named, once for each of the three attempts.
  EXPECT_EQ(log.Count(engine::LogType::Error, "Parts of CB_Database_Item could not be read: _db_item_1"), 3u);
}

// A lookup while the registry still loads a table takes the load over: the rows it answers with
// are the table's only rows, and a chapter's stages link back to that same chapter.
TEST_F(RegistryTest, ALookupDuringTheLoadUsesTheOneCopyOfTheTable) {
  WriteAllTables();
  // A chapter table large enough that its worker is still reading when the load first yields:
  // a one-row table can be read before the load looks at its worker, and then it never yields.
  {
    auto chapter = Named<CB_ChapterData>("_Chapter_A");
    auto stage = Named<CB_ChapterStageData>("_Stage_A");
    stage->m_levelId = "_Level_A";
    chapter->m_stage.push_back(stage);
    // The real chapter comes first, so it is row 0 of the table, ahead of the 20000 fillers.
    std::vector<std::shared_ptr<CB_ChapterData>> rows{chapter};
    for (int i = 0; i < 20000; ++i) rows.push_back(Named<CB_ChapterData>("_Chapter_Filler" + std::to_string(i)));
    WriteTable<CB_ChapterList, CB_ChapterData>("_db_chapter", {rows}, &CB_ChapterList::list);
  }
  CDatabase* db = MakeRegistry();
  engine::LogCapture log;
  auto task = db->StartCoroutine(db->LoadAssetOnEnteringGame(true));
  // Step until the chapter table's load runs.
  for (int i = 0; i < 2000 && !CDatabase::Chapter().IsLoading() && !task.IsDone(); ++i) Step();
  ASSERT_TRUE(CDatabase::Chapter().IsLoading());
  // This lookup comes in the middle of the step load, and no further step runs before it answers.
  // The pointers taken here and for the stage must still be the table's own after the task has
  // resumed and finished.
  auto chapter = CDatabase::Chapter().GetData("_Chapter_A");
  ASSERT_TRUE(chapter);
  auto stage = CDatabase::Chapter().GetChapterStageData("_Stage_A");
  ASSERT_TRUE(stage);
  ASSERT_TRUE(RunUntilDone(task));
  // Had the resumed load put a second set of rows in place, the stage and the chapter looked up
  // here would belong to a copy the table no longer holds.
  EXPECT_EQ(stage->ChapterData(), chapter);
  // One real chapter and 20000 fillers make 20001. Rows appended by both loads would give 40002.
  ASSERT_EQ(CDatabase::Chapter().GetAllData().size(), 20001u);
  EXPECT_EQ(CDatabase::Chapter().GetAllData()[0], chapter);
  EXPECT_EQ(CDatabase::Chapter().GetData("_Chapter_A"), chapter);
  EXPECT_TRUE(CDatabase::FailedTables().empty());
}

TEST_F(RegistryTest, AMissingTableAssetIsLoggedAndTheRegistryGoesOn) {
  WriteAllTables();
  // Here the whole asset is gone, whereas an unreadable part still has its asset. The step load
  // logs this once and does not make the three attempts it makes for a part that does not decode.
  std::filesystem::remove(std::filesystem::path(dir.path()) / "_db_recipe.asset");
  CDatabase* db = MakeRegistry();
  engine::LogCapture log;
  ASSERT_TRUE(RunUntilDone(db->StartCoroutine(db->LoadAssetOnEnteringGame(true))));
  EXPECT_EQ(log.Count(engine::LogType::Error, "Database $CB_Database_Recipe == null"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Exception, "Failed to load database asset: $CB_Database_Recipe"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to GetAsset for _db_recipe! Asset not found in both bundle and resources."), 1u);
  EXPECT_EQ(CDatabase::FailedTables(), std::vector<std::string>{"CB_Database_Recipe"});
  // Leaves only the messages of the two lookups below to be counted, without those of the step
  // load.
  log.Clear();
  // The immediate form tries again on every use and logs again.
  EXPECT_EQ(CDatabase::Recipe().GetData("_Recipe_A"), nullptr);
  EXPECT_EQ(CDatabase::Recipe().GetData("_Recipe_A"), nullptr);
  // Two lookups, two messages: a missing table is looked for again each time, so an asset that
  // turns up later could still be found.
  EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to load database: _db_recipe"), 2u);
}

// Missing or corrupt game settings end in the failure state after three attempts, instead of
// being tried (and logged) again on every call from then on.
TEST_F(RegistryTest, BadGameSettingsAreTriedThreeTimesThenReportedAsFailed) {
  const auto settingsFile = std::filesystem::path(dir.path()) / "_db_gamesetting.asset";
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  for (const Case& c : {Case{"missing", [&] { std::filesystem::remove(settingsFile); }},
                        Case{"a flipped byte in the file",
                             [&] {
                               std::fstream f(settingsFile, std::ios::in | std::ios::out | std::ios::binary);
                               // Changes the third byte from the end and leaves the file's length
                               // alone. Reading moves the position on, so the stream is set back
                               // before the write; a file stream also needs a seek between reading
                               // and writing. XOR with 0x40 flips one bit, so the new byte always
                               // differs from the old one.
                               f.seekg(-3, std::ios::end);
                               char b = 0;
                               f.get(b);
                               f.seekp(-3, std::ios::end);
                               f.put(static_cast<char>(b ^ 0x40));
                             }},
                        Case{"a part that does not decode",
                             [&] { WriteRaw("_db_gamesetting", {{"_db_gamesetting", TablePartCodec::Encode("x", "other")}}); }}}) {
    SCOPED_TRACE(c.what);
    WriteAllTables();
    c.damage();
    CDatabase::UnloadAll();
    CGameSetting::Init();
    // Clears assets cached by an earlier pass, so that the load reads the file as it was just
    // damaged.
    engine::Resources::ClearCache();
    CDatabase* db = MakeRegistry();
    engine::LogCapture log;
    ASSERT_TRUE(RunUntilDone(db->StartCoroutine(db->LoadAssetOnEnteringGame(true))));
    EXPECT_EQ(CDatabase::FailedTables(), std::vector<std::string>{"CGameSetting"});
    EXPECT_EQ(CDatabase::Unit().GetData("_Unit_A")->m_id, "_Unit_A") << "the tables loaded";
    // Taken once the load is over, as the mark that the frame loop below must not pass.
    const size_t errors = log.Count(engine::LogType::Error);
    EXPECT_LT(errors, 40u);
    // Code all over the client asks for the settings every frame.
    for (int frame = 0; frame < 300; ++frame) {
      CGameSetting::Get();
      Step();
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), errors) << "nothing is tried again";
    EXPECT_TRUE(CGameSetting::LoadFailed());
    engine::Object::DestroyImmediate(db->gameObject());
  }
}

// The unit asset database's part carries a checksum: a changed byte is refused like a corrupt table.
TEST_F(RegistryTest, AUnitAssetDatabaseThatFailsItsCheckIsRefusedAndReportedAsFailed) {
  WriteAllTables();
  CB_UnitAssetDatabase::Stored stored;
  stored.UnitAssets.push_back({"_ua_A", std::make_shared<CB_UnitAsset>(), {}});
  std::string part = CB_UnitAssetDatabase::Encode(stored);
  // Flips the lowest bit of the last byte: the part keeps its length and differs from a good one
  // in a single bit.
  part[part.size() - 1] ^= 0x01;
  WriteRaw(CB_UnitAssetDatabase::GLOBAL_ID, {{CB_UnitAssetDatabase::GLOBAL_ID, part}});
  CDatabase* db = MakeRegistry();
  engine::LogCapture log;
  ASSERT_TRUE(RunUntilDone(db->StartCoroutine(db->LoadAssetOnEnteringGame(true))));
  EXPECT_GE(log.Count(engine::LogType::Error, "Unit asset database part _UnitAssetDatabase_Global is corrupt: checksum mismatch"), 1u);
  EXPECT_EQ(CDatabase::FailedTables(), std::vector<std::string>{"CB_UnitAssetDatabase"});
  // Both calls below must return null without adding to this count.
  const size_t errors = log.Count(engine::LogType::Error);
  EXPECT_FALSE(CB_UnitAssetDatabase::Get());
  EXPECT_FALSE(CB_UnitAssetDatabase::Get());
  EXPECT_EQ(log.Count(engine::LogType::Error), errors) << "the failure is logged once, not on every call";
}

// A failure does not stop the look: a database that arrives after a failed fetch (a failed step
// load, or a failed immediate look) is taken at the next call, and the failure is no longer reported.
TEST_F(RegistryTest, AUnitAssetDatabaseThatArrivesAfterAFailedFetchIsTakenAtTheNextCall) {
  CB_UnitAssetDatabase::Stored good;
  good.UnitAssets.push_back({"_ua_Late", std::make_shared<CB_UnitAsset>(), {}});
  for (bool throughStepLoad : {true, false}) {
    SCOPED_TRACE(throughStepLoad ? "after a failed step load" : "after a failed immediate look");
    // Forgets the database that the previous pass ended with. Otherwise the second pass would be
    // answered at once and never fail.
    CB_UnitAssetDatabase::Reset();
    engine::Resources::ClearCache();
    // The first pass may find nothing to delete, and remove then just returns false. The second
    // pass has to delete the database written at the end of the first.
    std::filesystem::remove(std::filesystem::path(dir.path()) / (std::string(CB_UnitAssetDatabase::GLOBAL_ID) + ".asset"));
    engine::LogCapture log;
    if (throughStepLoad) {
      CDatabase* db = MakeRegistry();
      ASSERT_TRUE(RunUntilDone(db->StartCoroutine(CB_UnitAssetDatabase::Load(true))));
      EXPECT_TRUE(CB_UnitAssetDatabase::LoadFailed());
      engine::Object::DestroyImmediate(db->gameObject());
    }
    EXPECT_FALSE(CB_UnitAssetDatabase::Get());
    // In one pass the errors counted here include those of the step load, in the other they come
    // from the immediate look alone. Either way there must be at least one, and the next look must
    // add none.
    const size_t errors = log.Count(engine::LogType::Error);
    EXPECT_GE(errors, 1u) << "the first failure is reported";
    EXPECT_FALSE(CB_UnitAssetDatabase::Get());
    EXPECT_EQ(log.Count(engine::LogType::Error), errors) << "later looks are quiet";

    // The resource cache is deliberately left alone here: the next call has to find the new asset
    // although the looks before it found none.
    WriteRaw(CB_UnitAssetDatabase::GLOBAL_ID, {{CB_UnitAssetDatabase::GLOBAL_ID, CB_UnitAssetDatabase::Encode(good)}});
    auto arrived = CB_UnitAssetDatabase::Get();
    ASSERT_TRUE(arrived) << "the next call takes the database that came";
    EXPECT_TRUE(arrived->ContainId("_ua_Late"));
    EXPECT_FALSE(CB_UnitAssetDatabase::LoadFailed());
    // The same pointer again, so the database is not read anew on each call.
    EXPECT_EQ(CB_UnitAssetDatabase::Get(), arrived) << "held from then on";
  }
}

TEST_F(RegistryTest, UnknownIdsWarnOnceUntilTheCacheIsCleanedAndEmptyIdsAreNotCached) {
  WriteTable<CB_ItemList, CItemData>("_db_item", {{Named<CItemData>("_Item_A")}}, &CB_ItemList::ItemList);
  // No registry is made in this test: the first lookup loads the table by the immediate form.
  auto& items = CDatabase::Item();
  engine::LogCapture log;
  const char* warning = "Failed to read id _Item_X from CB_Database_Item as CItemData";
  EXPECT_EQ(items.GetData("_Item_X"), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Warning, warning), 1u);
  EXPECT_EQ(items.GetData("_Item_X"), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Warning, warning), 1u) << "answered from the cache";
  // A miss is kept as an entry with a null row. That entry is what keeps the second lookup from
  // warning again.
  EXPECT_TRUE(items.Cache.count("_Item_X") && items.Cache.at("_Item_X") == nullptr);
  items.CleanCache();
  EXPECT_EQ(items.GetData("_Item_X"), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Warning, warning), 2u);
  // The empty id must leave no trace: no cache entry and no warning, so the warning count stays at
  // 2.
  size_t before = items.Cache.size();
  EXPECT_EQ(items.GetData(""), nullptr);
  EXPECT_EQ(items.Cache.size(), before);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);
}

TEST_F(RegistryTest, ImmediateLoadCachesTheLastOfDuplicateIdsWhileTheIndexerAnswersTheFirst) {
  auto first = Named<CItemData>("_Item_A");
  // The type is the only thing that tells the two rows with the same id apart.
  first->m_type = "first";
  auto second = Named<CItemData>("_Item_A");
  second->m_type = "second";
  // Two parts: rows come part after part.
  WriteTable<CB_ItemList, CItemData>("_db_item", {{first}, {second, Named<CItemData>("_Item_B")}}, &CB_ItemList::ItemList);
  auto& items = CDatabase::Item();
  ASSERT_EQ(items.GetAllData().size(), 3u);
  // GetData answers from the cache, where the later row has replaced the earlier one. The table's
  // own Item gives the first match in row order, so the same id gives different rows by the two
  // ways.
  EXPECT_EQ(items.GetData("_Item_A")->m_type, "second");
  EXPECT_EQ(items.Database->Item("_Item_A")->m_type, "first");
  // The first part supplies row 0 and the second part rows 1 and 2. The duplicate keeps its place
  // in the list, although the cache holds one row per id.
  EXPECT_EQ(items.GetAllData()[2]->m_id, "_Item_B");
}

TEST_F(RegistryTest, ChapterStageLookupsAreCachedIncludingMisses) {
  auto c1 = Named<CB_ChapterData>("_C1");
  auto c2 = Named<CB_ChapterData>("_C2");
  // "_S1" stands in both chapters with different levels, so a lookup by stage alone is ambiguous
  // and one by chapter and stage is not. "_S2" and "_L3" occur once, in the second chapter.
  for (auto [chapter, stageId, level] : {std::tuple{c1, "_S1", "_L1"}, std::tuple{c2, "_S1", "_L2"}, std::tuple{c2, "_S2", "_L3"}}) {
    auto s = Named<CB_ChapterStageData>(stageId);
    s->m_levelId = level;
    chapter->m_stage.push_back(s);
  }
  WriteTable<CB_ChapterList, CB_ChapterData>("_db_chapter", {{c1, c2}}, &CB_ChapterList::list);
  auto& chapters = CDatabase::Chapter();
  auto s1 = chapters.GetChapterStageData("_S1");
  ASSERT_TRUE(s1);
  EXPECT_EQ(s1->ChapterData()->m_id, "_C1") << "the first chapter in table order";
  EXPECT_EQ(chapters.GetChapterStageData("_C2", "_S1")->ChapterData()->m_id, "_C2");
  EXPECT_EQ(chapters.GetChapterStageDataByLevelId("_L3")->m_id, "_S2");
  EXPECT_EQ(chapters.GetChapterStageData("", "_S2"), nullptr) << "no chapter has the empty id";
  // The key is the chapter id followed directly by the stage id: an empty chapter id and "_S2"
  // give "_S2". The entry is there although the lookup found nothing.
  EXPECT_TRUE(chapters._ChapterStageDataCacheByChapterIdStageId.count("_S2"));
  EXPECT_EQ(chapters.GetChapterStageData("", ""), nullptr);
  EXPECT_EQ(chapters.GetChapterStageData(""), nullptr);
  EXPECT_EQ(chapters.GetChapterStageData("_Missing"), nullptr);
  EXPECT_TRUE(chapters._ChapterStageDataCache.count("_Missing")) << "a miss is cached";
  // All three lookup caches must go together, or a lookup by one key could go on answering with
  // what another has forgotten.
  chapters.CleanCache();
  EXPECT_TRUE(chapters._ChapterStageDataCache.empty() && chapters._ChapterStageDataCacheByLevelId.empty() &&
              chapters._ChapterStageDataCacheByChapterIdStageId.empty());
}

TEST_F(RegistryTest, RecipeLookupsKeepHitsOnlyAndBranchLookupsScan) {
  auto r = Named<CRecipeData>("_Recipe_A");
  r->m_blueprintId = "_Item_BP";
  r->m_product = "_Action_Sword";
  WriteTable<CRecipeList, CRecipeData>("_db_recipe", {{r}}, &CRecipeList::recipeList);
  auto& recipes = CDatabase::Recipe();
  // Compared with the table's row and not with r, because the table decodes its own objects from
  // the stored part.
  EXPECT_EQ(recipes.GetByItemId("_Item_BP"), r ? recipes.GetAllData()[0] : nullptr);
  EXPECT_EQ(recipes.itemToRecipeMap.size(), 1u);
  EXPECT_EQ(recipes.GetByActionId("_Action_Sword")->m_id, "_Recipe_A");
  EXPECT_EQ(recipes.GetByItemId("_Item_None"), nullptr);
  EXPECT_EQ(recipes.itemToRecipeMap.count("_Item_None"), 0u) << "a miss is not kept";
  recipes.CleanCache();
  EXPECT_TRUE(recipes.itemToRecipeMap.empty() && recipes.actionToRecipeMap.empty());

  auto b1 = std::make_shared<CBranchData>();
  b1->Id = "_B1";
  b1->Region = "Coast";
  auto b2 = std::make_shared<CBranchData>();
  b2->Id = "_B1";
  b2->Region = "Hills";
  // "_W1" goes to both branches and "_W2" to the second only. Each scheme carries its branch's
  // region as type, which shows below which branch an answer came from.
  for (auto [branch, scheme] : {std::pair{b1, "_W1"}, std::pair{b2, "_W1"}, std::pair{b2, "_W2"}}) {
    auto w = std::make_shared<CBranchData::CBranchWorkScheme>();
    w->Id = scheme;
    w->Type = branch->Region;
    branch->WorkScheme.push_back(w);
  }
  WriteTable<CBranchList, CBranchData>("_db_branch", {{b1, b2}}, &CBranchList::BranchList);
  auto& branches = CDatabase::Branch();
  // Branches are scanned in table order, so the scheme of the first branch wins.
  EXPECT_EQ(branches.GetWorkSchemeData("_W1")->Type, "Coast");
  EXPECT_EQ(branches.GetWorkSchemeData("_W2")->Type, "Hills");
  EXPECT_EQ(branches.GetWorkSchemeData("_W3"), nullptr);
  EXPECT_EQ(branches.GetByRegion("Hills"), branches.GetAllData()[1]);
  EXPECT_EQ(branches.GetByRegion(""), nullptr);
  EXPECT_EQ(branches.Database->Item("_B1")->Region, "Coast") << "the first of two branches sharing an id";
}

TEST_F(RegistryTest, BuffLoadWritesEveryIdAndIndexMapsAreRebuiltAfterCleanCache) {
  auto b = Named<CB_Database_BuffData>("_Buff_B");
  b->m_buffData = Yaml("{Type: Stat}");
  auto plain = Named<CB_Database_BuffData>("_Buff_C");  // no parameter object
  WriteTable<CB_Database_BuffList, CB_Database_BuffData>("_db_buff", {{b, plain}}, &CB_Database_BuffList::m_buffs);
  // Asking for all rows starts the immediate load, which writes "Id" into the parameter objects at
  // once. The check below sees it although no buff has been looked up by id.
  const auto& rows = CDatabase::Buff().GetAllData();
  EXPECT_EQ(rows[0]->m_buffData->GetString("Id", ""), "_Buff_B");
  // A row without a parameter object stays without one: none is created just to hold the id.
  EXPECT_EQ(CDatabase::Buff().GetData("_Buff_C")->m_buffData, nullptr);

  auto a = std::make_shared<CB_ActionData>();
  a->m_desc->m_id = "_A";
  a->m_bakedData->iid = 5;
  // The index id is left unset, which is 0.
  auto zero = std::make_shared<CB_ActionData>();
  zero->m_desc->m_id = "_B";
  WriteTable<CB_ActionList, CB_ActionData>("_db_action", {{a, zero}}, &CB_ActionList::actionList);
  auto& actions = CDatabase::Action();
  // The index lookup does not load the table itself. Until something else has, it answers 0, the
  // same value as for an action that has no index id.
  EXPECT_EQ(actions.GetActionIndexIdFromActionId("_A"), 0) << "nothing loaded yet";
  actions.GetData("_A");
  EXPECT_EQ(actions.GetActionIndexIdFromActionId("_A"), 5);
  EXPECT_EQ(actions.GetActionIndexIdFromActionId("_B"), 0) << "index id 0 is not mapped";
  // Clears the index maps along with the cache. The next GetAllData builds them again, so the
  // index lookups work only after such a call.
  actions.CleanCache();
  EXPECT_FALSE(actions.GetActionIdFromActionIndexId(5).has_value());
  actions.GetAllData();
  EXPECT_EQ(actions.GetActionIdFromActionIndexId(5), "_A");
}

TEST(DatabaseRow, EqualityHashAndText) {
  CDatabaseRow a{EDatabaseType::BUFF, "_Buff_A"}, b{EDatabaseType::BUFF, "_Buff_A"}, c{EDatabaseType::ACTION, "_Buff_A"};
  EXPECT_EQ(a, b);
  // Equal rows must have equal hashes, or a hashed container would not find a row by an equal key.
  EXPECT_EQ(std::hash<CDatabaseRow>()(a), std::hash<CDatabaseRow>()(b));
  // The id is the same, so this checks that the type takes part in the comparison.
  EXPECT_FALSE(a == c);
  EXPECT_EQ(a.ToString(), "BUFF: _Buff_A");
  EXPECT_EQ(CDatabaseRow{}.ToString(), "NONE: ");
}

}  // namespace
