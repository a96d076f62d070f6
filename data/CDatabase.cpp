/*
 * Keeps the design tables in one process-wide tuple and answers lookups by row id, stage, region,
 * recipe or index id. On entering the game the registry waits for the settings, then starts one
 * worker per table and waits until all have ended; a lookup that comes earlier loads its table at
 * once through Load. Tables own their rows, while the maps beside them are derived and are emptied
 * by CleanCache. Unit records at a level are built from rows and shared through a separate static
 * cache, which CleanCache and UnloadAll leave alone.
 */
#include "data/CDatabase.h"

#include "data/CB_UnitData.h"
#include "data/CB_UnitAssetDatabase.h"
#include "core/app/CGlobalManager.h"
#include "data/AccessoryDataCache.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "data/ParamObject.h"
#include "engine/base/FreePages.h"
#include "engine/base/ResetRegistry.h"
#include "data/CLocalizationManager.h"

// The tuple is built on first use, so a caller running during static initialisation still finds
// constructed tables. Every CDatabase component works on this same set.
CDatabase::Tables& CDatabase::AllTables() {
  static Tables tables;
  return tables;
}

// ---- the registry ----

engine::IEnumerator CDatabase::LoadAssetOnEnteringGame(bool reload) {
  // The settings are tried a frame apart until they come or their attempts are used up.
  auto settings = CGameSetting::Get();
  while (!settings && !CGameSetting::LoadFailed()) {
    co_yield nullptr;
    settings = CGameSetting::Get();
  }
  // Settings that used up their attempts are still null here; the tables are loaded all the same,
  // and FailedTables names the settings.
  if (settings) co_yield settings->LoadAssetOnEnteringGame(reload);
  // Both counters are set before a worker starts, because the workers change them and the wait
  // below ends only when all_ has come down to 0.
  loading_ = 0;
  all_ = kTableCount;
  ForEachTable([&](ILoadAssetOnEnteringGame& table) { StartCoroutine(SubLoad(&table, reload)); });
  while (all_ >= 1) co_yield nullptr;
  // The workers decoded every part into buffers freed as its rows landed, holes among the rows
  // that stay: hand their pages back now that every table is in.
  engine::ReturnFreePages();
}

// One worker for one table. With eleven tables and maxAsyncNum at 5, five load and six wait here a
// frame at a time. No yield lies between the test and the increment, so two workers cannot take
// the same place.
engine::IEnumerator CDatabase::SubLoad(ILoadAssetOnEnteringGame* table, bool reload) {
  while (loading_ >= maxAsyncNum) co_yield nullptr;
  ++loading_;
  co_yield table->LoadAssetOnEnteringGame(reload);
  // A table whose asset is missing also ends its load and comes here, so a failed table frees its
  // place and does not keep the registry waiting.
  --loading_;
  --all_;
}

// Empties the lookups but keeps the tables: rows return to the cache one by one as GetData asks
// for them.
void CDatabase::OnEnable() {
  ForEachTable([](auto& table) { table.CleanCache(); });
}

std::vector<std::string> CDatabase::FailedTables() {
  std::vector<std::string> failed;
  // The settings and the unit asset database are not in the tuple, so the walk below would not
  // report them.
  if (CGameSetting::LoadFailed()) failed.emplace_back("CGameSetting");
  if (CB_UnitAssetDatabase::LoadFailed()) failed.emplace_back("CB_UnitAssetDatabase");
  ForEachTable([&](const auto& table) {
    if (table.LoadFailed()) failed.emplace_back(table.TableName());
  });
  return failed;
}

void CDatabase::UnloadAll() {
  ForEachTable([](auto& table) { table.Unload(); });
}

// ---- chapters ----

namespace {
// A null result is kept as well: an unknown stage is searched for once and then answered with null
// until CleanCache. The lookup, and with it Load, runs only on a miss.
template <class Map, class Lookup>
std::shared_ptr<CB_ChapterStageData> CachedStage(Map& cache, const std::string& key, Lookup&& lookup) {
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto found = lookup();
  cache.emplace(key, found);
  return found;
}
}  // namespace

std::shared_ptr<CB_ChapterStageData> CDatabase::CDatabase_Chapter::GetChapterStageData(std::string_view stageId) {
  if (stageId.empty()) return nullptr;
  return CachedStage(_ChapterStageDataCache, std::string(stageId), [&]() -> std::shared_ptr<CB_ChapterStageData> {
    Load();
    return Database ? Database->GetChapterStageData(stageId) : nullptr;
  });
}

