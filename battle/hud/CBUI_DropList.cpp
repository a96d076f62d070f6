/*
 * Fills and toggles the list of dropped items and keeps its visibility in step with the manager's
 * overlay items. Awake wires the parts and then hides the list; the exit buttons and Dismiss also
 * go through Show, so hiding and unregistering stay together. SetUp turns drops into item rows and
 * switches the mask off, and the next LateUpdate switches it on again.
 */
#include "battle/hud/CBUI_DropList.h"

#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/Mask.h"
#include "ui/widgets/CL_ItemInventoryPage_ItemList.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CBUI_DropList);

namespace {
CUI_UGUIButton* DropListButtonOn(engine::GameObject* part) {
  if (!part) return nullptr;
  CUI_UGUIButton* button = part->GetComponent<CUI_UGUIButton>();
  return button ? button : part->AddComponent<CUI_UGUIButton>();
}
}  // namespace

engine::GameObject* CBUI_DropList::ListObject() const { return CBUI_Utility::Part<engine::GameObject>(this, "Wrap"); }

void CBUI_DropList::Awake() {
  Wire();
  Show(false, false);
}

void CBUI_DropList::Wire() {
  if (m_wired) return;
  // Guards against adding the exit handlers twice.
  m_wired = true;
  for (const char* path : {"Wrap/ExitBtn", "Wrap/BgExitBtn"})
    if (CUI_UGUIButton* button = DropListButtonOn(CBUI_Utility::Part<engine::GameObject>(this, path)))
      button->OnPressed.Add([this](IUI_Button*) { Show(false, true); });
  if (!itemList) itemList = engine::Ref<CL_ItemInventoryPage_ItemList>(CBUI_Utility::Part<CL_ItemInventoryPage_ItemList>(this, "Wrap/List"));
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->Reference.DropList = this;
}

void CBUI_DropList::OnDestroy() {
  // A list destroyed while shown would otherwise stay registered with the manager.
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->UnregisterOverlayItem(this);
}

void CBUI_DropList::SetUp(const std::vector<CB_Manager_DropBox::DropsItem>& drops) {
  for (const auto& drop : drops) CLog::Info(drop.itemId + " " + std::to_string(drop.quantity), "CBUI_DropList");
  // The two vectors run in parallel: index i in both is the same drop. An unknown item skips both
  // pushes, so quantities 2, 1, 1 with the second item unknown become two rows with 2 and 1.
  // Repeated items are not merged.
  std::vector<std::shared_ptr<CItemData>> rows;
  std::vector<int32_t> quantities;
  for (const auto& drop : drops) {
    auto row = CDatabase::Item().GetData(drop.itemId);
    if (!row) {
      CLog::Warn("Dropped item " + drop.itemId + " is not in the item table", "CBUI_DropList");
      continue;
    }
    rows.push_back(std::move(row));
    quantities.push_back(drop.quantity);
  }
  if (CL_ItemInventoryPage_ItemList* list = itemList.Get()) list->SetItems(rows, quantities, &CBUI_DropList::OnItemPressed);
  // The items come in this frame; the mask follows once they are laid out.
  if (engine::Mask* mask = CBUI_Utility::Part<engine::Mask>(this, "Wrap/List")) {
    mask->enabled(false);
    enableMask = true;
  }
}

void CBUI_DropList::LateUpdate() {
  if (!enableMask) return;
  // Cleared at once, so one SetUp leads to one switch back on.
  enableMask = false;
  if (engine::Mask* mask = CBUI_Utility::Part<engine::Mask>(this, "Wrap/List")) mask->enabled(true);
}

void CBUI_DropList::OnItemPressed(CL_ItemInventoryPage_ItemListItem* item) {
  CItemView* view = item ? item->ItemView() : nullptr;
  // The conditional yields a temporary shared pointer; binding it to a const reference keeps it
  // alive until the function ends.
  const auto& row = item ? item->getItemData() : nullptr;
  if (!view || !row) return;
  // Tries the holder the view already refers to, then one on its object, and adds one last.
  // Storing the result lets the next press stop at the first step.
  CUI_TooltipHolder* holder = view->TooltipHolder.Get();
  if (!holder) holder = view->gameObject()->GetComponent<CUI_TooltipHolder>();
  if (!holder) holder = view->gameObject()->AddComponent<CUI_TooltipHolder>();
  view->TooltipHolder = engine::Ref<CUI_TooltipHolder>(holder);
  holder->ShowTooltip(row->m_name(), row->m_desc(), CUI_TooltipHolder::ToolTipType::Normal);
}

void CBUI_DropList::Show(bool show, bool) {
  _isShow = show;
  CBUI_Utility::SetActive(ListObject(), show);
  CBUI_Manager* manager = CBUI_Manager::Instance();
  if (!manager) return;
  // The check keeps a repeated Show(true) from registering the list twice. Hiding has no such
  // check, and Awake hides before anything was registered, so UnregisterOverlayItem must accept an
  // item it does not hold.
  if (show && !manager->IsItemInManage(this)) manager->RegisterOverlayItem(this);
  else if (!show) manager->UnregisterOverlayItem(this);
}

bool CBUI_DropList::Dismiss() {
  Show(false, false);
  return true;
}
