/*
 * Fills the mission page from shared mission lists and carries a claim from the button to the
 * rewarded, refreshed list. The lists are static, so they outlive a page; PreSetUp rebuilds them
 * and a claim's refetch adds to them, while each page keeps its own rows, shown category and ids
 * claimed since it was opened. Opening goes through Go and Show to FirstTab, which lists what is
 * known at that moment. A claim is noted on the page at once, sent by a coroutine of the global
 * manager, and then comes back through TryDoNewMissionAnimation to present what it unlocked.
 * Coroutines that can outlast the page hold it by Ref and must look it up again after each wait.
 */
#include "lobby/events/missions/CL_MissionPage.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/ScrollRect.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/events/missions/CL_Mission_missionListItem.h"
#include "lobby/events/missions/MissionRows.h"
#include "lobby/pages/TabButtons.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/pages/ScrollListBinding.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/LoadingBoxScope.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_MissionPage);

CMissionManager::MissionList CL_MissionPage::AllMissions;
CMissionManager::MissionList CL_MissionPage::AllAvaliableMissions;
CMissionManager::MissionList CL_MissionPage::NewMissions;
CMissionManager::MissionList CL_MissionPage::CurrentMissions;
bool CL_MissionPage::_donePreSetup = false;

namespace {
// The tabs' objects under "Tab", in the order of the categories.
constexpr const char* kMissionTabNames[] = {"Regular", "Daily", "Weekly", "Achievement"};

// The comparison is exact, case included: "DAILY" is a page category, the tab object's name
// "Daily" is not.
bool IsPageCategory(const std::string& category) {
  for (const char* c : CL_MissionPage::Categories)
    if (category == c) return true;
  return false;
}

}  // namespace

// --- the shared lists ---

engine::IEnumerator CL_MissionPage::PreSetUp() {
  // Lowered for as long as the lists are being reloaded; DoAllMissionShowAnimation waits on it
  // before it reads NewMissions.
  _donePreSetup = false;
  if (CMissionManager* manager = CGlobalManager::Mission()) manager->ClearCacheProgress();
  auto holder = std::make_shared<CMissionManager::GetMissionClass>();
  engine::IEnumerator load = CMissionManager::LoadPlayerAndAllMissions(holder);
  co_yield std::move(load);
  AllMissions.clear();
  // When the load brought no list, the shared lists simply end up empty.
  if (holder->allMission)
    for (const auto& mission : *holder->allMission)
      if (mission && !mission->isDone()) AllMissions.push_back(mission);
  CurrentMissions.clear();
  AllAvaliableMissions.clear();
  // Both narrower lists are drawn from AllMissions, so they have to be rebuilt after it. They are
  // independent of each other: a mission can be available without belonging to a page category,
  // and the other way round.
  for (const auto& mission : AllMissions) {
    if (IsPageCategory(mission->Category())) CurrentMissions.push_back(mission);
    if (mission->isAvailable()) AllAvaliableMissions.push_back(mission);
  }
  // Emptied before the save on purpose: SaveOldMissionsToPrefs leaves out the missions it is
  // given, so an empty list stores each available mission as seen.
  NewMissions.clear();
  SaveOldMissionsToPrefs(NewMissions);
  _donePreSetup = true;
}

void CL_MissionPage::UpdateNewMissions() {
  // Compares against the ids stored earlier, so this has to run before SaveOldMissionsToPrefs
  // overwrites them. Raising the flag afterwards lets a waiting presentation go on.
  missionrows::FindNew(AllMissions, LoadOldMissionFromPrefs(), AllAvaliableMissions, NewMissions);
  _donePreSetup = true;
}

std::string CL_MissionPage::OldMissionPrefsKey() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Player "42" gets the key "42_MissionPage_OldMissions". Without a player or account the id part
  // is empty and the key is the bare suffix.
  const std::string id = player && player->AccountInfo() ? player->AccountInfo()->PlayerId : std::string();
  return id + OldMissionKey;
}

