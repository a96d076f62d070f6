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
#include <type_traits>
#include <vector>

#include "data/CB_UnitAssetDatabase.h"
#include "content/tablec/YamlRecord.h"
#include "core/cson/CSON.h"
#include "core/text/Utf16.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/base/Debug.h"
#include "data/CB_ChapterData.h"
#include "data/CB_Database_ActionAnimationData.h"
#include "data/CB_Database_BuffData.h"
#include "data/CB_Database_UnitData.h"
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/modes/CB_FieldBuff.h"
#include "data/CB_LevelData.h"
#include "data/CBranchData.h"
#include "data/CItemData.h"
#include "data/CGameSetting.h"
#include "data/CLockCondition.h"
#include "data/CRecipeData.h"
#include "data/ReadProto.h"
#include "engine/app/Resources.h"
#include "data/CB_LocalizationData.h"
#include "data/CB_StoryData.h"

namespace fs = std::filesystem;

namespace {

// Filled by ParseArgs. When both a source and a row count above 0 are given, main generates the
// synthetic set and does not read the source.
struct Options {
  std::string source;
  std::string out;
  int synthetic = 0;
  // Upper limit for the rows in one part of a table; ParseArgs raises smaller arguments to 1.
  size_t rowsPerPart = 400;
};

// Writes the bytes beside the target and then renames, so a run that stops while writing leaves an
// earlier file under the final name untouched. The directory must exist already; WriteSettings
// creates it.
void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
  fs::path tmp = path;
  // The suffix goes after the whole name (_db_unit.asset.tmp), which keeps the temporary file in
  // the target's directory and the rename within one file system.
  tmp += ".tmp";
  {
    // The stream lives in its own block so that it is flushed and closed before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

// The asset's name doubles as its file name: _db_unit becomes _db_unit.asset in the output
// directory.
void WriteAsset(const Options& o, const engine::DataAsset& asset) {
  WriteFileAtomically(fs::path(o.out) / (asset.name + ".asset"), engine::Resources::Encode(asset));
}

// Writes the rows as list messages K of at most rowsPerPart rows each, parts named <id>_<n>.
template <class K, class Row>
void WriteTable(const Options& o, const std::string& assetId, const std::vector<std::shared_ptr<Row>>& rows,
                std::vector<std::shared_ptr<Row>> K::*member) {
  engine::DataAsset asset;
  asset.name = assetId;
  // A step of 0 would never advance the loop below.
  size_t per = std::max<size_t>(1, o.rowsPerPart);
  // The n == 0 term gives an empty table one empty part, so its asset still has something to
  // decode. With 1000 rows and 400 per part, start takes the values 0, 400 and 800, and the parts
  // _0, _1 and _2 hold 400, 400 and 200 rows.
  for (size_t start = 0, n = 0; start < rows.size() || n == 0; start += per, ++n) {
    K msg;
    for (size_t i = start; i < std::min(rows.size(), start + per); ++i) (msg.*member).push_back(rows[i]);
    std::string name = assetId + "_" + std::to_string(n);
    // The part's name is passed to WriteProto as well as stored beside the bytes, so the two must
    // stay the same string.
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{name, WriteProto(msg, name)}));
    if (rows.empty()) break;
  }
  WriteAsset(o, asset);
}

// Orders rows with utf16::CompareOrdinal, which need not agree with std::string's byte order, so
// the two comparisons are not interchangeable. The sort is stable: rows with equal ids keep their
// source order until a check refuses them.
template <class Row>
void SortById(std::vector<std::shared_ptr<Row>>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return utf16::CompareOrdinal(a->RowId(), b->RowId()) < 0; });
}

// Stops at the first fault, unlike IdsOf, which records faults and goes on.
template <class Row>
void CheckUniqueIds(const std::vector<std::shared_ptr<Row>>& rows, const std::string& table) {
  std::set<std::string> seen;
  for (const auto& r : rows) {
    if (r->RowId().empty()) throw std::runtime_error(table + ": a row without an id");
    if (!seen.emplace(r->RowId()).second) throw std::runtime_error(table + ": duplicate id " + std::string(r->RowId()));
  }
}

// Gives every row without an index id the next free one, in table order.
template <class Row, class IidOf>
void AssignIids(std::vector<std::shared_ptr<Row>>& rows, IidOf&& iidOf) {
  // The ids already given are gathered before any is handed out, so a row late in the table keeps
  // its own number and no earlier row is assigned it.
  std::set<int32_t> used;
  for (auto& r : rows)
    if (iidOf(*r) != 0) used.insert(iidOf(*r));
  // Counting starts at 1 because 0 marks a row without an index id. Index ids 0, 2, 0, 1 become 3,
  // 2, 4, 1: the first free number after the used 1 and 2 is 3, then 4.
  int32_t next = 1;
  for (auto& r : rows) {
    if (iidOf(*r) != 0) continue;
    while (used.count(next)) ++next;
    // iidOf must return a reference into the row, or this assignment would be lost.
    iidOf(*r) = next;
    used.insert(next);
  }
}

// ---- the tables, once read or generated ----

struct Content {
  // Starts as an empty object because WriteSettings uses it without a null test; ReadSource
  // refuses a null result for the same reason.
  std::shared_ptr<CSON> settings = std::make_shared<CSON>();
  // Units stay in the order they were read or generated, while Bake sorts actions, buffs and
  // levels by id.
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
  // One package for each language, each holding a tree of texts.
  CLocalizationPackageList texts;
  // Kept in the database's own stored form and written by its own encoder, not through WriteTable.
  CB_UnitAssetDatabase::Stored unitAssets;
};

// ---- checks of the whole content: every problem is collected, each naming file, row and path ----

