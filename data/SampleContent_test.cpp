// The sample game as the table compiler builds it, read back through the registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string_view>

#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CB_ChapterData.h"
#include "data/CB_LevelData.h"
#include "data/CB_UnitData.h"
#include "data/TableTestSupport.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/widgets/CLocalization_UIText.h"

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

// The keys of a text tree as paths ("Lobby.Start"), directories left out.
template <class Records>
void TextKeys(const Records& records, const std::string& prefix, std::set<std::string>& out) {
  for (const auto& r : records) {
    const std::string path = prefix.empty() ? r.Key.str() : prefix + "." + r.Key;
    if (r.RecordType == ELocalizationRecordType::DIRECTORY) TextKeys(r.Subvalues, path, out);
    else out.insert(path);
  }
}

// A key one language lacks shows as a blank text there: the default language falls back to no
// other, so every language of the sample holds every key.
TEST_F(SampleContentTest, EveryLanguageHoldsEveryText) {
  auto data = engine::Resources::LoadData("_db_localization");
  ASSERT_TRUE(data);
  std::map<std::string, std::set<std::string>> keys;
  for (const auto& part : data->parts) {
    std::string message, error;
    ASSERT_TRUE(TablePartCodec::Decode(part->bytes, part->name, message, error)) << error;
    CLocalizationPackageList list;
    ASSERT_TRUE(protorecord::DecodeMessage(message, list));
    for (const auto& package : list.packageList) TextKeys(package.Records, "", keys[package.Language]);
  }
  ASSERT_TRUE(keys.contains("en"));
  ASSERT_TRUE(keys.contains("zh-cn"));
  std::set<std::string> all;
  for (const auto& [language, held] : keys) all.insert(held.begin(), held.end());
  for (const auto& [language, held] : keys) {
    std::vector<std::string> missing;
    std::set_difference(all.begin(), all.end(), held.begin(), held.end(), std::back_inserter(missing));
    std::string list;
    for (const auto& k : missing) list += " " + k;
    EXPECT_TRUE(missing.empty()) << language << " lacks" << list;
  }
}

// Every error code the local server can send has its text in each language, so the box the client
// opens says why the server refused; the codes are read from the server's own sources.
TEST_F(SampleContentTest, EveryErrorCodeTheServerSendsHasItsText) {
  std::set<std::string> codes;
  const std::regex code("\"(ERROR_[A-Z0-9_]+)\"");
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(CLIENT_SOURCE_DIR) / "server")) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.ends_with("_test.cpp") || !(name.ends_with(".cpp") || name.ends_with(".h"))) continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator it(text.begin(), text.end(), code), end; it != end; ++it) codes.insert((*it)[1].str());
  }
  ASSERT_TRUE(codes.contains("ERROR_STAGE_LOCKED")) << "the server's sources were read";
  LoadAll();
  CLocalizationManager::RefreshCache(CDatabase::Lzdb());
  for (const char* language : {"en", "zh-cn"})
    for (const std::string& c : codes)
      EXPECT_FALSE(CLocalizationManager::GetStringWithLanguage({"_ErrorCode", c}, language).empty()) << language << " " << c;
}