void CL_MissionPage::SaveOldMissionsToPrefs(const CMissionManager::MissionList& newMissions) {
  std::string joined;
  bool first = true;
  for (const auto& mission : AllAvaliableMissions) {
    // A mission still to be presented is left out, so it counts as unseen at the next comparison.
    // With A, B and C available and B in newMissions, the joined text is "A,C".
    if (missionrows::Holds(newMissions, mission)) continue;
    if (!first) joined += ",";
    joined += mission->Id();
    first = false;
  }
  engine::PlayerPrefs::SetString(OldMissionPrefsKey(), missionrows::PackSeenIds(std::move(joined)));
}

std::vector<std::string> CL_MissionPage::LoadOldMissionFromPrefs() {
  // The stored text is in the packed form written by SaveOldMissionsToPrefs and has to be unpacked
  // before it can be split.
  const std::string text = missionrows::UnpackSeenIds(engine::PlayerPrefs::GetString(OldMissionPrefsKey(), ""));
  std::vector<std::string> out;
  size_t start = 0;
  // The text after the last comma is an entry too, so "7,9" gives two entries and empty text gives
  // one empty entry rather than an empty list.
  for (;;) {
    const size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// --- the page ---

void CL_MissionPage::BindViews() {
  // Called from Start, SetUp, Go and FirstTab, whichever comes first, so it has to stand being
  // repeated.
  engine::Transform* root = transform();
  if (!Tab) TemplateViews::Bind(Tab, root, "Tab");
  // The test for an empty Tabs keeps a repeated call from adding the same buttons again. The order
  // of adding matters: a tab's index is used directly as an index into Categories.
  if (CUI_Tab* tab = Tab.Get(); tab && tab->Tabs.empty()) {
    for (const char* name : kMissionTabNames) {
      const std::string path = std::string("Tab/") + name;
      if (CUI_TabButton* button = TabButtons::Bind(root, path)) tab->Tabs.emplace_back(button);
    }
    tab->ReInit(0);
  }
  CL_MissionPage_ScrollView* list = missionList.Get();
  if (!list) return;
  BindToParentViewport<CL_MissionPage_MissionItem>(*list);
}

void CL_MissionPage::Start() {
  BindViews();
  auto bind = [this](IUI_Button* button, std::function<void()> action) {
    if (!button) return;
    // The token is kept beside a handle to its button so that OnDestroy can take the handler off
    // again; SubmitAll's action holds a bare pointer to the page and must not outlive it.
    pressSubscriptions_.emplace_back(engine::Ref<IUI_Button>(button), button->OnPressed.Add([action](IUI_Button*) { action(); }));
  };
  bind(SubmitAll.Get(), [this] { SubmitAllMissions(); });
  auto leave = [] {
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  };
  bind(Block.Get(), leave);
  bind(Exit.Get(), leave);
  if (CUI_Tab* tab = Tab.Get()) {
    tabSubscription_ = tab->onTabChanged.Add([this](CUI_Tab*, int32_t index) {
      // Four categories make 0 to 3 valid. OnTabChanged indexes Categories unchecked and relies on
      // this test.
      if (index < 0 || index >= static_cast<int32_t>(Categories.size())) return false;
      OnTabChanged(index);
      return true;
    });
    // Selected after the handler is attached, so a change raised by it reaches OnTabChanged.
    tab->SetTab(0);
  }
}

void CL_MissionPage::OnDestroy() {
  // The buttons may be gone before the page: each is held by a handle that knows.
  for (auto& subscription : pressSubscriptions_)
    if (IUI_Button* button = subscription.first.Get()) button->OnPressed.Remove(subscription.second);
  if (CUI_Tab* tab = Tab.Get()) tab->onTabChanged.Remove(tabSubscription_);
}

engine::IEnumerator CL_MissionPage::SetUp() {
  // The row template has to be bound before the pool is asked to make rows from it.
  BindViews();
  if (CL_MissionPage_ScrollView* list = missionList.Get()) co_yield list->ResizeItemPoolAsync(list->MinimumPoolSize);
}

// Touches nothing of the page, so it can be static; Show stops it through BlurCor when the page is
// hidden before the time is up.
engine::IEnumerator CL_MissionPage::WaitForCameraBlur(float time) {
  co_yield nullptr;
  co_yield engine::WaitForSeconds(time);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
}

void CL_MissionPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  BindViews();
  URLParam param;
  if (_PageCson) CSON::ToObject(*_PageCson, param);
  const bool animated = param.Animated;
  Show(true, animated);
  // The blur is delayed just for an animated first opening. Without animation, or when the page's
  // record already carries the mark, the camera is blurred at once.
  if (!animated || _PageCson->GetBoolean(kSetupedKey, false)) {
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
    BlurCor = {};
  } else {
    BlurCor = StartCoroutine(WaitForCameraBlur(1.0f));
  }
  // Set after the test above, so this opening still counts as the first and a later Go with the
  // same record takes the immediate branch.
  _PageCson->SetBoolean(kSetupedKey, true);
  // Claims from an earlier visit are forgotten; the list holds the ids claimed since this Go.
  newlySubmittedMissionList_.clear();
}

void CL_MissionPage::Show(bool show, bool animated) {
  // The page's own transition fades it in and out; a layout without one switches it on and off.
  CUI_Transition* transition = gameObject()->GetComponent<CUI_Transition>();
  if (!show) {
    if (transition)
      transition->Show(false, animated);
    else
      gameObject()->SetActive(false);
    // A blur still waiting would otherwise set in after the page has been hidden.
    if (BlurCor && !BlurCor.IsDone()) StopCoroutine(BlurCor);
    BlurCor = {};
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get()) top->UpdateQuestBtnBubble();
    return;
  }
  gameObject()->SetActive(true);
  if (transition) transition->Show(true, animated);
  // Two refreshes running side by side would both clear and refill the shared lists, so the
  // earlier one is stopped first.
  if (preSetUp_ && !preSetUp_.IsDone()) StopCoroutine(preSetUp_);
  preSetUp_ = {};
  if (!AllMissions.empty()) preSetUp_ = StartCoroutine(PreSetUp());
  // FirstTab does not wait for the refresh, so finished missions are taken out here before it
  // lists them.
  std::erase_if(AllMissions, [](const std::shared_ptr<CMission>& m) { return m->isDone(); });
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StartCoroutine(FirstTab(engine::Ref<CL_MissionPage>(this)));
}

