// The sample game as the table compiler builds it, read back through the registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "data/TableTestSupport.h"
#include "services/CPlayerSetting.h"

namespace {

namespace fs = std::filesystem;

class SampleContentTest : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  }
  void LoadAll() {
    CDatabase* db = MakeRegistry();
    ASSERT_TRUE(RunUntilDone(db->StartCoroutine(db->LoadAssetOnEnteringGame(true))));
    ASSERT_TRUE(CDatabase::FailedTables().empty());
  }
};

// Every part re-encodes to exactly the bytes the compiler wrote: no member and no parameter
// value is lost between the source, the stored form and the records.
template <class K>
void ExpectPartsRoundTrip(const std::string& assetId) {
  auto data = engine::Resources::LoadData(assetId);
  ASSERT_TRUE(data) << assetId;
  ASSERT_FALSE(data->parts.empty()) << assetId;
  for (const auto& part : data->parts) {
    std::string message, error;
    ASSERT_TRUE(TablePartCodec::Decode(part->bytes, part->name, message, error)) << assetId << ": " << error;
    K msg;
    ASSERT_TRUE(protorecord::DecodeMessage(message, msg)) << assetId;
    EXPECT_EQ(protorecord::EncodeMessage(msg), message) << assetId << " part " << part->name;
  }
}

TEST_F(SampleContentTest, EveryTableRoundTripsThroughItsRecords) {
  ExpectPartsRoundTrip<CB_UnitList>("_db_unit");
  ExpectPartsRoundTrip<CB_ActionList>("_db_action");
  ExpectPartsRoundTrip<CB_Database_ActionAnimationList>("_db_actionanimation");
  ExpectPartsRoundTrip<CB_Database_BuffList>("_db_buff");
  ExpectPartsRoundTrip<CB_ItemList>("_db_item");
  ExpectPartsRoundTrip<CB_LevelList>("_db_level");
  ExpectPartsRoundTrip<CRecipeList>("_db_recipe");
  ExpectPartsRoundTrip<CB_ChapterList>("_db_chapter");
  ExpectPartsRoundTrip<CBranchList>("_db_branch");
  ExpectPartsRoundTrip<CB_StoryList>("_db_story");
  ExpectPartsRoundTrip<CLocalizationPackageList>("_db_localization");
}