// Every label of the shipped templates and scenes that names a text id finds that text in each
// language: a mistyped or forgotten id leaves the label blank on screen. The templates are read
// from their sources with the engine's own template and scene readers.
TEST_F(SampleContentTest, EveryLabelOfTheShippedScreensFindsItsText) {
  std::map<std::vector<std::string>, std::string> ids;  // id -> the first file naming it
  const auto collect = [&](const engine::ObjectTemplate& tpl, const std::string& file) {
    for (const auto& node : tpl.nodes())
      for (const auto& c : node.components)
        // A label without an id has its id set by its page's code.
        if (const auto* label = dynamic_cast<const CLocalization_UIText*>(c.prototype.get()); label && !label->stringId.empty())
          ids.emplace(label->stringId, file + " (" + node.name + ")");
  };
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(CLIENT_SOURCE_DIR) / "content")) {
    const std::string name = entry.path().filename().string();
    const bool scene = name.ends_with(".scene.yaml");
    if (!entry.is_regular_file() || !(scene || name.ends_with(".template.yaml"))) continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string file = fs::relative(entry.path(), CLIENT_SOURCE_DIR).string();
    std::string error;
    if (scene) {
      auto asset = engine::SceneAsset::Parse(name, text, file, error);
      ASSERT_TRUE(asset) << file << ": " << error;
      for (const auto& root : asset->roots()) collect(*root, file);
    } else {
      auto tpl = engine::ObjectTemplate::Parse(name, text, file, error);
      ASSERT_TRUE(tpl) << file << ": " << error;
      collect(*tpl, file);
    }
    ++files;
  }
  ASSERT_TRUE(ids.contains({"Lobby", "Menu", "Team"})) << "the lobby's menu was read among " << files << " files";
  LoadAll();
  CLocalizationManager::RefreshCache(CDatabase::Lzdb());
  for (const auto& [id, file] : ids) {
    std::string dotted;
    for (const auto& part : id) dotted += (dotted.empty() ? "" : ".") + part;
    for (const char* language : {"en", "zh-cn"})
      EXPECT_FALSE(CLocalizationManager::GetStringWithLanguage(id, language).empty()) << language << " " << dotted << " in " << file;
  }
}

// Every island of an event's map that opens a chapter (the island's id names it) gives that
// chapter a number of its own in each language, so the chapter's stages read "R-1" in the stage
// list over the map, not the chapter's name cut short before the stage's number.
TEST_F(SampleContentTest, EveryChapterAnIslandOpensHasANumberOfItsOwn) {
  LoadAll();
  CLocalizationManager::RefreshCache(CDatabase::Lzdb());
  std::set<std::string> opened;
  for (const auto& c : CDatabase::Chapter().GetAllData())
    for (const auto& stage : c->m_stage)
      if (stage && stage->m_type == CB_ChapterStageData::TYPE_CHAPTER && stage->m_param &&
          stage->m_param->ContainsKey("IslandData") && CDatabase::Chapter().GetData(stage->m_id))
        opened.insert(stage->m_id);
  ASSERT_TRUE(opened.contains("_Chapter_Event_Winter_Plaza") && opened.contains("_Chapter_evRelic01_Ruins"))
      << "the festival's plaza and the relic ruins are islands that open chapters";
  for (const std::string& id : opened)
    for (const char* language : {"en", "zh-cn"})
      EXPECT_FALSE(CLocalizationManager::GetStringWithLanguage({"Stage", id, "Number"}, language).empty()) << language << " " << id;
}

// The title bar over the chapter map and the chapter banners show a chapter's number beside its
// name: a name that is only the number said in words ("Chapter 1" beside "1", "第一章") reads the
// number twice and names nothing.
TEST_F(SampleContentTest, EveryNumberedChapterHasANameBesidesItsNumber) {
  LoadAll();
  CLocalizationManager::RefreshCache(CDatabase::Lzdb());
  for (const char* language : {"en", "zh-cn"}) {
    // The words the number is said in: "Chapter {0}", "第{0}章".
    const std::string format = CLocalizationManager::GetStringWithLanguage({"Lobby", "StageSelect", "ChapterNumber"}, language);
    const size_t at = format.find("{0}");
    ASSERT_NE(at, std::string::npos) << language;
    const std::string before = format.substr(0, at), after = format.substr(at + 3);
    size_t named = 0;
    for (const auto& c : CDatabase::Chapter().GetAllData()) {
      if (CLocalizationManager::GetStringWithLanguage({"Stage", c->m_id, "Number"}, language).empty()) continue;
      const std::string name = CLocalizationManager::GetStringWithLanguage({"Stage", c->m_id, "Name"}, language);
      const bool onlyTheNumber = name.size() > before.size() + after.size() && name.starts_with(before) && name.ends_with(after);
      EXPECT_FALSE(onlyTheNumber) << language << " " << c->m_id << ": \"" << name << "\"";
      ++named;
    }
    EXPECT_GT(named, 0u) << language << ": the sample numbers its chapters";
  }
}