// Waits for the list to be shown, then lists the first tab from the missions known at that
// moment; it does not wait for the pre-set-up that runs beside it.
engine::IEnumerator CL_MissionPage::FirstTab(engine::Ref<CL_MissionPage> page) {
  // The page is looked up anew each round because it can be destroyed between frames. A page
  // without a list has nothing to wait for and goes straight on.
  for (;;) {
    CL_MissionPage* p = page.Get();
    if (!p) co_return;
    CL_MissionPage_ScrollView* list = p->missionList.Get();
    if (!list || list->gameObject()->activeInHierarchy()) break;
    co_yield nullptr;
  }
  CL_MissionPage* p = page.Get();
  // The page may be shown before its set-up bound the list's row template.
  p->BindViews();
  // Filled directly, so the rows are rebuilt even if selecting tab 0 below raises no change.
  p->ResetMissionList(Categories[0], false);
  if (CUI_Tab* tab = p->Tab.Get()) tab->SetTab(0);
  if (CL_MissionPage_ScrollView* list = p->missionList.Get()) list->ResetToTopLeft();
  p->updateSubmitAllButton();
}

void CL_MissionPage::OnTabChanged(int32_t index) {
  // Scrolls back to the top, since the offset reached in the previous tab means nothing for the
  // new rows.
  if (engine::RectTransform* content = ContentTrs.Get()) content->anchoredPosition({0.0f, 0.0f});
  ResetMissionList(Categories[static_cast<size_t>(index)], false);
}

// The ids claimed on this page are passed along because the mission object may still hold its
// state from before a claim that is under way.
bool CL_MissionPage::isMissionAttendable(CMission& mission) const { return missionrows::Attendable(mission, newlySubmittedMissionList_); }

