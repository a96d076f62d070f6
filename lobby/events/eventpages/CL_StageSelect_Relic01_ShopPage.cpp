/*
 * Runs the relic event's shop, where tab 0 draws from the event's treasure box and tab 1 trades.
 * SetUp fetches the box, loads the banner and fills the product list before it wires the tab and
 * the buttons. SetTabView keeps the title and the character in step with the tab, and a coroutine
 * speaks idle lines for whichever tab is open. A draw runs as its own coroutine and reports back
 * through GachaDialog, which speaks about the result and restarts the idle loop.
 */
#include "lobby/events/eventpages/CL_StageSelect_Relic01_ShopPage.h"

#include "lobby/events/eventpages/EventShopCost.h"
#include "lobby/events/eventpages/EventShopTrades.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CTreasureBox.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_Relic01_ShopPage);

namespace {

using Inv = CPlayerInfo::CInventory;

std::vector<std::string> Title(int32_t tab) {
  // Index 1 alone gets the trade title; any other value falls back to the draw tab's.
  if (tab == 1) return {"Stage", CL_StageSelect_Relic01_ShopPage::kChapterId, "UI_Shop"};
  return {"Stage", CL_StageSelect_Relic01_ShopPage::kChapterId, "Shop", "Gacha", "TabName"};
}

using eventshop::L;

using eventshop::AskCost;
using eventshop::CostAnswer;
using eventshop::CostLine;
using eventshop::LoadingBox;

}  // namespace

bool CL_StageSelect_Relic01_ShopPage::IsRareDraw(const std::vector<CGameServer::CGeneralServerItem>& items) {
  return eventshop::IsRareDraw(items);
}

std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> CL_StageSelect_Relic01_ShopPage::EventProducts(
    const std::string& eventId) {
  return eventshop::ProductsOfEvent(eventId);
}

