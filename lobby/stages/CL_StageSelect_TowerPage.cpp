/*
 * Drives the tower page from its set-up to the opening of a floor's stage detail. SetUp finds the
 * tower chapter in two steps, gives it to the view together with a callback, and registers the
 * view with the stage select page; Go then either shows the tower or loads the detail. A tapped
 * floor comes back through that callback to OnTowerSelected, which asks for the sub page that Go
 * recognises. The chapter has to be stored before the first Go that shows the tower, because the
 * opening move reads it and is started only once.
 */
#include "lobby/stages/CL_StageSelect_TowerPage.h"

#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CB_BGMControl.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_TowerPage);

engine::IEnumerator CL_StageSelect_TowerPage::SetUp() {
  engine::Ref<CL_StageSelect_TowerPage> self(this);
  // The entry chapter only points to the real one: its TowerChapterId parameter names the chapter
  // whose stages become the floors. A missing entry, a missing parameter or an unknown id all
  // leave tower null and end in the warning below.
  std::shared_ptr<CB_ChapterData> entry = CDatabase::Chapter().GetData(CHAPTER_TOWER);
  std::string towerId;
  if (entry && entry->m_param()->ContainsKey("TowerChapterId")) towerId = entry->m_param()->GetString("TowerChapterId", "");
  std::shared_ptr<CB_ChapterData> tower = towerId.empty() ? nullptr : CDatabase::Chapter().GetData(towerId);
  if (!tower) {
    CLog::Warn(std::string("The tower has no floors: ") + (entry ? "its chapter names no tower chapter" : "no tower chapter") +
               (towerId.empty() ? "" : " (" + towerId + ")"));
  } else if (CL_StageSelect_TowerPage_TowerManager* view = towerManager.Get()) {
    // Stored ahead of the wait, so a visit that comes while the team models still load already
    // finds its floors.
    _chapter = tower;
    auto setup = view->Setup(tower, [self](std::shared_ptr<CB_ChapterStageData> stage) {
      if (CL_StageSelect_TowerPage* p = self.Get()) p->OnTowerSelected(stage);
    });
    co_yield setup;
    // The page can be destroyed while the view loads; nothing of it may be touched after that.
    if (!self) co_return;
  }
  if (CL_StageSelectPage* page = StageSelectPage() ? StageSelectPage() : CL_StageSelectPage::Instance())
    if (CL_StageSelect_TowerPage_TowerManager* view = towerManager.Get()) page->AddStageSelect3D(view);
}

void CL_StageSelect_TowerPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  gameObject()->SetActive(true);
  CLobbyPageBase::Go(parent, url, cson);
  // Starts from defaults, so a field absent from this call's data does not keep the value of the
  // visit before.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  CL_StageSelect_TowerPage_TowerManager* view = towerManager.Get();
  if (first == "StageDetail") {
    // While this is set the view does not start scrolling by the mouse wheel.
    if (view) view->isStageDetail = true;
    SetUIState_SubPage(_param.Animated);
    CL_StageSelectPage* page = StageSelectPage();
    if (!page) return;
    const std::string target = CUI_URL::CombineUrl(parent, "StageDetail");
    const std::string restUrl(rest);
    page->LoadStageDetailPage([target, restUrl, cson](CLobbyPageBase* detail) {
      if (detail) detail->Go(target, restUrl, cson);
    });
    return;
  }
  if (view) view->isStageDetail = false;
  Show(true, _param.Animated);
  // Set before the task starts, so later visits leave the view where it was. A visit straight to
  // the detail returns above and does not use up this one move.
  if (!_showNextFloor) {
    _showNextFloor = true;
    // The lobby's own runner: the page object may be switched off and on while the stage select
    // page finishes loading it, which would end a task of its own.
    engine::IEnumerator move = MoveToNextLayerOnShow(_param.LastChapterStageId);
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      lobby->StartCoroutine(std::move(move));
    else
      StartCoroutine(std::move(move));
  }
}

void CL_StageSelect_TowerPage::Show(bool show, bool anim) {
  if (show)
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get()) {
        top->SetTitle(CLocalizationManager::GetString("Lobby.StageSelect.Tower.Title"));
        // The title stands on the centre bar, which the stage select keeps put away on its own
        // pages: the tower brings it in so that the player reads where they are.
        if (!top->IsShowedBar()) top->ShowBar(true, anim);
      }
  if (CL_StageSelect_TowerPage_Overlay* overlay = StageListOverlay.Get()) overlay->Show(show, anim);
  if (CUI_Transition* t = transition.Get()) t->Show(show, anim);
  if (CL_StageSelect_TowerPage_TowerManager* view = towerManager.Get()) view->Show(show, false);
  SetUIState_Main(anim);
}