bool CL_MissionPage::isMissionSubmittable(CMission& mission) const { return missionrows::Submittable(mission, newlySubmittedMissionList_); }

void CL_MissionPage::ResetMissionList(const std::string& category, bool cleanCache) {
  currentCategory_ = category;
  // All marks go off first; the callback below then switches on those that apply, for the other
  // tabs as well as the shown one.
  for (auto& mark : TabNonFinishedBubbles)
    if (engine::GameObject* go = mark.Get()) go->SetActive(false);
  const missionrows::Shown shown =
      missionrows::MissionsToShow(AllMissions, category, newlySubmittedMissionList_, cleanCache, [this](CMission& mission) {
        // A "WEEKLY" mission switches on mark 2. The loop stops at the shorter of the two lists,
        // so a layout with fewer marks than categories is allowed.
        for (size_t j = 0; j < TabNonFinishedBubbles.size() && j < Categories.size(); ++j)
          if (mission.Category() == Categories[j])
            if (engine::GameObject* go = TabNonFinishedBubbles[j].Get()) go->SetActive(true);
      });
  // Replaces the models, so row indexes worked out before a reset no longer hold after it.
  models_ = missionrows::Models(shown, this, NewMissions);
  if (engine::GameObject* none = noMission.Get()) none->SetActive(models_.empty());
  if (CL_MissionPage_ScrollView* list = missionList.Get()) list->SetData(models_);
}

void CL_MissionPage::updateSubmitAllButton() {
  bool any = false;
  // CurrentMissions was already narrowed to the page's categories by PreSetUp, so no category test
  // is needed here, unlike in SubmitAllMissions.
  for (const auto& mission : CurrentMissions)
    if (isMissionSubmittable(*mission)) {
      any = true;
      break;
    }
  if (IUI_Button* all = SubmitAll.Get()) all->gameObject()->SetActive(any);
  if (engine::GameObject* disabled = SubmitAllDisabled.Get()) disabled->SetActive(!any);
}

// --- claims ---

void CL_MissionPage::SubmitMissionWithUI(CL_MissionPage_MissionItem* row) {
  if (!row || !row->Mission) return;
  // Comes before the button update, which has to see this id among the claimed ones. The row
  // changes without waiting for the server's answer.
  SubmitMission(row->Mission);
  missionrows::ShowClaimed(*row);
  updateSubmitAllButton();
}

void CL_MissionPage::SubmitMissionWithUI(CL_Mission_missionListItem* row) {
  if (!row || !row->Mission) return;
  SubmitMission(row->Mission);
  // This row type is not handled by missionrows::ShowClaimed, so its objects are switched here.
  if (IUI_Button* submit = row->BaseSubmittable.Get()) submit->gameObject()->SetActive(false);
  if (engine::GameObject* finished = row->BaseFinished.Get()) finished->SetActive(true);
  updateSubmitAllButton();
}

void CL_MissionPage::SubmitMission(const std::shared_ptr<CMission>& mission) { SubmitMissionList({mission}); }

void CL_MissionPage::SubmitMissionList(const std::vector<std::shared_ptr<CMission>>& missions) {
  std::vector<std::string> ids;
  for (const auto& mission : missions)
    if (mission) ids.push_back(mission->Id());
  if (ids.empty()) return;
  // Started on the global manager with its own copy of the ids, so the request does not depend on
  // the page staying alive.
  if (CGlobalManager::IsInstanceExist())
    CGlobalManager::Instance()->StartCoroutine(SubmitMissionListInner(engine::Ref<CL_MissionPage>(this), ids));
  // Noted right away rather than on the answer, so that checks made while the request runs already
  // count these missions as claimed.
  newlySubmittedMissionList_.insert(newlySubmittedMissionList_.end(), ids.begin(), ids.end());
}

