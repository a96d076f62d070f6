#include "lobby/events/pages/MissionList.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/events/CMissionGeneral.h"
#include "lobby/events/missions/CL_MissionPage.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/pages/ScrollListBinding.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(MissionList);

namespace {
bool ListHolds(const CMissionManager::MissionList& list, const std::shared_ptr<CMission>& mission) {
  return std::find(list.begin(), list.end(), mission) != list.end();
}
void ReplaceEvery(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}
}  // namespace

void MissionList::BindScrollView() {
  CL_MissionPage_ScrollView* list = MissionScrollView.Get();
  if (!list) return;
  BindToParentViewport<CL_MissionPage_MissionItem>(*list);
}

void MissionList::Start() {
  BindScrollView();
  if (IUI_Button* all = _submitAllButton.Get(); all && !submitAllSubscription_)
    submitAllSubscription_ = all->OnPressed.Add([this](IUI_Button*) { SubmitAllMission(); });
  Reset();
}

void MissionList::OnDestroy() {
  if (IUI_Button* all = _submitAllButton.Get(); all && submitAllSubscription_) all->OnPressed.Remove(submitAllSubscription_);
}

bool MissionList::IsMissionAttendable(CMission& mission) const {
  return mission.isAvailable() && !mission.isDone() &&
         std::find(_newlySubmittedMissionList.begin(), _newlySubmittedMissionList.end(), mission.Id()) ==
             _newlySubmittedMissionList.end();
}

bool MissionList::IsMissionSubmittable(CMission& mission) const {
  return IsMissionAttendable(mission) && mission.Progress() >= mission.TotalProgress();
}

engine::IEnumerator MissionList::PreSetUp() {
  engine::Ref<MissionList> self(this);
  if (CMissionManager* manager = CGlobalManager::Mission()) manager->ClearCacheProgress();
  auto holder = std::make_shared<CMissionManager::GetMissionClass>();
  engine::IEnumerator load = CMissionManager::LoadPlayerAndAllMissions(holder);
  co_yield std::move(load);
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
  std::erase_if(_allMissions, [](const std::shared_ptr<CMission>& m) { return m->isDone(); });
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StartCoroutine(WaitAndBuild(engine::Ref<MissionList>(this)));
  else ResetMissionList(_category, false);
}

engine::IEnumerator MissionList::WaitAndBuild(engine::Ref<MissionList> list) {
  for (;;) {
    MissionList* l = list.Get();
    if (!l) co_return;
    CL_MissionPage_ScrollView* view = l->MissionScrollView.Get();
    if (!view || view->gameObject()->activeInHierarchy()) break;
    co_yield nullptr;
  }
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

void MissionList::ResetMissionList(const std::string& category, bool cleanCache) {
  if (engine::GameObject* bubble = NonFinishedBubble.Get()) bubble->SetActive(false);
  std::vector<std::shared_ptr<CMission>> claimable, running;
  for (const auto& mission : _allMissions) {
    if (cleanCache) mission->CleanCachedProgress();
    const bool full = mission->Progress() >= mission->TotalProgress();
    const bool attendable = IsMissionAttendable(*mission);
    if (full && attendable)
      if (engine::GameObject* bubble = NonFinishedBubble.Get()) bubble->SetActive(true);
    if (mission->Category() != category) continue;
    const bool submittedHere = std::find(_newlySubmittedMissionList.begin(), _newlySubmittedMissionList.end(), mission->Id()) !=
                               _newlySubmittedMissionList.end();
    if (!attendable && !submittedHere) continue;
    (full ? claimable : running).push_back(mission);
  }
  models_.clear();
  _currentMissions.clear();
  for (const auto* group : {&claimable, &running})
    for (const auto& mission : *group) {
      auto model = std::make_shared<CL_MissionPage_MissionItemData>();
      model->Mission = mission;
      model->MissionController = this;
      model->IsNew = ListHolds(_newMissions, mission);
      models_.push_back(std::move(model));
      _currentMissions.push_back(mission);
    }
  if (engine::GameObject* none = NoMission.Get()) none->SetActive(models_.empty());
  if (CL_MissionPage_ScrollView* view = MissionScrollView.Get()) view->SetData(models_);
}

void MissionList::SubmitMissionWithUI(CL_MissionPage_MissionItem* row) {
  if (DisableMissionSubmit || !row || !row->Mission) return;
  SubmitMission(row->Mission);
  if (IUI_Button* submit = row->BaseSubmittable.Get()) submit->gameObject()->SetActive(false);
  if (engine::GameObject* finished = row->BaseFinished.Get()) finished->SetActive(true);
}

void MissionList::SubmitMission(const std::shared_ptr<CMission>& mission) { SubmitMissionList({mission}); }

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
  _newlySubmittedMissionList.insert(_newlySubmittedMissionList.end(), ids.begin(), ids.end());
}