class Problems {
 public:
  // Builds one line such as "units.yaml: _Unit_A Param.Skill[0].ActionId: names the unknown action
  // X"; an empty path drops out together with its leading space.
  void Add(const std::string& file, const std::string& row, const std::string& path, const std::string& what) {
    list_.push_back(file + ": " + row + (path.empty() ? "" : " " + path) + ": " + what);
  }
  // Throws with every problem found, one a line.
  void Raise() const {
    // Returning normally is the sign that the content passed.
    if (list_.empty()) return;
    std::string text;
    for (const auto& p : list_) text += (text.empty() ? "" : "\n") + p;
    throw std::runtime_error(text);
  }

 private:
  std::vector<std::string> list_;
};

// Collects the ids for later lookups and records missing and repeated ones on the way. An empty id
// never enters the set, so a reference that is empty fails the lookup like an unknown one. Rows
// may hold shared or raw pointers, since they are just dereferenced.
template <class Rows, class IdOf>
std::set<std::string> IdsOf(const Rows& rows, IdOf&& idOf, const std::string& file, const std::string& kind, Problems& problems) {
  std::set<std::string> ids;
  for (const auto& r : rows) {
    // An id may be a compact string in the row; the copy gives the set and the messages one common
    // type.
    const std::string id(idOf(*r));
    if (id.empty()) problems.Add(file, "(no id)", "", "a " + kind + " without an id");
    else if (!ids.insert(id).second) problems.Add(file, id, "", "duplicate " + kind + " id " + id);
  }
  return ids;
}

// Runs after Bake, so paired curves already carry their sentinel ends here, while unpaired ones
// still have the counts from the source.
template <class Curve>
void CheckCurve(const Curve& curve, const std::string& row, const std::string& key, Problems& problems) {
  if (curve.Levels.size() != curve.Values.size())
    problems.Add("units.yaml", row, key, "the curve lists " + std::to_string(curve.Levels.size()) + " levels and " +
                                             std::to_string(curve.Values.size()) + " values");
  // Neighbours are compared, so a repeated level is refused too: 1, 50, 50 is reported at level
  // 50. Curves with fewer than two levels have nothing to compare.
  for (size_t i = 1; i < curve.Levels.size(); ++i)
    if (!(curve.Levels[i - 1] < curve.Levels[i]))
      problems.Add("units.yaml", row, key, "the curve's levels do not ascend at level " + std::to_string(curve.Levels[i]));
}

// The client reads a unit's curves with their sentinel ends in place (CLevelCurve::Precalc), so a
// level outside the listed ones takes the nearest end's value.
void PrecalcCurves(CB_Database_UnitData& unit) {
  // The visitor sees each declared field of the unit, so a curve member added to the record later
  // is prepared without a change here.
  record::VisitFields(unit, [&](const auto&, auto& member) {
    using M = std::decay_t<decltype(member)>;
    // A curve whose first level is already kMinLevel is passed over, which keeps a second run from
    // adding the ends again.
    if constexpr (std::is_same_v<M, engine::SharedHandle<CLinearIntLevelCurve>> ||
                  std::is_same_v<M, engine::SharedHandle<CDiscreteLevelCurve>>)
      // A curve whose levels and values do not pair is left as listed, for the content check to
      // name with the counts the source gave.
      if (member && !member->Levels.empty() && member->Levels.size() == member->Values.size() &&
          member->Levels.front() != CLinearIntLevelCurve::kMinLevel)
        member->Precalc();
  });
}

// Every item id a drop or reward list names ("Item", nested "AllItem" and "OneItem" lists).
void DropItems(const CSON& list, const std::string& path, std::vector<std::pair<std::string, std::string>>& out, int depth = 0) {
  // Bounds the recursion through nested lists; entries deeper than this are not collected.
  if (depth > 32) return;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const auto& e = list.Elements()[static_cast<size_t>(i)];
    // Null elements and plain values cannot name an item and are passed over.
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    auto entry = e->Object();
    const std::string at = path + "[" + std::to_string(i) + "]";
    // One key decides how an entry is read: with "Item" present, nested lists in the same entry
    // are not followed. The item of the first nested entry in the second reward has the path
    // Reward[1].AllItem[0].Item.
    if (entry->ContainsKey("Item")) {
      std::string id = entry->GetString("Item", "");
      // An empty item id means the entry names nothing, so it is not a reference to check.
      if (!id.empty()) out.emplace_back(id, at + ".Item");
    } else if (entry->ContainsKey("AllItem")) {
      DropItems(*entry->GetArray("AllItem"), at + ".AllItem", out, depth + 1);
    } else if (entry->ContainsKey("OneItem")) {
      DropItems(*entry->GetArray("OneItem"), at + ".OneItem", out, depth + 1);
    }
  }
}

// Gives a parameter list the CSON form that DropItems walks. Null objects are left out and take no
// index.
std::shared_ptr<CSON> ListOf(const ParamList& objects) {
  auto list = std::make_shared<CSON>();
  for (const auto& o : objects)
    if (o) list->PushObject(o);
  return list;
}

// Conditions that no kind of the client's lock conditions reads.
void CheckConditionKinds(const ParamList& conditions, const std::string& file, const std::string& row,
                         const std::string& path, Problems& problems) {
  for (size_t i = 0; i < conditions.size(); ++i) {
    if (!conditions[i]) continue;
    // One kind that accepts the condition is enough; a null condition was skipped above and is not
    // a fault.
    bool read = false;
    for (const auto& kind : CLockCondition::Conditions())
      if (kind->Suitable(*conditions[i])) read = true;
    if (!read) problems.Add(file, row, path + "[" + std::to_string(i) + "]", "no condition kind reads " + conditions[i]->ToString());
  }
}

// Every "Clear" condition (a stage id) in a condition list, with its path.
void ClearFlags(const ParamList& conditions, const std::string& path,
                std::vector<std::pair<std::string, std::string>>& out) {
  // An empty "Clear" is collected as well: needStages then reports it, because the set of stage
  // ids has no empty id.
  for (size_t i = 0; i < conditions.size(); ++i)
    if (conditions[i] && conditions[i]->ContainsKey("Clear"))
      out.emplace_back(conditions[i]->GetString("Clear", ""), path + "[" + std::to_string(i) + "].Clear");
}