// The battle's banner shows the name of the action a unit performs: a name that is a shared
// stand-in with a running number ("Enemy Attack 5", "Enemy Attack 6") names no action.
TEST_F(SampleContentTest, EveryActionsNameIsItsOwnNotANumberedStandIn) {
  LoadAll();
  CLocalizationManager::RefreshCache(CDatabase::Lzdb());
  for (const char* language : {"en", "zh-cn"}) {
    // The actions whose names end in a number, by what the name says before the number.
    std::map<std::string, std::vector<std::string>> numbered;
    std::map<std::string, std::string> owner;  // each name, by the first action that bears it
    for (const auto& action : CDatabase::Action().GetAllData()) {
      const std::string name = CLocalizationManager::GetStringWithLanguage({"Card", action->RowId(), "Name"}, language);
      if (name.empty()) continue;
      if (auto [at, fresh] = owner.emplace(name, action->RowId()); !fresh)
        ADD_FAILURE() << language << ": " << action->RowId() << " and " << at->second << " are both \"" << name << "\"";
      const size_t digits = name.find_last_not_of("0123456789");
      if (digits != std::string::npos && digits + 1 < name.size())
        numbered[name.substr(0, name.find_last_not_of(' ', digits) + 1)].push_back(action->RowId());
    }
    for (const auto& [stem, ids] : numbered)
      EXPECT_LT(ids.size(), 2u) << language << ": \"" << stem << " N\" names " << ids.size() << " actions, " << ids.front()
                                << " the first";
  }
}

