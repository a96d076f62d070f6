/*
 * Resolves what a unit record refers to: localised texts, model template, asset record, the asset
 * ids to load for a dependency mode, and rows of other tables. Values in m_param override or
 * extend the plain fields, and a null m_param counts as having none. GetAssetIds and
 * GetSubDatabaseRowIds go back to the unit table by m_id, so they depend on that row as well as on
 * the record. GetAssetIds also calls UnitAsset(), which keeps its last lookup in the record, so
 * collecting ids can change the cache.
 */
#include "data/CB_UnitData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "assets/CAssetLoader.h"
#include "data/CB_UnitAssetDatabase.h"
#include "core/base/CLog.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "data/CLocalizationManager.h"

CGridUnit CB_UnitData::m_spawnRadius() const { return m_param ? m_param->GetGridUnit("SpawnRadius", CGridUnit(m_radius)) : CGridUnit(m_radius); }

CGridUnit CB_UnitData::m_spawnBlockRadius() const {
  return m_param ? m_param->GetGridUnit("SpawnBlockRadius", CGridUnit(m_radius)) : CGridUnit(m_radius);
}

// The check comes first because front() on an empty vector is undefined behaviour.
std::string CB_UnitData::DefaultClass() const {
  if (m_class.empty()) {
    CLog::Error("Class empty: " + m_id);
    return std::string();
  }
  return m_class.front();
}

// The comparison is exact, case included: with classes "Bow" and "Player", "bow" does not match.
bool CB_UnitData::ContainClass(const std::string& name) const {
  return std::find(m_class.begin(), m_class.end(), name) != m_class.end();
}

// One match is enough, and an empty list of names matches no unit.
bool CB_UnitData::ContainClass(const std::vector<std::string>& names) const {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return ContainClass(n); });
}

// Compares the entries with the class strings directly instead of going through the std::string
// overload. An empty list gives false here too.
bool CB_UnitData::ContainClass(const engine::SlimList<CompactString>& names) const {
  return std::any_of(names.begin(), names.end(),
                     [&](const CompactString& n) { return std::find(m_class.begin(), m_class.end(), n) != m_class.end(); });
}

namespace {
// The key is built anew on each call, so a changed m_id or "UnitDescId" shows in the next text.
// Units that share a "UnitDescId" share their texts.
std::string UnitText(const CB_UnitData& unit, const char* field) {
  const std::string descId = unit.m_param ? unit.m_param->GetString("UnitDescId", unit.m_id) : unit.m_id;
  return CLocalizationManager::GetString(std::vector<std::string>{"Unit", descId, field});
}
}  // namespace

std::string CB_UnitData::m_name() const { return UnitText(*this, "Name"); }
std::string CB_UnitData::m_title() const { return UnitText(*this, "Title"); }
std::string CB_UnitData::m_desc() const { return UnitText(*this, "Desc"); }

std::shared_ptr<engine::ObjectTemplate> CB_UnitData::Prefab() const {
  return CAssetLoader::GetAsset<engine::ObjectTemplate>(m_prefabId);
}

std::shared_ptr<CB_UnitAsset> CB_UnitData::UnitAsset() {
  // Returns before the cache is touched: the old record stays held, and setting its id again
  // reuses it without a lookup.
  if (m_unitAssetId.empty()) return nullptr;
  // A record that came with its asset and has kept its id since needs no lookup.
  if (unitAsset && (!unitAssetFor_ || *unitAssetFor_ == m_unitAssetId)) {
    // Ties a record that came without a lookup to the current id. If unitAssetFor_ stayed empty,
    // the test above would go on accepting this record after m_unitAssetId changed.
    unitAssetFor_ = m_unitAssetId;
    return unitAsset;
  }
  // Reached with a matching id only when the last lookup gave null. That miss is remembered and
  // not retried until the id changes or ClearUnitAssetCache() runs.
  if (unitAssetFor_ && *unitAssetFor_ == m_unitAssetId) return unitAsset;
  auto db = CB_UnitAssetDatabase::Get();
  // The database can answer an unknown id with its empty record, so a non-null result need not
  // belong to the id asked for.
  unitAsset = db ? db->GetUnitAsset(m_unitAssetId) : nullptr;
  unitAssetFor_ = m_unitAssetId;
  return unitAsset;
}

