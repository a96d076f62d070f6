/*
 * Builds an event page's mission rows and claims missions through the mission manager. PreSetUp
 * comes before SetUp, since it fills the list that the rows are filtered from. SetUp waits for the
 * scroll view to be active and then calls ResetMissionList, which rebuilds the row models and the
 * current missions together. A claim starts a coroutine that reports the ids, fetches the missions
 * again, works out which are new and unfolds their rows. The ids of missions already seen are kept
 * in the player preferences.
 */
#include "lobby/events/pages/MissionList.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/events/missions/MissionRows.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/pages/ScrollListBinding.h"
#include "ui/popups/LoadingBoxScope.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(MissionList);

// Called from both Start and SetUp, so the view is bound whichever of the two runs first.
void MissionList::BindScrollView() {
  CL_MissionPage_ScrollView* list = MissionScrollView.Get();
  if (!list) return;
  BindToParentViewport<CL_MissionPage_MissionItem>(*list);
}

void MissionList::Start() {
  BindScrollView();
  // A subscription of 0 means none, so a second Start adds no second handler. The handler holds a
  // bare this, which is why OnDestroy has to remove it.
  if (IUI_Button* all = _submitAllButton.Get(); all && !submitAllSubscription_)
    submitAllSubscription_ = all->OnPressed.Add([this](IUI_Button*) { SubmitAllMission(); });
  Reset();
}

void MissionList::OnDestroy() {
  if (IUI_Button* all = _submitAllButton.Get(); all && submitAllSubscription_) all->OnPressed.Remove(submitAllSubscription_);
}

bool MissionList::IsMissionAttendable(CMission& mission) const { return missionrows::Attendable(mission, _newlySubmittedMissionList); }

bool MissionList::IsMissionSubmittable(CMission& mission) const { return missionrows::Submittable(mission, _newlySubmittedMissionList); }

// Loads the missions afresh and takes what is available now as already seen: with _newMissions
// empty, SaveOldMissionsToPrefs writes the id of each available mission. Later comparisons in
// UpdateNewMissions start from that record.
engine::IEnumerator MissionList::PreSetUp() {
  engine::Ref<MissionList> self(this);
  if (CMissionManager* manager = CGlobalManager::Mission()) manager->ClearCacheProgress();
  auto holder = std::make_shared<CMissionManager::GetMissionClass>();
  engine::IEnumerator load = CMissionManager::LoadPlayerAndAllMissions(holder);
  co_yield std::move(load);
  // The list may have been destroyed during the load, so its members are touched only after this
  // check.
  if (!self) co_return;
  _allMissions.clear();
  _allAvailableMissions.clear();
  if (holder->allMission)
    for (const auto& mission : *holder->allMission)
      if (mission && !mission->isDone()) _allMissions.push_back(mission);
  for (const auto& mission : _allMissions)
    if (mission->isAvailable()) _allAvailableMissions.push_back(mission);
  _newMissions.clear();
  SaveOldMissionsToPrefs(_newMissions);
}

void MissionList::SetUp(const std::string& category) {
  _category = category;
  gameObject()->SetActive(true);
  BindScrollView();
  // Drops missions that were finished after PreSetUp loaded them.
  std::erase_if(_allMissions, [](const std::shared_ptr<CMission>& m) { return m->isDone(); });
  // The lobby manager hosts the wait rather than this object; without a lobby the rows are built
  // at once.
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StartCoroutine(WaitAndBuild(engine::Ref<MissionList>(this)));
  else ResetMissionList(_category, false);
}

// Looks again after each yield until the scroll view is active in the hierarchy, or there is no
// view to wait for. It is static and holds a Ref, so a list destroyed during the wait ends the
// coroutine instead of being used.
engine::IEnumerator MissionList::WaitAndBuild(engine::Ref<MissionList> list) {
  for (;;) {
    MissionList* l = list.Get();
    if (!l) co_return;
    CL_MissionPage_ScrollView* view = l->MissionScrollView.Get();
    if (!view || view->gameObject()->activeInHierarchy()) break;
    co_yield nullptr;
  }
  // No yield lies between the loop's check and this lookup, so the pointer needs no second test.
  MissionList* l = list.Get();
  l->ResetMissionList(l->_category, false);
  l->Reset();
  if (CL_MissionPage_ScrollView* view = l->MissionScrollView.Get()) view->ResetToTopLeft();
  l->UpdateSubmitAllButton();
}

void MissionList::Reset() {
  if (engine::RectTransform* content = ContentTrs.Get()) content->anchoredPosition({0.0f, 0.0f});
  ResetMissionList(_category, false);
}