// Runs the client's own description readers over an action's parameters: what they report as
// unreadable (type errors, unknown names) is refused.
void CheckActionParam(CB_ActionData& action, const std::set<std::string>& buffIds, Problems& problems) {
  const std::string id = action.RowId();
  // The readers get a clone, so nothing they do to it reaches the row.
  auto param = action.m_param()->Clone();
  // Runs one reader and turns the warnings, errors and exceptions it logs into problems under the
  // given path. The readers' return values do not matter here, since their complaints come through
  // the log.
  auto read = [&](const std::string& path, auto&& reader) {
    // A new capture for each call keeps the messages of one description from being reported under
    // the path of another.
    engine::LogCapture log;
    reader();
    for (const auto& e : log.Entries())
      if (e.type == engine::LogType::Error || e.type == engine::LogType::Exception || e.type == engine::LogType::Warning)
        problems.Add("actions.yaml", id, path, "the reader cannot read it: " + e.message);
  };
  if (param->ContainsKey("Area")) {
    auto area = param->GetObject("Area");
    read("Param.Area", [&] {
      // The general reader has to go first, because the area kind it returns chooses the detailed
      // reader. Kinds other than circles and lines get no second reading.
      auto info = CActionReader::ReadAreaInfo(*area);
      if (!info || info->areaType == EAreaType::NONE)
        problems.Add("actions.yaml", id, "Param.Area.Type", "not an area kind: " + area->GetString("Type", ""));
      else if (info->areaType == EAreaType::CIRCLE)
        CActionReader::ReadCircleInfo(*area);
      else if (info->areaType == EAreaType::LINE || info->areaType == EAreaType::SINGLE_LINE)
        CActionReader::ReadLineInfo(*area);
    });
  }
  // Each effect is read on its own, so a message carries the effect's index.
  auto effects = param->GetArray("Effect");
  for (int32_t i = 0; i < effects->Count(); ++i) {
    auto effect = effects->Elements()[static_cast<size_t>(i)]->Object();
    read("Param.Effect[" + std::to_string(i) + "]", [&] { CActionReader::ReadActionEffectInfo(*effect, EWeaponQuality::NORMAL); });
  }
  auto buffs = param->GetArray("Buff");
  for (int32_t i = 0; i < buffs->Count(); ++i) {
    auto desc = CActionReader::ReadBuffDescData(*buffs->Elements()[static_cast<size_t>(i)]->Object());
    // A missing buff id becomes the empty string, which buffIds cannot contain, so it is reported
    // like an unknown one.
    const std::string buff = desc.buffId.value_or("");
    if (!buffIds.count(buff))
      problems.Add("actions.yaml", id, "Param.Buff[" + std::to_string(i) + "].BuffId", "names the unknown buff " + buff);
  }
}