TEST_F(SampleContentTest, TheRegistryLoadsTheWholeSampleGame) {
  LoadAll();
  int players = 0;
  for (const auto& u : CDatabase::Unit().GetAllData()) {
    EXPECT_NE(u->m_bakedData.iid, 0) << u->m_id;
    EXPECT_FALSE(u->m_hpMax.Values.empty()) << u->m_id;
    if (u->ContainClass("Player")) ++players;
  }
  EXPECT_GE(players, 12);
  EXPECT_EQ(CDatabase::Action().GetAllData().size(), 40u);
  EXPECT_EQ(CDatabase::Buff().GetAllData().size(), 40u);
  ASSERT_EQ(CDatabase::Chapter().GetAllData().size(), 3u);
  for (const auto& c : CDatabase::Chapter().GetAllData()) EXPECT_EQ(c->m_stage.size(), 5u) << c->m_id;

  // Binary-searched tables are stored in order: every row is found by its id.
  for (const auto& a : CDatabase::Action().GetAllData()) EXPECT_EQ(CDatabase::Action().Database->Item(a->RowId()), a);
  for (const auto& b : CDatabase::Buff().GetAllData()) EXPECT_EQ(CDatabase::Buff().Database->Item(b->m_id), b);
  for (const auto& l : CDatabase::Level().GetAllData()) EXPECT_EQ(CDatabase::Level().Database->Item(l->m_id), l);

  auto slash = CDatabase::Action().GetData("_Action_Slash");
  ASSERT_TRUE(slash);
  EXPECT_EQ(slash->m_SP, 3);
  EXPECT_EQ(slash->m_actionType, EB_ActionType::Hit);
  EXPECT_EQ(slash->m_desc->m_unitClass, std::vector<std::string>{"Sword"});
  EXPECT_FLOAT_EQ(slash->m_param()->GetObject("Area")->GetFloat("Radius", 0), 1.5f);
  EXPECT_TRUE(CDatabase::Action().GetData("_Action_Channel_Heal")->m_bakedData->m_channel());
  EXPECT_EQ(CDatabase::Action().GetActionIdFromActionIndexId(CDatabase::Action().GetActionIndexIdFromActionId("_Action_Slash")),
            "_Action_Slash");

  auto aria = CDatabase::Unit().GetData("_Unit_Aria");
  ASSERT_TRUE(aria);
  EXPECT_EQ(aria->m_rarity, 5);
  EXPECT_EQ(aria->m_hpMax.GetValue(1), 900);
  EXPECT_EQ(aria->m_hpMax.GetValue(99), 7136);
  EXPECT_EQ(aria->m_hpMax.GetValue(100), 7200) << "the last listed level reads the last value";
  ASSERT_TRUE(aria->UnitAsset());
  EXPECT_EQ(aria->UnitAsset()->CircleThumbId, "circle_Unit_Aria");
  EXPECT_EQ(aria->m_param()->GetObject("Info")->GetString("Race", ""), "Human");

  auto herb = CDatabase::Item().GetData("_Item_Herb");
  ASSERT_TRUE(herb);
  EXPECT_EQ(herb->droppedChapterStage.size(), 15u) << "worked out by the compiler from the stage rewards";
  EXPECT_EQ(CDatabase::Item().GetData("_Item_Gold")->m_iconId(), "_Item_Gold");

  auto stage = CDatabase::Chapter().GetChapterStageData("_Stage_C2S3");
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->ChapterData()->m_id, "_Chapter_02");
  EXPECT_EQ(CDatabase::Chapter().GetChapterStageDataByLevelId("_Level_C2S3"), stage);
  EXPECT_EQ(CDatabase::Level().GetData(stage->m_levelId)->m_sceneName, "field_forest");
  EXPECT_EQ(CDatabase::Recipe().GetByItemId("_Item_Blueprint_Aria")->m_id, "_Recipe_Blueprint_Aria");
  EXPECT_EQ(CDatabase::Branch().GetWorkSchemeData("_Work_Mountain_2")->Stamina, 10);
  EXPECT_EQ(CDatabase::Story().GetData("_Story_C1")->m_chars.size(), 2u);

  // Texts come through the localisation table the registry handed over.
  CPlayerSetting::Language("en");
  EXPECT_EQ(slash->m_name(), "Slash");
  EXPECT_EQ(CDatabase::Item().GetData("_Item_Herb")->m_name(), "Herb");
  CPlayerSetting::Language("zh-cn");
  EXPECT_EQ(CDatabase::Branch().GetByRegion("Coast")->Name(), "Coast Base（中）");

  auto settings = CGameSetting::Get();
  EXPECT_TRUE(settings->IsLoaded());
  EXPECT_EQ(settings->GameDBVersion(), "");
  for (const char* key : {"GameDBVersion", "PreCacheBundlesList", "UnitItemBonus", "EventItemUnitBonus", "FavorabilityItem", "Event"})
    EXPECT_TRUE(settings->GameConstant->ContainsKey(key)) << key;
  EXPECT_EQ(settings->GameConstant->GetObject("Event")->GetInt("DailyFreeEventKey", 0), 8);
  EXPECT_TRUE(settings->ItemBonus.unitLevelBonus.empty());
}

// The compiler refuses bad source with a clear message.
TEST(TableCompiler, RejectsUnknownFieldsAndBrokenReferences) {
  struct Case {
    const char* file;
    const char* replacement;
    const char* message;
  } cases[] = {
      {"items.yaml", "- ID: _Item_X\n  Colour: red\n", "unknown field \"Colour\""},
      {"recipes.yaml", "- ID: _R\n  Material: [{Item: _Item_Nowhere, Quantity: 1}]\n", "unknown item _Item_Nowhere"},
      {"buffs.yaml", "- ID: _B\n- ID: _B\n", "duplicate id _B"},
  };
  for (const auto& c : cases) {
    engine::TempDir work;
    fs::copy(fs::path(CLIENT_CONTENT_DIR) / "sample", fs::path(work.path()) / "src");
    std::ofstream(fs::path(work.path()) / "src" / c.file, std::ios::trunc) << c.replacement;
    std::string log = work.path() + "/log.txt";
    std::string cmd = std::string(CLIENT_TABLEC) + " --source " + work.path() + "/src --out " + work.path() + "/out 2> " + log;
    EXPECT_NE(std::system(cmd.c_str()), 0) << c.file;
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

}  // namespace
