/*
 * Spawns a line of units wearing chosen accessories, so that combinations can be looked at side by
 * side. The button methods move a start index where needed and begin a rebuild, a coroutine that
 * clears the old units, picks units, skins and accessories, and then loads and places one unit
 * after another. UnitSkinPairs and AccessoryIds outlive a rebuild, so each button renews only the
 * list it concerns. rebuildGeneration_ lets a newer rebuild stop an older one that is still
 * waiting.
 */
#include "debug/tests/AccessoryTestManager.h"

#include <algorithm>

#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitSpawner.h"
#include "battle/units/CB_UnitViewRef.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "data/AccessoryData.h"
#include "data/AccessoryDataCache.h"
#include "lobby/weapons/accessories/SocketDataCache.h"

namespace {
// Set when StartUp first runs and cleared in OnDestroy, so Instance() gives null outside that
// time.
engine::Ref<AccessoryTestManager> g_accessoryTestManager;

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

AccessoryTestManager* AccessoryTestManager::Instance() { return g_accessoryTestManager.Get(); }

// ---- the steps of a rebuild ----

std::vector<std::string> AccessoryTestManager::BatchOf(std::vector<std::string> ids, int32_t start, int32_t count) {
  // Sorting makes a batch independent of the table's order. Ten ids with start 8 and count 4 give
  // the last two. A negative start counts as 0, and a start past the end or a count of 0 or less
  // gives an empty batch.
  std::sort(ids.begin(), ids.end());
  const size_t skip = start > 0 ? std::min(ids.size(), static_cast<size_t>(start)) : 0;
  const size_t take = count > 0 ? std::min(ids.size() - skip, static_cast<size_t>(count)) : 0;
  return std::vector<std::string>(ids.begin() + static_cast<std::ptrdiff_t>(skip),
                                  ids.begin() + static_cast<std::ptrdiff_t>(skip + take));
}

std::vector<AccessoryTestManager::UnitSkinPair> AccessoryTestManager::PairsOf(
    const std::vector<std::string>& unitIds, const std::vector<std::shared_ptr<AccessoryData>>& skins) {
  // Each unit comes first without a skin, then once per skin that names it: a unit with two skins
  // gives three pairs. A skin with an empty whitelist is paired with no unit here, although
  // WearableBy reads an empty whitelist as open to all.
  std::vector<UnitSkinPair> pairs;
  for (const std::string& id : unitIds) {
    pairs.push_back({id, std::nullopt});
    for (const auto& skin : skins)
      if (skin && Contains(skin->UnitWhitelist, id)) pairs.push_back({id, skin->Id});
  }
  return pairs;
}

std::vector<std::string> AccessoryTestManager::NumberedAccessories(
    const std::vector<std::shared_ptr<AccessoryData>>& catalogue, const std::vector<std::string>& categories,
    int32_t number) {
  // The number is padded to five digits, so 7 searches for "00007" anywhere in an id.
  const std::string digits = CompositeFormat::Format("{0:D5}", number);
  std::vector<std::string> found;
  const size_t searched = std::min(categories.size(), static_cast<size_t>(kSearchedCategories));
  for (size_t c = 0; c < searched; ++c) {
    const std::string* best = nullptr;
    // Keeps the smallest matching id, so each searched category adds at most one accessory
    // whatever the catalogue's order. A category without a match adds nothing.
    for (const auto& a : catalogue)
      if (a && a->Category == categories[c] && a->Id.find(digits) != std::string::npos && (!best || a->Id < *best))
        best = &a->Id;
    if (best) found.push_back(*best);
  }
  return found;
}

std::vector<std::string> AccessoryTestManager::WearableBy(const std::vector<std::string>& candidates,
                                                          const AccessoryDataCache& catalogue, const std::string& unitId) {
  // Works on a copy, because the loop below walks candidates while entries are erased.
  std::vector<std::string> ids = candidates;
  auto removeFirst = [&](const std::string& id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) ids.erase(it);
  };
  for (const std::string& id : candidates) {
    std::shared_ptr<AccessoryData> data = catalogue.GetData(id);
    // An id the catalogue does not know stays in the list.
    if (!data) continue;
    // A blacklist entry always excludes the unit, while a whitelist excludes it only when it has
    // entries and the unit is not among them. When both rules hit, the second removal normally
    // finds nothing and does no harm.
    if (Contains(data->UnitBlacklist, unitId)) removeFirst(data->Id);
    if (!data->UnitWhitelist.empty() && !Contains(data->UnitWhitelist, unitId)) removeFirst(data->Id);
  }
  return ids;
}

