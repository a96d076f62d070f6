// The table compiler: turns the readable sample game (YAML) into the client's table assets, or
// generates a large synthetic set for benchmarks.
//
//   tablec --source DIR --out DIR [--rows-per-part N]
//   tablec --synthetic ROWS --out DIR [--rows-per-part N]
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/units/CB_UnitAssetDatabase.h"
#include "content/tablec/YamlRecord.h"
#include "core/cson/CSON.h"
#include "core/text/Utf16.h"
#include "data/CB_ActionData.h"
#include "data/CB_ChapterData.h"
#include "data/CB_Database_ActionAnimationData.h"
#include "data/CB_Database_BuffData.h"
#include "data/CB_Database_UnitData.h"
#include "data/CB_LevelData.h"
#include "data/CBranchData.h"
#include "data/CItemData.h"
#include "data/CRecipeData.h"
#include "data/ReadProto.h"
#include "engine/app/Resources.h"
#include "services/CB_LocalizationData.h"
#include "story/CB_StoryData.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string source;
  std::string out;
  int synthetic = 0;
  size_t rowsPerPart = 400;
};

void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

void WriteAsset(const Options& o, const engine::DataAsset& asset) {
  WriteFileAtomically(fs::path(o.out) / (asset.name + ".asset"), engine::Resources::Encode(asset));
}

// Writes the rows as list messages K of at most rowsPerPart rows each, parts named <id>_<n>.
template <class K, class Row>
void WriteTable(const Options& o, const std::string& assetId, const std::vector<std::shared_ptr<Row>>& rows,
                std::vector<std::shared_ptr<Row>> K::*member) {
  engine::DataAsset asset;
  asset.name = assetId;
  size_t per = std::max<size_t>(1, o.rowsPerPart);
  for (size_t start = 0, n = 0; start < rows.size() || n == 0; start += per, ++n) {
    K msg;
    for (size_t i = start; i < std::min(rows.size(), start + per); ++i) (msg.*member).push_back(rows[i]);
    std::string name = assetId + "_" + std::to_string(n);
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{name, WriteProto(msg, name)}));
    if (rows.empty()) break;
  }
  WriteAsset(o, asset);
}

template <class Row>
void SortById(std::vector<std::shared_ptr<Row>>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return utf16::CompareOrdinal(a->RowId(), b->RowId()) < 0; });
}

template <class Row>
void CheckUniqueIds(const std::vector<std::shared_ptr<Row>>& rows, const std::string& table) {
  std::set<std::string> seen;
  for (const auto& r : rows) {
    if (r->RowId().empty()) throw std::runtime_error(table + ": a row without an id");
    if (!seen.insert(r->RowId()).second) throw std::runtime_error(table + ": duplicate id " + r->RowId());
  }
}

// Gives every row without an index id the next free one, in table order.
template <class Row, class IidOf>
void AssignIids(std::vector<std::shared_ptr<Row>>& rows, IidOf&& iidOf) {
  std::set<int32_t> used;
  for (auto& r : rows)
    if (iidOf(*r) != 0) used.insert(iidOf(*r));
  int32_t next = 1;
  for (auto& r : rows) {
    if (iidOf(*r) != 0) continue;
    while (used.count(next)) ++next;
    iidOf(*r) = next;
    used.insert(next);
  }
}

// ---- the tables, once read or generated ----

struct Content {
  std::shared_ptr<CSON> settings = std::make_shared<CSON>();
  std::vector<std::shared_ptr<CB_Database_UnitData>> units;
  std::vector<std::shared_ptr<CB_ActionData>> actions;
  std::vector<std::shared_ptr<CB_Database_ActionAnimationData>> animations;
  std::vector<std::shared_ptr<CB_Database_BuffData>> buffs;
  std::vector<std::shared_ptr<CItemData>> items;
  std::vector<std::shared_ptr<CB_LevelData>> levels;
  std::vector<std::shared_ptr<CRecipeData>> recipes;
  std::vector<std::shared_ptr<CB_ChapterData>> chapters;
  std::vector<std::shared_ptr<CBranchData>> branches;
  std::vector<std::shared_ptr<CB_StoryData>> stories;
  CLocalizationPackageList texts;
  CB_UnitAssetDatabase::Stored unitAssets;
};

