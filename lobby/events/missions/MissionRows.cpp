/*
 * Decides which missions a list shows, turns them into row models and claims them, with free
 * functions that keep no state: the caller owns the lists, claimed ids and models. Fetched
 * missions pass through AddFetched and FindNew, MissionsToShow splits them into two groups, and
 * Models flattens these into rows. NewRowIndexes and FoldRows work on places in that flattened
 * vector, so both need the models in the order the list was given.
 */
#include "lobby/events/missions/MissionRows.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "lobby/events/CMissionGeneral.h"
#include "lobby/events/missions/CL_MissionPage.h"
#include "services/analytics/CAnalyticsManager.h"

namespace missionrows {

namespace {
// The search resumes behind the inserted text, so a replacement is not searched again; from must
// not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}
}  // namespace

bool Holds(const MissionList& list, const std::shared_ptr<CMission>& mission) {
  // By id: a fetch makes new mission objects for the missions already listed.
  const CL_MissionPage::MissionEqualityComparer same;
  return std::any_of(list.begin(), list.end(), [&](const std::shared_ptr<CMission>& m) { return same(m, mission); });
}

bool ClaimedHere(const std::vector<std::string>& claimed, const std::string& id) {
  return std::find(claimed.begin(), claimed.end(), id) != claimed.end();
}

bool Attendable(CMission& mission, const std::vector<std::string>& claimed) {
  return mission.isAvailable() && !mission.isDone() && !ClaimedHere(claimed, mission.Id());
}

bool Submittable(CMission& mission, const std::vector<std::string>& claimed) {
  return Attendable(mission, claimed) && mission.Progress() >= mission.TotalProgress();
}

Shown MissionsToShow(const MissionList& all, const std::string& category, const std::vector<std::string>& claimed,
                     bool cleanCache, const std::function<void(CMission&)>& onClaimable) {
  Shown shown;
  for (const auto& mission : all) {
    // Has to come before the progress is read below, or the mission would be grouped by its old
    // count.
    if (cleanCache) mission->CleanCachedProgress();
    const bool attendable = Attendable(*mission, claimed);
    // Fullness alone picks the group. A mission at 3 of 3 that was just claimed is no longer
    // attendable, so onClaimable is not called for it, yet it stays listed among the claimable
    // rows.
    const bool full = mission->Progress() >= mission->TotalProgress();
    if (attendable && full && onClaimable) onClaimable(*mission);
    if (mission->Category() == category && (attendable || ClaimedHere(claimed, mission->Id())))
      (full ? shown.claimable : shown.running).push_back(mission);
  }
  return shown;
}

std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>> Models(const Shown& shown, IMissionController* controller,
                                                                    const MissionList& newMissions) {
  std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>> models;
  for (const auto* group : {&shown.claimable, &shown.running})
    for (const auto& mission : *group) {
      auto model = std::make_shared<CL_MissionPage_MissionItemData>();
      model->Mission = mission;
      model->MissionController = controller;
      model->IsNew = Holds(newMissions, mission);
      models.push_back(std::move(model));
    }
  return models;
}

std::vector<int32_t> NewRowIndexes(const std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>>& models,
                                   const MissionList& newMissions) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < models.size(); ++i)
    for (const auto& mission : newMissions)
      if (models[i]->Mission && models[i]->Mission->Id() == mission->Id()) {
        out.push_back(static_cast<int32_t>(i));
        // A row's place is given once, even if its id occurs twice among the new missions.
        break;
      }
  return out;
}

void FoldRows(const std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>>& models, const std::vector<int32_t>& indexes) {
  for (int32_t index : indexes) {
    if (index < 0 || static_cast<size_t>(index) >= models.size()) continue;
    const auto& model = models[static_cast<size_t>(index)];
    model->SizeFactor(model->ScaleFrom);
    model->Dirty(true);
  }
}

void ShowClaimed(CL_MissionPage_MissionItem& row) {
  if (IUI_Button* submit = row.BaseSubmittable.Get()) submit->gameObject()->SetActive(false);
  if (engine::GameObject* finished = row.BaseFinished.Get()) finished->SetActive(true);
}

// A mission already listed keeps its present object, and since Holds looks at the growing list,
// one that occurs twice in the fetch is added once.
void AddFetched(MissionList& all, const CMissionManager::GetMissionClass& fetched) {
  if (!fetched.allMission) return;
  for (const auto& mission : *fetched.allMission)
    if (mission && !mission->isDone() && !Holds(all, mission)) all.push_back(mission);
}

// An available mission that is done lands in available but not in fresh. Both outputs are emptied
// before they are filled, so all must be a different list from either.
void FindNew(const MissionList& all, const std::vector<std::string>& seen, MissionList& available, MissionList& fresh) {
  available.clear();
  for (const auto& mission : all)
    if (mission->isAvailable()) available.push_back(mission);
  fresh.clear();
  for (const auto& mission : available)
    if (!mission->isDone() && std::find(seen.begin(), seen.end(), mission->Id()) == seen.end()) fresh.push_back(mission);
}

std::string PackSeenIds(std::string joined) {
  // "a_Mission_b" becomes "a&@b"; UnpackSeenIds turns it back, as long as no id holds "&@" itself.
  ReplaceAll(joined, "_Mission_", "&@");
  return joined;
}

std::string UnpackSeenIds(std::string stored) {
  ReplaceAll(stored, "&@", "_Mission_");
  return stored;
}

engine::IEnumerator SubmitAndReport(std::vector<std::string> ids, MissionList reported) {
  // The callback owns its ids and shares the missions, so the record can still be built after the
  // list has closed. A refused claim records nothing; a granted one without a reward list records
  // empty rewards.
  return CMissionGeneral::SubmitMissions(
      ids, true,
      [ids, reported = std::move(reported)](bool success, const std::optional<std::vector<CGameServer::CGeneralServerItem>>& rewards) {
        if (!success) return;
        if (CAnalyticsManager* analytics = CGlobalManager::Analytics())
          analytics->OnEvent(CAnalyticsEventType::SubmitMission,
                             CL_MissionPage::MissionCompleteRecord(
                                 ids, rewards.value_or(std::vector<CGameServer::CGeneralServerItem>{}), reported));
      });
}

}  // namespace missionrows