TEST_F(SampleContentTest, TheRegistryLoadsTheWholeSampleGame) {
  LoadAll();
  int players = 0;
  for (const auto& u : CDatabase::Unit().GetAllData()) {
    EXPECT_NE(u->m_bakedData.iid, 0) << u->m_id;
    EXPECT_TRUE(u->m_hpMax && !u->m_hpMax->Values.empty()) << u->m_id;
    if (u->ContainClass("Player")) ++players;
  }
  EXPECT_GE(players, 12);
  EXPECT_EQ(CDatabase::Action().GetAllData().size(), 46u);
  EXPECT_EQ(CDatabase::Buff().GetAllData().size(), 72u);
  ASSERT_EQ(CDatabase::Chapter().GetAllData().size(), 26u);
  std::set<std::string> chapterTypes, stageTypes;
  std::set<EStageLevelName> difficulties;
  for (const auto& c : CDatabase::Chapter().GetAllData()) {
    chapterTypes.insert(c->m_type.str());
    // The stage select's door to the tower finds its chapter, closed until the campaign opens it;
    // the event pass is open, each of its passes locked by the chapter the pass's stage names.
    if (c->m_id == "_Chapter_Tower") {
      EXPECT_TRUE(c->m_stage.empty()) << c->m_id;
      EXPECT_FALSE(c->Available()) << c->m_id;
      continue;
    }
    if (c->m_id == "_Chapter_EventPass") {
      EXPECT_TRUE(c->Available());
      const std::vector<std::string> passes{"_Chapter_EventPass_Winter", "_Chapter_EventPass_Relic"};
      ASSERT_EQ(c->m_stage.size(), passes.size());
      for (size_t i = 0; i < passes.size(); ++i) {
        EXPECT_EQ(std::string(c->m_stage[i]->m_levelId), passes[i]);
        EXPECT_FALSE(c->m_stage[i]->Available()) << passes[i];
        auto own = CDatabase::Chapter().GetData(passes[i]);
        ASSERT_TRUE(own) << passes[i];
        EXPECT_FALSE(own->m_stage.empty()) << "the pass opens stages of its own";
      }
      continue;
    }
    // The campaign's chapters have five stages, the first of them two hard ones besides; the
    // dungeon run is one stage of its own, the prologue two lesson battles.
    if (c->m_type == CB_ChapterData::TYPE_REGULAR)
      EXPECT_EQ(c->m_stage.size(), c->m_id == "_Chapter_Dungeon" ? 1u
                                   : c->m_id == "_Chapter_0"     ? 2u
                                   : c->m_id == "_Chapter_1"     ? 7u
                                                                 : 5u)
          << c->m_id;
    for (const auto& st : c->m_stage) {
      stageTypes.insert(st->m_type.str());
      difficulties.insert(st->m_stageLevelName);
    }
  }
  EXPECT_EQ(chapterTypes, (std::set<std::string>{"Regular", "Event", "SideQuest", "Map", "Tower"}));
  EXPECT_EQ(stageTypes, (std::set<std::string>{"Regular", "Story", "Cinematic", "Chapter"}));
  EXPECT_EQ(difficulties, (std::set<EStageLevelName>{EStageLevelName::NORMAL, EStageLevelName::HARD, EStageLevelName::LUNATIC,
                                                     EStageLevelName::SIDE_QUEST, EStageLevelName::ALL}));
  // Bonus characters carry buff descriptions.
  auto bonus = CDatabase::Chapter().GetChapterStageData("_Stage_EV1")->m_param->GetArray("BonusChars");
  ASSERT_EQ(bonus->Count(), 2);
  auto bonusBuffs = bonus->Elements()[0]->Object()->GetArray("Buff");
  EXPECT_EQ(CActionReader::ReadBuffDescData(*bonusBuffs->Elements()[0]->Object()).target, CBuffDescData::Target::ALLY);

  // Binary-searched tables are stored in order: every row is found by its id.
  for (const auto& a : CDatabase::Action().GetAllData()) EXPECT_EQ(CDatabase::Action().Database->Item(a->RowId()), a);
  for (const auto& b : CDatabase::Buff().GetAllData()) EXPECT_EQ(CDatabase::Buff().Database->Item(b->m_id), b);
  for (const auto& l : CDatabase::Level().GetAllData()) EXPECT_EQ(CDatabase::Level().Database->Item(l->m_id), l);

  auto slash = CDatabase::Action().GetData("_Action_Slash");
  ASSERT_TRUE(slash);
  EXPECT_EQ(slash->m_SP, 3);
  EXPECT_EQ(slash->m_actionType, EB_ActionType::Hit);
  EXPECT_EQ(slash->m_desc->m_unitClass, std::vector<CompactString>{"Sword"});
  // The parameters read through the game's own description readers.
  auto slashArea = CActionReader::ReadCircleInfo(*slash->m_param()->GetObject("Area"));
  EXPECT_EQ(slashArea->areaType, EAreaType::CIRCLE);
  EXPECT_FLOAT_EQ(slashArea->GetRadius().unit, 1.5f);
  std::set<EAreaType> kinds;
  for (const auto& a : CDatabase::Action().GetAllData()) {
    if (!a->m_param()->ContainsKey("Area")) continue;  // acts without a target (move, wait...)
    auto area = CActionReader::ReadAreaInfo(*a->m_param()->GetObject("Area"));
    EXPECT_NE(area->areaType, EAreaType::NONE) << a->RowId();
    kinds.insert(area->areaType);
    auto effects = a->m_param()->GetArray("Effect");
    for (const auto& e : effects->Elements()) {
      auto effect = CActionReader::ReadActionEffectInfo(*e->Object(), EWeaponQuality::NORMAL);
      EXPECT_GT(effect->GetMultiple("Str") + effect->GetMultiple("Int"), 0.0f) << a->RowId();
    }
  }
  EXPECT_EQ(kinds, (std::set<EAreaType>{EAreaType::CIRCLE, EAreaType::LINE, EAreaType::SINGLE, EAreaType::SINGLE_LINE}));
  auto buffs = CDatabase::Action().GetData("_Action_SlashPlus")->m_param()->GetArray("Buff");
  ASSERT_EQ(buffs->Count(), 3);
  auto named = CActionReader::ReadBuffDescData(*buffs->Elements()[1]->Object());
  EXPECT_EQ(named.target, CBuffDescData::Target::UNIT_NAME);
  EXPECT_EQ(named.targetCondition, "_Unit_Aria");
  EXPECT_EQ(named.time, CBuffDescData::BuffTiming::GAME_START);
  EXPECT_EQ(named.Category, CBuffDescData::CategoryType::UNIT_PROPERTY);
  EXPECT_EQ(named.AttachActionNode, CBuffDescData::AttachActionNodeMode::NONE);
  auto caster = CActionReader::ReadBuffDescData(*buffs->Elements()[0]->Object());
  EXPECT_EQ(caster.caster, CBuffDescData::Caster::CASTER);
  EXPECT_EQ(caster.targetOrder, CBuffDescData::TargetOrder::DESCEND);
  EXPECT_EQ(caster.AttachActionNode, CBuffDescData::AttachActionNodeMode::REMOVE);
  // A unit's passive buffs are buff descriptions too, its voice lines among them.
  auto ariaBuffs = CDatabase::Unit().GetData("_Unit_Aria")->m_param()->GetArray("Buff");
  ASSERT_EQ(ariaBuffs->Count(), 6);
  const CBuffDescData passive = CActionReader::ReadBuffDescData(*ariaBuffs->Elements()[0]->Object());
  EXPECT_EQ(passive.buffId, "_Buff_Passive01");
  EXPECT_EQ(passive.Category, CBuffDescData::CategoryType::UNIT_PROPERTY);
  EXPECT_TRUE(CDatabase::Action().GetData("_Action_Channel_Heal")->m_bakedData->m_channel());
  EXPECT_EQ(CDatabase::Action().GetActionIdFromActionIndexId(CDatabase::Action().GetActionIndexIdFromActionId("_Action_Slash")),
            "_Action_Slash");

  auto aria = CDatabase::Unit().GetData("_Unit_Aria");
  ASSERT_TRUE(aria);
  EXPECT_EQ(aria->m_rarity, 5);
  EXPECT_EQ(aria->m_hpMax->GetValue(1), 900);
  EXPECT_EQ(aria->m_hpMax->GetValue(99), 7136);
  EXPECT_EQ(aria->m_hpMax->GetValue(100), 7200) << "the last listed level reads the last value";
  EXPECT_FLOAT_EQ(aria->m_spawnRadius().unit, 0.8f);
  EXPECT_FLOAT_EQ(aria->m_spawnBlockRadius().unit, 0.5f) << "the unit's size when not given";
  ASSERT_TRUE(aria->UnitAsset());
  EXPECT_EQ(aria->UnitAsset()->CircleThumbId, "circle_Unit_Aria");
  EXPECT_EQ(aria->m_param()->GetObject("Info")->GetString("Race", ""), "Human");

  auto herb = CDatabase::Item().GetData("_Item_Herb");
  ASSERT_TRUE(herb);
  EXPECT_EQ(herb->droppedChapterStage.size(), 16u) << "worked out by the compiler from the stage rewards";
  EXPECT_EQ(CDatabase::Item().GetData("_Item_Gold")->m_iconId(), "_Item_Gold");

  auto stage = CDatabase::Chapter().GetChapterStageData("_Stage_C2S3");
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->ChapterData()->m_id, "_Chapter_2");
  EXPECT_EQ(CDatabase::Chapter().GetChapterStageDataByLevelId("_Level_C2S3"), stage);
  EXPECT_EQ(CDatabase::Level().GetData(stage->m_levelId)->m_sceneName, "field_forest");
  EXPECT_EQ(CDatabase::Recipe().GetByItemId("_Item_Blueprint_Aria")->m_id, "_Recipe_Blueprint_Aria");
  EXPECT_EQ(CDatabase::Branch().GetWorkSchemeData("_Work_Mountain_2")->Stamina, 10);
  EXPECT_EQ(CDatabase::Story().GetData("_Story_C1")->m_chars.size(), 2u);
  // A choice has a line of its own after the spoken line that asks it: the choices of a line
  // show at its start, so on a spoken line they would cover it while it is still being typed.
  int32_t choices = 0;
  for (const auto& story : CDatabase::Story().GetAllData())
    for (const auto& line : story->m_dialogs) {
      if (!line || !line->ContainsKey("SelectableDialog")) continue;
      ++choices;
      EXPECT_FALSE(line->ContainsKey("Dialog")) << story->m_id.view() << " asks a choice on a spoken line";
    }
  EXPECT_GT(choices, 0) << "the sample's stories ask no choice";

  // Texts come through the localisation table the registry handed over.
  CPlayerSetting::Language("en");
  EXPECT_EQ(slash->m_name(), "Slash");
  EXPECT_EQ(CDatabase::Item().GetData("_Item_Herb")->m_name(), "Herb");
  CPlayerSetting::Language("zh-cn");
  EXPECT_EQ(CDatabase::Branch().GetByRegion("Coast")->Name(), "海岸基地");

  auto settings = CGameSetting::Get();
  EXPECT_TRUE(settings->IsLoaded());
  EXPECT_EQ(settings->GameDBVersion(), "");
  for (const char* key : {"GameDBVersion", "PreCacheBundlesList", "UnitItemBonus", "EventItemUnitBonus", "FavorabilityItem", "Event",
                          "WeaponDisintegrationItem", "PreSceneCache", "GameProgress", "GameToWorldUnit"})
    EXPECT_TRUE(settings->GameConstant->ContainsKey(key)) << key;
  EXPECT_EQ(settings->GameConstant->GetObject("Event")->GetInt("DailyFreeEventKey", 0), 8);
  EXPECT_EQ(settings->ItemBonus.unitLevelBonus.size(), 3u);
  EXPECT_EQ(CB_GameSetting_PreCacheTag().GetPreCacheAssetIdList(), (std::vector<std::string>{"bundle_ui_common", "bundle_units_common"}));
  std::vector<CActionReader::CDisintegratedItem> parts;
  CActionReader::GetDisintegratedItem(parts, *slash);
  ASSERT_EQ(parts.size(), 2u) << "a rarity 3 sword";
}