// Gathers the id sets first, since tables refer to one another in both directions, then follows
// the references table by table. Problems are added along the way and thrown together at the end.
// The readers used here look rows up in written tables, so main calls this after WriteAll.
void CheckContent(const Content& c) {
  Problems problems;
  // Ids: every table, stages within and across chapters, work schemes across branches, unit assets.
  auto unitIds = IdsOf(c.units, [](const auto& r) { return r.m_id; }, "units.yaml", "unit", problems);
  // An action keeps its id inside its description, hence RowId() where other tables read a member
  // directly.
  auto actionIds = IdsOf(c.actions, [](const auto& r) { return r.RowId(); }, "actions.yaml", "action", problems);
  auto buffIds = IdsOf(c.buffs, [](const auto& r) { return r.m_id; }, "buffs.yaml", "buff", problems);
  auto levelIds = IdsOf(c.levels, [](const auto& r) { return r.m_id; }, "levels.yaml", "level", problems);
  auto itemIds = IdsOf(c.items, [](const auto& r) { return r.m_id; }, "items.yaml", "item", problems);
  // The returned set is dropped: no check below looks up a recipe id, and the call serves to find
  // missing and repeated ones.
  IdsOf(c.recipes, [](const auto& r) { return r.m_id; }, "recipes.yaml", "recipe", problems);
  auto chapterIds = IdsOf(c.chapters, [](const auto& r) { return r.m_id; }, "chapters.yaml", "chapter", problems);
  IdsOf(c.branches, [](const auto& r) { return r.Id; }, "branches.yaml", "branch", problems);
  auto storyIds = IdsOf(c.stories, [](const auto& r) { return r.m_id; }, "stories.yaml", "story", problems);
  // Stages of all chapters go into one list so that an id used in two different chapters is found
  // as a duplicate.
  std::vector<std::shared_ptr<CB_ChapterStageData>> stages;
  for (const auto& chapter : c.chapters)
    for (const auto& stage : chapter->m_stage)
      if (stage) stages.push_back(stage);
  auto stageIds = IdsOf(stages, [](const auto& r) { return r.m_id; }, "chapters.yaml", "stage", problems);
  // Work schemes are flattened across branches for the same reason.
  std::vector<std::shared_ptr<CBranchData::CBranchWorkScheme>> schemes;
  for (const auto& branch : c.branches)
    for (const auto& scheme : branch->WorkScheme)
      if (scheme) schemes.push_back(scheme);
  IdsOf(schemes, [](const auto& r) { return r.Id; }, "branches.yaml", "work scheme", problems);
  // IdsOf expects pointers while the assets are stored by value. The addresses stay valid because
  // the content is const during the checks.
  std::vector<const CB_UnitAssetDatabase::CUnitAssetData*> assets;
  for (const auto& a : c.unitAssets.UnitAssets) assets.push_back(&a);
  auto assetIds = IdsOf(assets, [](const auto& r) { return r.Id; }, "unitassets.yaml", "unit asset", problems);

  // The lookups below share these helpers so that an unknown id gets the same wording wherever it
  // stands.
  auto needItem = [&](const std::string& file, const std::string& row, const std::string& path, const std::string& id) {
    if (!itemIds.count(id)) problems.Add(file, row, path, "names the unknown item " + id);
  };
  auto needItems = [&](const std::string& file, const std::string& row, const CSON& list, const std::string& path) {
    std::vector<std::pair<std::string, std::string>> found;
    DropItems(list, path, found);
    for (const auto& [id, at] : found) needItem(file, row, at, id);
  };
  // A stage's drops name items or units a player can hold ("InvUnit"): a unit dropped joins the
  // player's units.
  std::set<std::string> holdableUnitIds;
  // Holding is decided by the unit's own "InvUnit" parameter; without it the unit does not count,
  // though its id exists.
  for (const auto& u : c.units)
    if (u->_param && u->_param.Object()->GetBoolean("InvUnit", false)) holdableUnitIds.insert(u->m_id);
  auto needDrops = [&](const std::string& file, const std::string& row, const CSON& list, const std::string& path) {
    std::vector<std::pair<std::string, std::string>> found;
    DropItems(list, path, found);
    // A unit that exists but cannot be held falls through to needItem and is reported as an
    // unknown item.
    for (const auto& [id, at] : found)
      if (!holdableUnitIds.count(id)) needItem(file, row, at, id);
  };
  auto needStages = [&](const std::string& file, const std::string& row, const ParamList& conditions,
                        const std::string& path) {
    std::vector<std::pair<std::string, std::string>> found;
    ClearFlags(conditions, path, found);
    for (const auto& [id, at] : found)
      if (!stageIds.count(id)) problems.Add(file, row, at, "names the unknown stage " + id);
  };

  // Buffs: a row names a buff type the game makes, and its keys stand in its own parameters, where
  // the buff reads them. A second "Param" inside them is read only by the custom event, which hands
  // it on with the event; under any other type its keys would be silently ignored.
  {
    // The names come from the factory itself, so a buff type registered there is accepted here
    // without a second list to maintain.
    const std::vector<std::string> typeList = BuffFactory().TypeNames();
    const std::set<std::string> buffTypes(typeList.begin(), typeList.end());
    for (const auto& b : c.buffs) {
      if (!b->m_buffData) continue;
      const auto param = b->m_buffData.Object();
      // A row without a "Type" is passed over; the checks below concern the type's name and where
      // its keys stand.
      if (!param->ContainsKey("Type")) continue;
      const std::string type = param->GetString("Type", "");
      if (!buffTypes.count(type)) problems.Add("buffs.yaml", b->m_id, "Param.Type", "names no buff type: " + type);
      else if (param->ContainsKey("Param") && type != "CustomEvent")
        problems.Add("buffs.yaml", b->m_id, "Param.Param",
                     "the buff " + type + " reads its keys from its own parameters, not from a nested Param");
    }
  }

  // Units: curves of equal length, skills, buffs, weapons, blueprints and assets that exist.
  for (const auto& u : c.units) {
    // The field's declared key serves as the path, so the message shows the name used in the YAML
    // source.
    record::VisitFields(*u, [&](const auto& field, auto& member) {
      using M = std::decay_t<decltype(member)>;
      if constexpr (std::is_same_v<M, engine::SharedHandle<CLinearIntLevelCurve>> ||
                    std::is_same_v<M, engine::SharedHandle<CDiscreteLevelCurve>>)
        if (member) CheckCurve(*member, u->m_id, std::string(field.key), problems);
    });
    // A unit without parameters gets an empty object, which lets the checks below run without
    // testing for null each time.
    std::shared_ptr<CSON> param = u->_param ? u->_param.Object() : std::make_shared<CSON>();
    auto skills = param->GetArray("Skill");
    for (int32_t i = 0; i < skills->Count(); ++i) {
      // A skill without an "ActionId" yields an empty id and is reported, as actionIds holds no
      // empty one.
      std::string id = skills->Elements()[static_cast<size_t>(i)]->Object()->GetString("ActionId", "");
      if (!actionIds.count(id))
        problems.Add("units.yaml", u->m_id, "Param.Skill[" + std::to_string(i) + "].ActionId", "names the unknown action " + id);
    }
    auto buffs = param->GetArray("Buff");
    for (int32_t i = 0; i < buffs->Count(); ++i) {
      std::string id = CActionReader::ReadBuffDescData(*buffs->Elements()[static_cast<size_t>(i)]->Object()).buffId.value_or("");
      if (!buffIds.count(id))
        problems.Add("units.yaml", u->m_id, "Param.Buff[" + std::to_string(i) + "].BuffId", "names the unknown buff " + id);
    }
    // Default weapons are plain strings, not objects, and name rows of the action table.
    auto weapons = param->GetArray("DefWeapons");
    for (int32_t i = 0; i < weapons->Count(); ++i) {
      std::string id = weapons->Elements()[static_cast<size_t>(i)]->String().value_or("");
      if (!actionIds.count(id))
        problems.Add("units.yaml", u->m_id, "Param.DefWeapons[" + std::to_string(i) + "]", "names the unknown action " + id);
    }
    if (param->ContainsKey("SelfWeaponBlueprint"))
      needItem("units.yaml", u->m_id, "Param.SelfWeaponBlueprint", param->GetString("SelfWeaponBlueprint", ""));
    // Both asset ids are optional, so an empty one is not looked up; a unit may set one, both or
    // neither.
    for (const CompactString* id : {&u->m_unitAssetNId, &u->m_unitAssetHxId})
      if (!id->empty() && !assetIds.count(id->str())) problems.Add("units.yaml", u->m_id, "UnitAsset", "names the unknown unit asset " + *id);
  }
  // Built this late because the dependency rows of the actions below are its sole use.
  auto animationIds = IdsOf(c.animations, [](const auto& r) { return r.m_id; }, "actionanimations.yaml", "action animation", problems);
  for (const auto& a : c.actions) {
    CheckActionParam(*a, buffIds, problems);
    // Rows of other tables the action depends on.
    for (size_t i = 0; i < a->m_bakedData->m_SubDatabaseIds.size(); ++i) {
      const CDatabaseRow& row = a->m_bakedData->m_SubDatabaseIds[i];
      // Picks the id set that matches the row's table. A table outside this list gives a null
      // pointer, and the row is then reported as unknown, so a new kind of dependency needs an
      // entry here.
      const std::set<std::string>* table = row.Database == EDatabaseType::ACTION             ? &actionIds
                                           : row.Database == EDatabaseType::BUFF             ? &buffIds
                                           : row.Database == EDatabaseType::ACTION_ANIMATION ? &animationIds
                                           : row.Database == EDatabaseType::UNIT             ? &unitIds
                                           : row.Database == EDatabaseType::STORY            ? &storyIds
                                                                                              : nullptr;
      if (!table || !table->count(row.RowId))
        problems.Add("actions.yaml", a->RowId(), "BakedData.subDatabaseRow[" + std::to_string(i) + "]",
                     "names the unknown row " + row.ToString());
    }
  }
  // Levels: the rules of their field buffs (as the battle checks them before it starts), wave
  // units and their drops.
  for (const auto& l : c.levels) {
    {
      // CheckLevel returns false and leaves its reason in this string, which becomes the problem's
      // text.
      std::string error;
      // The checker takes standard strings, so the level's types are copied into a vector of them.
      const std::vector<std::string> types(l->m_type.begin(), l->m_type.end());
      auto param = l->_param ? l->_param.Object() : std::make_shared<CSON>();
      if (!CB_FieldBuff::CheckLevel(l->m_id, types, *param, error)) problems.Add("levels.yaml", l->m_id, "Param", error);
    }
    // The list of waves sits under "Wave" inside an object that is itself called "Wave", which is
    // why the paths below read Param.Wave.Wave[0].Units[2].
    auto waves = (l->_param ? l->_param.Object() : std::make_shared<CSON>())->GetObject("Wave")->GetArray("Wave");
    for (int32_t w = 0; w < waves->Count(); ++w) {
      auto units = waves->Elements()[static_cast<size_t>(w)]->Object()->GetArray("Units");
      for (int32_t i = 0; i < units->Count(); ++i) {
        auto unit = units->Elements()[static_cast<size_t>(i)]->Object();
        const std::string at = "Param.Wave.Wave[" + std::to_string(w) + "].Units[" + std::to_string(i) + "]";
        std::string id = unit->GetString("Id", "");
        if (!unitIds.count(id)) problems.Add("levels.yaml", l->m_id, at + ".Id", "names the unknown unit " + id);
        // Drops of a wave unit follow the same rule as stage rewards: an item, or a unit that can
        // be held.
        needDrops("levels.yaml", l->m_id, *unit->GetArray("Drops"), at + ".Drops");
      }
    }
  }
  for (const auto& chapter : c.chapters) {
    // Both lists are checked twice: needStages looks at the stages they name, CheckConditionKinds
    // at whether some lock condition can read them.
    needStages("chapters.yaml", chapter->m_id, chapter->m_unlock, "Unlock");
    needStages("chapters.yaml", chapter->m_id, chapter->m_lock, "Lock");
    CheckConditionKinds(chapter->m_unlock, "chapters.yaml", chapter->m_id, "Unlock", problems);
    CheckConditionKinds(chapter->m_lock, "chapters.yaml", chapter->m_id, "Lock", problems);
  }
  // Stages: levels or stories, rewards (nested lists too) and clear flags.
  for (const auto& stage : stages) {
    // The stage's type decides which table m_levelId points into: a regular stage names a level, a
    // story stage a story and a chapter stage a chapter. Other types are not looked up.
    if (stage->m_type == CB_ChapterStageData::TYPE_REGULAR && !levelIds.count(stage->m_levelId.str()))
      problems.Add("chapters.yaml", stage->m_id, "LevelId", "names the unknown level " + stage->m_levelId);
    if (stage->m_type == CB_ChapterStageData::TYPE_STORY && !storyIds.count(stage->m_levelId.str()))
      problems.Add("chapters.yaml", stage->m_id, "LevelId", "names the unknown story " + stage->m_levelId);
    // The rewards are wrapped as one CSON list so that nested lists are followed in the same way
    // as in drops.
    needDrops("chapters.yaml", stage->m_id, *ListOf(stage->m_reward), "Reward");
    needDrops("chapters.yaml", stage->m_id, *ListOf(stage->m_firstTimeReward), "FirstTimeReward");
    needStages("chapters.yaml", stage->m_id, stage->m_unlock, "Unlock");
    needStages("chapters.yaml", stage->m_id, stage->m_lock, "Lock");
    CheckConditionKinds(stage->m_unlock, "chapters.yaml", stage->m_id, "Unlock", problems);
    CheckConditionKinds(stage->m_lock, "chapters.yaml", stage->m_id, "Lock", problems);
    if (stage->m_type == CB_ChapterStageData::TYPE_CHAPTER && !chapterIds.count(stage->m_levelId.str()))
      problems.Add("chapters.yaml", stage->m_id, "LevelId", "names the unknown chapter " + stage->m_levelId);
    // Bonus characters: units that exist, buffs read as the client reads buff descriptions.
    if (stage->m_param && stage->m_param->ContainsKey("BonusChars")) {
      auto bonus = stage->m_param->GetArray("BonusChars");
      for (int32_t b = 0; b < bonus->Count(); ++b) {
        auto entry = bonus->Elements()[static_cast<size_t>(b)]->Object();
        const std::string at = "Param.BonusChars[" + std::to_string(b) + "]";
        // The battle and the event pages find the unit by "UnitId": an entry without one is a
        // bonus nobody gets.
        if (!unitIds.count(entry->GetString("UnitId", "")))
          problems.Add("chapters.yaml", stage->m_id, at + ".UnitId", "names the unknown unit " + entry->GetString("UnitId", ""));
        auto buffs = entry->GetArray("Buff");
        for (int32_t i = 0; i < buffs->Count(); ++i) {
          // The buff is read with the same function as for actions and units, so the three places
          // agree on what counts as its id.
          auto desc = CActionReader::ReadBuffDescData(*buffs->Elements()[static_cast<size_t>(i)]->Object());
          if (!buffIds.count(desc.buffId.value_or("")))
            problems.Add("chapters.yaml", stage->m_id, at + ".Buff[" + std::to_string(i) + "].BuffId",
                         "names the unknown buff " + desc.buffId.value_or(""));
        }
      }
    }
  }
  // Recipes: materials, products and blueprints.
  for (const auto& r : c.recipes) {
    // The row's strings are compact ones; str() gives the standard string that the helpers and
    // sets take.
    const std::string id = r->m_id.str();
    for (size_t i = 0; i < r->m_material.size(); ++i)
      needItem("recipes.yaml", id, "Material[" + std::to_string(i) + "].Item", r->m_material[i].Item.str());
    // A recipe may make an action or an item, so the product is unknown only if both tables lack
    // it. An empty product is accepted.
    if (!r->m_product.empty() && !actionIds.count(r->m_product.str()) && !itemIds.count(r->m_product.str()))
      problems.Add("recipes.yaml", id, "Product", "names the unknown product " + r->m_product);
    if (!r->m_blueprintId.empty()) needItem("recipes.yaml", id, "BlueprintId", r->m_blueprintId.str());
  }
  // Branches: level materials and conditions, work-scheme drops.
  for (const auto& b : c.branches) {
    const std::string id = b->Id.str();
    for (size_t l = 0; l < b->Level.size(); ++l) {
      // Null levels are skipped but still counted, so the index in a path matches the source list.
      if (!b->Level[l]) continue;
      const std::string at = "Level[" + std::to_string(l) + "]";
      for (size_t i = 0; i < b->Level[l]->Material.size(); ++i)
        needItem("branches.yaml", id, at + ".Material[" + std::to_string(i) + "].Item", b->Level[l]->Material[i].Item.str());
      // The members are called Unlocked and Locked, but the paths use the words Unlock and Lock.
      needStages("branches.yaml", id, b->Level[l]->Unlocked, at + ".Unlock");
      needStages("branches.yaml", id, b->Level[l]->Locked, at + ".Lock");
      CheckConditionKinds(b->Level[l]->Unlocked, "branches.yaml", id, at + ".Unlock", problems);
      CheckConditionKinds(b->Level[l]->Locked, "branches.yaml", id, at + ".Lock", problems);
    }
    // Unlike a stage's drops, those of a work scheme must be items; a unit that can be held is
    // refused here.
    for (size_t w = 0; w < b->WorkScheme.size(); ++w)
      if (b->WorkScheme[w] && b->WorkScheme[w]->_drops)
        needItems("branches.yaml", id, *b->WorkScheme[w]->_drops, "WorkScheme[" + std::to_string(w) + "].Drops");
  }
  // Nothing has been thrown for the problems recorded so far; this call makes them fail the run.
  problems.Raise();
}