engine::IEnumerator MissionList::SubmitMissionListInner(engine::Ref<MissionList> list, std::vector<std::string> ids) {
  if (ids.empty()) {
    co_yield nullptr;
  } else {
    engine::IEnumerator submit = CMissionGeneral::SubmitMissions(
        ids, true, [ids](bool success, const std::optional<std::vector<CGameServer::CGeneralServerItem>>& rewards) {
          if (!success) return;
          if (CAnalyticsManager* analytics = CGlobalManager::Analytics())
            analytics->OnEvent(CAnalyticsEventType::SubmitMission,
                               CL_MissionPage::MissionCompleteRecord(ids, rewards.value_or(std::vector<CGameServer::CGeneralServerItem>{})));
        });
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

void MissionList::UpdateSubmitAllButton() {
  bool any = false;
  for (const auto& mission : _currentMissions) any = any || IsMissionSubmittable(*mission);
  if (IUI_Button* all = _submitAllButton.Get()) all->gameObject()->SetActive(any);
  if (engine::GameObject* disabled = _submitAllButtonDisabled.Get()) disabled->SetActive(!any);
}

void MissionList::UpdateNewMissions() {
  _allAvailableMissions.clear();
  for (const auto& mission : _allMissions)
    if (mission->isAvailable()) _allAvailableMissions.push_back(mission);
  const std::vector<std::string> seen = LoadOldMissionFromPrefs();
  _newMissions.clear();
  for (const auto& mission : _allAvailableMissions)
    if (!mission->isDone() && std::find(seen.begin(), seen.end(), mission->Id()) == seen.end()) _newMissions.push_back(mission);
}

void MissionList::TryDoNewMissionAnimation(const CMissionManager::GetMissionClass& holder) {
  if (holder.allMission)
    for (const auto& mission : *holder.allMission)
      if (mission && !mission->isDone() && !ListHolds(_allMissions, mission)) _allMissions.push_back(mission);
  UpdateNewMissions();
  ResetMissionList(_category, true);
  InitSizeFactorOfMissionItems(GetNewMissionIndexesInScrollView());
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StartCoroutine(DoAllMissionShowAnimation(std::nullopt));
}

std::vector<int32_t> MissionList::GetNewMissionIndexesInScrollView() const {
  std::vector<int32_t> out;
  for (size_t i = 0; i < models_.size(); ++i)
    for (const auto& mission : _newMissions)
      if (models_[i]->Mission && models_[i]->Mission->Id() == mission->Id()) {
        out.push_back(static_cast<int32_t>(i));
        break;
      }
  return out;
}

void MissionList::InitSizeFactorOfMissionItems(const std::vector<int32_t>& indexes) {
  for (int32_t index : indexes) {
    if (index < 0 || static_cast<size_t>(index) >= models_.size()) continue;
    auto& model = models_[static_cast<size_t>(index)];
    model->SizeFactor(model->ScaleFrom);
    model->Dirty(true);
  }
}

engine::IEnumerator MissionList::DoAllMissionShowAnimation(std::optional<float> inverseSpeedFactor) {
  engine::Ref<MissionList> self(this);
  co_yield nullptr;
  if (!self) co_return;
  const float remembered = AnimationInverseSpeedFactor;
  if (inverseSpeedFactor) AnimationInverseSpeedFactor = *inverseSpeedFactor;
  const float initial = AnimationInverseSpeedFactor;
  if (!_newMissions.empty()) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient, [self, initial](IUI_Button*) {
      if (MissionList* l = self.Get()) l->AnimationInverseSpeedFactor = initial / 5.0f;
    })
                                    : std::nullopt;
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
    if (CUI_Utility* still = CGlobalManager::UIUtility()) still->DismissLoadingBox(box);
    AnimationInverseSpeedFactor = initial;
  }
  _newMissions.clear();
  SaveOldMissionsToPrefs(_newMissions);
  AnimationInverseSpeedFactor = remembered;
}

engine::IEnumerator MissionList::DoMissionShowAnimation(int32_t tabIndex) {
  engine::Ref<MissionList> self(this);
  co_yield nullptr;
  if (!self) co_return;
  const std::vector<int32_t> indexes = GetNewMissionIndexesInScrollView();
  InitSizeFactorOfMissionItems(indexes);
  co_yield nullptr;
  for (int32_t index : indexes) {
    if (!self) co_return;
    if (index < 0 || static_cast<size_t>(index) >= models_.size()) continue;
    const auto model = models_[static_cast<size_t>(index)];
    const float f = AnimationInverseSpeedFactor;
    model->Delay = (ItemScrollDelay + ItemScrollDuration + ItemExpandDelay) * f;
    model->Easing = ItemExpandEasing;
    model->Duration = ItemExpandDuration * f;
    model->StartDelay = AnimationStartDelay * f;
    model->OnStartAnimation(index, tabIndex);
    if (CL_MissionPage_ScrollView* view = MissionScrollView.Get()) {
      const engine::RectTransform* viewport = view->Viewport.Get();
      const float w = viewport ? viewport->sizeDelta().x : 0.0f, h = viewport ? viewport->sizeDelta().y : 0.0f;
      view->ScrollToItem(index, true, ItemScrollDuration * f, ItemScrollDelay * f, nullptr, w / 2.0f, h / 2.0f);
    }
    co_yield engine::WaitForSeconds((ItemScrollDelay + ItemScrollDuration + ItemExpandDelay + ItemExpandDuration + NextItemDelay) *
                                    AnimationInverseSpeedFactor);
  }
}

void MissionList::SaveOldMissionsToPrefs(const CMissionManager::MissionList& missions) {
  std::string joined;
  std::vector<std::shared_ptr<CMission>> written;
  for (const auto& mission : _allAvailableMissions) {
    if (ListHolds(missions, mission) || ListHolds(written, mission)) continue;
    if (!written.empty()) joined += ",";
    joined += mission->Id();
    written.push_back(mission);
  }
  ReplaceEvery(joined, "_Mission_", "&@");
  CPlayerPrefs::SetPlayerPrefs(OLD_MISSION_CATEGORY, OLD_MISSION_KEY, joined);
}

std::vector<std::string> MissionList::LoadOldMissionFromPrefs() const {
  std::string text = CPlayerPrefs::GetPlayerPrefs(OLD_MISSION_CATEGORY, OLD_MISSION_KEY, std::string());
  ReplaceEvery(text, "&@", "_Mission_");
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty()) out.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}
