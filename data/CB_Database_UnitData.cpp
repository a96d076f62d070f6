/*
 * Derives what the game needs from a stored unit row: asset ids and assets, bonus factors,
 * localized texts, the battle record at a given level, and the rewards for rising favorability.
 * FillUnitData is the centre: it multiplies the level curves by the three bonus factors, clones
 * the parameters and filters skills and buffs by level, leaving the row's own parameters
 * untouched. Skin ids and the looked-up unit asset live in the row's runtime part and take
 * precedence over the stored ids. Optional settings come from m_param, mostly with a default for a
 * missing key.
 */
#include "data/CB_Database_UnitData.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <unordered_set>

#include "assets/CAssetLoader.h"
#include "data/CB_UnitAssetDatabase.h"
#include "data/CB_UnitData.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "engine/assets/ObjectTemplate.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "data/CLocalizationManager.h"

namespace {
// Indexed by break level 0 to 10; the range check in GetBreakLevelBonus and the clamp in
// FillUnitData must match the table's length.
constexpr float kBreakBonus[] = {1.0f, 1.03f, 1.05f, 1.06f, 1.07f, 1.075f, 1.08f, 1.085f, 1.09f, 1.095f, 1.1f};
// This table and the next are indexed by rarity and give the two ends of a straight line, at unit
// level 0 and at level 100.
constexpr float kRarityBonus000[] = {0.65f, 0.73f, 0.81f, 0.89f, 1.17f, 1.30f};
constexpr float kRarityBonus100[] = {0.65f, 0.73f, 0.81f, 0.89f, 0.97f, 1.05f};
// Indexed by extra star level 0 to 4, with the same tie to the checks and the clamp.
constexpr float kExtraStarLevelBonus[] = {1.0f, 1.06f, 1.11f, 1.15f, 1.18f};
}  // namespace

// A skin set at run time wins, then the N id, then the Hx id; the result is empty if none is set.
std::string CB_Database_UnitData::m_prefabId() const {
  if (_runtime && _runtime->prefabSkinId) return *_runtime->prefabSkinId;
  return (m_prefabNId.empty() ? m_prefabHxId : m_prefabNId).str();
}

std::string CB_Database_UnitData::m_unitAssetId() const {
  if (_runtime && _runtime->unitAssetSkinId) return *_runtime->unitAssetSkinId;
  return (m_unitAssetNId.empty() ? m_unitAssetHxId : m_unitAssetNId).str();
}

std::shared_ptr<engine::ObjectTemplate> CB_Database_UnitData::Prefab() const {
  return CAssetLoader::GetAsset<engine::ObjectTemplate>(m_prefabId());
}

// Looks the asset up once and keeps it in the runtime part. The kept asset is returned without
// comparing it with the current id, so code that changes the skin id must also reset unitAsset.
std::shared_ptr<CB_UnitAsset> CB_Database_UnitData::UnitAsset() {
  std::string id = m_unitAssetId();
  if (id.empty()) return nullptr;
  if (_runtime && _runtime->unitAsset) return _runtime->unitAsset;
  auto db = CB_UnitAssetDatabase::Get();
  std::shared_ptr<CB_UnitAsset> asset = db ? db->GetUnitAsset(id) : nullptr;
  // Only a hit is kept, so a failed lookup is tried again on the next call.
  if (asset) Runtime().unitAsset = asset;
  return asset;
}

namespace {

// Equal curves by their stored content: values, levels and any kept unknown fields.
template <class Curve>
class CurvePool {
 public:
  // The first curve with a given content stays in the pool, and later equal ones are swapped for
  // it, which lets their own copies go. A null handle stays null.
  void Share(engine::SharedHandle<Curve>& curve) {
    if (!curve) return;
    auto [it, added] = pool_.insert(curve);
    if (!added) curve = *it;
  }

 private:
  struct Hash {
    // Must use nothing that Equal ignores, or equal curves could land in different buckets and
    // stay unshared. Mixing in the sizes keeps values {1, 2} with level {3} apart from value {1}
    // with levels {2, 3}.
    size_t operator()(const engine::SharedHandle<Curve>& c) const noexcept {
      uint64_t h = 1469598103934665603ull;
      auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
      mix(c->Values.size());
      for (int32_t v : c->Values) mix(static_cast<uint32_t>(v));
      mix(c->Levels.size());
      for (int32_t v : c->Levels) mix(static_cast<uint32_t>(v));
      if (!c->extensionObject.empty()) mix(std::hash<std::string_view>{}(c->extensionObject.view()));
      return static_cast<size_t>(h);
    }
  };
  struct Equal {
    // Compares by content and not by address; with pointer equality no two separately read curves
    // would ever be shared.
    bool operator()(const engine::SharedHandle<Curve>& a, const engine::SharedHandle<Curve>& b) const noexcept {
      return std::equal(a->Values.begin(), a->Values.end(), b->Values.begin(), b->Values.end()) &&
             std::equal(a->Levels.begin(), a->Levels.end(), b->Levels.begin(), b->Levels.end()) &&
             a->extensionObject == b->extensionObject;
    }
  };
  std::unordered_set<engine::SharedHandle<Curve>, Hash, Equal> pool_;
};

}  // namespace