// Rebuilds the rows of one category from _allMissions. The bubble is hidden first because the
// callback can only switch it on; without that it would stay from an earlier build.
void MissionList::ResetMissionList(const std::string& category, bool cleanCache) {
  if (engine::GameObject* bubble = NonFinishedBubble.Get()) bubble->SetActive(false);
  const missionrows::Shown shown =
      missionrows::MissionsToShow(_allMissions, category, _newlySubmittedMissionList, cleanCache, [this](CMission&) {
        if (engine::GameObject* bubble = NonFinishedBubble.Get()) bubble->SetActive(true);
      });
  models_ = missionrows::Models(shown, this, _newMissions);
  // Copied from the models so that both hold the same missions in the same order: the scroll view
  // reads the models, while claiming all and the button state read this list.
  _currentMissions.clear();
  for (const auto& model : models_) _currentMissions.push_back(model->Mission);
  if (engine::GameObject* none = NoMission.Get()) none->SetActive(models_.empty());
  if (CL_MissionPage_ScrollView* view = MissionScrollView.Get()) view->SetData(models_);
}

// Claims one row and marks it claimed at once, without waiting for the reply, which
// SubmitMissionListInner deals with later.
void MissionList::SubmitMissionWithUI(CL_MissionPage_MissionItem* row) {
  if (DisableMissionSubmit || !row || !row->Mission) return;
  SubmitMission(row->Mission);
  missionrows::ShowClaimed(*row);
}

void MissionList::SubmitMission(const std::shared_ptr<CMission>& mission) { SubmitMissionList({mission}); }

// Draws on the missions now shown as rows, not on _allMissions.
void MissionList::SubmitAllMission() {
  std::vector<std::shared_ptr<CMission>> missions;
  for (const auto& mission : _currentMissions)
    if (IsMissionSubmittable(*mission)) missions.push_back(mission);
  SubmitMissionList(missions);
}

void MissionList::SubmitMissionList(const std::vector<std::shared_ptr<CMission>>& missions) {
  std::vector<std::string> ids;
  for (const auto& mission : missions)
    if (mission) ids.push_back(mission->Id());
  if (CGlobalManager::IsInstanceExist())
    CGlobalManager::Instance()->StartCoroutine(SubmitMissionListInner(engine::Ref<MissionList>(this), ids));
  // Recorded without waiting for the reply. The submittable check and the row builder are given
  // these ids, so a claim still under way is known to them at the next refresh.
  _newlySubmittedMissionList.insert(_newlySubmittedMissionList.end(), ids.begin(), ids.end());
}