// Works out what the client expects precomputed and checks the references between tables.
void Bake(Content& c) {
  SortById(c.actions);
  SortById(c.buffs);
  SortById(c.levels);
  CheckUniqueIds(c.units, "_db_unit");
  CheckUniqueIds(c.actions, "_db_action");
  CheckUniqueIds(c.buffs, "_db_buff");
  CheckUniqueIds(c.levels, "_db_level");
  CheckUniqueIds(c.items, "_db_item");
  CheckUniqueIds(c.recipes, "_db_recipe");
  CheckUniqueIds(c.chapters, "_db_chapter");
  CheckUniqueIds(c.branches, "_db_branch");
  CheckUniqueIds(c.animations, "_db_actionanimation");
  AssignIids(c.actions, [](CB_ActionData& a) -> int32_t& { return a.m_bakedData->iid; });
  AssignIids(c.units, [](CB_Database_UnitData& u) -> int32_t& { return u.m_bakedData.iid; });

  std::set<std::string> levelIds, itemIds;
  for (const auto& l : c.levels) levelIds.insert(l->m_id);
  for (const auto& i : c.items) itemIds.insert(i->m_id);
  // Items: where they drop and appear, from the stages' reward lists.
  std::map<std::string, std::vector<std::string>> dropped, appeared;
  for (const auto& chapter : c.chapters) {
    for (const auto& stage : chapter->m_stage) {
      if (stage->m_type == CB_ChapterStageData::TYPE_REGULAR && !levelIds.count(stage->m_levelId))
        throw std::runtime_error("_db_chapter: stage " + stage->m_id + " names the unknown level " + stage->m_levelId);
      auto collect = [&](const std::vector<std::shared_ptr<CSON>>& list, std::map<std::string, std::vector<std::string>>& into) {
        for (const auto& entry : list) {
          std::string item = entry ? entry->GetString("Item", "") : "";
          if (item.empty()) continue;
          if (!itemIds.count(item)) throw std::runtime_error("_db_chapter: stage " + stage->m_id + " rewards the unknown item " + item);
          auto& ids = into[item];
          if (std::find(ids.begin(), ids.end(), stage->m_id) == ids.end()) ids.push_back(stage->m_id);
        }
      };
      collect(stage->m_reward, dropped);
      collect(stage->m_reward, appeared);
      collect(stage->m_firstTimeReward, appeared);
    }
  }
  for (auto& item : c.items) {
    item->droppedChapterStage = dropped[item->m_id];
    item->appearedChapterStage = appeared[item->m_id];
  }
  for (const auto& r : c.recipes)
    for (const auto& m : r->m_material)
      if (!itemIds.count(m.Item)) throw std::runtime_error("_db_recipe: recipe " + r->m_id + " uses the unknown item " + m.Item);
}

void WriteAll(const Options& o, const Content& c) {
  fs::create_directories(o.out);
  {
    engine::DataAsset asset;
    asset.name = "_db_gamesetting";
    asset.parts.push_back(std::make_shared<engine::TextAsset>(
        engine::TextAsset{"_db_gamesetting", TablePartCodec::Encode(c.settings->ToStored(), "_db_gamesetting")}));
    WriteAsset(o, asset);
  }
  WriteTable(o, "_db_unit", c.units, &CB_UnitList::unitList);
  WriteTable(o, "_db_action", c.actions, &CB_ActionList::actionList);
  WriteTable(o, "_db_actionanimation", c.animations, &CB_Database_ActionAnimationList::m_actionAnimation);
  WriteTable(o, "_db_buff", c.buffs, &CB_Database_BuffList::m_buffs);
  WriteTable(o, "_db_item", c.items, &CB_ItemList::ItemList);
  WriteTable(o, "_db_level", c.levels, &CB_LevelList::levelList);
  WriteTable(o, "_db_recipe", c.recipes, &CRecipeList::recipeList);
  WriteTable(o, "_db_chapter", c.chapters, &CB_ChapterList::list);
  WriteTable(o, "_db_branch", c.branches, &CBranchList::BranchList);
  WriteTable(o, "_db_story", c.stories, &CB_StoryList::list);
  {
    engine::DataAsset asset;
    asset.name = "_db_localization";
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"_db_localization_0", WriteProto(c.texts, "_db_localization_0")}));
    WriteAsset(o, asset);
  }
  {
    engine::DataAsset asset;
    asset.name = CB_UnitAssetDatabase::GLOBAL_ID;
    asset.parts.push_back(std::make_shared<engine::TextAsset>(
        engine::TextAsset{CB_UnitAssetDatabase::GLOBAL_ID, CB_UnitAssetDatabase::Encode(c.unitAssets)}));
    WriteAsset(o, asset);
  }
}

// ---- the readable source ----

template <class Row>
std::vector<std::shared_ptr<Row>> ReadRows(const fs::path& file) {
  std::vector<std::shared_ptr<Row>> rows;
  YAML::Node doc = YAML::LoadFile(file.string());
  if (!doc.IsSequence()) throw std::runtime_error(file.string() + ": expected a sequence of rows");
  for (size_t i = 0; i < doc.size(); ++i) {
    auto row = std::make_shared<Row>();
    yamlrecord::Read(doc[i], *row, file.filename().string() + "[" + std::to_string(i) + "]");
    rows.push_back(std::move(row));
  }
  return rows;
}

