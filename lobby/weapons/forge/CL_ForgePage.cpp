#include "lobby/weapons/forge/CL_ForgePage.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_GameProgressButton.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ForgePage);

engine::IEnumerator CL_ForgePage::PreSetUp() { co_return; }

void CL_ForgePage::BindViews() {
  engine::Transform* root = transform();
  TemplateViews::BindObject(BlockGameObject, root, "Block");
  TemplateViews::Bind(RequestPage, root, kRequestUrl);
  TemplateViews::Bind(InventoryPage, root, kInventoryUrl);
  if (!requestBtn_)
    requestBtn_ = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Main/Frame/RequestBtn"));
  if (!inventoryBtn_)
    inventoryBtn_ = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Main/Frame/InventoryBtn"));
}

void CL_ForgePage::Awake() {
  BindViews();
  if (IUI_Button* b = requestBtn_.Get()) requestSub_ = b->OnPressed.Add([this](IUI_Button*) { PressRequests(); });
  if (IUI_Button* b = inventoryBtn_.Get()) inventorySub_ = b->OnPressed.Add([this](IUI_Button*) { PressInventory(); });
}

void CL_ForgePage::OnDestroy() {
  if (IUI_Button* b = requestBtn_.Get()) b->OnPressed.Remove(requestSub_);
  if (IUI_Button* b = inventoryBtn_.Get()) b->OnPressed.Remove(inventorySub_);
}

engine::IEnumerator CL_ForgePage::SetUp() {
  BindViews();
  engine::Ref<CL_ForgePage> self(this);
  if (CL_ForgeRequest* page = RequestPage.Get()) co_yield page->SetUp();
  if (!self) co_return;
  if (CL_WeaponInventoryPage* page = self->InventoryPage.Get()) co_yield page->SetUp();
}

void CL_ForgePage::PressRequests() {
  // Entering the forge once marks it entered, which opens the weapon inventory.
  CL_GameProgressButton::DoGameProgress(kUnlockFlag, kEnteredFlag);
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  GoToSubPage(kRequestUrl, cson);
}

void CL_ForgePage::PressInventory() {
  auto held = CPlayerInfo::CurrentInventory().GetAItemByItemId(kEnteredFlag, CPlayerInfo::CInventory::EItemType::flag,
                                                              CPlayerInfo::CInventory::EInventoryType::REGULAR);
  if (!held || held->Quantity <= 0) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxLocalizationKey("Lobby.Forge.InventoryLocked");
    return;
  }
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  GoToSubPage(kInventoryUrl, cson);
}

void CL_ForgePage::SelfShow(bool show, bool) {
  menuShown_ = show;
  if (engine::Transform* t = transform()->Find("Main")) t->gameObject()->SetActive(show);
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) {
      if (show) top->SetTitle(std::vector<std::string>{"Lobby", "Weapon", "Title"});
      top->ShowInstructionBtn(show, "Weapon", "Weapon");
    }
}

void CL_ForgePage::Show(bool show, bool animated) {
  BindViews();
  if (show) gameObject()->SetActive(true);
  if (engine::GameObject* block = BlockGameObject.Get()) block->SetActive(show);
  SelfShow(show, animated);
  if (CL_ForgeRequest* page = RequestPage.Get()) page->Show(false, animated);
  if (CL_WeaponInventoryPage* page = InventoryPage.Get()) page->Show(false, animated);
}

void CL_ForgePage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  BindViews();
  const bool animated = _PageCson->GetBoolean("Animated", false);
  auto [name, rest] = CUI_URL::UrlSeparateFirst(url);
  Show(true, animated);
  CLobbyPageBase* sub = nullptr;
  if (name == kRequestUrl) sub = RequestPage.Get();
  else if (name == kInventoryUrl) sub = InventoryPage.Get();
  if (!sub) return;
  SelfShow(false, animated);
  sub->Go(CUI_URL::CombineUrl(parent, name), rest, _PageCson);
}
