/*
 * Builds the day's mission list from the game settings and hands it out with progress and state
 * already read. Each request first passes through EnsureBuilt, which starts a build when one is
 * due or waits for the one under way. The flags init and initing together with NextDayTime decide
 * this, so they are set before the first wait of a build. Long loops give the frame back in
 * between, and the shared list may be replaced during such a pause.
 */
#include "lobby/events/CMissionManager.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/loop/Time.h"
#include "player/CPlayerInfo.h"

namespace {

// Longest stretch of mission work in one frame, and how often the time is looked at.
constexpr double kFrameBudgetSeconds = 0.015;
// Index 0 counts as a check too: the clock is read at 0, 4, 8 and so on.
constexpr size_t kCheckEvery = 4;

// True when the frame should be given back; notes the time again then.
bool OverBudget(size_t index, double& noted) {
  if (index % kCheckEvery != 0) return false;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (now - noted < kFrameBudgetSeconds) return false;
  noted = now;
  return true;
}

}  // namespace

bool CMissionManager::IsMissionDone(const std::string& missionId) {
  using Inventory = CPlayerInfo::CInventory;
  return CPlayerInfo::CurrentInventory().ItemCount(missionId, Inventory::EItemType::flag,
                                                   Inventory::EInventoryType::REGULAR) > 0;
}

void CMissionManager::ClearCache() {
  // The minimum time makes EnsureBuilt see the day as over. The present missions are cleaned as
  // well, because earlier callers may still hold them.
  NextDayTime = CTime::MinValue;
  for (const auto& mission : *AllMission) {
    mission->CleanCachedProgress();
    mission->CleanCachedInfo();
  }
}

void CMissionManager::ClearCacheProgress() {
  for (const auto& mission : *AllMission) mission->CleanCachedProgress();
}

engine::IEnumerator CMissionManager::Init() {
  // Both values are set before the first wait: a request that arrives meanwhile then sees the
  // current day and a build running, and waits instead of starting a second one.
  initing = true;
  NextDayTime = CGameServer::ServerNextGameDay();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  CGlobalManager* gm = CGlobalManager::Instance();
  if (info && info->Inventory() && gm) co_yield gm->StartCoroutine(info->Inventory()->Load());

  // A new list, so that holders of the old one keep what they were given.
  auto missions = std::make_shared<MissionList>();
  std::shared_ptr<CSON> definitions;
  if (auto setting = CGameSetting::Get(); setting && setting->GameConstant)
    if (setting->GameConstant->ContainsKey("Missions")) definitions = setting->GameConstant->GetArray("Missions");
  double noted = engine::Time::realtimeSinceStartupAsDouble();
  if (definitions) {
    const auto& elements = definitions->Elements();
    for (size_t i = 0; i < elements.size(); ++i) {
      const auto& e = elements[i];
      if (e && e->ElementType() == CSON::Element::EElementType::OBJECT) {
        std::shared_ptr<CSON> definition = e->Object();
        const std::string type = definition->GetString("Type", "");
        // A kind name without a table row is passed over silently, unlike a missing goal, which is
        // logged.
        if (auto mission = CMission::GetMission(type)) {
          // A counting kind counts towards the goal its "Mission" object names: without one
          // there is nothing to count, and the mission is not offered.
          if (CMission::NeedsGoal(type) && !CMission::HasGoal(*definition)) {
            CLog::Warn("Mission " + definition->GetString("Id", "") + " of kind " + type + " has no \"Mission\" object: left out");
          } else {
            mission->SetUp(*definition);
            missions->push_back(std::move(mission));
          }
        }
      }
      // Stands outside the object test so that skipped entries take part in the time check as
      // well.
      if (OverBudget(i, noted)) co_yield nullptr;
    }
  }
  // Swapped in only when complete; until here AllMission is still the previous list.
  AllMission = std::move(missions);
  initing = false;
}

bool CMissionManager::IsListCurrent() const { return init && !initing && CGameServer::ServerTime() < NextDayTime; }

engine::IEnumerator CMissionManager::EnsureBuilt() {
  // The turn itself belongs to the new day, matching the strict comparison in IsListCurrent.
  if (!init || CGameServer::ServerTime() >= NextDayTime) {
    init = true;
    // On the manager, so that the build ends even when the asking object goes first.
    engine::IEnumerator build = Init();
    co_yield StartCoroutine(std::move(build));
  }
  while (initing) co_yield nullptr;
}

engine::IEnumerator CMissionManager::LoadPlayerAndAllMissions(std::shared_ptr<GetMissionClass> output) {
  CGlobalManager* gm = CGlobalManager::Instance();
  // The player comes first because missions count from the player state; the mission manager is
  // looked up only after this wait.
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo(); info && gm) co_yield gm->StartCoroutine(info->Load());
  if (CMissionManager* missions = CGlobalManager::Mission()) {
    engine::IEnumerator all = missions->GetAllMission(std::move(output));
    co_yield std::move(all);
  }
}

engine::IEnumerator CMissionManager::GetAllMission(std::shared_ptr<GetMissionClass> output) {
  engine::IEnumerator built = EnsureBuilt();
  co_yield std::move(built);
  // An own reference keeps the loop on one list even if a rebuild replaces AllMission during a
  // pause.
  const std::shared_ptr<MissionList> list = AllMission;
  double noted = engine::Time::realtimeSinceStartupAsDouble();
  for (size_t i = 0; i < list->size(); ++i) {
    if (OverBudget(i, noted)) co_yield nullptr;
    CMission& mission = *(*list)[i];
    if (!mission.isDone()) {
      // The results are dropped on purpose: the calls fill the mission's caches, so that later
      // reads need not count again.
      mission.isAvailable();
      mission.Progress();
    }
  }
  if (output) output->allMission = list;
}

engine::IEnumerator CMissionManager::GetMission(std::string missionId, std::shared_ptr<GetMissionClass> output) {
  engine::IEnumerator built = EnsureBuilt();
  co_yield std::move(built);
  auto found = std::make_shared<MissionList>();
  for (const auto& mission : *AllMission)
    if (mission->Id() == missionId) {
      if (!mission->isDone()) {
        mission->isAvailable();
        mission->Progress();
      }
      // The new list holds the manager's own mission object, so its caches are shared with the
      // full list.
      found->push_back(mission);
      break;
    }
  if (output) output->allMission = std::move(found);
}