void ReadTextTree(const YAML::Node& node, std::vector<CLocalizationPackageRecord>& out, const std::string& where) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    CLocalizationPackageRecord r;
    r.Key = it->first.as<std::string>();
    if (it->second.IsMap()) {
      r.RecordType = ELocalizationRecordType::DIRECTORY;
      ReadTextTree(it->second, r.Subvalues, where + "." + r.Key);
    } else if (it->second.IsScalar()) {
      r.RecordType = ELocalizationRecordType::VALUE;
      r.Value = it->second.as<std::string>();
    } else {
      throw std::runtime_error(where + "." + r.Key + ": expected a text or a mapping");
    }
    out.push_back(std::move(r));
  }
}

Content ReadSource(const fs::path& dir) {
  Content c;
  YAML::Node settings = YAML::LoadFile((dir / "gamesetting.yaml").string());
  c.settings = CSON::LoadCSONByYaml(settings);
  if (!c.settings) throw std::runtime_error("gamesetting.yaml: too large or too deep");
  c.units = ReadRows<CB_Database_UnitData>(dir / "units.yaml");
  c.actions = ReadRows<CB_ActionData>(dir / "actions.yaml");
  c.animations = ReadRows<CB_Database_ActionAnimationData>(dir / "actionanimations.yaml");
  c.buffs = ReadRows<CB_Database_BuffData>(dir / "buffs.yaml");
  c.items = ReadRows<CItemData>(dir / "items.yaml");
  c.levels = ReadRows<CB_LevelData>(dir / "levels.yaml");
  c.recipes = ReadRows<CRecipeData>(dir / "recipes.yaml");
  c.chapters = ReadRows<CB_ChapterData>(dir / "chapters.yaml");
  c.branches = ReadRows<CBranchData>(dir / "branches.yaml");
  c.stories = ReadRows<CB_StoryData>(dir / "stories.yaml");
  YAML::Node texts = YAML::LoadFile((dir / "texts.yaml").string());
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    CLocalizationPackage p;
    p.Language = it->first.as<std::string>();
    ReadTextTree(it->second, p.Records, "texts.yaml:" + p.Language);
    c.texts.packageList.push_back(std::move(p));
  }
  YAML::Node assets = YAML::LoadFile((dir / "unitassets.yaml").string());
  yamlrecord::ReadValue(assets, c.unitAssets.UnitAssets, "unitassets.yaml");
  return c;
}

// ---- the synthetic large set ----

std::shared_ptr<CSON> Param(const std::string& yaml) { return CSON::LoadCSONByYaml(YAML::Load(yaml)); }

std::string Id(const char* prefix, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%06d", prefix, i);
  return buf;
}