engine::IEnumerator CL_StageSelect_Relic01_ShopPage::SetUp() {
  engine::Ref<CL_StageSelect_Relic01_ShopPage> self(this);
  // The trade list's row template is the first row of the template's list.
  if (CL_StageSelect_EventShopList* list = P2_EventShopList.Get())
    BindToParentViewport<CL_StageSelect_EventShopListItem>(*list);
  // Without a game server the fetch is skipped and the rest of the page is still built.
  if (CGameServer* server = CGlobalManager::GameServer()) {
    auto fetch = server->TreasureBox()->API_Fetch();
    co_yield fetch->Request(kBoxId);
    if (!self) co_return;
  }
  {
    // The callback needs just the banner, so it captures that reference and not the page.
    engine::Ref<CUI_UGUIAtlasSpriteAssigner> banner = P1_BannerAssigner;
    bannerLoader_ = std::make_shared<CLoadHelper<engine::SpriteAsset>>(kBannerId, [banner](std::shared_ptr<engine::SpriteAsset> s) {
      if (CUI_UGUIAtlasSpriteAssigner* b = banner.Get(); b && s && s->sprite()) b->SetSprite(s->sprite());
    });
    bannerLoader_->Load();
    // The loop condition reads a member, so the page must be tested after each frame, before the
    // condition runs again. A banner without a sprite afterwards is logged and does not stop the
    // set-up.
    while (!bannerLoader_->IsFinish()) {
      co_yield nullptr;
      if (!self) co_return;
    }
    if (!P1_BannerAssigner || !P1_BannerAssigner->Target() || !P1_BannerAssigner->Target()->sprite())
      CLog::Warn(std::string("Relic shop banner did not load: ") + kBannerId);
  }
  co_yield _SetProductList();
  if (!self) co_return;

  if (CUI_Tab* tab = Tab.Get())
    tabHandler_ = tab->onTabChanged.Add([self](CUI_Tab*, int32_t index) {
      if (CL_StageSelect_Relic01_ShopPage* page = self.Get()) page->SetTabView(index);
      return true;
    });
  if (CUI_Tab* tab = Tab.Get()) tab->SetTab(0);
  // Called directly as well, so the title and character are set even if SetTab(0) reports no
  // change because tab 0 was already current.
  SetTabView(0);
  FadeOutIcons(P1_GachaItemIcon);

  if (auto row = CDatabase::Item().GetData(kCurrencyId)) LoadCurrencyIcons(row->m_iconId(), P1_GachaItemIcon);

  auto on = [this](const engine::Ref<IUI_Button>& ref, std::function<void(CL_StageSelect_Relic01_ShopPage&)> act) {
    OnPress<CL_StageSelect_Relic01_ShopPage>(ref, std::move(act));
  };
  // With two tabs, left and right do the same: 0 goes to 1, and 1 goes to 0. SetTabView does not
  // move the tab widget itself, so both calls are needed.
  auto switchTab = [](CL_StageSelect_Relic01_ShopPage& page) {
    CUI_Tab* tab = page.Tab.Get();
    const int32_t next = tab && tab->GetCurrentIndex() == 0 ? 1 : 0;
    if (tab) tab->SetTab(next);
    page.SetTabView(next);
  };
  on(BtnLeft, switchTab);
  on(BtnRight, switchTab);
  on(P1_MainButton, [](CL_StageSelect_Relic01_ShopPage& page) {
    // A press while busy_ is set is dropped, not queued, and no draw coroutine is created for it.
    if (!page.busy_) page.StartExclusive(page.ReceiveTreasureBoxItem());
  });
  on(P1_InfoButton, [](CL_StageSelect_Relic01_ShopPage&) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->ContentBox(L({kChapterId, "ShopTutorial", "Title"}), L({kChapterId, "ShopTutorial", "Desc"}),
                     [](CUI_ContentBox* box, CUI_ContentBox::Result result) {
                       if (box && result == CUI_ContentBox::Result::EXIT) box->Dismiss();
                     });
  });
  on(P1_ListButton, [](CL_StageSelect_Relic01_ShopPage& page) {
    // The lobby's menus give way to the contents view; its OnExit callback, set below, brings them
    // back.
    page.ShowShell(false);
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    if (CL_StageSelect_EventTreasureBox* contents = page.TreasureBox.Get()) {
      // The box is looked up at each press, so the view gets what the player data holds at that
      // moment, or null without a player.
      contents->SetTreasureBox(player ? player->TreasureBox()->GetTreasureBox(kBoxId) : nullptr);
      contents->Show(true, true);
    }
  });
  on(PlayDialogBtn, [](CL_StageSelect_Relic01_ShopPage& page) { page.RestartDialog(true); });
  if (CL_StageSelect_EventTreasureBox* contents = TreasureBox.Get())
    contents->OnExit = [self] {
      CL_StageSelect_Relic01_ShopPage* page = self.Get();
      if (!page) return;
      page->ShowShell(true);
      if (CL_StageSelect_EventTreasureBox* c = page->TreasureBox.Get()) c->Show(false, true);
    };
  // No line is spoken at once here; the first idle line comes after one DialogWaitTime.
  RestartDialog(false);
  setUpDone_ = true;
}

void CL_StageSelect_Relic01_ShopPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // The base class and the parameter parsing below both take this object, so a call without
  // parameters gets an empty one.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  // Reset first, so that a field the new parameters leave out gets its default and not the value
  // from the last visit.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  Show(true, _param.Animated);
}

void CL_StageSelect_Relic01_ShopPage::Show(bool show, bool anim) {
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
  // Hiding stops here and leaves the tab and the contents view as they are. Each showing starts
  // over on tab 0 with the contents closed.
  if (!show) return;
  if (CUI_Tab* tab = Tab.Get()) tab->SetTab(0);
  if (CL_StageSelect_EventTreasureBox* contents = TreasureBox.Get()) contents->Show(false, anim);
  SetTabView(0);
}