// The compiler refuses bad source with a clear message naming file, row and path. Each case edits
// one file of the sample: replaces its first match of a text, or the whole file when none is given.
// The pages show a unit's speed as 12 (a round's worth of delay) minus its base delay, and the
// battle adds an act's delay to its unit's wait on the same scale: every unit of the sample, at
// each level its base delay lists, shows a speed between 1 and 12, and no act waits longer than a
// round.
TEST_F(SampleContentTest, EveryUnitShowsAPositiveSpeedAndEveryActWaitsWithinARound) {
  LoadAll();
  for (const auto& row : CDatabase::Unit().GetAllData()) {
    ASSERT_TRUE(row->m_baseDelay && !row->m_baseDelay->Levels.empty()) << row->m_id;
    for (const int32_t level : row->m_baseDelay->Levels) {
      const CUnitLevel at(level);
      auto unit = CDatabase::Unit().GetUnitDataWithLevel(row->m_id, &at);
      ASSERT_TRUE(unit) << row->m_id;
      EXPECT_GE(unit->Speed(), 1) << row->m_id << " at level " << level;
      EXPECT_LE(unit->Speed(), 12) << row->m_id << " at level " << level;
    }
  }
  for (const auto& action : CDatabase::Action().GetAllData()) {
    EXPECT_GE(action->m_Delay, 0) << action->RowId();
    EXPECT_LE(action->m_Delay, 12) << action->RowId();
  }
}