std::shared_ptr<CB_ChapterStageData> CDatabase::CDatabase_Chapter::GetChapterStageData(std::string_view chapterId,
                                                                                       std::string_view stageId) {
  // One empty part is let through to the table's own search; only two empty ids are refused here.
  if (chapterId.empty() && stageId.empty()) return nullptr;
  std::string key = std::string(chapterId) + std::string(stageId);
  return CachedStage(_ChapterStageDataCacheByChapterIdStageId, key, [&]() -> std::shared_ptr<CB_ChapterStageData> {
    Load();
    return Database ? Database->GetChapterStageData(chapterId, stageId) : nullptr;
  });
}

std::shared_ptr<CB_ChapterStageData> CDatabase::CDatabase_Chapter::GetChapterStageDataByLevelId(std::string_view levelId) {
  if (levelId.empty()) return nullptr;
  return CachedStage(_ChapterStageDataCacheByLevelId, std::string(levelId), [&]() -> std::shared_ptr<CB_ChapterStageData> {
    Load();
    return Database ? Database->GetChapterStageDataByLevelId(levelId) : nullptr;
  });
}

void CDatabase::CDatabase_Chapter::CleanCache() {
  ISubDatabase::CleanCache();
  // The three maps hold stages of the table itself. Left filled, they would go on answering from a
  // table that Unload has dropped.
  _ChapterStageDataCache.clear();
  _ChapterStageDataCacheByLevelId.clear();
  _ChapterStageDataCacheByChapterIdStageId.clear();
}

// ---- recipes ----

namespace {
// Shared search of both recipe lookups: the member pointer chooses the field compared with the id.
// The first matching row in table order wins and is remembered in the map given.
template <class Member>
std::shared_ptr<CRecipeData> RecipeBy(CDatabase::CDatabase_Recipe& db, std::unordered_map<std::string, std::shared_ptr<CRecipeData>>& map,
                                      std::string_view id, Member member) {
  auto it = map.find(std::string(id));
  if (it != map.end()) return it->second;
  for (const auto& row : db.GetAllData()) {
    if (row && (*row).*member == id) {
      map.emplace(std::string(id), row);
      return row;
    }
  }
  return nullptr;
}
}  // namespace

std::shared_ptr<CRecipeData> CDatabase::CDatabase_Recipe::GetByItemId(std::string_view itemId) {
  return RecipeBy(*this, itemToRecipeMap, itemId, &CRecipeData::m_blueprintId);
}
std::shared_ptr<CRecipeData> CDatabase::CDatabase_Recipe::GetByActionId(std::string_view actionId) {
  return RecipeBy(*this, actionToRecipeMap, actionId, &CRecipeData::m_product);
}
void CDatabase::CDatabase_Recipe::CleanCache() {
  ISubDatabase::CleanCache();
  itemToRecipeMap.clear();
  actionToRecipeMap.clear();
}

// ---- branches ----

std::shared_ptr<CBranchData::CBranchWorkScheme> CDatabase::CDatabase_Branch::GetWorkSchemeData(std::string_view workSchemeId) {
  // Schemes are searched across all branches without a cache, so the first one in table order wins
  // if an id occurs twice.
  for (const auto& row : GetAllData()) {
    if (!row) continue;
    for (const auto& scheme : row->WorkScheme)
      if (scheme && scheme->Id == workSchemeId) return scheme;
  }
  return nullptr;
}

std::shared_ptr<CBranchData> CDatabase::CDatabase_Branch::GetByRegion(std::string_view region) {
  // Without this test an empty region would match the first row whose Region is blank.
  if (region.empty()) return nullptr;
  for (const auto& row : GetAllData())
    if (row && row->Region == region) return row;
  return nullptr;
}

// ---- buffs ----

void CDatabase::CDatabase_Buff::Load() {
  if (Database) return;
  // This may be the asset whose step load is still running; TakeAsset then finishes it here
  // instead of reading a second copy.
  auto asset = TakeAsset();
  if (!asset) return;
  Database = asset;
  Cache.reserve(Cache.size() + asset->AllRows.size());
  for (const auto& row : asset->AllRows) {
    if (!row) continue;
    if (row->m_buffData) SetParamId(*row->m_buffData, row->m_id);
    Cache.Put(row->RowId(), row);
  }
}

// ---- localisation ----

engine::IEnumerator CDatabase::CDatabase_Lz::LoadAssetOnEnteringGame(bool reload) {
  // The base load has to end first, since it sets Database. After a load that found no asset, the
  // manager is handed null.
  co_yield ISubDatabase::LoadAssetOnEnteringGame(reload);
  CLocalizationManager::RefreshCache(Database);
}