Content Synthetic(int n) {
  Content c;
  c.settings = Param("{GameDBVersion: synthetic, PreCacheBundlesList: [a, b]}");
  auto curve = [](int base) {
    CLinearIntLevelCurve k;
    k.Levels = {1, 50, 100};
    k.Values = {base, base * 5, base * 10};
    return k;
  };
  for (int i = 0; i < n; ++i) {
    auto u = std::make_shared<CB_Database_UnitData>();
    u->m_id = Id("_Unit_S", i);
    u->m_class = {"Sword", "Light"};
    u->m_rarity = 3 + i % 3;
    u->_size = 0.5f;
    u->m_baseDelay.Levels = {1};
    u->m_baseDelay.Values = {100};
    u->m_moveDistance.Levels = {1};
    u->m_moveDistance.Values = {3};
    u->m_hpMax = curve(100 + i % 50);
    u->m_physcialAttackPower = curve(20);
    u->m_magicalAttackPower = curve(15);
    u->m_physicalDefence = curve(10);
    u->m_magicalDefence = curve(10);
    u->m_faintResistance = curve(5);
    u->_param = Param("{Skill: [{Id: _Skill_A, Level: 1}, {Id: _Skill_B, Level: 20}], Buff: [{Id: _Buff_A}], "
                      "UI: {ShowHpBar: true, HudRadius: 0.6}, SpawnEffect: vfx_spawn, Info: {Race: Human}}");
    u->m_prefabNId = "_prefab_" + u->m_id;
    u->m_unitAssetNId = "_ua_" + u->m_id;
    c.units.push_back(u);

    auto a = std::make_shared<CB_ActionData>();
    a->m_desc->m_id = Id("_Action_S", i);
    a->m_desc->m_unitClass = {"Sword"};
    a->m_desc->m_iconAssetId = "_icon_" + a->m_desc->m_id;
    a->m_SP = i % 7;
    a->m_Delay = 40 + i % 30;
    a->m_actionType = EB_ActionType::Hit;
    a->_param = Param("{Area: {Type: Circle, Radius: 1.5}, Target: {Team: Enemy}, Effect: [{Type: Damage, Multiple: 1.2}], "
                      "Distance: {Max: 3, Min: 1}, Animation: anim_slash}");
    a->m_bakedData->m_ActionTag = {"Melee"};
    c.actions.push_back(a);

    auto b = std::make_shared<CB_Database_BuffData>();
    b->m_id = Id("_Buff_S", i);
    b->m_buffData = Param("{Type: CB_Buff_Stat, Param: {Stat: Str, Percent: 10, Turn: 3}, Icon: buff_icon}");
    c.buffs.push_back(b);

    auto an = std::make_shared<CB_Database_ActionAnimationData>();
    an->m_id = Id("_Anim_S", i);
    an->m_ActionAnimationData = Param("{Sequence: [seq_a, seq_b, seq_c]}");
    c.animations.push_back(an);

    auto it = std::make_shared<CItemData>();
    it->m_id = Id("_Item_S", i);
    it->m_type = "Raw";
    it->m_rarity = 1 + i % 5;
    c.items.push_back(it);

    auto l = std::make_shared<CB_LevelData>();
    l->m_id = Id("_Level_S", i);
    l->m_type = {"Regular"};
    l->m_sceneName = "scene_field";
    l->_param = Param("{Wave: {Wave: [{Units: [{Id: _Unit_S000001, Drops: [{Item: _Item_S000001}]}, {Id: _Unit_S000002}]}]}}");
    c.levels.push_back(l);

    auto r = std::make_shared<CRecipeData>();
    r->m_id = Id("_Recipe_S", i);
    r->m_type = "Furnace";
    r->m_category = "Furnace";
    r->m_product = a->m_desc->m_id;
    r->m_material = {{it->m_id, 3, {}}};
    r->m_coin = 100;
    c.recipes.push_back(r);

    auto br = std::make_shared<CBranchData>();
    br->Id = Id("_Branch_S", i);
    br->Region = Id("region", i);
    auto level = std::make_shared<CBranchData::CBranchLevelData>();
    level->Time = "1:00";
    level->Material = {{it->m_id, 2, {}}};
    br->Level.push_back(level);
    auto ws = std::make_shared<CBranchData::CBranchWorkScheme>();
    ws->Id = Id("_Work_S", i);
    ws->Level = 1;
    ws->Time = "2:00";
    ws->_drops = Param("[{Item: _Item_S000001}]");
    br->WorkScheme.push_back(ws);
    c.branches.push_back(br);

    auto st = std::make_shared<CB_StoryData>();
    st->m_id = Id("_Story_S", i);
    st->m_language = "en";
    st->m_dialogs = {Param("{Char: a, Text: Hello}"), Param("{Char: b, Text: World}")};
    c.stories.push_back(st);
  }
  for (int ch = 0; ch < std::max(1, n / 10); ++ch) {
    auto chapter = std::make_shared<CB_ChapterData>();
    chapter->m_id = Id("_Chapter_S", ch);
    chapter->m_type = "Regular";
    for (int s = 0; s < 10 && ch * 10 + s < n; ++s) {
      auto stage = std::make_shared<CB_ChapterStageData>();
      stage->m_id = Id("_Stage_S", ch * 10 + s);
      stage->m_levelId = Id("_Level_S", ch * 10 + s);
      stage->m_reward = {Param("{Item: _Item_S000001}")};
      stage->m_win = {Param("{KillAll: true}")};
      chapter->m_stage.push_back(stage);
    }
    c.chapters.push_back(chapter);
  }
  CLocalizationPackage en;
  en.Language = "en";
  CLocalizationPackageRecord unit{ELocalizationRecordType::DIRECTORY, "Unit", std::nullopt, {}, {}};
  for (int i = 0; i < n; ++i)
    unit.Subvalues.push_back({ELocalizationRecordType::VALUE, Id("_Unit_S", i), std::string("Unit ") + std::to_string(i), {}, {}});
  en.Records.push_back(unit);
  c.texts.packageList.push_back(en);
  return c;
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--source")
      o.source = v;
    else if (a == "--out")
      o.out = v;
    else if (a == "--synthetic")
      o.synthetic = std::atoi(v.c_str());
    else if (a == "--rows-per-part")
      o.rowsPerPart = static_cast<size_t>(std::max(1, std::atoi(v.c_str())));
    else
      return false;
  }
  return !o.out.empty() && (!o.source.empty() || o.synthetic > 0);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::fprintf(stderr, "usage: tablec --source DIR --out DIR [--rows-per-part N]\n"
                         "       tablec --synthetic ROWS --out DIR [--rows-per-part N]\n");
    return 2;
  }
  try {
    Content c = o.synthetic > 0 ? Synthetic(o.synthetic) : ReadSource(o.source);
    Bake(c);
    WriteAll(o, c);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tablec: %s\n", e.what());
    return 1;
  }
  return 0;
}
