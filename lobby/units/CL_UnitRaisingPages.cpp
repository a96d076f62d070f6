/*
 * Moves the player between a raising page and the shared unit select, and dresses the page for the
 * chosen unit. The way out is GoToUnitSelect or GoWithoutUnit, which open the select's address;
 * OpenUnitSelect then shows the select itself with the parameters from UnitSelectParam. The way
 * back is ReturnPickedUnit, which hands the choice over through the history entry below the
 * select's, not by a direct call to the page. The functions keep no state of their own, so bound
 * buttons and the running model set-up stay with the caller.
 */
#include "lobby/units/CL_UnitRaisingPages.h"

#include <algorithm>
#include <cctype>

#include "core/app/CGlobalManager.h"
#include "data/CB_UnitData.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/Image.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

void CL_UnitRaisingPages::BindButton(engine::Ref<IUI_Button>& ref, engine::Transform* root, const std::string& path) {
  // The path is looked up first, so a template without this button leaves the reference empty. A
  // repeated call changes nothing once the button is bound.
  if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
}

void CL_UnitRaisingPages::ColourTab(IUI_Button* button, bool current) {
  if (!button) return;
  if (auto* image = button->gameObject()->GetComponent<engine::Image>())
    image->color(current ? engine::Color{0.85f, 0.55f, 0.2f, 1} : engine::Color{0.45f, 0.42f, 0.5f, 1});
}

void CL_UnitRaisingPages::ShowPreviewButtons(IUI_Button* before, IUI_Button* after, bool show, bool previewing) {
  if (before) before->gameObject()->SetActive(show && !previewing);
  if (after) after->gameObject()->SetActive(show && previewing);
}

void CL_UnitRaisingPages::ShowCoins(CL_TopMenu* top, bool breakStones) {
  CL_ResourcesBar* bar = top ? top->ResourcesBar.Get() : nullptr;
  if (!bar) return;
  // Cleared first, so that switching tabs replaces the resources shown instead of adding to them.
  bar->ClearAllResources();
  bar->AddResources("_RB_COIN");
  if (breakStones) bar->AddResources("_Item_Break");
  bar->UpdateResourcesBarCount();
}