// ---- actions and units: index ids ----

void CDatabase::CDatabase_Action::Load() {
  ISubDatabase::Load();
  if (!Database) return;
  // Tested apart from the table, because the base Load returns at once when a table is held: after
  // a step load or a CleanCache the table is there but the index is empty. A row without baked
  // data gives index id 0.
  if (indexIds.empty())
    indexIds.Build(Database->AllRows, [](const CB_ActionData& a) { return a.m_bakedData ? a.m_bakedData->iid : 0; });
}
void CDatabase::CDatabase_Action::CleanCache() {
  ISubDatabase::CleanCache();
  indexIds.clear();
}
std::optional<std::string> CDatabase::CDatabase_Action::GetActionIdFromActionIndexId(int32_t iid) const {
  return indexIds.IdOf(iid);
}
int32_t CDatabase::CDatabase_Action::GetActionIndexIdFromActionId(std::string_view id) const {
  return indexIds.IndexIdOf(id);
}

engine::IEnumerator CDatabase::CDatabase_Unit::LoadAssetOnEnteringGame(bool reload) {
  co_yield CB_UnitAssetDatabase::Load(reload);
  co_yield ISubDatabase::LoadAssetOnEnteringGame(reload);
}
void CDatabase::CDatabase_Unit::Load() {
  // Only a lookup that comes before the step load has set the table enters here; it then asks for
  // the unit asset database too, as the step load does.
  if (!Database) {
    ISubDatabase::Load();
    CB_UnitAssetDatabase::Get();
  }
  if (!Database) return;
  if (indexIds.empty()) indexIds.Build(Database->AllRows, [](const CB_Database_UnitData& u) { return u.m_bakedData.iid; });
}
void CDatabase::CDatabase_Unit::CleanCache() {
  ISubDatabase::CleanCache();
  indexIds.clear();
}
// Reads the index without loading. After CleanCache it is empty until Load runs again, which any
// GetData call brings about.
std::optional<std::string> CDatabase::CDatabase_Unit::GetUnitIdFromUnitIndexId(int32_t iid) const {
  return indexIds.IdOf(iid);
}
int32_t CDatabase::CDatabase_Unit::GetUnitIndexIdFromUnitId(std::string_view id) const {
  return indexIds.IndexIdOf(id);
}

// ---- unit records at a level ----

CLRUCache<CDatabase::CDatabase_Unit::UnitDataKey, std::shared_ptr<CB_UnitData>>& CDatabase::CDatabase_Unit::_unitDataCache() {
  // Holds up to 200 records for the whole process. An evicted record stays alive for callers that
  // still hold its pointer.
  static CLRUCache<UnitDataKey, std::shared_ptr<CB_UnitData>> cache(UnitDataCacheSize);
  return cache;
}

void CDatabase::CDatabase_Unit::ResetUnitDataCache() { _unitDataCache().Clear(); }

// Unlike ResetUnitDataCache, this also sets the capacity back to UnitDataCacheSize.
void CDatabase::CDatabase_Unit::EditorStaticReset() {
  _unitDataCache().Clear();
  _unitDataCache().Resize(UnitDataCacheSize);
}

std::shared_ptr<CB_UnitData> CDatabase::CDatabase_Unit::GetUnitDataWithLevelCached(
    std::string_view id, const CUnitLevel* level, bool loadSkillsAndBuffs, const std::string& accessoryKey,
    bool loadDefenseSkill, bool removeNonBattleInfo, bool& built) {
  built = false;
  std::optional<CUnitLevel> levelKey;
  // The level is copied into the key, so the caller's object need not outlive the call. A null
  // level makes a key of its own, different from that of any given level.
  if (level) levelKey = *level;
  UnitDataKey key{std::string(id), levelKey, loadSkillsAndBuffs, accessoryKey, loadDefenseSkill, removeNonBattleInfo};
  std::shared_ptr<CB_UnitData> record;
  if (_unitDataCache().TryGetValue(key, record)) return record;
  // A partial request accepts a full record: (u1, level, false, ...) is also looked up as (u1,
  // level, true, ...), with the other fields equal. The reverse is not tried, as a partial record
  // lacks skills and buffs.
  if (!loadSkillsAndBuffs) {
    UnitDataKey full = key;
    std::get<2>(full) = true;
    if (_unitDataCache().TryGetValue(full, record)) return record;
  }
  auto row = GetData(id);
  // Nothing is cached for an unknown unit, so no key is taken up by a null record.
  if (!row) return nullptr;
  record = CB_Database_UnitData::GetUnitDataByLevel(row, level, nullptr, loadSkillsAndBuffs, loadDefenseSkill, removeNonBattleInfo);
  // The record is cached before its accessories are applied; a caller that sees built as true has
  // to complete this same object in place.
  _unitDataCache().Add(key, record);
  built = true;
  return record;
}