// Shares curves only among the rows from index from onwards; earlier rows are neither changed nor
// used as a source. Afterwards several rows may hold the same curve object, so changing a curve
// through one row changes it for the others.
void CB_Database_UnitData::ShareEqualCurves(const std::vector<std::shared_ptr<CB_Database_UnitData>>& rows, size_t from) {
  CurvePool<CLinearIntLevelCurve> linear;
  CurvePool<CDiscreteLevelCurve> discrete;
  for (size_t i = from; i < rows.size(); ++i) {
    if (!rows[i]) continue;
    // Walks the row's declared fields and picks the curve members by type at compile time, so a
    // new curve field listed in Fields takes part without a change here.
    record::VisitFields(*rows[i], [&](const auto&, auto& member) {
      using M = std::remove_cvref_t<decltype(member)>;
      if constexpr (std::is_same_v<M, engine::SharedHandle<CLinearIntLevelCurve>>)
        linear.Share(member);
      else if constexpr (std::is_same_v<M, engine::SharedHandle<CDiscreteLevelCurve>>)
        discrete.Share(member);
    });
  }
}

// The match is exact, including case.
bool CB_Database_UnitData::ContainClass(std::string_view className) const {
  return std::find(m_class.begin(), m_class.end(), className) != m_class.end();
}

// One matching class is enough; an empty list gives false.
bool CB_Database_UnitData::ContainClass(const std::vector<std::string>& classNames) const {
  for (const auto& c : classNames)
    if (ContainClass(c)) return true;
  return false;
}

bool CB_Database_UnitData::ContainClass(const engine::SlimList<CompactString>& classNames) const {
  for (const auto& c : classNames)
    if (ContainClass(c.view())) return true;
  return false;
}

// Interpolates between the two rarity tables. Rarity 5 at level 50 gives 1.30 + 0.5 * (1.05 -
// 1.30) = 1.175; above level 100 it stays at 1.05. Rarities outside 3 to 5 get the neutral 1.
float CB_Database_UnitData::GetRarityBonus(int32_t unitLevel, int32_t rarity) {
  if (rarity < 3 || rarity > 5) return 1.0f;
  float a = kRarityBonus000[rarity], b = kRarityBonus100[rarity];
  float t = static_cast<float>(unitLevel) / 100.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return a + t * (b - a);
}

// Outside 0 to 10 the result is 0 and not a neutral 1, which would wipe out any stat multiplied by
// it; FillUnitData clamps the level first.
float CB_Database_UnitData::GetBreakLevelBonus(int32_t breakLevel) {
  return breakLevel < 0 || breakLevel > 10 ? 0.0f : kBreakBonus[breakLevel];
}

// Gives 0 outside 0 to 4, with the same effect on a product.
float CB_Database_UnitData::GetExtraStarBonus(int32_t extraStarLevel) {
  return extraStarLevel < 0 || extraStarLevel > 4 ? 0.0f : kExtraStarLevelBonus[extraStarLevel];
}

// Adds the asset ids needed for the given use to ids without clearing it; duplicates collapse in
// the set. Without a unit asset its thumbnails, images and sound board are left out, while the
// prefab and preload ids are still added.
void CB_Database_UnitData::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  auto asset = UnitAsset();
  const std::string prefab = m_prefabId();
  // Empty when the row has no such parameter, and the BATTLE and FULL cases insert it as it is.
  const std::string generated = m_param()->GetString("GeneratePrefabId", "");
  const auto& weapons = m_bakedData.m_preloadWeapon;
  const auto& buffs = m_bakedData.m_preloadBuff;
  switch (mode) {
    case EDependencyMode::PREVIEW:
      if (asset) ids.insert({asset->CircleThumbId, asset->QuadThumbId});
      break;
    case EDependencyMode::INSTANCE:
      if (asset) ids.insert({asset->CircleThumbId, asset->SoundBoardId});
      ids.insert(prefab);
      InsertIds(ids, weapons);
      break;
    case EDependencyMode::BATTLE:
      if (asset) ids.insert({asset->LargeThumbId, asset->QueueIconId, asset->CircleThumbId, asset->SoundBoardId});
      ids.insert({prefab, generated});
      InsertIds(ids, weapons);
      InsertIds(ids, buffs);
      if (asset) ids.insert(asset->FullImageAssetId);
      break;
    case EDependencyMode::FULL:
      if (asset)
        ids.insert({asset->QuadThumbId, asset->FullImageAssetId, asset->TallThumbId, asset->ShortThumbId, asset->SoundBoardId,
                    asset->LargeThumbId, asset->QueueIconId, asset->CircleThumbId});
      ids.insert({generated, prefab});
      InsertIds(ids, weapons);
      InsertIds(ids, buffs);
      break;
  }
}