// The references between tables that the written tables rely on; the content check names the
// source's faults more precisely, so it runs first where there is a source.
void CheckBaked(const Content& c) {
  // Runs for both read and generated content and throws at the first fault. Rows are named by
  // their table asset, not by a YAML file, since generated rows have no file.
  CheckUniqueIds(c.units, "_db_unit");
  CheckUniqueIds(c.actions, "_db_action");
  CheckUniqueIds(c.buffs, "_db_buff");
  CheckUniqueIds(c.levels, "_db_level");
  CheckUniqueIds(c.items, "_db_item");
  CheckUniqueIds(c.recipes, "_db_recipe");
  CheckUniqueIds(c.chapters, "_db_chapter");
  CheckUniqueIds(c.branches, "_db_branch");
  CheckUniqueIds(c.animations, "_db_actionanimation");
  std::set<std::string> levelIds, itemIds;
  for (const auto& l : c.levels) levelIds.insert(l->m_id);
  for (const auto& i : c.items) itemIds.insert(i->m_id);
  // A stage may reward a unit a player can hold as well as an item.
  std::set<std::string> rewardIds = itemIds;
  // The same "InvUnit" test as in CheckContent; the two must agree, or a reward accepted there
  // would be refused here.
  for (const auto& u : c.units)
    if (u->_param && u->_param.Object()->GetBoolean("InvUnit", false)) rewardIds.insert(u->m_id);
  for (const auto& chapter : c.chapters) {
    for (const auto& stage : chapter->m_stage) {
      if (stage->m_type == CB_ChapterStageData::TYPE_REGULAR && !levelIds.count(stage->m_levelId.str()))
        throw std::runtime_error("_db_chapter: stage " + stage->m_id + " names the unknown level " + stage->m_levelId);
      for (const ParamList* list : {&stage->m_reward, &stage->m_firstTimeReward})
        for (const auto& entry : *list) {
          // Reads just the entry's own "Item"; an entry that holds a nested list gives an empty
          // string and passes.
          std::string item = entry ? entry->GetString("Item", "") : "";
          if (!item.empty() && !rewardIds.count(item))
            throw std::runtime_error("_db_chapter: stage " + stage->m_id + " rewards the unknown item " + item);
        }
    }
  }
  for (const auto& r : c.recipes)
    for (const auto& m : r->m_material)
      if (!itemIds.count(m.Item.str())) throw std::runtime_error("_db_recipe: recipe " + r->m_id + " uses the unknown item " + m.Item);
}