// Drops null entries, which is why the rebuild can read Type without a test, and sorts by id so
// that skins come in the same order each time.
std::vector<std::shared_ptr<AccessoryData>> AccessoryTestManager::CatalogueInOrder(const AccessoryDataCache& catalogue) {
  std::vector<std::shared_ptr<AccessoryData>> all;
  for (const auto& [id, data] : catalogue.AccessoryMap())
    if (data) all.push_back(data);
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
  return all;
}

// ---- buttons ----

void AccessoryTestManager::Rebuild(bool spawnAll, bool loopAllAccessory) {
  // Returns at once. The work goes on over later frames, so further button presses can arrive
  // before it is done.
  StartCoroutine(CoSpawnUnitWithAccessory(spawnAll, loopAllAccessory));
}
// Keeps the current pairs and accessories and only spawns them again.
void AccessoryTestManager::SpawnUnitWithAccessory() { Rebuild(false, false); }
void AccessoryTestManager::SpawnAllUnitWithAccessory() { Rebuild(true, false); }
void AccessoryTestManager::NextBatch() {
  // The index is not limited here. BatchOf settles what a start below zero or past the end means.
  CurrentStartIndex += BatchCount;
  Rebuild(true, false);
}
void AccessoryTestManager::PreviousBatch() {
  CurrentStartIndex -= BatchCount;
  Rebuild(true, false);
}
void AccessoryTestManager::NextAccessory() {
  // The index is the number searched for in accessory ids. The units stay as they are, since this
  // rebuild does not pick them anew.
  CurrentAccessoryStartIndex += 1;
  Rebuild(false, true);
}
void AccessoryTestManager::PreviousAccessory() {
  CurrentAccessoryStartIndex -= 1;
  Rebuild(false, true);
}

// ---- the rebuild ----

void AccessoryTestManager::Start() { StartCoroutine(StartUp()); }

void AccessoryTestManager::OnDestroy() {
  // Clears the reference only if it still points here, so a newer instance keeps its place.
  if (g_accessoryTestManager.Get() == this) g_accessoryTestManager.Reset();
}

engine::IEnumerator AccessoryTestManager::StartUp() {
  g_accessoryTestManager = engine::Ref<AccessoryTestManager>(this);
  auto second = std::make_shared<engine::WaitForSeconds>(1.0f);
  co_yield second;
  engine::IEnumerator rebuild = CoSpawnUnitWithAccessory(true, false);
  co_yield rebuild;
}