// Works on a copy of the baked list, so the two effect rows aren't added to the stored data again
// on each call. A row without its own spawn or death effect gets the default one.
std::optional<std::vector<CDatabaseRow>> CB_Database_UnitData::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows = m_bakedData.m_SubDatabaseIds;
  rows.push_back({EDatabaseType::ACTION_ANIMATION, m_param()->GetString("SpawnEffect", "vfx_spawnEffect_default")});
  rows.push_back({EDatabaseType::ACTION_ANIMATION, m_param()->GetString("DeadEffect", "vfx_deadEffect_Default")});
  return rows;
}

// ---- texts ----

namespace {
// Looks up the text at "Unit", id, field; a null language leaves the choice of language to the
// localization manager.
std::string UnitText(const std::string& id, const char* field, const std::string* language = nullptr) {
  std::vector<std::string> path{"Unit", id, field};
  return language ? CLocalizationManager::GetStringWithLanguage(path, *language) : CLocalizationManager::GetString(path);
}
}  // namespace

// The parameter UnitDescId lets a row use the texts of another unit; without it the row's own id
// is used. The title, the description and GetNameInLanguage follow the same rule.
std::string CB_Database_UnitData::m_name() { return UnitText(m_param()->GetString("UnitDescId", m_id), "Name"); }
std::string CB_Database_UnitData::m_title() { return UnitText(m_param()->GetString("UnitDescId", m_id), "Title"); }
std::string CB_Database_UnitData::m_desc() { return UnitText(m_param()->GetString("UnitDescId", m_id), "Desc"); }
std::string CB_Database_UnitData::GetNameInLanguage(const std::string& language) {
  return UnitText(m_param()->GetString("UnitDescId", m_id), "Name", &language);
}
// Takes the id literally: with no row at hand, UnitDescId isn't consulted.
std::string CB_Database_UnitData::GetUnitName(const std::string& unitId) { return UnitText(unitId, "Name"); }

// ---- the battle record at a level ----

std::shared_ptr<CB_UnitData> CB_Database_UnitData::GetUnitDataByLevel(const std::shared_ptr<CB_Database_UnitData>& row,
                                                                      const IUnitLevel* level,
                                                                      std::shared_ptr<CB_UnitData> record,
                                                                      bool loadSkillsAndBuffs, bool loadDefenseSkill,
                                                                      bool removeNonBattleInfo) {
  // The row is passed on as self too, so that the record can hold a shared pointer to it.
  if (!row) return nullptr;
  return row->FillUnitData(row, level, std::move(record), loadSkillsAndBuffs, loadDefenseSkill, removeNonBattleInfo);
}

