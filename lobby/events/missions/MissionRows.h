#pragma once
// What the mission page and an event page's mission list share of their rows: which missions a
// list shows (the attendable missions of its category and the ones claimed while it is open,
// claimable ones first), the rows' models, the missions new to the player, the claim with its
// analytics record, and the unfolding of the new missions' rows one by one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/missions/CL_MissionPage_MissionItem.h"

class IMissionController;

namespace missionrows {

using MissionList = CMissionManager::MissionList;

bool Holds(const MissionList& list, const std::shared_ptr<CMission>& mission);
// Whether the mission was claimed while the list is open.
bool ClaimedHere(const std::vector<std::string>& claimed, const std::string& id);
// Available, not done and not claimed while the list is open.
bool Attendable(CMission& mission, const std::vector<std::string>& claimed);
// Attendable, with its progress at its total.
bool Submittable(CMission& mission, const std::vector<std::string>& claimed);

// The missions a list of the category shows, claimable ones first, each group in the order of
// all. With cleanCache every mission counts its progress again. onClaimable hears of each
// attendable mission whose progress is full, of any category (the marks of claimable tabs).
struct Shown {
  std::vector<std::shared_ptr<CMission>> claimable, running;
};
Shown MissionsToShow(const MissionList& all, const std::string& category, const std::vector<std::string>& claimed,
                     bool cleanCache, const std::function<void(CMission&)>& onClaimable);
// One row model per shown mission, claimable ones first; a mission of newMissions is marked new.
std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>> Models(const Shown& shown, IMissionController* controller,
                                                                    const MissionList& newMissions);
// The places of the new missions' rows, in row order.
std::vector<int32_t> NewRowIndexes(const std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>>& models,
                                   const MissionList& newMissions);
// Folds the rows at those places up to their start size, to unfold them later.
void FoldRows(const std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>>& models, const std::vector<int32_t>& indexes);
// A row's claim shown at once: its claim button off, its finished mark on.
void ShowClaimed(CL_MissionPage_MissionItem& row);

// Adds the fetched missions not done and not listed yet to all.
void AddFetched(MissionList& all, const CMissionManager::GetMissionClass& fetched);
// The available missions of all, and those of them neither done nor among the seen ids.
void FindNew(const MissionList& all, const std::vector<std::string>& seen, MissionList& available, MissionList& fresh);
// The seen-mission memory keeps ids shorter: "_Mission_" is stored as "&@".
std::string PackSeenIds(std::string joined);
std::string UnpackSeenIds(std::string stored);

// Claims the missions under the loading box, showing what the server granted; a granted claim is
// reported to analytics with the mission page's record, its progress read from the claiming
// list's own missions.
engine::IEnumerator SubmitAndReport(std::vector<std::string> ids, MissionList reported);

// Unfolds the new missions' rows one by one: each row's unfolding paced by the owner's timings
// (scaled by its inverse speed factor), the list scrolled to put the row at the point center
// gives, the next row once the whole run has passed. Ends quietly once the owner is gone.
template <class Owner, class ListOf, class CenterOf>
engine::IEnumerator UnfoldNewRows(engine::Ref<Owner> self, int32_t tabIndex, ListOf listOf, CenterOf centerOf) {
  co_yield nullptr;
  if (!self) co_return;
  const std::vector<int32_t> indexes = self->GetNewMissionIndexesInScrollView();
  self->InitSizeFactorOfMissionItems(indexes);
  co_yield nullptr;
  for (int32_t index : indexes) {
    Owner* owner = self.Get();
    if (!owner) co_return;
    const auto& models = owner->Models();
    if (index < 0 || static_cast<size_t>(index) >= models.size()) continue;
    const auto model = models[static_cast<size_t>(index)];
    const float f = owner->AnimationInverseSpeedFactor;
    model->Delay = (owner->ItemScrollDelay + owner->ItemScrollDuration + owner->ItemExpandDelay) * f;
    model->Easing = owner->ItemExpandEasing;
    model->Duration = owner->ItemExpandDuration * f;
    model->StartDelay = owner->AnimationStartDelay * f;
    model->OnStartAnimation(index, tabIndex);
    if (CL_MissionPage_ScrollView* list = listOf(*owner)) {
      const engine::Vector2 center = centerOf(*list);
      list->ScrollToItem(index, true, owner->ItemScrollDuration * f, owner->ItemScrollDelay * f, nullptr, center.x, center.y);
    }
    co_yield engine::WaitForSeconds((owner->ItemScrollDelay + owner->ItemScrollDuration + owner->ItemExpandDelay +
                                     owner->ItemExpandDuration + owner->NextItemDelay) *
                                    owner->AnimationInverseSpeedFactor);
  }
}

}  // namespace missionrows