void CL_StageSelect_TowerPage::OnEnable() {
  // A detached view is no child of this page, so the page's own switching does not reach it. One
  // that was hidden meanwhile stays off.
  if (CL_StageSelect_TowerPage_TowerManager* view = towerManager.Get(); view && view->Detached() && view->IsShow())
    view->gameObject()->SetActive(true);
}

void CL_StageSelect_TowerPage::OnDisable() {
  if (CL_StageSelect_TowerPage_TowerManager* view = towerManager.Get(); view && view->Detached())
    view->gameObject()->SetActive(false);
}

void CL_StageSelect_TowerPage::OnDestroy() {
  if (CL_StageSelect_TowerPage_TowerManager* view = towerManager.Get(); view && view->Detached())
    engine::Object::Destroy(view->gameObject());
}

void CL_StageSelect_TowerPage::SetUIState_Main(bool anim) {
  CL_StageSelectPage* page = StageSelectPage();
  if (!page) return;
  page->ShowEventSwitchBtn(true, anim);
  page->SetMapBGMVolume(1.0f, anim);
  if (CB_BGMControl* bgm = CB_BGMControl::Instance()) bgm->SetVolume(0.0f, anim);
}

void CL_StageSelect_TowerPage::SetUIState_SubPage(bool anim) {
  // The tower stays visible behind the stage detail.
  if (CL_StageSelect_TowerPage_TowerManager* view = towerManager.Get()) view->Show(true, false);
  // SetUIState_Main brings the event switch in, so hiding it has to come after this call.
  SetUIState_Main(anim);
  // The stage select's corner buttons (the event switch, the pass, the tower) stand where the
  // detail's lower corner and its buttons lie: they step aside while the detail shows.
  if (CL_StageSelectPage* page = StageSelectPage()) page->ShowEventSwitchBtn(false, anim);
}

// Gives -1 for an unknown id or when no chapter is stored. Empty slots never match but still
// count, so the result is the floor's place in the chapter's list.
int32_t CL_StageSelect_TowerPage::IndexOf(const std::string& stageId) const {
  if (!_chapter) return -1;
  for (size_t i = 0; i < _chapter->m_stage.size(); ++i)
    if (_chapter->m_stage[i] && _chapter->m_stage[i]->m_id == stageId) return static_cast<int32_t>(i);
  return -1;
}

std::string CL_StageSelect_TowerPage::GetLastestPossibleStage() const {
  if (!_chapter || _chapter->m_stage.empty() || !_chapter->m_stage.front()) return {};
  std::string result = _chapter->m_stage.front()->m_id;
  for (const auto& stage : _chapter->m_stage) {
    // The first gap ends the run: with floors 0, 1 and 3 cleared the result is floor 1's id. With
    // none cleared it is floor 0's, the same as with floor 0 alone cleared.
    if (!stage || !stage->IsCleared()) break;
    result = stage->m_id;
  }
  return result;
}

// Picks the opening floor. With floors 0 to 2 of five cleared and no last stage given, latestIndex
// is 2 and next is 3: if floor 3 is available the view jumps to 2, waits half a second and glides
// to 3, otherwise it stays on 2. A last stage other than the latest one is shown at once, without
// a glide.
engine::IEnumerator CL_StageSelect_TowerPage::MoveToNextLayerOnShow(std::string lastStageId) {
  // The floors are read before the first wait; after it only the view is touched.
  CL_StageSelect_TowerPage_TowerManager* view = towerManager.Get();
  if (!_chapter || !view) co_return;
  engine::Ref<CL_StageSelect_TowerPage_TowerManager> viewRef(view);
  int32_t index = 0;
  if (!lastStageId.empty()) index = IndexOf(lastStageId);
  const std::string latest = GetLastestPossibleStage();
  const int32_t latestIndex = IndexOf(latest);
  const int32_t next = latestIndex + 1;
  const int32_t count = static_cast<int32_t>(_chapter->m_stage.size());
  if (lastStageId.empty() || lastStageId == latest) {
    if (next < count) {
      const auto& nextStage = _chapter->m_stage[static_cast<size_t>(next)];
      if (nextStage && nextStage->Available()) {
        view->MoveToIndex(latestIndex, false);
        co_yield engine::WaitForSeconds(0.5f);
        if (CL_StageSelect_TowerPage_TowerManager* v = viewRef.Get()) v->MoveToIndex(next, true);
        co_return;
      }
      if (lastStageId.empty()) index = latestIndex;
    } else if (lastStageId.empty()) {
      // Every floor is cleared: the locked room above the top.
      index = next;
    }
  }
  view->MoveToIndex(index, false);
}

void CL_StageSelect_TowerPage::OnTowerSelected(const std::shared_ptr<CB_ChapterStageData>& stage) {
  if (!stage || stage->m_type != CB_ChapterStageData::TYPE_REGULAR) return;
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("ChapterStageId", stage->m_id);
  GoToSubPage("StageDetail", cson);
}
