/*
 * Runs the forge menu and routes addresses to one of two sub pages. SetUp builds the two menu
 * buttons once and then sets the sub pages up; a press comes back through PressRequests or
 * PressInventory, which ask the lobby for the sub page's address. Go receives the address, shows
 * the menu with both sub pages hidden, and hands over to a sub page when the first segment names
 * one. The entered flag links the two buttons: pressing the first sets it, and the second refuses
 * to open without it.
 */
#include "lobby/weapons/forge/CL_ForgePage.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CLocalizationManager.h"
#include "data/CLockCondition.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_GameProgressButton.h"
#include "lobby/shell/CL_NewFunctionFocus.h"
#include "lobby/shell/CL_SubPageList.h"
#include "lobby/shell/CL_SubPageList_SubPageButton.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "core/base/CLog.h"

CLIENT_REGISTER_COMPONENT(CL_ForgePage);

engine::IEnumerator CL_ForgePage::PreSetUp() { co_return; }

// Finds the views by their paths in the template. The transition and the list are searched for
// while their references are still empty, so SetUp, Show, SelfShow and Go can call this first
// without depending on Awake having run.
void CL_ForgePage::BindViews() {
  engine::Transform* root = transform();
  TemplateViews::BindObject(BlockGameObject, root, "Block");
  TemplateViews::Bind(RequestPage, root, kRequestUrl);
  TemplateViews::Bind(InventoryPage, root, kInventoryUrl);
  if (!Transition)
    if (engine::Transform* t = root->Find("Main")) Transition = engine::Ref<CUI_Transition>(t->gameObject()->GetComponent<CUI_Transition>());
  if (!SubPageList)
    if (engine::Transform* t = root->Find("Main/Frame/List")) {
      SubPageList = engine::Ref<CL_SubPageList>(t->gameObject()->GetComponent<CL_SubPageList>());
      // The buttons are collected while the list has none, so a list that already holds its
      // buttons does not get them twice.
      if (CL_SubPageList* list = SubPageList.Get(); list && list->ButtonList.empty())
        for (CL_SubPageList_SubPageButton* button : t->gameObject()->GetComponentsInChildren<CL_SubPageList_SubPageButton>(true))
          list->ButtonList.emplace_back(button);
    }
}

void CL_ForgePage::Awake() { BindViews(); }

void CL_ForgePage::OnDestroy() {}