// Fills r, or a new record if r is null, with the unit's values at the given level. Without a
// level the unit counts as level 1 with no break levels and no extra stars.
std::shared_ptr<CB_UnitData> CB_Database_UnitData::FillUnitData(const std::shared_ptr<CB_Database_UnitData>& self,
                                                                const IUnitLevel* level, std::shared_ptr<CB_UnitData> r,
                                                                bool loadSkillsAndBuffs, bool loadDefenseSkill,
                                                                bool removeNonBattleInfo) {
  if (!r) r = std::make_shared<CB_UnitData>();
  int32_t unitLevel = 1, skill = 1, passive1 = 1, passive2 = 1, breakLevel = 0, extraStar = 0, defense = 1;
  if (level) {
    unitLevel = level->UnitLevel();
    skill = level->SkillLevel();
    passive1 = level->Passive1Level();
    passive2 = level->Passive2Level();
    // These clamps keep the bonus lookups inside their tables, where they can't return 0. The
    // unit, skill and passive levels are taken as given.
    breakLevel = std::clamp(level->BreakLevel(), 0, 10);
    extraStar = std::clamp(level->ExtraStarLevel(), 0, 4);
    defense = std::clamp(level->DefenseLevel(), 1, 5);
  }
  // Rarity 5 at unit level 50 with break level 10 and 4 extra stars gives 1.1 * 1.175 * 1.18,
  // about 1.525, so a curve value of 1000 becomes 1525 after rounding down.
  float m = GetBreakLevelBonus(breakLevel) * GetRarityBonus(unitLevel, m_rarity) * GetExtraStarBonus(extraStar);
  auto scaled = [&](const engine::SharedHandle<CLinearIntLevelCurve>& c) {
    float v = std::floor(m * static_cast<float>(StatAt(c, unitLevel)));
    // A stat past the integer range saturates rather than wrapping to nonsense.
    if (!(v < 2147483648.0f)) return INT32_MAX;
    // Both limits are tested before the cast, because casting a float outside the integer range is
    // undefined. The negated form of the first test also catches NaN, which ends up as INT32_MAX.
    if (!(v >= -2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(v);
  };

  r->dbData = self;
  r->m_level = CUnitLevel(unitLevel, skill, passive1, passive2, breakLevel, extraStar, 1, defense);
  r->m_id = m_id;
  r->m_rarity = m_rarity;
  r->m_radius = m_radius();
  r->m_block = m_block;
  r->m_hole = m_hole;
  r->m_spawnBlock = m_spawnBlock;
  // The delay, the resistances and the move distance come straight from their curves; only health,
  // attack and defence are multiplied by m.
  r->m_baseDelay = StatAt(m_baseDelay, unitLevel);
  r->m_hpMax = scaled(m_hpMax);
  r->m_physicalAttackPower = scaled(m_physcialAttackPower);
  r->m_magicalAttackPower = scaled(m_magicalAttackPower);
  r->m_physicalDefence = scaled(m_physicalDefence);
  r->m_magicalDefence = scaled(m_magicalDefence);
  r->m_fireResistance = StatAt(m_fireResistance, unitLevel);
  r->m_waterResistance = StatAt(m_waterResistance, unitLevel);
  r->m_toxicResistance = StatAt(m_toxicResistance, unitLevel);
  r->m_electricResistance = StatAt(m_electricResistance, unitLevel);
  r->m_erosionResistance = StatAt(m_erosionResistance, unitLevel);
  r->m_faintResistance = StatAt(m_faintResistance, unitLevel);
  r->m_moveDistance = static_cast<float>(StatAt(m_moveDistance, unitLevel));
  // The record needs its own copy, since the steps below remove keys and replace arrays in it, and
  // the row serves other records as well.
  r->m_param = m_param()->Clone();
  r->m_prefabId = m_prefabId();
  r->m_unitAssetId = m_unitAssetId();
  r->m_targetable = m_targetable;
  r->m_queueable = m_queueable;
  r->m_tickable = m_tickable;
  r->m_isUnit = m_isUnit;
  r->unitAsset = UnitAsset();
  if (removeNonBattleInfo)
    for (const char* key : {"DefWeapons", "FavorabilityDesc", "EventBonus", "InvUnit", "SpringBone", "SelfWeaponBlueprint", "Drops"})
      r->m_param->RemoveKey(key);
  // A unit without a faint resistance must not faint at the first hit.
  if (r->m_faintResistance == 0) r->m_faintResistance = 17000;
  r->m_class.assign(m_class.begin(), m_class.end());
  // Must follow the last change to a stat, including the replaced faint resistance.
  r->KeepStatsInRange();
  // A record returned here still carries the row's complete Skill and Buff arrays, not filtered by
  // level.
  if (!loadSkillsAndBuffs) return r;

  // When defense skills aren't wanted, -1 stands in for the defense level, a value the clamp to 1
  // to 5 can't produce.
  int32_t defensePassed = loadDefenseSkill ? defense : -1;
  for (const char* key : {"Skill", "Buff"}) {
    if (!m_param()->ContainsKey(key)) continue;
    auto source = m_param()->GetArray(key)->Clone();
    auto target = std::make_shared<CSON>();
    for (const auto& e : source->Elements()) {
      if (!e) continue;
      // An element that isn't an object has no limits to read and is tested with a default
      // CLevelLimit.
      const CSON* obj = e->ElementType() == CSON::Element::EElementType::OBJECT ? e->RawObject().get() : nullptr;
      CLevelLimit limit = obj ? CActionReader::ReadLevelLimit(*obj) : CLevelLimit{};
      if (limit.Available(unitLevel, skill, passive1, passive2, defensePassed, breakLevel)) target->Push(e->Clone());
    }
    // Replaces the array even if no element passed, so the record then has an empty array. A key
    // missing from the row stays missing.
    r->m_param->SetArray(key, target);
  }
  return r;
}

// ---- favorability ----

std::optional<CGeneralItem> CB_Database_UnitData::_FavorabilityLevelUp(const std::optional<std::string>& blueprint,
                                                                       int32_t level) {
  // Finds the reward for reaching exactly this level; the result is empty if the settings are
  // missing or no entry fits.
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant) return std::nullopt;
  auto entries = settings->GameConstant->GetArray("FavorabilityItem");
  for (const auto& e : entries->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->RawObject()) continue;
    const CSON& entry = *e->RawObject();
    // GetInt reads a missing Level as 0, so the key must also be present or such an entry would
    // match level 0.
    if (entry.GetInt("Level", 0) != level || !entry.ContainsKey("Level")) continue;
    // MagicBar is looked at first and decides when an entry has both keys. An entry with neither
    // lets the search go on to the next one.
    if (entry.ContainsKey("MagicBar")) return CGeneralItem{"_Item_Bar_MagicFree", 0, entry.GetInt("MagicBar", 0)};
    if (entry.ContainsKey("CharWeaponBlueprint")) {
      // Ends the search: without a usable blueprint this level gives nothing, even if a later
      // entry names the same level.
      if (!blueprint) return std::nullopt;
      return CGeneralItem{*blueprint, 0, entry.GetInt("CharWeaponBlueprint", 0)};
    }
  }
  return std::nullopt;
}