// Works out what the client expects precomputed.
void Bake(Content& c) {
  // Sorting comes before AssignIids because the index ids are handed out in table order. New
  // actions therefore get their numbers in order of id, while new units get theirs in source
  // order.
  SortById(c.actions);
  SortById(c.buffs);
  SortById(c.levels);
  // The lambda's explicit int32_t& return type matters: without it the id would be returned by
  // value and could not be set.
  AssignIids(c.actions, [](CB_ActionData& a) -> int32_t& { return a.m_bakedData->iid; });
  AssignIids(c.units, [](CB_Database_UnitData& u) -> int32_t& { return u.m_bakedData.iid; });
  for (const auto& u : c.units)
    if (u) PrecalcCurves(*u);

  // Items: where they drop and appear, from the stages' reward lists.
  std::map<std::string, std::vector<std::string>> dropped, appeared;
  for (const auto& chapter : c.chapters) {
    for (const auto& stage : chapter->m_stage) {
      auto collect = [&](const ParamList& list, std::map<std::string, std::vector<std::string>>& into) {
        for (const auto& entry : list) {
          std::string item = entry ? entry->GetString("Item", "") : "";
          if (item.empty()) continue;
          // Creates an empty list the first time an item is met.
          auto& ids = into[item];
          // A stage may list the same item twice; it is entered once, and stages keep the order in
          // which the chapters list them.
          if (std::find(ids.begin(), ids.end(), stage->m_id) == ids.end()) ids.push_back(stage->m_id);
        }
      };
      // Regular rewards count as both dropped and appearing, first-time rewards just as appearing.
      // An item that a stage gives for the first clear alone thus ends with that stage in
      // appearedChapterStage and nothing in droppedChapterStage.
      collect(stage->m_reward, dropped);
      collect(stage->m_reward, appeared);
      collect(stage->m_firstTimeReward, appeared);
    }
  }
  for (auto& item : c.items) {
    // Indexing with operator[] yields an empty list for an item no stage gives, which clears both
    // fields below.
    const auto& drops = dropped[item->m_id];
    const auto& appears = appeared[item->m_id];
    // Assigning replaces any list the row already had, so these fields always follow from the
    // rewards.
    item->droppedChapterStage.assign(drops.begin(), drops.end());
    item->appearedChapterStage.assign(appears.begin(), appears.end());
  }
}