TEST(TableCompiler, RefusesBadSourceNamingTheFileRowAndPath) {
  struct Case {
    const char* file;
    const char* find;
    const char* replacement;
    const char* message;
  } cases[] = {
      {"items.yaml", nullptr, "- ID: _Item_X\n  Colour: red\n", "unknown field \"Colour\""},
      {"items.yaml", nullptr, "- ID: [unclosed\n", "items.yaml:2:1: YAML syntax error"},
      {"items.yaml", nullptr, "- ID: _Item_X\n  ID: _Item_Y\n", "items.yaml[0]: duplicate key \"ID\""},
      {"buffs.yaml", nullptr, "- ID: _B\n- ID: _B\n", "duplicate buff id _B"},
      {"buffs.yaml", "    StatType: Int\n    Percent: 5\n", "    Param: {StatType: Int, Percent: 5}\n", "buffs.yaml: _Buff_Passive01 Param.Param: the buff StatChangePercent reads its keys from its own parameters"},
      {"buffs.yaml", "Param: {Type: Flame, Turn: 2}", "Param: {Type: CB_Buff_Dot, Turn: 2}", "buffs.yaml: _Buff_FireDot Param.Type: names no buff type: CB_Buff_Dot"},
      {"actions.yaml", "  Category: CARD", "  Category: 99", "no member of the enumeration has the value 99"},
      {"actions.yaml", "Type: SINGLE,", "Type: Single,", "actions.yaml: _Action_SlashPlus Param.Area.Type: not an area kind: Single"},
      {"actions.yaml", "{BuffId: _Buff_Passive01,", "{BuffId: _Buff_Nowhere,", "_Action_SlashPlus Param.Buff[0].BuffId: names the unknown buff _Buff_Nowhere"},
      {"actions.yaml", "RowId: _Anim_Hit", "RowId: _Anim_Nowhere", "BakedData.subDatabaseRow[0]: names the unknown row"},
      {"units.yaml", "Values: [900, 7200]", "Values: [900]", "units.yaml: _Unit_Aria HpMax: the curve lists 2 levels and 1 values"},
      {"units.yaml", "{ActionId: _Action_Slash, Level: 1}", "{ActionId: _Action_Nowhere, Level: 1}", "_Unit_Aria Param.Skill[1].ActionId: names the unknown action _Action_Nowhere"},
      {"units.yaml", "{BuffId: _Buff_Passive01,", "{BuffId: _Buff_Nowhere,", "_Unit_Aria Param.Buff[0].BuffId: names the unknown buff _Buff_Nowhere"},
      {"units.yaml", "SelfWeaponBlueprint: _Item_Blueprint_Aria", "SelfWeaponBlueprint: _Item_Nowhere", "_Unit_Aria Param.SelfWeaponBlueprint: names the unknown item _Item_Nowhere"},
      {"units.yaml", "UnitAsset: _ua_Unit_Aria", "UnitAsset: _ua_Nowhere", "_Unit_Aria UnitAsset: names the unknown unit asset _ua_Nowhere"},
      {"unitassets.yaml", "Id: _ua_Unit_Bram", "Id: _ua_Unit_Aria", "duplicate unit asset id _ua_Unit_Aria"},
      {"chapters.yaml", "ID: _Stage_C2S1", "ID: _Stage_C1S1", "duplicate stage id _Stage_C1S1"},
      {"chapters.yaml", "{Item: _Item_Herb}]", "{OneItem: [{Item: _Item_Nowhere}]}]", "_Stage_C1S1 Reward[1].OneItem[0].Item: names the unknown item _Item_Nowhere"},
      {"chapters.yaml", "Unlock: [{Clear: _Stage_C1S1}]", "Unlock: [{Clear: _Stage_Nowhere}]", "_Stage_C1S2 Unlock[0].Clear: names the unknown stage _Stage_Nowhere"},
      {"chapters.yaml", "Unlock: [{Clear: _Stage_C1S1}]", "Unlock: [{Flag: _Stage_C1S1}]", "_Stage_C1S2 Unlock[0]: no condition kind reads"},
      {"chapters.yaml", "LevelId: _Chapter_SideQuest", "LevelId: _Chapter_Nowhere", "_Stage_EV3 LevelId: names the unknown chapter _Chapter_Nowhere"},
      {"chapters.yaml", "{BuffId: _Buff_Passive04, Target: ALLY}", "{BuffId: _Buff_Nowhere}", "_Stage_EV1 Param.BonusChars[0].Buff[0].BuffId: names the unknown buff"},
      {"chapters.yaml", "{UnitId: _Unit_Aria, Buff: [{BuffId: _Buff_Passive04, Target: ALLY}]}", "{Unit: _Unit_Aria, Buff: [{BuffId: _Buff_Passive04, Target: ALLY}]}", "_Stage_EV1 Param.BonusChars[0].UnitId: names the unknown unit"},
      {"chapters.yaml", "LevelId: _Story_C1", "LevelId: _Story_Nowhere", "_Stage_C1S4 LevelId: names the unknown story _Story_Nowhere"},
      {"stories.yaml", "ID: _Story_C2", "ID: _Story_C1", "duplicate story id _Story_C1"},
      {"levels.yaml", "{Id: _Enemy_Golem, Level: 11", "{Id: _Enemy_Nowhere, Level: 11", "_Level_C1S1 Param.Wave.Wave[0].Units[0].Id: names the unknown unit _Enemy_Nowhere"},
      {"levels.yaml", "Drops: [{Item: _Item_Iron}]", "Drops: [{Item: _Item_Nowhere}]", "_Level_C1S1 Param.Wave.Wave[0].Units[0].Drops[0].Item: names the unknown item _Item_Nowhere"},
      {"recipes.yaml", "Material: [{Item: _Item_Iron,", "Material: [{Item: _Item_Nowhere,", "recipes.yaml: _Recipe_Slash Material[0].Item: names the unknown item _Item_Nowhere"},
      {"recipes.yaml", "Product: _Action_SlashGuard", "Product: _Action_Nowhere", "_Recipe_Slash Product: names the unknown product _Action_Nowhere"},
      {"branches.yaml", "{Item: _Item_Iron, Quantity: 10}", "{Item: _Item_Nowhere, Quantity: 10}", "_Branch_01 Level[0].Material[0].Item: names the unknown item _Item_Nowhere"},
      {"branches.yaml", "Drops: [{Item: _Item_Herb}", "Drops: [{Item: _Item_Nowhere}", "_Branch_01 WorkScheme[0].Drops[0].Item: names the unknown item _Item_Nowhere"},
      {"branches.yaml", "ID: _Work_Mountain_1", "ID: _BWS_01_01", "duplicate work scheme id _BWS_01_01"},
      {"branches.yaml", "Unlock: [{Clear: _Stage_C2S1}]", "Unlock: [{Clear: _Stage_Nowhere}]", "_Branch_01 Level[1].Unlock[0].Clear: names the unknown stage"},
  };
  for (const auto& c : cases) {
    engine::TempDir work;
    fs::copy(fs::path(CLIENT_CONTENT_DIR) / "sample", fs::path(work.path()) / "src");
    const fs::path file = fs::path(work.path()) / "src" / c.file;
    std::string text;
    if (c.find) {
      std::ifstream in(file);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      size_t at = text.find(c.find);
      ASSERT_NE(at, std::string::npos) << c.file << ": " << c.find;
      text.replace(at, std::string_view(c.find).size(), c.replacement);
    } else {
      text = c.replacement;
    }
    std::ofstream(file, std::ios::trunc) << text;
    std::string log = work.path() + "/log.txt";
    std::string cmd = std::string(CLIENT_TABLEC) + " --source " + work.path() + "/src --out " + work.path() + "/out 2> " + log;
    EXPECT_NE(std::system(cmd.c_str()), 0) << c.message;
    std::ifstream in(log);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(out.find(c.message), std::string::npos) << "expected: " << c.message << "\ngot: " << out;
  }
}

}  // namespace