void CL_MissionPage::SubmitMissionListWithUI(const std::vector<CL_MissionPage_MissionItem*>& rows,
                                             const std::vector<std::shared_ptr<CMission>>* missionsWithoutRows) {
  std::vector<std::shared_ptr<CMission>> missions;
  for (auto* row : rows)
    if (row && row->Mission) missions.push_back(row->Mission);
  // Rows and loose missions are joined into a single request. Duplicates are not removed, so a
  // mission should come in by one way.
  if (missionsWithoutRows) missions.insert(missions.end(), missionsWithoutRows->begin(), missionsWithoutRows->end());
  SubmitMissionList(missions);
  for (auto* row : rows)
    if (row) missionrows::ShowClaimed(*row);
}

void CL_MissionPage::SubmitAllMissions() {
  std::vector<std::shared_ptr<CMission>> missions;
  for (const auto& mission : AllMissions)
    if (IsPageCategory(mission->Category()) && isMissionSubmittable(*mission)) missions.push_back(mission);
  // No rows are passed, so none is marked as claimed here; the list and the button are brought up
  // to date by TryDoNewMissionAnimation after the refetch. With nothing claimable,
  // SubmitMissionList returns before any request.
  SubmitMissionListWithUI({}, &missions);
}

CSON::CSONPtr CL_MissionPage::MissionCompleteRecord(const std::vector<std::string>& ids,
                                                    const std::vector<CGameServer::CGeneralServerItem>& rewards,
                                                    const CMissionManager::MissionList& missions) {
  // Records go into the lists as shared records: the mapping writes no value records into lists.
  std::vector<std::shared_ptr<TaskInfo>> tasks;
  // Entries follow the order of the missions, and an id without a mission in the list gets none.
  // Raw progress 3 of a total of 5 is written as "3/5".
  for (const auto& mission : missions)
    if (mission && std::find(ids.begin(), ids.end(), mission->Id()) != ids.end())
      tasks.push_back(std::make_shared<TaskInfo>(
          mission->Id(), std::to_string(mission->RawProgress()) + "/" + std::to_string(mission->TotalProgress())));
  std::vector<std::shared_ptr<CGameServer::CGeneralServerItem>> granted;
  for (const auto& reward : rewards) granted.push_back(std::make_shared<CGameServer::CGeneralServerItem>(reward));
  CSON::CSONPtr record = CSON::New();
  record->SetArray("task_info", CSON::FromGenericList(tasks));
  record->SetArray("reward", CSON::FromGenericList(granted));
  record->SetString("reason", std::string("1/reward"));
  return record;
}

// Runs on the global manager, so a claim ends even when the page is gone; the refresh and the
// presentation need the page and end quietly without it.
engine::IEnumerator CL_MissionPage::SubmitMissionListInner(engine::Ref<CL_MissionPage> page, std::vector<std::string> ids) {
  // The claim has to finish before the refetch below, or the fetched missions would not yet
  // include what it unlocked.
  engine::IEnumerator submit = missionrows::SubmitAndReport(ids, AllMissions);
  co_yield std::move(submit);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto holder = std::make_shared<CMissionManager::GetMissionClass>();
  if (CMissionManager* manager = CGlobalManager::Mission()) {
    engine::IEnumerator all = manager->GetAllMission(holder);
    co_yield std::move(all);
  }
  // The page is looked up after the last wait, and the loading box is dismissed whether or not it
  // still exists.
  if (CL_MissionPage* p = page.Get()) p->TryDoNewMissionAnimation(*holder);
  if (ui) ui->DismissLoadingBox(box);
}

void CL_MissionPage::TryDoNewMissionAnimation(const CMissionManager::GetMissionClass& holder) {
  // The order of these steps matters: the fetched missions are merged, the new ones among them are
  // found, the rows are built from both, and just then can the new rows be located and folded.
  // Folding comes before the presentation starts, so they do not first appear at full size.
  missionrows::AddFetched(AllMissions, holder);
  UpdateNewMissions();
  ResetMissionList(currentCategory_, true);
  InitSizeFactorOfMissionItems(GetNewMissionIndexesInScrollView());
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StartCoroutine(DoAllMissionShowAnimation(std::nullopt));
  updateSubmitAllButton();
}