void CL_StageSelect_Relic01_ShopPage::SetTabView(int32_t index) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr)
    top->SetTitle(std::optional<std::vector<std::string>>(Title(index == 1 ? 1 : 0)));
  if (CL_StageSelect_EventShopCharItem* character = CharItem.Get()) character->Set(index == 1 ? kTradeUnitId : kDrawUnitId);
  // The line on screen may belong to the other tab's speaker, so it is hidden. The idle loop keeps
  // its timing and next speaks as the new tab's character.
  if (CUI_Dialog* bubble = Dialog.Get()) bubble->Hide();
}

void CL_StageSelect_Relic01_ShopPage::ShowShell(bool show) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (!lobby) return;
  if (CL_TopMenu* top = lobby->TopMenu.Get()) {
    top->Show(show, true);
    top->ShowBar(show, true);
    if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(show, true);
  }
  if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(show, true);
}

void CL_StageSelect_Relic01_ShopPage::OnDestroy() {
  CL_StageSelect_EventShopPageGeneral::OnDestroy();
  // A negative handle means the tab handler was never added, as when the page is destroyed before
  // SetUp gets that far.
  if (CUI_Tab* tab = Tab.Get(); tab && tabHandler_ >= 0) tab->onTabChanged.Remove(tabHandler_);
}

void CL_StageSelect_Relic01_ShopPage::RestartDialog(bool showFirstDialog) {
  // Stopping the old loop keeps a single loop at work and starts the waiting time afresh.
  if (dialogTask_) StopCoroutine(dialogTask_);
  dialogTask_ = StartCoroutine(AutoDialog(showFirstDialog));
}

void CL_StageSelect_Relic01_ShopPage::IdleDialog() {
  CUI_Dialog* bubble = Dialog.Get();
  if (!bubble) return;
  // The upper bound is exclusive, so n runs from 1 to 3. On tab 1 an n of 2 picks the text
  // "Shop02" of "Wenna"; without a tab widget the index counts as 0.
  const int32_t n = engine::Random::Range(1, 4);
  const int32_t tab = Tab ? Tab->GetCurrentIndex() : 0;
  const std::string speaker = tab == 0 ? "Tamsin" : tab == 1 ? "Wenna" : "";
  bubble->Show(L({kChapterId, speaker, "Name"}), L({kChapterId, speaker, "Shop0" + std::to_string(n)}), DialogStayTime);
}

void CL_StageSelect_Relic01_ShopPage::GachaDialog(bool rare) {
  if (CUI_Dialog* bubble = Dialog.Get()) {
    // A rare draw has one fixed line, while others pick from "GachaItem01" to "GachaItem03".
    const std::string line = rare ? std::string("GachaRareItem") : "GachaItem0" + std::to_string(engine::Random::Range(1, 4));
    bubble->Show(L({kChapterId, "Tamsin", "Name"}), L({kChapterId, "Tamsin", line}), DialogStayTime);
  }
  // Restarted without a first line, so the next idle line comes a full DialogWaitTime later and
  // does not cut off the line about the draw.
  RestartDialog(false);
  setUpDone_ = true;
}

engine::IEnumerator CL_StageSelect_Relic01_ShopPage::AutoDialog(bool showFirstDialog) {
  // The dialog button passes true to be answered at once; the other callers wait first.
  if (showFirstDialog) IdleDialog();
  for (;;) {
    co_yield std::make_shared<engine::WaitForSecondsRealtime>(DialogWaitTime);
    IdleDialog();
  }
}

engine::IEnumerator CL_StageSelect_Relic01_ShopPage::ReceiveTreasureBoxItem() {
  engine::Ref<CL_StageSelect_Relic01_ShopPage> self(this);
  // This method is no coroutine itself: it hands back the one that runs the draw. The callback can
  // fire after the page is gone, so it goes through the checked reference.
  return eventshop::DrawFromTreasureBox(
      kBoxId, L({"Stage", kChapterId, "Shop", "Gacha", "ConfirmGetTreasure"}), kMaxDraws,
      [self](const std::vector<CGameServer::CGeneralServerItem>& gets) {
        if (CL_StageSelect_Relic01_ShopPage* page = self.Get()) page->GachaDialog(IsRareDraw(gets));
      });
}