namespace {

// The names the stage lists and the weapon pages show, each with where it comes from: a stage
// list item shows a battle stage's level name or a story stage's own name, the chapter's list the
// stage's own name or its level's, and the weapon pages every weapon action's name. A name with
// no text falls back to the record's id on screen.
std::vector<std::pair<std::string, std::string>> ShownNames() {
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& chapter : CDatabase::Chapter().GetAllData())
    for (const auto& stage : chapter->m_stage) {
      const std::string own = CLocalizationManager::GetString(std::vector<std::string>{"Stage", stage->m_id, "Name"});
      auto level = CDatabase::Level().GetData(stage->m_levelId);
      const bool story = stage->m_type.view() != CB_ChapterStageData::TYPE_REGULAR;
      if (story || !level) {
        shown.emplace_back("stage " + stage->m_id, own.empty() && level ? level->m_name() : own);
      } else {
        shown.emplace_back("level " + level->m_id, level->m_name());
      }
    }
  for (const auto& action : CDatabase::Action().GetAllData())
    if (action->m_desc && (action->m_desc->m_type == CB_ActionDescriptor::EType::WEAPON ||
                           action->m_desc->m_type == CB_ActionDescriptor::EType::CHAR_WEAPON))
      shown.emplace_back("weapon action " + action->m_desc->m_id, action->m_name());
  return shown;
}

}  // namespace

TEST_F(SampleContentTest, EveryNameTheStageListsAndWeaponPagesShowHasItsText) {
  LoadAll();
  CLocalizationManager::RefreshCache(CDatabase::Lzdb());
  for (const char* language : {"en", "zh-cn"}) {
    CPlayerSetting::Language(language);
    const auto shown = ShownNames();
    EXPECT_GT(shown.size(), 10u) << "the sample's stages and weapons were read";
    for (const auto& [what, name] : shown) EXPECT_FALSE(name.empty()) << language << ": " << what;
  }
}