bool CL_UnitRaisingPages::Blank(const std::string& unitInvId) {
  // An empty id counts as blank because all_of is true for an empty range. The unsigned char
  // matters: isspace is undefined for negative char values.
  return std::all_of(unitInvId.begin(), unitInvId.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

void CL_UnitRaisingPages::GoWithoutUnit(CLobbyPageBase& page, const std::string& navigationType) {
  // A player who comes back without a unit is sent one step further back; opening the select again
  // would trap them between the two pages.
  if (navigationType == enumnames::Text(URLNavigationType::Back)) {
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
    return;
  }
  auto sub = std::make_shared<CSON>();
  sub->SetBoolean("Animated", true);
  page.Show(false, true);
  page.GoToSubPage(kSelectUnit, sub);
}

void CL_UnitRaisingPages::GoToUnitSelect(CLobbyPageBase& page) {
  // A second press while the select is the current address must not stack another select on top,
  // since ReturnPickedUnit writes to the entry directly below it.
  if (auto* history = CLobbyManager::History(); history && history->CurrentUrl().IsSubPageOf(kSelectUnit)) return;
  auto sub = std::make_shared<CSON>();
  sub->SetBoolean("Animated", true);
  sub->SetBoolean("IgnoreResetContent", true);
  page.GoToSubPage(kSelectUnit, sub);
  page.Show(false, true);
}

CUnitSelectPage::SetUpParam CL_UnitRaisingPages::UnitSelectParam(CLobbyPageBase& page, int32_t pageNum, bool ignoreResetContent) {
  CUnitSelectPage::SetUpParam param;
  param.showEmpty = false;
  param.teamIndex = -1;
  param.pageNum = pageNum;
  param.IgnoreResetContent = ignoreResetContent;
  // The select is a shared instance that may outlast this page, so the callback holds a Ref and
  // checks it on every call instead of keeping the plain reference.
  engine::Ref<CLobbyPageBase> self(&page);
  param.onPageChanged = [self](int32_t number) {
    if (CLobbyPageBase* p = self.Get(); p && p->PageCson()) p->PageCson()->SetInt("Page", number);
  };
  return param;
}

// The select's address must be the last history entry: with three entries the choice goes into
// index 1. A null pick is valid and writes an empty id, whereas a unit the player does not hold
// returns early and leaves the select open.
void CL_UnitRaisingPages::ReturnPickedUnit(const std::shared_ptr<CB_UnitData>& picked, std::optional<int32_t> tabIndex) {
  auto* history = CLobbyManager::History();
  if (!history || history->Urls.size() < 2) return;
  std::string invId;
  if (picked) {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    auto unit = info ? info->UnitInventory()->GetUnitByUnitId(picked->m_id, true) : nullptr;
    if (!unit) return;
    invId = unit->InvId();
  }
  // The choice is written before UrlBack, so the entry the lobby returns to already carries it.
  auto& previous = history->Urls[history->Urls.size() - 2];
  if (!previous.cson) previous.cson = std::make_shared<CSON>();
  previous.cson->SetString("UnitInvId", invId);
  if (tabIndex) previous.cson->SetInt("TabIndex", *tabIndex);
  if (CUnitSelectPage* select = CUnitSelectPage::Instance()) select->Show(false, true);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
}

void CL_UnitRaisingPages::OpenUnitSelect(engine::Ref<CLobbyPageBase> page, CUnitSelectPage::SetUpParam param, bool animated) {
  CGlobalManager* global = CGlobalManager::Instance();
  if (!global) return;
  // It runs on the global manager, so it does not depend on the page, which may be hidden or gone
  // by then. The lambda captures nothing on purpose: parameters are copied into the coroutine's
  // frame, while captures would die with the temporary lambda at the first suspension.
  global->StartCoroutine([](engine::Ref<CLobbyPageBase> owner, CUnitSelectPage::SetUpParam setup, bool anim) -> engine::IEnumerator {
    if (!CUnitSelectPage::IsInstanceExist()) {
      CUI_Utility* ui = CGlobalManager::UIUtility();
      auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
      co_yield engine::WaitForSeconds(0.15f);
      co_yield CUnitSelectPage::CreateInstance();
      co_yield engine::WaitForSeconds(0.15f);
      if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
    }
    CUnitSelectPage* select = CUnitSelectPage::Instance();
    if (!select) co_return;
    co_yield select->SetUp(std::move(setup));
    co_yield nullptr;
    // Fetched again because the select may have been destroyed during the yields. If the page is
    // gone, the select is still shown, just not moved.
    if ((select = CUnitSelectPage::Instance())) {
      if (CLobbyPageBase* p = owner.Get()) select->transform()->position(p->transform()->position());
      select->Show(true, anim);
    }
  }(std::move(page), std::move(param), animated));
}

void CL_UnitRaisingPages::ShowUnitModel(const ModelViews& views, engine::Coroutine& setUp, const std::shared_ptr<CB_UnitData>& data,
                                        const std::shared_ptr<CPlayerInfo::CUnitInventory::Unit>& unit) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  // The earlier set-up is stopped before its handle is overwritten; left running, it could still
  // put the previous unit's model on the viewer after the new one.
  if (lobby && setUp) lobby->StopCoroutine(setUp);
  if (views.viewer && lobby) setUp = lobby->StartCoroutine(data ? views.viewer->SetUp(data, unit) : views.viewer->SetUp());
  // The marks follow the held unit, while model and stage follow the design data, so data without
  // a unit shows a model together with the question mark.
  if (views.questionMark) CL_UnitRaisingViews::SetActive(*views.questionMark, !unit);
  if (views.selectHint) CL_UnitRaisingViews::SetActive(*views.selectHint, !unit);
  if (views.placeHolder) CL_UnitRaisingViews::SetActive(*views.placeHolder, true);
  if (CL_Unit3DStageController* stage = views.stage) {
    if (data) stage->SetVisualForUnit(data->m_rarity, data->m_class.empty() ? std::string() : data->m_class.front());
    else stage->SetVisual(3, false, "");
  }
}