// An empty id list skips the report but still fetches the missions and refreshes the rows. The
// list is looked up again after each wait, as the page may close meanwhile; the loading box is
// dismissed in either case.
engine::IEnumerator MissionList::SubmitMissionListInner(engine::Ref<MissionList> list, std::vector<std::string> ids) {
  if (ids.empty()) {
    co_yield nullptr;
  } else {
    // The claim is reported from this list's own missions, whatever other page is open.
    MissionList* l = list.Get();
    engine::IEnumerator submit = missionrows::SubmitAndReport(ids, l ? l->_allMissions : CMissionManager::MissionList{});
    co_yield std::move(submit);
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto holder = std::make_shared<CMissionManager::GetMissionClass>();
  if (CMissionManager* manager = CGlobalManager::Mission()) {
    engine::IEnumerator all = manager->GetAllMission(holder);
    co_yield std::move(all);
  }
  if (MissionList* l = list.Get()) l->TryDoNewMissionAnimation(*holder);
  if (CUI_Utility* still = CGlobalManager::UIUtility()) still->DismissLoadingBox(box);
  if (MissionList* l = list.Get()) l->UpdateSubmitAllButton();
}

// Where both objects are set, exactly one is shown: the button if a mission among the rows can be
// claimed, otherwise its disabled look.
void MissionList::UpdateSubmitAllButton() {
  bool any = false;
  for (const auto& mission : _currentMissions) any = any || IsMissionSubmittable(*mission);
  if (IUI_Button* all = _submitAllButton.Get()) all->gameObject()->SetActive(any);
  if (engine::GameObject* disabled = _submitAllButtonDisabled.Get()) disabled->SetActive(!any);
}

void MissionList::UpdateNewMissions() { missionrows::FindNew(_allMissions, LoadOldMissionFromPrefs(), _allAvailableMissions, _newMissions); }

// The order matters. Fetched missions are merged before the new ones are sought, and the rows are
// rebuilt before folding because the indexes are positions in models_. The folded rows are then
// opened by the animation.
void MissionList::TryDoNewMissionAnimation(const CMissionManager::GetMissionClass& holder) {
  missionrows::AddFetched(_allMissions, holder);
  UpdateNewMissions();
  ResetMissionList(_category, true);
  InitSizeFactorOfMissionItems(GetNewMissionIndexesInScrollView());
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StartCoroutine(DoAllMissionShowAnimation(std::nullopt));
}

std::vector<int32_t> MissionList::GetNewMissionIndexesInScrollView() const { return missionrows::NewRowIndexes(models_, _newMissions); }

void MissionList::InitSizeFactorOfMissionItems(const std::vector<int32_t>& indexes) { missionrows::FoldRows(models_, indexes); }

// Presents the new missions, then records them as seen. Rows unfold if at least one new mission
// belongs to the shown category; otherwise the missions are recorded without an animation.
engine::IEnumerator MissionList::DoAllMissionShowAnimation(std::optional<float> inverseSpeedFactor) {
  engine::Ref<MissionList> self(this);
  co_yield nullptr;
  if (!self) co_return;
  const float remembered = AnimationInverseSpeedFactor;
  if (inverseSpeedFactor) AnimationInverseSpeedFactor = *inverseSpeedFactor;
  const float initial = AnimationInverseSpeedFactor;
  if (!_newMissions.empty()) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    // Pressing the box shortens the animation: a factor of 1.0 becomes 0.2. The captured starting
    // value is divided, so a second press leaves 0.2 rather than 0.04.
    LoadingBoxScope box(ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient, [self, initial](IUI_Button*) {
      if (MissionList* l = self.Get()) l->AnimationInverseSpeedFactor = initial / 5.0f;
    })
                           : std::nullopt);
    bool ofCategory = false;
    for (const auto& mission : _newMissions) ofCategory = ofCategory || mission->Category() == _category;
    if (ofCategory) {
      Reset();
      if (CL_MissionPage_ScrollView* view = MissionScrollView.Get()) view->ResetToTopLeft();
      co_yield nullptr;
      if (!self) co_return;
      engine::IEnumerator rows = DoMissionShowAnimation(0);
      co_yield std::move(rows);
      if (!self) co_return;
    }
    box.Close();
    AnimationInverseSpeedFactor = initial;
  }
  // Clearing comes before saving, because SaveOldMissionsToPrefs leaves out the missions it is
  // given. With an empty list, those just presented are written as seen too.
  _newMissions.clear();
  SaveOldMissionsToPrefs(_newMissions);
  AnimationInverseSpeedFactor = remembered;
}

engine::IEnumerator MissionList::DoMissionShowAnimation(int32_t tabIndex) {
  // The list's scroll puts the row at the middle of the viewport.
  return missionrows::UnfoldNewRows(
      engine::Ref<MissionList>(this), tabIndex, [](MissionList& list) { return list.MissionScrollView.Get(); },
      [](CL_MissionPage_ScrollView& view) {
        // Half the viewport's size: 800 by 600 gives (400, 300), and a missing viewport gives (0,
        // 0).
        const engine::RectTransform* viewport = view.Viewport.Get();
        const float w = viewport ? viewport->sizeDelta().x : 0.0f, h = viewport ? viewport->sizeDelta().y : 0.0f;
        return engine::Vector2(w / 2.0f, h / 2.0f);
      });
}

// Writes the available missions except those passed in, which therefore stay unseen. With A, B and
// C available and B passed, the text before packing is "A,C". The written list keeps a repeated
// mission from being stored twice.
void MissionList::SaveOldMissionsToPrefs(const CMissionManager::MissionList& missions) {
  std::string joined;
  std::vector<std::shared_ptr<CMission>> written;
  for (const auto& mission : _allAvailableMissions) {
    if (missionrows::Holds(missions, mission) || missionrows::Holds(written, mission)) continue;
    if (!written.empty()) joined += ",";
    joined += mission->Id();
    written.push_back(mission);
  }
  CPlayerPrefs::SetPlayerPrefs(OLD_MISSION_CATEGORY, OLD_MISSION_KEY, missionrows::PackSeenIds(std::move(joined)));
}

std::vector<std::string> MissionList::LoadOldMissionFromPrefs() const {
  const std::string text = missionrows::UnpackSeenIds(CPlayerPrefs::GetPlayerPrefs(OLD_MISSION_CATEGORY, OLD_MISSION_KEY, std::string()));
  std::vector<std::string> out;
  size_t start = 0;
  // The bound is <= because a trailing comma leaves start equal to the size, which substr still
  // accepts. Empty parts are skipped, so "A,,B" gives A and B.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty()) out.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}