std::shared_ptr<CB_UnitData> CDatabase::CDatabase_Unit::GetUnitDataWithLevel(std::string_view id, const CUnitLevel* level,
                                                                            bool loadDefenseSkill, bool removeNonBattleInfo,
                                                                            bool ignoreCache) {
  // Goes round the cache both ways: no shared record is returned, and the new one is not stored.
  if (ignoreCache) {
    auto row = GetData(id);
    return row ? CB_Database_UnitData::GetUnitDataByLevel(row, level, nullptr, true, loadDefenseSkill, removeNonBattleInfo) : nullptr;
  }
  bool built = false;
  return GetUnitDataWithLevelCached(id, level, true, std::string(), loadDefenseSkill, removeNonBattleInfo, built);
}

std::shared_ptr<CB_UnitData> CDatabase::CDatabase_Unit::GetPartialUnitDataWithLevel(std::string_view id, const CUnitLevel* level,
                                                                                   bool loadDefenseSkill,
                                                                                   bool removeNonBattleInfo) {
  // The flag is not needed here, as no accessories have to be applied to a new record.
  bool built = false;
  return GetUnitDataWithLevelCached(id, level, false, std::string(), loadDefenseSkill, removeNonBattleInfo, built);
}

std::shared_ptr<CB_UnitData> CDatabase::CDatabase_Unit::GetUnitDataWithLevelAndAccessories(
    std::string_view id, const std::vector<std::string>* accessoryIds, const CUnitLevel* level, bool partial,
    bool loadDefenseSkill, bool removeNonBattleInfo) {
  std::string accessoryKey;
  // The order of the ids counts: a and b give "a,b", b and a give "b,a", and these are two
  // records. A null list and an empty one both leave the key empty.
  if (accessoryIds)
    for (size_t i = 0; i < accessoryIds->size(); ++i) accessoryKey += (i ? "," : "") + (*accessoryIds)[i];
  bool built = false;
  auto record = GetUnitDataWithLevelCached(id, level, !partial, accessoryKey, loadDefenseSkill, removeNonBattleInfo, built);
  // The record is shared by every caller of the same key: its accessories are applied once, when
  // it is built, so that repeated calls do not stack them.
  if (!record || !built) return record;
  record->ClearUnitAssetCache();
  if (!accessoryIds) return record;
  ::AccessoryDataCache* cache = CGlobalManager::AccessoryDataCache();
  // Accessories are applied in list order, so of two with the same skin type the later one sets
  // the field. Ids without data are skipped, and so are all of them when there is no accessory
  // cache.
  for (const auto& accessoryId : *accessoryIds) {
    auto data = cache ? cache->GetData(accessoryId) : nullptr;
    if (!data) continue;
    if (data->Type == "Skin3D") record->m_prefabId = data->Asset;
    else if (data->Type == "Skin2D") record->m_unitAssetId = data->Asset;
    if (data->Param && data->Param->ContainsKey("OverrideUnitData")) {
      // The overrides are cloned so that the unit's parameters are merged with a copy and not with
      // the object inside the accessory's Param.
      auto overrides = data->Param->GetObject("OverrideUnitData")->Clone();
      record->m_param->RepaceElement(*overrides);
    }
  }
  // Runs after all overrides, so the writer sees the merged parameters. It gets the full id list,
  // including ids skipped above.
  if (accessoryParamWriter_) accessoryParamWriter_(*record->m_param, *accessoryIds);
  return record;
}

namespace {
// These objects register their resets when they are constructed at static initialisation. The unit
// records need an entry of their own because UnloadAll does not reach them.
const engine::ResetRegistry::Registration kReset_CDatabase{"CDatabase", &CDatabase::UnloadAll};
const engine::ResetRegistry::Registration kUnitDataReset{"CDatabase.UnitData", &CDatabase::CDatabase_Unit::EditorStaticReset};
// With a null writer, the test before the call in GetUnitDataWithLevelAndAccessories skips it.
const engine::ResetRegistry::Registration kAccessoryParamWriterReset{
    "CDatabase.AccessoryParamWriter", [] { CDatabase::CDatabase_Unit::SetAccessoryParamWriter(nullptr); }};
}  // namespace
