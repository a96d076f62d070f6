/*
 * Switches between the player's unit list and the detail page, which is a child of the list's
 * object. Go either opens the detail with the rest of the address or hides it and sets the list up
 * in the shared select page through a coroutine on the lobby manager. showCount_ goes up with each
 * Show and each opening of the detail, so a pending switch-off can tell that it has been
 * overtaken. detailHiddenFrame_ lets Go recognise a detail that Show hid in the same frame.
 */
#include "lobby/units/CL_UnitListPage.h"

#include "engine/loop/Time.h"

#include "data/CB_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/math/CTransformExtension.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_UnitListPage);

engine::IEnumerator CL_UnitListPage::SetUp() { co_return; }

void CL_UnitListPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  parentUrl_ = parent;
  URLParam param;
  CSON::ToObject(*cson, param);
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  // Only the first segment decides between list and detail; what follows it is passed on to the
  // detail.
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == kDetail) {
    CL_UnitDetailPage* detail = DetailPage();
    if (!detail) {
      CLog::Warn("The unit list has no detail page for " + CUI_URL::CombineUrl(parent, url));
      if (top) top->Show(true, true);
      return;
    }
    // The list stays active as the detail's parent; only its units are hidden.
    ++showCount_;
    // A list coroutine still under way would end by showing the select page again while the detail
    // is open.
    if (started_)
      if (lobby) lobby->StopCoroutine(_setUnitListPageCo);
    gameObject()->SetActive(true);
    // The hub hides its sub pages before it opens one: a detail that this very step hid stays up.
    if (detailHiddenFrame_ == engine::Time::frameCount()) detail->KeepShown();
    // No later opening in this frame may match the same hide again, so the mark is cleared once
    // used.
    detailHiddenFrame_ = -1;
    if (CUnitSelectPage* select = CUnitSelectPage::Instance()) select->Show(false, param.Animated);
    detail->Go(CUI_URL::CombineUrl(parent, kDetail), rest, cson);
    return;
  }
  // The list comes back first, so that the detail above it plays its hide to the end.
  if (CL_UnitDetailPage* detail = DetailPage(); detail && detail->gameObject()->activeSelf()) {
    gameObject()->SetActive(true);
    detail->Show(false, param.Animated);
  }
  if (top) {
    top->SetTitle(std::optional<std::vector<std::string>>(std::vector<std::string>{"Lobby", "TeamFormation", "Main", "UnitList"}));
    top->Show(false, true);
  }
  if (lobby) {
    // Only the newest set-up may go on, or an older one could put its own page number into the
    // shared select page.
    if (started_) lobby->StopCoroutine(_setUnitListPageCo);
    _setUnitListPageCo = lobby->StartCoroutine(SetUnitListPage(param.Page));
    started_ = true;
  }
  Show(true, param.Animated);
}

engine::IEnumerator CL_UnitListPage::SetUnitListPage(int32_t page) {
  CUnitSelectPage::SetUpParam setup;
  setup.showEmpty = false;
  setup.teamIndex = -1;
  setup.pageNum = page;
  setup.ShouldCheckExploreFlag = true;
  setup.IgnoreResetContent = true;
  // The select page holds these callbacks and does not belong to the list, so they go through a
  // Ref that is checked at each call.
  engine::Ref<CL_UnitListPage> self(this);
  setup.onPageChanged = [self](int32_t n) {
    if (CL_UnitListPage* p = self.Get()) p->OnPageChanged(n);
  };
  setup.onUnitSelectItemSelected = [self](CUnitSelectPage*, std::shared_ptr<CB_UnitData> picked) {
    if (CL_UnitListPage* p = self.Get()) p->OnUnitPicked(picked);
  };
  if (!CUnitSelectPage::Instance()) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CUnitSelectPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    // The utility is fetched anew, since the pointer from before the waits may no longer hold.
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  }
  CUnitSelectPage* select = CUnitSelectPage::Instance();
  if (!select) co_return;
  co_yield select->SetUp(std::move(setup));
  if ((select = CUnitSelectPage::Instance())) {
    CTransformExtension::Reset(select->transform());
    select->Show(true, true);
  }
}