// Edits the record in place and logs each value before replacing it, so the line shows what the
// data gave: "Unit _Unit_Nobody: m_hpMax -5 is out of range; 1 serves". Zero is accepted for all
// the fields checked; resistances and the base delay are not checked.
void CB_UnitData::KeepStatsInRange() {
  auto refuse = [&](const char* field, const std::string& value, const char* fallback) {
    CLog::Error("Unit " + m_id + ": " + field + " " + value + " is out of range; " + fallback + " serves");
  };
  // The pairs are copied, but their pointers lead to the record's own fields, so the assignment
  // below reaches the record.
  for (auto [field, value] : {std::pair<const char*, float*>{"m_radius", &m_radius}, {"m_moveDistance", &m_moveDistance}}) {
    // NaN and negative infinity already fail the comparison; isfinite is needed to refuse positive
    // infinity.
    if (std::isfinite(*value) && *value >= 0.0f) continue;
    refuse(field, std::to_string(*value), "1");
    *value = 1.0f;
  }
  if (m_hpMax < 0) {
    refuse("m_hpMax", std::to_string(m_hpMax), "1");
    m_hpMax = 1;
  }
  for (auto [field, value] : {std::pair<const char*, int32_t*>{"m_physicalAttackPower", &m_physicalAttackPower},
                              {"m_magicalAttackPower", &m_magicalAttackPower},
                              {"m_physicalDefence", &m_physicalDefence},
                              {"m_magicalDefence", &m_magicalDefence}}) {
    if (*value >= 0) continue;
    refuse(field, std::to_string(*value), "0");
    *value = 0;
  }
}

// Adds to the caller's set without clearing it, so several units can be collected into one.
// Without a table row nothing is added. Ids are not tested for being empty, so a blank m_prefabId
// or asset field can put an empty string in the set.
void CB_UnitData::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  auto row = CDatabase::Unit().GetData(m_id);
  if (!row) {
    CLog::Error("dbUnit is null!");
    return;
  }
  const auto asset = UnitAsset();
  // Stands in when there is no asset record, so the field addresses taken in the switch are valid;
  // add() then inserts none of them.
  const CB_UnitAsset none;
  const auto& weapons = row->m_bakedData.m_preloadWeapon;
  const auto& buffs = row->m_bakedData.m_preloadBuff;
  // Empty when the parameter is absent, and BATTLE and FULL insert it even so.
  const std::string generated = m_param ? m_param->GetString("GeneratePrefabId", "") : std::string();
  // Elements that are null or not objects are skipped, but an object without an "AnimationClip"
  // key adds an empty id.
  auto clips = [&] {
    if (!m_param) return;
    auto list = m_param->GetArray("AnimationClip");
    for (const auto& e : list->Elements())
      if (e && e->ElementType() == CSON::Element::EElementType::OBJECT && e->RawObject())
        ids.insert(e->RawObject()->GetString("AnimationClip", ""));
  };
  // every: an entry without a "Prefab" adds an empty id too.
  auto accessories = [&](bool every) {
    if (!m_param) return;
    auto list = m_param->GetArray("Accessories");
    for (const auto& e : list->Elements()) {
      // A null or non-object element leaves entry null, so with every set it adds an empty id as
      // well. The set keeps just one, however many there are.
      const CSON* entry = e && e->ElementType() == CSON::Element::EElementType::OBJECT ? e->RawObject().get() : nullptr;
      if (entry && entry->ContainsKey("Prefab")) ids.insert(entry->GetString("Prefab", ""));
      else if (every) ids.insert(std::string());
    }
  };
  // The asset record's ids; none without a record.
  auto add = [&](std::initializer_list<const std::string*> fields) {
    if (asset)
      for (const std::string* f : fields) ids.insert(*f);
  };
  const CB_UnitAsset& a = asset ? *asset : none;
  // PREVIEW takes two thumbnails and no model. INSTANCE adds the model, sound board and weapons,
  // but not the quad thumbnail. BATTLE adds to INSTANCE the clips, buffs, accessories and larger
  // images. FULL adds to BATTLE the quad, tall and short thumbnails.
  switch (mode) {
    case EDependencyMode::PREVIEW:
      add({&a.CircleThumbId, &a.QuadThumbId});
      break;
    case EDependencyMode::INSTANCE:
      add({&a.CircleThumbId, &a.SoundBoardId});
      ids.insert(m_prefabId);
      InsertIds(ids, weapons);
      break;
    case EDependencyMode::BATTLE:
      add({&a.LargeThumbId, &a.QueueIconId, &a.CircleThumbId, &a.SoundBoardId});
      ids.insert(m_prefabId);
      clips();
      ids.insert(generated);
      InsertIds(ids, weapons);
      InsertIds(ids, buffs);
      add({&a.FullImageAssetId});
      accessories(false);
      break;
    case EDependencyMode::FULL:
      add({&a.QuadThumbId, &a.FullImageAssetId, &a.TallThumbId, &a.ShortThumbId, &a.SoundBoardId, &a.LargeThumbId,
           &a.QueueIconId, &a.CircleThumbId});
      ids.insert(generated);
      clips();
      ids.insert(m_prefabId);
      InsertIds(ids, weapons);
      InsertIds(ids, buffs);
      accessories(true);
      break;
  }
}

// nullopt means the unit has no table row; an empty list would mean a row that refers to no
// others.
std::optional<std::vector<CDatabaseRow>> CB_UnitData::GetSubDatabaseRowIds() {
  auto row = CDatabase::Unit().GetData(m_id);
  if (!row) {
    CLog::Error("dbUnit is null!");
    return std::nullopt;
  }
  return row->GetSubDatabaseRowIds();
}