// Collects the rewards of each level above levelFrom up to and including levelTo: going from 2 to
// 4 gives those of levels 3 and 4. If levelTo isn't higher, the list is empty.
std::vector<CGeneralItem> CB_Database_UnitData::GetItemsWhenFavorabilityLevelUp(int32_t levelFrom, int32_t levelTo) {
  std::optional<std::string> blueprint;
  if (m_param()->ContainsKey("SelfWeaponBlueprint")) {
    std::string id = m_param()->GetString("SelfWeaponBlueprint", "");
    // A blueprint id unknown to the item table is treated as no blueprint.
    if (CDatabase::Item().GetData(id)) blueprint = id;
  }
  std::vector<CGeneralItem> items;
  for (int32_t level = levelFrom + 1; level <= levelTo; ++level)
    if (auto item = _FavorabilityLevelUp(blueprint, level)) items.push_back(*item);
  return items;
}

std::shared_ptr<CB_Database_UnitData::CFavorabilityLevelUpVoice> CB_Database_UnitData::GetFavorabilityLevelUpVoice(
    int32_t levelFrom, int32_t levelTo) {
  // The thresholds are levels 2, 5 and 8, tested from the top, so a jump from 1 to 8 yields only
  // "Favorability 3". A rise from 5 to 7 crosses none and returns null.
  const char* voice = nullptr;
  if (levelFrom <= 7 && levelTo >= 8) voice = "Favorability 3";
  else if (levelFrom <= 4 && levelTo >= 5) voice = "Favorability 2";
  else if (levelFrom <= 1 && levelTo >= 2) voice = "Favorability 1";
  if (!voice) return nullptr;
  std::string name = voice;
  std::string key = name;
  // The text key has no spaces ("Favorability3"), while the sound board id keeps the spaced name.
  key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
  std::string line = CLocalizationManager::GetString(std::vector<std::string>{"Unit", m_id, key});
  // A unit without a text for this step has no voice either.
  if (line.empty()) return nullptr;
  auto v = std::make_shared<CFavorabilityLevelUpVoice>();
  v->Line = line;
  v->SoundBoardId = name;
  return v;
}

// True if some entry's RequireLevel was crossed by this rise: going from 4 to 6 unlocks a story
// that requires 5, but not one that requires 4, which was already reached. Entries without
// RequireLevel are passed over.
bool CB_Database_UnitData::IsUnlockedProfileStory(int32_t levelFrom, int32_t levelTo) {
  auto descs = m_param()->GetArray("FavorabilityDesc");  // held: a missing array is a temporary
  for (const auto& e : descs->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->RawObject()) continue;
    const CSON& entry = *e->RawObject();
    auto required = entry.GetInt("RequireLevel");
    if (required && levelFrom < *required && *required <= levelTo) return true;
  }
  return false;
}

// Both spawn radii fall back to the unit's own size when the parameter is missing.
CGridUnit CB_Database_UnitData::m_spawnRadius() { return m_param()->GetGridUnit("SpawnRadius", CGridUnit(_size)); }
CGridUnit CB_Database_UnitData::m_spawnBlockRadius() { return m_param()->GetGridUnit("SpawnBlockRadius", CGridUnit(_size)); }
