#include "lobby/pages/CL_ItemInventoryPage.h"

#include <algorithm>

#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/pages/CL_ItemInventoryPage_ItemDetail.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "player/CPlayerInfo.h"

CLIENT_REGISTER_COMPONENT(CL_ItemInventoryPage);

engine::IEnumerator CL_ItemInventoryPage::PreSetUp() { co_return; }

std::vector<std::vector<std::string>> CL_ItemInventoryPage::TabItemTypes() {
  std::vector<std::string> other;
  if (auto setting = CGameSetting::Get(); setting && setting->GameConstant)
    if (auto node = setting->GameConstant->GetObject("ItemInventory"))
      if (auto list = node->GetArray("OtherTypes"))
        for (int32_t i = 0; i < list->Count(); ++i)
          if (auto e = list->Item(i))
            if (auto text = e->String()) other.push_back(*text);
  return {{"Raw"}, {"LevelUp"}, {"Blueprint"}, {"Valuable"}, {"Event"}, other};
}

std::vector<CL_ItemInventoryPage::Entry> CL_ItemInventoryPage::ItemsOfTypes(
    const std::vector<std::shared_ptr<CItemData>>& allItem, const std::vector<std::string>& types,
    const CPlayerInfo::CInventory& inventory) {
  std::vector<Entry> out;
  for (const auto& row : allItem) {
    if (!row || row->m_id == kNeverListed) continue;
    if (std::find(types.begin(), types.end(), row->m_type) == types.end()) continue;
    auto held = inventory.GetAItemByItemId(row->m_id, CPlayerInfo::CInventory::EItemType::item,
                                           CPlayerInfo::CInventory::EInventoryType::REGULAR);
    if (held && held->Quantity > 0) out.push_back({row, held->Quantity});
  }
  return out;
}

void CL_ItemInventoryPage::Awake() {
  TemplateViews::Bind(Tab, transform(), "Tab");
  TemplateViews::BindObject(NoItem, transform(), "NoItem");
  if (CUI_Tab* tab = Tab.Get())
    tabSubscription_ = tab->onTabChanged.Add([this](CUI_Tab*, int32_t index) {
      const auto tabs = TabItemTypes();
      if (index < 0 || static_cast<size_t>(index) >= tabs.size()) return false;
      _PageCson->SetInt("Tab", index);
      SetItemList(tabs[static_cast<size_t>(index)]);
      return true;
    });
}

void CL_ItemInventoryPage::OnDestroy() {
  if (CUI_Tab* tab = Tab.Get()) tab->onTabChanged.Remove(tabSubscription_);
}

engine::IEnumerator CL_ItemInventoryPage::SetUp() {
  allItem = CDatabase::Item().GetAllData();
  co_return;
}

void CL_ItemInventoryPage::SetItemList(const std::vector<std::string>& types) {
  entries_ = ItemsOfTypes(allItem, types, CPlayerInfo::CurrentInventory());
  if (engine::GameObject* none = NoItem.Get()) none->SetActive(entries_.empty());
}

void CL_ItemInventoryPage::selectItem(const Entry& entry) {
  CL_ItemInventoryPage_ItemDetail::Open(entry.itemData, true, nullptr);
}

void CL_ItemInventoryPage::StartBlur() {
  // Inside the warehouse the hub has blurred already: one blur is enough.
  if (!QvCameraPauseBlurManager::isBlurring()) QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
}

engine::IEnumerator CL_ItemInventoryPage::BlurLater() {
  co_yield nullptr;
  co_yield engine::WaitForSeconds(1.0f);
  if (!QvCameraPauseBlurManager::isBlurring()) QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
}

void CL_ItemInventoryPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  const bool animated = _PageCson->GetBoolean("Animated", false);
  const auto tabs = TabItemTypes();
  int32_t index = _PageCson->GetInt("Tab", 0);
  if (index < 0 || static_cast<size_t>(index) >= tabs.size()) index = 0;
  if (CUI_Tab* tab = Tab.Get()) tab->SetTab(index);
  SetItemList(tabs[static_cast<size_t>(index)]);
  Show(true, animated);
  if (!animated || _PageCson->GetBoolean(kSetupedKey, false)) StartBlur();
  else BlurCor = StartCoroutine(BlurLater());
  _PageCson->SetBoolean(kSetupedKey, true);
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby", "Inventory", "Inventory"});
}

void CL_ItemInventoryPage::Show(bool show, bool animated) {
  gameObject()->SetActive(show);
  if (show) {
    if (CLobbyManager* manager = CLobbyManager::Instance())
      if (CL_TopMenu* top = manager->TopMenu.Get()) top->ShowInstructionBtn(true, "Menu", "Storage");
  } else if (!BlurCor.IsDone()) {
    StopCoroutine(BlurCor);
  }
}