// Creates the output directory, which the other writers take for granted. A run from source calls
// this twice: once before Bake so the settings can be loaded, and again through WriteAll.
void WriteSettings(const Options& o, const Content& c) {
  fs::create_directories(o.out);
  engine::DataAsset asset;
  asset.name = "_db_gamesetting";
  // The settings are a single object rather than rows, so they form one part, named like the asset
  // without a number.
  asset.parts.push_back(std::make_shared<engine::TextAsset>(
      engine::TextAsset{"_db_gamesetting", TablePartCodec::Encode(c.settings->ToStored(), "_db_gamesetting")}));
  WriteAsset(o, asset);
}

// The settings go first because that call creates the directory. Each list member passed to
// WriteTable must belong to the message type whose rows it receives, which the compiler checks.
void WriteAll(const Options& o, const Content& c) {
  WriteSettings(o, c);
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
    // Texts are not split by rowsPerPart: all languages share the single part _0.
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"_db_localization_0", WriteProto(c.texts, "_db_localization_0")}));
    WriteAsset(o, asset);
  }
  {
    engine::DataAsset asset;
    asset.name = CB_UnitAssetDatabase::GLOBAL_ID;
    // This asset also has one part, and the part carries the asset's own name.
    asset.parts.push_back(std::make_shared<engine::TextAsset>(
        engine::TextAsset{CB_UnitAssetDatabase::GLOBAL_ID, CB_UnitAssetDatabase::Encode(c.unitAssets)}));
    WriteAsset(o, asset);
  }
}

// ---- the readable source ----

template <class Row>
std::vector<std::shared_ptr<Row>> ReadRows(const fs::path& file) {
  std::vector<std::shared_ptr<Row>> rows;
  YAML::Node doc = yamlrecord::LoadFile(file.string(), file.filename().string());
  // A file that parses but holds something else, such as a single mapping, is refused here before
  // any row is built.
  if (!doc.IsSequence()) throw std::runtime_error(file.string() + ": expected a sequence of rows");
  for (size_t i = 0; i < doc.size(); ++i) {
    auto row = std::make_shared<Row>();
    // The path starts with the file name and the row's index from 0, so the fourth unit is
    // units.yaml[3].
    yamlrecord::Read(doc[i], *row, file.filename().string() + "[" + std::to_string(i) + "]");
    rows.push_back(std::move(row));
  }
  return rows;
}

// Turns nested mappings into nested records. The container type is a template parameter so that
// one function can fill both the package's list and the Subvalues of a record.
template <class Records>
void ReadTextTree(const YAML::Node& node, Records& out, const std::string& where) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    CLocalizationPackageRecord r;
    r.Key = it->first.as<std::string>();
    // A mapping becomes a directory and a scalar becomes a text; sequences and nulls have no
    // matching record type and are refused.
    if (it->second.IsMap()) {
      r.RecordType = ELocalizationRecordType::DIRECTORY;
      // The record's children are filled before it is moved into the list, since r must not be
      // used after the move.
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

// Needs each of the listed files: LoadFile throws for one it cannot read, and the first failure
// ends the run. References between tables are not looked at here, so the files may be read in any
// order.
Content ReadSource(const fs::path& dir) {
  Content c;
  YAML::Node settings = yamlrecord::LoadFile((dir / "gamesetting.yaml").string(), "gamesetting.yaml");
  // The settings have no record declaration here; the whole mapping is kept as a free-form object.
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
  YAML::Node texts = yamlrecord::LoadFile((dir / "texts.yaml").string(), "texts.yaml");
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    CLocalizationPackage p;
    p.Language = it->first.as<std::string>();
    // The language is part of the starting path, giving places such as texts.yaml:en.Unit.
    ReadTextTree(it->second, p.Records, "texts.yaml:" + p.Language);
    c.texts.packageList.push_back(std::move(p));
  }
  YAML::Node assets = yamlrecord::LoadFile((dir / "unitassets.yaml").string(), "unitassets.yaml");
  // The file is one list of assets that live in a plain container, so ReadValue fills it directly,
  // with the item paths it builds itself.
  yamlrecord::ReadValue(assets, c.unitAssets.UnitAssets, "unitassets.yaml");
  return c;
}