engine::IEnumerator AccessoryTestManager::CoSpawnUnitWithAccessory(bool spawnAll, bool loopAllAccessory) {
  // Takes a number of its own. After the waits below it is compared with the counter, and a
  // rebuild that is no longer the newest ends there.
  const int32_t mine = ++rebuildGeneration_;
  if (SocketDataCache* sockets = CGlobalManager::SocketDataCache(); sockets && !sockets->Initialized()) {
    engine::IEnumerator init = sockets->Init(false);
    co_yield init;
  }
  // Tested before anything is destroyed, so an outdated rebuild does not clear the units of the
  // one that replaced it.
  if (mine != rebuildGeneration_) co_return;
  for (auto& unit : SpawnedUnits)
    if (CB_UnitViewRef* view = unit.Get()) engine::Object::Destroy(view->gameObject());
  SpawnedUnits.clear();

  AccessoryDataCache* catalogue = CGlobalManager::AccessoryDataCache();
  const std::vector<std::shared_ptr<AccessoryData>> ordered =
      catalogue ? CatalogueInOrder(*catalogue) : std::vector<std::shared_ptr<AccessoryData>>{};
  if (spawnAll) {
    // Only units whose parameters set InvUnit are listed. While the unit table is not loaded the
    // list stays empty, and so does the batch.
    std::vector<std::string> inventory;
    if (CDatabase::Unit().IsLoaded())
      for (const auto& row : CDatabase::Unit().GetAllData())
        if (row && row->m_param() && row->m_param()->GetBoolean("InvUnit", false)) inventory.push_back(row->m_id);
    UnitIds = BatchOf(std::move(inventory), CurrentStartIndex, BatchCount);
    std::vector<std::shared_ptr<AccessoryData>> skins;
    for (const auto& a : ordered)
      if (a->Type == "Skin3D") skins.push_back(a);
    UnitSkinPairs = PairsOf(UnitIds, skins);
  }
  if (loopAllAccessory) {
    AccessoryIds = catalogue ? NumberedAccessories(ordered, catalogue->AccessoryCategories(), CurrentAccessoryStartIndex)
                             : std::vector<std::string>{};
  }
  // A copy, because another rebuild can replace UnitSkinPairs while this one is suspended inside
  // the loop.
  const std::vector<UnitSkinPair> pairs = UnitSkinPairs;
  for (size_t i = 0; i < pairs.size(); ++i) {
    std::vector<std::string> candidates = AccessoryIds;
    if (pairs[i].SkinId && !pairs[i].SkinId->empty()) candidates.push_back(*pairs[i].SkinId);
    // The skin goes through the same filter as the other accessories. Without a catalogue there
    // are no rules to apply, and the candidates are used unfiltered.
    std::vector<std::string> ids = catalogue ? WearableBy(candidates, *catalogue, pairs[i].UnitId) : candidates;
    engine::IEnumerator spawn = SpawnUnitWithAccessories(pairs[i].UnitId, std::move(ids), static_cast<int32_t>(i));
    co_yield spawn;
    if (mine != rebuildGeneration_) co_return;
  }
}

engine::IEnumerator AccessoryTestManager::SpawnUnitWithAccessories(std::string unitId, std::vector<std::string> unitAccessoryIds,
                                                                   int32_t index) {
  // The builder writes the accessory ids into the unit's parameters itself.
  std::shared_ptr<CB_UnitData> unit =
      CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unitId, &unitAccessoryIds, nullptr, false, false, false);
  // An unknown unit, a failed load or a missing model ends only this spawn. The rebuild goes on
  // with the next index, which leaves a gap in the line.
  if (!unit) co_return;
  CB_UnitSpawner::SpawnParam param;
  param.UnitData = unit;
  param.SpawnWeapon = true;
  param.SpawnAccessory = true;
  param.EnableMeshSize = true;
  param.AnimationMode = CB_UnitSpawner::EAnimationMode::CHARACTER;
  param.AnimatorUpdateMode = CB_UnitSpawner::EAnimatorUpdateMode::Normal;
  param.IgnoreLightProbePercentage = 1.0f;
  param.IgnoreVertexLightPercentage = 1.0f;
  param.WeaponIgnoreLightProbePercentage = 1.0f;
  param.WeaponIgnoreVertexLightPercentage = 1.0f;
  param.ShouldReduceCharFaceAreaEdgeOutlineArtifact = true;
  param.ShouldFixCharOutlineByVertexTextureRead = true;
  param.ShouldForceHighestQualityLOD = true;
  std::shared_ptr<CB_UnitSpawner> spawner = CB_UnitSpawner::GetUnitSpawner(std::move(param));
  engine::IEnumerator load = spawner->LoadAllAsset();
  co_yield load;
  if (!spawner->IsLoadSucceed()) co_return;
  engine::GameObject* model = spawner->Spawn();
  if (!model) co_return;
  // The parent is set first, since the position that follows is local to it: one unit of length
  // along x per index.
  model->transform()->SetParent(transform(), true);
  model->transform()->localPosition({static_cast<float>(index), 0.0f, 0.0f});
  // Stays inactive until the end of the frame in which it was spawned.
  model->SetActive(false);
  co_yield engine::WaitForEndOfFrame();
  model->SetActive(true);
  // From here the next rebuild can find and destroy the model. Without a CB_UnitViewRef the entry
  // is empty and the clearing loop passes over it.
  SpawnedUnits.emplace_back(model->GetComponent<CB_UnitViewRef>());
}

CLIENT_REGISTER_COMPONENT(AccessoryTestManager);