std::vector<int32_t> CL_MissionPage::GetNewMissionIndexesInScrollView() const { return missionrows::NewRowIndexes(models_, NewMissions); }

void CL_MissionPage::InitSizeFactorOfMissionItems(const std::vector<int32_t>& indexes) { missionrows::FoldRows(models_, indexes); }

// --- the new-mission presentation ---

engine::IEnumerator CL_MissionPage::DoAllMissionShowAnimation(std::optional<float> inverseSpeedFactor) {
  // The lobby runs this coroutine, so the page may be destroyed during a wait; the handle is
  // tested after the waits before members are used again.
  engine::Ref<CL_MissionPage> self(this);
  co_yield nullptr;
  while (!_donePreSetup) co_yield nullptr;
  if (!self) co_return;
  // Put back at the end, so a factor passed in applies to this run alone.
  const float remembered = AnimationInverseSpeedFactor;
  if (inverseSpeedFactor) AnimationInverseSpeedFactor = *inverseSpeedFactor;
  const float initial = AnimationInverseSpeedFactor;
  if (!NewMissions.empty()) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    LoadingBoxScope box(ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient, [self, initial](IUI_Button*) {
      if (CL_MissionPage* p = self.Get()) p->AnimationInverseSpeedFactor = initial / 5.0f;
    })
                           : std::nullopt);
    // Waits are multiplied by the factor, so a smaller one is faster: 1.0 becomes 0.2, and a delay
    // of 0.5 seconds shrinks to 0.1.
    AnimationInverseSpeedFactor = initial / 5.0f;
    presenting_ = true;
    if (IUI_Button* block = Block.Get()) block->enabled(false);
    // Only the first tab's new missions are presented; the others simply count as seen.
    constexpr size_t kTakingPart = 1;
    std::vector<bool> has(kTakingPart, false);
    for (size_t i = 0; i < kTakingPart; ++i)
      for (const auto& mission : NewMissions)
        if (mission->Category() == Categories[i]) has[i] = true;
    for (size_t i = 0; i < kTakingPart; ++i) {
      if (!has[i]) continue;
      if (!self) co_return;
      if (CUI_Tab* tab = Tab.Get()) tab->SetTab(static_cast<int32_t>(i));
      if (CL_MissionPage_ScrollView* list = missionList.Get()) list->ResetToTopLeft();
      co_yield nullptr;
      if (!self) co_return;
      // Rebuilds the rows just when selecting the tab has not already brought up this category.
      if (currentCategory_ != Categories[i]) ResetMissionList(Categories[i], false);
      engine::IEnumerator rows = DoMissionShowAnimation(static_cast<int32_t>(i));
      co_yield std::move(rows);
      if (!self) co_return;
      bool later = false;
      for (size_t k = i + 1; k < kTakingPart; ++k) later = later || has[k];
      // Pauses between two presented tabs, not after the last one.
      if (later) co_yield engine::WaitForSeconds(NextTabDelay * AnimationInverseSpeedFactor);
    }
    if (!self) co_return;
    if (IUI_Button* block = Block.Get()) block->enabled(true);
    presenting_ = false;
    box.Close();
    AnimationInverseSpeedFactor = initial;
  }
  // Also reached when there was nothing to present. Clearing before the save stores the presented
  // missions as seen, so the next comparison does not report them again.
  NewMissions.clear();
  SaveOldMissionsToPrefs(NewMissions);
  AnimationInverseSpeedFactor = remembered;
}

engine::IEnumerator CL_MissionPage::DoMissionShowAnimation(int32_t tabIndex) {
  // The list's scroll puts the row at the middle of a row's size.
  return missionrows::UnfoldNewRows(
      engine::Ref<CL_MissionPage>(this), tabIndex, [](CL_MissionPage& page) { return page.missionList.Get(); },
      [](CL_MissionPage_ScrollView& list) {
        // A row of 600 by 120 gives the point (300, 60).
        const engine::Rect rect = list.DefaultPrefabRect();
        return engine::Vector2(rect.width / 2.0f, rect.height / 2.0f);
      });
}