engine::IEnumerator CL_ForgePage::SetUp() {
  BindViews();
  // The set-up waits on the sub pages, and the page may be destroyed meanwhile; this reference
  // tells after a wait whether it still exists.
  engine::Ref<CL_ForgePage> self(this);
  // A second SetUp skips the menu and goes straight on to the sub pages.
  if (!listBuilt_) {
    listBuilt_ = true;
    if (!SpriteCache) SpriteCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(kIconAtlas));
    // The order counts: item 0 is the forge, item 1 the inventory, and the icon check below pairs
    // them by index.
    std::vector<CL_SubPageList::PageItem> items(2);
    items[0].LocalizationIds = {"Lobby", "Weapon", "Forge"};
    items[0].Icon = SpriteCache->GetSprite("UI_LobbyIcon_Forge");
    // The badge follows the lobby's "ForgeNotification" preference, kept while a request is done.
    items[0].NotificationKey = "ForgeNotification";
    CL_NewFunctionFocus::FlagConfig focus;
    focus.TurnOn = kUnlockFlag;
    focus.TurnOff = kEnteredFlag;
    items[0].FocusFlagConfig.push_back(std::move(focus));
    // The callback holds a reference instead of the bare page, so a press after the page is gone
    // does nothing.
    items[0].Callback = [self] {
      if (CL_ForgePage* page = self.Get()) page->PressRequests();
    };
    items[1].LocalizationIds = {"Lobby", "Weapon", "Inventory"};
    items[1].Icon = SpriteCache->GetSprite("UI_LobbyIcon_WeaponStorage");
    for (const auto& [item, icon] : {std::pair{&items[0], "UI_LobbyIcon_Forge"}, std::pair{&items[1], "UI_LobbyIcon_WeaponStorage"}})
      if (!item->Icon) CLog::Warn(std::string("The forge hub has no icon ") + icon);
    // The same flag that PressInventory tests, so the button's lock and the press agree.
    items[1].UnlockedFlag = kEnteredFlag;
    items[1].Callback = [self] {
      if (CL_ForgePage* page = self.Get()) page->PressInventory();
    };
    if (CL_SubPageList* list = SubPageList.Get()) list->Setup(items);
  }
  // From here on the members are reached through self, because the wait may have outlived the
  // page.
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
  // A missing flag item and one with quantity zero both count as locked.
  if (!held || held->Quantity <= 0) {
    // The lock text of the condition that opens the inventory: entering the forge once.
    auto condition = CSON::FromJSON(std::string(R"({"unlock":[{"Clear":")") + kEnteredFlag + R"("}]})");
    // The condition reads {"unlock":[{"Clear":"_Flag_EnteredForge"}]}. When it cannot be parsed or
    // yields no text, the fixed localized message takes its place, so the press is still answered.
    std::string text = condition ? CLockCondition::GetText(*condition) : std::string();
    if (text.empty()) text = CLocalizationManager::GetString("Lobby.Forge.InventoryLocked");
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(text);
    return;
  }
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  GoToSubPage(kInventoryUrl, cson);
}

// Switches the menu alone; the sub pages are left to Show and Go. The title is set when showing,
// so hiding the menu does not overwrite the one a sub page sets.
void CL_ForgePage::SelfShow(bool show, bool animated) {
  BindViews();
  menuShown_ = show;
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) {
      if (show) top->SetTitle(std::vector<std::string>{"Lobby", "Weapon", "Title"});
      if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
        bar->ClearAllResources();
        bar->UpdateResourcesBarCount();
      }
      top->ShowInstructionBtn(show, "Weapon", "Weapon");
    }
  // The page object stays on even while the menu hides, since a sub page below it would vanish
  // with it.
  gameObject()->SetActive(true);
  if (engine::GameObject* block = BlockGameObject.Get()) block->SetActive(show);
  engine::Transform* menu = transform()->Find("Main");
  // The menu must be active before its transition starts; when hiding, switching it off is left to
  // the transition.
  if (show && menu) menu->gameObject()->SetActive(true);
  // The menu fades; without its transition it appears and goes at once.
  if (CUI_Transition* t = Transition.Get())
    t->Show(show, animated);
  else if (menu)
    menu->gameObject()->SetActive(show);
  if (CL_SubPageList* list = SubPageList.Get()) list->Show(show, animated);
}

void CL_ForgePage::OnEnable() {
  // The page stands where the lobby's canvas wrap puts it.
  if (placed_) return;
  // Set at the first enabling, so later ones leave the position alone.
  placed_ = true;
  transform()->localPosition(engine::Vector3(0, 0, 0));
}

// Both sub pages are hidden whichever way the page itself goes; Go opens the wanted one
// afterwards.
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
  // cson was moved into the base call above, so the options are read from _PageCson.
  const bool animated = _PageCson->GetBoolean("Animated", false);
  auto [name, rest] = CUI_URL::UrlSeparateFirst(url);
  Show(true, animated);
  CLobbyPageBase* sub = nullptr;
  if (name == kRequestUrl) sub = RequestPage.Get();
  else if (name == kInventoryUrl) sub = InventoryPage.Get();
  if (!sub) return;
  // The menu was shown a moment ago by Show and now gives way to the sub page. An unknown first
  // segment has already returned with the menu in view.
  SelfShow(false, animated);
  sub->Go(CUI_URL::CombineUrl(parent, name), rest, _PageCson);
}