// ---- the synthetic large set ----

std::shared_ptr<CSON> Param(const std::string& yaml) { return CSON::LoadCSONByYaml(YAML::Load(yaml)); }

// Pads the number to six digits, so Id("_Unit_S", 7) gives _Unit_S000007. Below one million, ids
// with the same prefix sort as text in the order of their numbers. The result is cut at 63
// characters.
std::string Id(const char* prefix, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%06d", prefix, i);
  return buf;
}

// Makes n rows for each of the row tables except chapters, which number about a tenth of that.
// Values depend on the row number alone, with no random source, so the same n gives the same
// content and benchmark runs can be compared.
Content Synthetic(int n) {
  Content c;
  c.settings = Param("{GameDBVersion: synthetic, PreCacheBundlesList: [a, b]}");
  // Three points are set at levels 1, 50 and 100: a base of 20 gives the values 20, 100 and 200.
  // Bake adds the sentinel ends later.
  auto curve = [](int base) {
    auto k = engine::MakeSharedHandle<CLinearIntLevelCurve>();
    k->Levels = {1, 50, 100};
    k->Values = {base, base * 5, base * 10};
    return k;
  };
  // A single level with a single value.
  auto step = [](int value) {
    auto k = engine::MakeSharedHandle<CDiscreteLevelCurve>();
    k->Levels = {1};
    k->Values = {value};
    return k;
  };
  for (int i = 0; i < n; ++i) {
    auto u = std::make_shared<CB_Database_UnitData>();
    u->m_id = Id("_Unit_S", i);
    u->m_class = {"Sword", "Light"};
    // Small remainders vary the rows: rarity runs through 3, 4 and 5, and the HP base below goes
    // from 100 to 149 before it repeats.
    u->m_rarity = 3 + i % 3;
    u->_size = 0.5f;
    u->m_baseDelay = step(100);
    u->m_moveDistance = step(3);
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
    // The waves point at fixed low-numbered rows, so the text is the same for each level.
    l->_param = Param("{Wave: {Wave: [{Units: [{Id: _Unit_S000001, Drops: [{Item: _Item_S000001}]}, {Id: _Unit_S000002}]}]}}");
    c.levels.push_back(l);

    auto r = std::make_shared<CRecipeData>();
    r->m_id = Id("_Recipe_S", i);
    r->m_type = "Furnace";
    r->m_category = "Furnace";
    // Product and material are the action and item made in this same pass, so CheckBaked finds the
    // material in the item table whatever n is.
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
  // Chapters take ten stages each, and a set below ten rows still gets one chapter. With n = 25
  // there are two chapters with stages 0 to 19, and the last five levels have no stage.
  for (int ch = 0; ch < std::max(1, n / 10); ++ch) {
    auto chapter = std::make_shared<CB_ChapterData>();
    chapter->m_id = Id("_Chapter_S", ch);
    chapter->m_type = "Regular";
    // The second condition matters for small sets: with n = 5 the only chapter stops after five
    // stages, so no stage names a level that was not made.
    for (int s = 0; s < 10 && ch * 10 + s < n; ++s) {
      auto stage = std::make_shared<CB_ChapterStageData>();
      // The stage number runs on across chapters: s = 3 in chapter 2 gives _Stage_S000023 and the
      // level with the same number.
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
  // A single directory holds a name text for each generated unit, keyed by the unit's id.
  CLocalizationPackageRecord unit{ELocalizationRecordType::DIRECTORY, "Unit", std::nullopt, {}, {}};
  for (int i = 0; i < n; ++i)
    unit.Subvalues.push_back({ELocalizationRecordType::VALUE, Id("_Unit_S", i), std::string("Unit ") + std::to_string(i), {}, {}});
  // The directory is copied into the package here, so it has to be complete before this line.
  en.Records.push_back(unit);
  c.texts.packageList.push_back(en);
  return c;
}

// Options come in pairs of name and value, and a later pair overrides an earlier one of the same
// name. An unknown name or a name without a value makes it return false, and main then prints the
// usage.
bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    // The increment steps over the value, so the loop's own ++i lands on the next name.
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
  // An output directory is required, along with a source or a positive row count. atoi gives 0 for
  // text that is not a number, so such a count is no replacement for a source.
  return !o.out.empty() && (!o.source.empty() || o.synthetic > 0);
}

}  // namespace

// Returns 0 on success, 1 when reading, writing or a check fails, and 2 for wrong arguments.
int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::fprintf(stderr, "usage: tablec --source DIR --out DIR [--rows-per-part N]\n"
                         "       tablec --synthetic ROWS --out DIR [--rows-per-part N]\n");
    return 2;
  }
  try {
    Content c = o.synthetic > 0 ? Synthetic(o.synthetic) : ReadSource(o.source);
    if (o.synthetic <= 0) {
      // The readers take their grade tables from the game settings: they read the ones built here.
      WriteSettings(o, c);
      // The root is set before Init so that the settings come from the output directory, where
      // they were just written. This has to precede CheckContent, whose readers rely on them.
      engine::Resources::SetRoot(o.out);
      CGameSetting::Init();
    }
    // Bake comes before WriteAll because the index ids, curve ends and item lists it fills are
    // part of the written rows.
    Bake(c);
    WriteAll(o, c);
    // The check reads the content through the client's own readers, and where those look a row
    // up in another table (an action's buffs), they read the tables just written.
    if (o.synthetic <= 0) CheckContent(c);
    // By now the tables are on disk, so a failed check leaves them there; a caller has to go by
    // the exit code, not by whether the files exist.
    CheckBaked(c);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tablec: %s\n", e.what());
    return 1;
  }
  return 0;
}
