/*
 * Replaces the units standing in the lobby with those of another team. Spawn is a coroutine: it
 * filters and shuffles the units, picks an arrangement that can take them, loads their models
 * together over several frames and only then places them. The lists of models and ids are filled
 * in step, and their shared index also picks the spawn point.
 */
#include "lobby/scene3d/CL_Tarnwick_TeammateManager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "battle/units/CB_UnitSpawner.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CL_Tarnwick_TeammateManager);

namespace {

// The story's own characters never stand in the lobby.
constexpr std::array<std::string_view, 6> kStoryUnits{"_Unit_c0001", "_Unit_c0002", "_Unit_c0003",
                                                      "_Unit_c0004", "_Unit_c0005", "_Unit_c0006"};

bool IsStoryUnit(const std::string& id) {
  return std::find(kStoryUnits.begin(), kStoryUnits.end(), id) != kStoryUnits.end();
}

// A time span as hours, minutes, seconds and seven decimals ("00:00:01.2500000").
std::string TimeSpanText(double seconds) {
  // Works in ticks of a ten-millionth of a second: 1.25 seconds gives 12500000 ticks, which split
  // into 1 second and a remainder of 2500000. Hours are not wrapped into days.
  const auto ticks = static_cast<int64_t>(seconds * 10000000.0);
  const int64_t totalSeconds = ticks / 10000000;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%07lld", static_cast<long long>(totalSeconds / 3600),
                static_cast<long long>(totalSeconds / 60 % 60), static_cast<long long>(totalSeconds % 60),
                static_cast<long long>(ticks % 10000000));
  return text;
}

}  // namespace

engine::IEnumerator CL_Tarnwick_TeammateManager::Spawn(std::vector<std::shared_ptr<CB_UnitData>> units,
                                                       int32_t teamIndex) {
  // Dropping null entries here is what lets the later steps read m_id without a check of their
  // own.
  auto leftOut = [](const std::shared_ptr<CB_UnitData>& u) { return !u || IsStoryUnit(u->m_id); };
  std::erase_if(units, leftOut);
  auto seen = [this](const std::shared_ptr<CB_UnitData>& u) { return lastid.contains(u->m_id); };
  // Equal size and full membership together mean the same set in whatever order: after a first
  // spawn of A and B, the list B, A ends here, while A alone goes on. An empty list on the first
  // call ends here too.
  if (lastid.size() == units.size() && std::all_of(units.begin(), units.end(), seen)) co_return;

  for (const auto& view : spawnedUnits)
    if (CB_UnitViewRef* model = view.Get()) engine::Object::Destroy(model->gameObject());
  spawnedUnits.clear();
  spawnedUnitId.clear();

  // Draws one unit at a time and removes it from the list, so each appears once in the new order.
  // Range must leave out its upper bound, or the index could equal the size.
  std::vector<std::shared_ptr<CB_UnitData>> shuffled;
  while (!units.empty()) {
    const auto index = static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(units.size())));
    shuffled.push_back(units[index]);
    units.erase(units.begin() + static_cast<std::ptrdiff_t>(index));
  }
  units = std::move(shuffled);

  std::vector<CL_Tarnwick_TeammateSet*> available;
  for (const auto& set : SpawnPointSets)
    if (CL_Tarnwick_TeammateSet* s = set.Get(); s && s->Available(units)) available.push_back(s);
  if (available.empty()) co_return;
  CL_Tarnwick_TeammateSet* chosen =
      available[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(available.size())))];
  // Fetched before the first wait, for the units in their shuffled order, so the arrangement is
  // settled before loading starts.
  const std::vector<engine::Ref<CL_Tarnwick_Teammate>> points = chosen->GetSpawnPoints(units);

  const double started = engine::Time::realtimeSinceStartupAsDouble();
  std::vector<std::shared_ptr<CB_UnitSpawner>> loading;
  for (const auto& unit : units) {
    lastid.insert(unit->m_id);
    CB_UnitSpawner::SpawnParam param;
    param.UnitData = unit;
    param.SpawnWeapon = false;
    param.SpawnAccessory = true;
    param.AnimatorUpdateMode = CB_UnitSpawner::EAnimatorUpdateMode::UnscaledTime;
    param.UseSpringBoneSet = "Lobby";
    param.AnimationMode = CB_UnitSpawner::EAnimationMode::NONE;
    param.ShouldReduceCharFaceAreaEdgeOutlineArtifact = true;
    param.ShouldFixCharOutlineByVertexTextureRead = true;
    param.ShouldForceHighestQualityLOD = true;
    std::shared_ptr<CB_UnitSpawner> spawner = CB_UnitSpawner::GetUnitSpawner(std::move(param));
    // Keeps the spawner at the same index as its unit, which the success check after the wait
    // relies on.
    loading.push_back(spawner);
    StartCoroutine(spawner->LoadAllAsset());
  }
  // Over does not mean successful: a failed load also ends the wait and is sorted out afterwards.
  auto stillLoading = [](const std::shared_ptr<CB_UnitSpawner>& s) { return !s->IsLoadAllOver(); };
  while (std::any_of(loading.begin(), loading.end(), stillLoading)) co_yield nullptr;

  std::unordered_map<std::string, std::shared_ptr<CB_UnitSpawner>> loaded;
  std::string ids;
  for (size_t i = 0; i < units.size(); ++i)
    if (loading[i]->IsLoadSucceed()) {
      // A repeated unit id is stored and logged only once, and a semicolon goes before each id but
      // the first.
      if (loaded.emplace(units[i]->m_id, loading[i]).second) ids += (ids.empty() ? "" : ";") + units[i]->m_id;
    }
  engine::Debug::Log("[TeamSpawn] Over : " + TimeSpanText(engine::Time::realtimeSinceStartupAsDouble() - started) +
                     ", " + std::to_string(loaded.size()) + ", " + ids);

  for (const auto& unit : units) {
    auto found = loaded.find(unit->m_id);
    if (found == loaded.end()) continue;
    engine::GameObject* model = found->second->Spawn();
    if (!model) continue;
    spawnedUnits.emplace_back(model->GetComponent<CB_UnitViewRef>());
    spawnedUnitId.push_back(unit->m_id);
  }
  // Clears every arrangement, as the earlier team may have stood in a different one. This has to
  // come before SetUp, or the newly placed units would be cleared as well.
  for (const auto& set : SpawnPointSets)
    if (CL_Tarnwick_TeammateSet* s = set.Get()) s->ClearSpawnPoint();
  for (size_t i = 0; i < spawnedUnits.size() && i < spawnedUnitId.size() && i < points.size(); ++i)
    if (CL_Tarnwick_Teammate* point = points[i].Get()) point->SetUp(spawnedUnitId[i], spawnedUnits[i].Get());
  // Set last, so while the models load the index still names the team shown before.
  CurrentTeamIndex = teamIndex;
}