// Keeps the list active until its detail has finished hiding, then switches it off. The argument
// is showCount_ as it stood when the hide began; once the two differ, a later Show or opening has
// taken over and the list is left as that one set it.
engine::IEnumerator CL_UnitListPage::SwitchOffAfterDetail(int32_t hiding) {
  // The list's own ground fades with its detail, so what lies beneath comes through as they go
  // rather than in one frame at the end.
  engine::Transform* at = transform()->Find("Backdrop");
  engine::Graphic* ground = at ? at->gameObject()->GetComponent<engine::Graphic>() : nullptr;
  engine::Ref<engine::Graphic> groundRef(ground);
  const float groundAlpha = ground ? ground->color().a : 1.0f;
  // Capturing by reference works across the waits because groundRef lives in the coroutine's own
  // frame, as the lambda does.
  auto groundTo = [&](float alpha) {
    if (engine::Graphic* g = groundRef.Get()) {
      engine::Color c = g->color();
      c.a = alpha;
      g->color(c);
    }
  };
  while (showCount_ == hiding) {
    CL_UnitDetailPage* detail = DetailPage();
    if (!detail || !detail->gameObject()->activeSelf()) break;
    // The ground's own alpha is scaled by the detail's: 0.8 in the template with the detail faded
    // to 0.5 gives 0.4.
    if (auto* fade = detail->gameObject()->GetComponent<engine::CanvasGroup>()) groundTo(groundAlpha * fade->alpha());
    co_yield nullptr;
  }
  groundTo(groundAlpha);  // as the template has it, for the next show
  // The loop also ends when the hide was overtaken, and then the list has to stay on, so the count
  // is checked again.
  if (showCount_ == hiding) gameObject()->SetActive(false);
}

// Bound on first use and kept; while nothing is bound, each call looks again, so callers check for
// null.
CL_UnitDetailPage* CL_UnitListPage::DetailPage() {
  if (!detailPage_) TemplateViews::Bind(detailPage_, transform(), kDetail);
  return detailPage_.Get();
}

void CL_UnitListPage::OnPageChanged(int32_t page) {
  // Go reads the page number from the parameters as param.Page, so storing it here lets the list
  // reopen at the page last seen.
  if (PageCson()) PageCson()->SetInt("Page", page);
}

void CL_UnitListPage::OnUnitPicked(const std::shared_ptr<CB_UnitData>& picked) {
  if (!picked) return;
  // Hiding also stops a list set-up still under way. Go below switches the list's object on again,
  // because the detail cannot show under an inactive parent.
  Show(false, true);
  auto params = std::make_shared<CSON>();
  params->SetBoolean("Animated", true);
  params->SetString("UnitId", picked->m_id);
  auto list = std::make_shared<CSON>();
  int32_t n = 0;
  if (CUnitSelectPage* select = CUnitSelectPage::Instance())
    for (const auto& id : select->UnitIdList()) list->Item(n++)->String(id);
  params->SetArray("UnitIdList", list);
  // Go is called directly here and not through CUI_URL::Go, so the history entry is added by hand,
  // with the same parameters.
  if (auto* history = CLobbyManager::History()) history->AddHistory(CUI_URL::URL(CUI_URL::CombineUrl(parentUrl_, kDetail), params));
  Go(parentUrl_, kDetail, params);
}

void CL_UnitListPage::Show(bool show, bool animated) {
  ++showCount_;
  // The detail is a child of the list: it is hidden first, and the list stays until its hide has
  // played, so it neither vanishes at once nor stays marked shown under a switched-off list.
  CL_UnitDetailPage* detail = show ? nullptr : DetailPage();
  const bool detailShown = detail && detail->gameObject()->activeSelf();
  if (detailShown) {
    // Go compares this with the current frame to keep up a detail that was hidden only as part of
    // the same navigation.
    detailHiddenFrame_ = engine::Time::frameCount();
    detail->Show(false, animated && gameObject()->activeInHierarchy());
  }
  // A hide without animation may leave the detail already off, and then the list goes off at once;
  // only a detail still active is waited for.
  if (show || !detailShown || !detail->gameObject()->activeSelf())
    gameObject()->SetActive(show);
  else
    StartCoroutine(SwitchOffAfterDetail(showCount_));
  if (!show && started_) {
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StopCoroutine(_setUnitListPageCo);
    // The coroutine stopped above can no longer dismiss the loading box it may have shown.
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissAllLoadingBox();
  }
  if (CUnitSelectPage* select = CUnitSelectPage::Instance()) select->Show(show, animated);
}
