/*
 * Lets the player pick experience items for a unit, previews the level they would bring and spends
 * them through the server. Two lists carry the state: panel_ holds the kinds in stock with their
 * free counts, chosen_ holds what was picked, and Take and RemoveItem move quantities between
 * them. RebuildPanel derives panel_ from the inventory less chosen_, so chosen_ must be right
 * before it runs; Refresh then redraws from both and starts the level preview. Submit confirms the
 * cost, sends the request, empties the choice, reads the unit again and plays a popup if the level
 * changed.
 */
#include "lobby/units/CL_UnitBredPage_UnitExp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <cctype>

#include "assets/CAssetLoader.h"
#include "data/CB_UnitData.h"
#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "engine/ui/Image.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/team/CL_UnitLevelUp.h"
#include "lobby/units/CL_StatusBox.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "engine/ui/ScrollRect.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "engine/object/RectTransform.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitBredPage_UnitExp);

namespace {

using ExpViews = CL_UnitRaisingViews;

// Takes no unit, so the result is not cut to a unit's own maximum level; callers that need the cap
// apply it with MaxLevel.
int32_t ExpLevelOf(int32_t exp) { return CPlayerInfo::GetUnitLevelFromTotalExp(exp); }

std::string ExpLevelText(int32_t level) { return "Lv." + std::to_string(level); }

}  // namespace

// Runs its body once and is called at the head of the entry points, because SetUnit or Refresh may
// come before Setup. A second pass would add the button handlers again, and one press would then
// act twice.
void CL_UnitBredPage_UnitExp::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(StatusBox, root, "StatusBox");
  TemplateViews::BindObject(StatusBoxEmpty, root, "StatusBoxEmpty");
  TemplateViews::BindObject(errorGO, root, "Error");
  TemplateViews::Bind(errorText, root, "Error/Text");
  TemplateViews::BindObject(submitBtnDisabled, root, "Submit/Disabled");
  TemplateViews::BindObject(afterLevelGO, root, "Levels/After");
  TemplateViews::Bind(beforeLevelText, root, "Levels/Before");
  TemplateViews::Bind(afterLevelText, root, "Levels/After");
  TemplateViews::Bind(costNeededText, root, "Cost/Coin");
  TemplateViews::Bind(chosenText, root, "ItemList/Chosen");
  TemplateViews::Bind(ItemList, root, "ItemList/Items");
  // A cursor that is already set is kept; the template's node is looked up only to fill an empty
  // reference.
  if (!itemListCursor)
    if (engine::Transform* cursor = root->Find("ItemList/Cursor"))
      itemListCursor = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(cursor));
  TemplateViews::BindObject(itemSelectPanel, root, "ItemSelectPanel");
  TemplateViews::BindObject(itemSelectPanelDarkOverlay, root, "ItemSelectPanel/DarkOverlay");
  TemplateViews::BindObject(itemSelectAutoBtnDisabled, root, "ItemSelectPanel/AutoPick/Disabled");
  TemplateViews::BindObject(itemSelectConfirmBtnDisabled, root, "ItemSelectPanel/Confirm/Disabled");
  TemplateViews::Bind(expGainText, root, "ItemSelectPanel/ExpGain");
  // Fills a reference only when it is still empty and the node exists, so a layout without one of
  // these buttons leaves it null. That is why each handler below is added behind a null test.
  auto button = [root](engine::Ref<IUI_Button>& ref, const std::string& path) {
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  button(submitBtn, "Submit");
  button(clearBtn, "Clear");
  button(shortcutBtn, "Error/Shortcut");
  button(itemListBtn, "ItemList");
  button(itemSelectAutoBtn, "ItemSelectPanel/AutoPick");
  button(itemSelectConfirmBtn, "ItemSelectPanel/Confirm");
  BindScrollView();
  // The handlers hold this reference instead of a bare pointer and ask it again at each press, so
  // a press that arrives after the tab is gone does nothing.
  engine::Ref<CL_UnitBredPage_UnitExp> self(this);
  if (CL_UnitExp_ItemList* list = ItemList.Get())
    list->itemsOnPressedCallback = [self](int32_t index) {
      if (CL_UnitBredPage_UnitExp* tab = self.Get()) tab->RemoveItem(index);
    };
  // The selection panel is closed before the coroutine starts, which also brings the model back
  // into view for the raise.
  if (IUI_Button* b = submitBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      CL_UnitBredPage_UnitExp* tab = self.Get();
      if (!tab || !tab->unit_ || tab->chosen_.empty()) return;
      tab->ShowItemSelectPanel(false);
      tab->StartCoroutine(tab->Submit());
    });
  if (IUI_Button* b = itemListBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      CL_UnitBredPage_UnitExp* tab = self.Get();
      if (tab && tab->unit_) tab->ShowItemSelectPanel(true);
    });
  if (IUI_Button* b = itemSelectAutoBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitBredPage_UnitExp* tab = self.Get()) tab->AutoPick();
    });
  if (IUI_Button* b = itemSelectConfirmBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitBredPage_UnitExp* tab = self.Get()) tab->ShowItemSelectPanel(false);
    });
  if (IUI_Button* b = clearBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitBredPage_UnitExp* tab = self.Get()) tab->ClearChosen();
    });
  if (IUI_Button* b = shortcutBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      CL_UnitBredPage_UnitExp* tab = self.Get();
      CL_UnitBredPage* page = tab ? tab->UnitBredPage.Get() : nullptr;
      if (!page || page->Raising()) return;
      // The older page has no tabs: its shortcut opens the other older page with the unit.
      if (page->OlderPage()) {
        auto cson = std::make_shared<CSON>();
        cson->SetBoolean("Animated", true);
        cson->SetString("UnitInvId", page->CurrentInvId());
        CUI_URL::Go("Lobby/Team/Star", cson);
        return;
      }
      page->UpdatePageUI(1);
    });
}

// The panel's viewport "ItemSelectPanel/Items" scrolls its "Content", whose "Entry" is the model
// of the cells.
void CL_UnitBredPage_UnitExp::BindScrollView() {
  engine::Transform* root = transform();
  TemplateViews::Bind(itemSelectScrollView, root, "ItemSelectPanel/Items/Content");
  CL_UnitExp_ItemSelectPanel_ScrollView* view = itemSelectScrollView.Get();
  if (!view) return;
  auto* viewport = dynamic_cast<engine::RectTransform*>(root->Find("ItemSelectPanel/Items"));
  // A scroll view that already has its ScrollRect keeps it. Otherwise one is set up on the
  // viewport node, vertical only, with the cells' own transform as the moving content.
  if (!view->ScrollView && viewport) {
    engine::ScrollRect* scroll = TemplateViews::On<engine::ScrollRect>(root, "ItemSelectPanel/Items");
    scroll->horizontal(false);
    scroll->vertical(true);
    scroll->viewport(viewport);
    scroll->content(dynamic_cast<engine::RectTransform*>(view->transform()));
    view->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
  }
  if (!view->Viewport && viewport) view->Viewport = engine::Ref<engine::RectTransform>(viewport);
  if (!view->Prefab)
    if (auto* entry = TemplateViews::On<CL_UnitExp_ItemSelectPanel_ScrollViewItem>(root, "ItemSelectPanel/Items/Content/Entry"))
      view->Prefab = engine::Ref<BaseScrollViewItemCore>(entry);
}

// Tells whether an item is worth twice its experience to this unit. The id prefix decides first
// and needs no unit; otherwise the first class of the unit's design row is looked up in the
// ExpPotionMultiple table, and a missing unit, row, class or table entry means no.
bool CL_UnitBredPage_UnitExp::IsDouble(const std::string& itemId) const {
  if (itemId.starts_with("_Item_Exp_a")) return true;
  auto setting = CGameSetting::Get();
  auto row = unit_ ? unit_->UnitData() : nullptr;
  if (!setting || !setting->GameConstant || !row || row->m_class.empty()) return false;
  auto multiples = setting->GameConstant->GetObject("ExpPotionMultiple");
  const std::string className = row->m_class.front().str();
  if (!multiples || !multiples->ContainsKey(className)) return false;
  // An item that the class's table does not list counts as 1 and so is not double. The tolerance
  // absorbs float rounding: 1.995 is 0.005 away from 2 and passes, 2.02 does not.
  return std::fabs(multiples->GetObject(className)->GetFloat(itemId, 1.0f) - 2.0f) < 0.01f;
}

// Cells report an item id, not a position, so the index is looked up in the panel as it stands at
// the press. An id no longer listed does nothing.
void CL_UnitBredPage_UnitExp::SelectItem(const std::string& itemId) {
  for (size_t i = 0; i < panel_.size(); ++i)
    if (panel_[i].itemId == itemId) return ChooseItem(i);
}

void CL_UnitBredPage_UnitExp::HoldItem(const std::string& itemId) {
  auto row = CDatabase::Item().GetData(itemId);
  if (!row) return;
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->ItemDetail(row, true, nullptr);
}

void CL_UnitBredPage_UnitExp::ShowPanelCells() {
  // The cells follow the panel's free and chosen counts; a cell per entry, in the panel's order.
  if (_invSelectablePotions.size() != panel_.size()) {
    _invSelectablePotions.clear();
    engine::Ref<CL_UnitBredPage_UnitExp> self(this);
    for (const auto& kind : panel_) {
      auto cell = std::make_shared<CL_UnitExp_ItemSelectPanelItemData>();
      cell->inventoryItemData = std::make_shared<CL_ItemInventoryPage_InventoryItemData>();
      cell->inventoryItemData->itemData = CDatabase::Item().GetData(kind.itemId);
      // The callbacks capture their own copy of the id, since the panel entry it comes from is
      // replaced at the next RebuildPanel.
      const std::string id = kind.itemId;
      cell->inventoryItemData->onPressedCallback = [self, id](CL_ItemInventoryPage_InventoryItem*) {
        if (CL_UnitBredPage_UnitExp* tab = self.Get()) tab->SelectItem(id);
      };
      cell->inventoryItemData->onHoldCallback = [self, id](CL_ItemInventoryPage_InventoryItem*) {
        if (CL_UnitBredPage_UnitExp* tab = self.Get()) tab->HoldItem(id);
      };
      _invSelectablePotions.push_back(std::move(cell));
    }
  }
  // Counts are written on each pass, not just for new cells, because Take and RemoveItem change
  // them without rebuilding the list.
  for (size_t i = 0; i < panel_.size(); ++i) {
    auto& cell = *_invSelectablePotions[i];
    int32_t chosen = 0;
    for (const auto& c : chosen_)
      if (c.ItemId == panel_[i].itemId) chosen += c.Quantity;
    cell.inventoryItemData->count = panel_[i].free;
    cell.selectedCount = chosen;
    cell.isDouble = IsDouble(panel_[i].itemId);
  }
  if (CL_UnitExp_ItemSelectPanel_ScrollView* view = itemSelectScrollView.Get()) view->SetData(_invSelectablePotions);
}

// Joins the order fixed by the last RebuildPanel with the panel's present free counts, so an
// auto-pick after some manual choices keeps that order but sees only what is left.
std::vector<CL_UnitRaisingFlow::ExpKind> CL_UnitBredPage_UnitExp::PotionPriorities() const {
  std::vector<CL_UnitRaisingFlow::ExpKind> kinds;
  for (const std::string& id : _potionPriorities)
    for (const auto& kind : panel_)
      if (kind.itemId == id) kinds.push_back(kind);
  return kinds;
}

void CL_UnitBredPage_UnitExp::Setup() {
  Bind();
  ExpViews::SetActive(itemSelectPanelDarkOverlay, !Selectable());
}

// Showing recounts the stock; hiding drops the choice without touching the free counts, which the
// RebuildPanel of the next show puts right. Either way the tab starts with the selection panel
// closed.
void CL_UnitBredPage_UnitExp::Show(bool show) {
  Bind();
  if (show) {
    RebuildPanel();
    Refresh();
  } else {
    chosen_.clear();
  }
  ShowItemSelectPanel(false);
}

bool CL_UnitBredPage_UnitExp::ItemSelectPanelShown() const {
  const engine::GameObject* panel = itemSelectPanel.Get();
  return panel && panel->activeSelf();
}

void CL_UnitBredPage_UnitExp::ShowItemSelectPanel(bool show) {
  Bind();
  const bool wasShown = ItemSelectPanelShown();
  // The stock is counted again only when the panel really opens; a call on an open panel keeps the
  // list as it is.
  if (show && !wasShown) {
    RebuildPanel();
    Refresh();
  }
  if (!itemSelectPanel) return;
  ExpViews::SetActive(itemSelectPanel, show);
  CL_UnitBredPage* page = UnitBredPage.Get();
  if (!page) return;
  if (!show) page->ClearVFX();
  // Only the panel's own change moves the model: a closed panel closing again leaves it as the
  // page (hidden) or another tab (the break's weapon view) has set it.
  if (show != wasShown) ExpViews::SetActive(page->Unit3DWarp, !show);
}

// Reads the unit from the inventory by id, so it also serves to pick up new values after a raise.
// The choice is left alone: RebuildPanel takes it off the free counts, and a caller that wants an
// empty choice clears it first, as Submit does.
void CL_UnitBredPage_UnitExp::SetUnit(const std::string& unitInvId) {
  Bind();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  unit_ = info ? info->UnitInventory()->GetUnitByInvId(unitInvId) : nullptr;
  // A unit without a design row is treated as no unit at all, so the code below has to handle only
  // a null unit_ and not a half-known one.
  if (unit_ && !unit_->UnitData()) {
    CLog::Error("The experience tab found no design row for unit " + unit_->UnitId);
    unit_.reset();
  }
  if (CL_UnitBredPage* page = UnitBredPage.Get()) page->SetUpUnitInfo(unit_, false);
  RebuildPanel();
  Refresh();
}

// The argument is not needed, because Refresh reads the preview state from the page itself.
void CL_UnitBredPage_UnitExp::UnitStatusUpdate(bool) { Refresh(); }

void CL_UnitBredPage_UnitExp::RebuildPanel() {
  // Emptied before the constants are looked up, so a missing ExpPotionExp leaves an empty panel
  // and not the list of the unit before.
  panel_.clear();
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant || !setting->GameConstant->ContainsKey("ExpPotionExp")) {
    if (unit_) CLog::Error("The game constant ExpPotionExp is missing: no experience item can be chosen");
    return;
  }
  const std::string className = unit_ ? unit_->UnitClass() : std::string();
  auto potions = setting->GameConstant->GetObject("ExpPotionExp");
  _invSelectablePotions.clear();
  // The panel lists the experience items in the item table's order.
  for (const auto& item : CDatabase::Item().GetAllData()) {
    if (!item || !potions->ContainsKey(item->m_id)) continue;
    const std::string& id = item->m_id;
    const int32_t held = ExpViews::Held(id);
    if (held <= 0) continue;
    const int32_t exp = CPlayerInfo::CUnitInventory::Unit::GetExpFromExpPotion(id, className);
    // An item's experience depends on the class. Leaving out those that give none keeps expAmount
    // above zero for each listed kind, which the divisions in AutoPick need.
    if (exp <= 0) {
      CLog::Warn("The experience item " + id + " gives the class " + className + " no experience: left out");
      continue;
    }
    int32_t chosen = 0;
    for (const auto& c : chosen_)
      if (c.ItemId == id) chosen += c.Quantity;
    // Free is the held stock less what is chosen: 10 held and 4 chosen leave 6. The floor at 0
    // covers stock that fell below the choice. A kind with nothing free stays listed, so its
    // chosen count can still be shown and RemoveItem can find it.
    panel_.push_back({id, exp, std::max(held - chosen, 0)});
  }
  // Auto-pick starts with the kind whose free stock gives the most experience in all, equal totals
  // keeping the panel's order.
  std::vector<CL_UnitRaisingFlow::ExpKind> byTotal = panel_;
  std::stable_sort(byTotal.begin(), byTotal.end(), [](const auto& a, const auto& b) {
    // The product is formed in 64 bits because a large stock could overflow 32. Five items of 1000
    // (5000) go before one of 3000, although the single item is worth more.
    return static_cast<int64_t>(a.expAmount) * a.free > static_cast<int64_t>(b.expAmount) * b.free;
  });
  _potionPriorities.clear();
  for (const auto& kind : byTotal) _potionPriorities.push_back(kind.itemId);
}

int32_t CL_UnitBredPage_UnitExp::ExpGain() const { return unit_ ? unit_->ExpFromItem(chosen_) : 0; }

// True while another item may be added: fewer than kMaxKinds kinds are chosen and the experience
// gathered so far stays below the unit's maximum level. A full list also refuses more of a kind
// already in it. Without a unit only the number of kinds counts.
bool CL_UnitBredPage_UnitExp::Selectable() const {
  if (static_cast<int32_t>(chosen_.size()) >= kMaxKinds) return false;
  if (!unit_) return true;
  return ExpLevelOf(unit_->TotalExp() + ExpGain()) < unit_->MaxLevel();
}

// Moves items of one kind from free to chosen, so the two together stay equal to the stock
// counted. The amount is cut to what is free: asking for 8 of 5 takes 5. Callers refresh
// afterwards.
void CL_UnitBredPage_UnitExp::Take(size_t panelIndex, int32_t amount) {
  if (panelIndex >= panel_.size() || amount <= 0) return;
  auto& kind = panel_[panelIndex];
  amount = std::min(amount, kind.free);
  if (amount <= 0) return;
  kind.free -= amount;
  // A kind already chosen grows its entry instead of getting a second one. Selectable and the item
  // grid rely on this, as they take the size of chosen_ for the number of kinds.
  auto entry = std::find_if(chosen_.begin(), chosen_.end(), [&](const ItemUsage& u) { return u.ItemId == kind.itemId; });
  if (entry == chosen_.end()) chosen_.push_back({kind.itemId, amount});
  else entry->Quantity += amount;
}

// Handles a press on one kind. Nothing happens while a raise is running, when nothing more may be
// added, or when the kind has no free items.
void CL_UnitBredPage_UnitExp::ChooseItem(size_t panelIndex) {
  if (panelIndex >= panel_.size() || !Selectable()) return;
  CL_UnitBredPage* page = UnitBredPage.Get();
  if (page && page->Raising()) return;
  const auto& kind = panel_[panelIndex];
  if (kind.free <= 0) return;
  // Without a unit the free stock is the limit. With one, the flow's cap is worked out from the
  // experience of the maximum level, the unit's total, the gain already chosen and the worth of
  // one item.
  int32_t cap = kind.free;
  if (unit_)
    cap = CL_UnitRaisingFlow::QuantityCap(CPlayerInfo::GetTotalExplFromLevel(unit_->MaxLevel()), unit_->TotalExp(), ExpGain(),
                                          kind.expAmount, kind.free);
  // With more than one possible the player is asked how many, and the rest happens in
  // ChooseWithBox; otherwise a single item is taken at once.
  if (cap > 1) {
    StartCoroutine(ChooseWithBox(panelIndex, cap));
    return;
  }
  Take(panelIndex, 1);
  Refresh();
}

engine::IEnumerator CL_UnitBredPage_UnitExp::ChooseWithBox(size_t panelIndex, int32_t cap) {
  // Shared between this coroutine and the quantity box, which writes the answer later; the loop
  // below polls until it has a value.
  auto amount = std::make_shared<std::optional<int32_t>>();
  CL_UnitRaisingFlow::PickQuantity(panel_[panelIndex].itemId, cap, amount);
  while (!amount->has_value()) co_yield nullptr;
  // The answer is held to the cap offered, and Take cuts it again to the free count at that
  // moment. An answer of zero or less takes nothing.
  Take(panelIndex, std::min(**amount, cap));
  Refresh();
}

// Fills the choice up to the maximum level, using the order from PotionPriorities. The older page
// and the raising page work out the need differently, so each has its own branch.
void CL_UnitBredPage_UnitExp::AutoPick() {
  CL_UnitBredPage* page = UnitBredPage.Get();
  if (!unit_ || (page && page->Raising()) || !Selectable()) return;
  if (page && page->OlderPage()) {
    // The older page aims at the whole distance to the cap, whatever is chosen already: each kind,
    // best first, gives all its free items while they fall short, else just enough to reach it.
    float need = static_cast<float>(CPlayerInfo::GetTotalExplFromLevel(unit_->MaxLevel()) - unit_->TotalExp());
    if (need < 1.0f) return;
    const std::vector<CL_UnitRaisingFlow::ExpKind> priorities = PotionPriorities();
    for (size_t p = 0; p < priorities.size() && need > 0.0f && Selectable(); ++p) {
      size_t i = 0;
      while (i < panel_.size() && panel_[i].itemId != priorities[p].itemId) ++i;
      if (i == panel_.size()) continue;
      const auto kind = panel_[i];
      if (kind.free <= 0 || kind.expAmount <= 0) continue;
      const float whole = static_cast<float>(kind.expAmount) * static_cast<float>(kind.free);
      int32_t n = kind.free;
      // Reached when this kind alone can cover the rest. With 2500 needed, two items of 1000 are
      // all taken and leave 500; of ten items worth 300, 500 / 300 rounds up to 2. Rounding up
      // overshoots by 100, where rounding down would stop short of the cap.
      if (need - whole <= 0.0f) n = std::min(kind.free, static_cast<int32_t>(std::ceil(need / static_cast<float>(kind.expAmount))));
      Take(i, n);
      // At zero or below the loop ends, so an overshoot stops further kinds from being added.
      need -= static_cast<float>(n) * static_cast<float>(kind.expAmount);
    }
    Refresh();
    return;
  }
  // Here the gain already chosen counts towards the goal: with 10000 for the maximum level, 6000
  // on the unit and 1500 chosen, 2500 are still needed.
  const int64_t need = static_cast<int64_t>(CPlayerInfo::GetTotalExplFromLevel(unit_->MaxLevel())) - unit_->TotalExp() - ExpGain();
  if (need < 1) return;
  std::vector<std::string> chosenKinds;
  for (const ItemUsage& usage : chosen_) chosenKinds.push_back(usage.ItemId);
  // Picks come back as ids and quantities and are matched to panel entries by id, so they pass
  // through Take and its limit on free items.
  for (const auto& pick : CL_UnitRaisingFlow::AutoPick(need, PotionPriorities(), chosenKinds))
    for (size_t i = 0; i < panel_.size(); ++i)
      if (panel_[i].itemId == pick.ItemId) Take(i, pick.Quantity);
  Refresh();
}

// Removes a whole entry, not one item, and gives its full quantity back to the panel. The index is
// a position in chosen_, as reported by the item list.
void CL_UnitBredPage_UnitExp::RemoveItem(int32_t index) {
  CL_UnitBredPage* page = UnitBredPage.Get();
  if ((page && page->Raising()) || index < 0 || static_cast<size_t>(index) >= chosen_.size()) return;
  const ItemUsage entry = chosen_[static_cast<size_t>(index)];
  auto kind = std::find_if(panel_.begin(), panel_.end(), [&](const auto& k) { return k.itemId == entry.ItemId; });
  if (kind == panel_.end()) return;
  kind->free += entry.Quantity;
  chosen_.erase(chosen_.begin() + index);
  Refresh();
}

void CL_UnitBredPage_UnitExp::ClearChosen() {
  CL_UnitBredPage* page = UnitBredPage.Get();
  if (page && page->Raising()) return;
  // The choice must be emptied before the rebuild, which subtracts it from the stock; in the other
  // order the free counts would stay lowered.
  chosen_.clear();
  RebuildPanel();
  Refresh();
}

// Redraws the whole tab from unit_, panel_ and chosen_, and restarts the level preview. It changes
// neither the choice nor the free counts, so it can be called after any change to them.
void CL_UnitBredPage_UnitExp::Refresh() {
  Bind();
  CL_UnitBredPage* page = UnitBredPage.Get();
  // Without a page the tab behaves as if the preview were switched on.
  const bool previewing = page ? page->isPreviewingUnit : true;
  ShowPanelCells();
  std::string chosen;
  // Builds a line such as "A x3, B x1", shown only where the layout has no item list to draw the
  // choice.
  for (const auto& c : chosen_) chosen += (chosen.empty() ? "" : ", ") + ExpViews::ItemName(c.ItemId) + " x" + std::to_string(c.Quantity);
  if (CL_UnitExp_ItemList* list = ItemList.Get()) {
    list->SetItems(chosen_);
    ExpViews::SetText(chosenText, chosen_.empty() ? ExpViews::Text("UnitExp", "NothingChosen") : std::string());
  } else {
    ExpViews::SetText(chosenText, chosen.empty() ? ExpViews::Text("UnitExp", "NothingChosen") : chosen);
  }
  // The marker stands on the next free cell of the five-column grid while a kind may be added.
  const int32_t n = static_cast<int32_t>(chosen_.size());
  if (engine::RectTransform* cursor = itemListCursor.Get()) {
    cursor->gameObject()->SetActive(n < kMaxKinds);
    // The template puts it on the first cell; the others are steps of one cell from there.
    if (!cursorOrigin_) cursorOrigin_ = cursor->anchoredPosition();
    // With 7 kinds chosen the marker goes to 7 % 5 = 2 steps across and 7 / 5 = 1 step along y,
    // measured from the origin and not from its last place, so repeated refreshes do not drift.
    if (n < kMaxKinds)
      cursor->anchoredPosition({cursorOrigin_->x + itemListItemSize.x * static_cast<float>(n % 5),
                                cursorOrigin_->y + itemListItemSize.y * static_cast<float>(n / 5)});
  }
  // While no item may be added the panel darkens, and its auto-pick and close buttons look off.
  const bool selectable = Selectable();
  ExpViews::SetActive(itemSelectPanelDarkOverlay, !selectable);
  ExpViews::SetActive(itemSelectAutoBtnDisabled, !selectable);
  ExpViews::SetActive(itemSelectConfirmBtnDisabled, !selectable);
  ExpViews::SetText(expGainText,
                    CLocalizationManager::GetFormattedString("Lobby.TeamFormation.UnitExp.ItemSelectPanel.ExpGain", {ExpGain()}));
  ExpViews::SetActive(StatusBoxEmpty, !unit_);
  if (CL_StatusBox* box = StatusBox.Get()) box->gameObject()->SetActive(static_cast<bool>(unit_));
  if (!unit_) {
    ExpViews::SetText(beforeLevelText, "");
    ExpViews::SetText(afterLevelText, "");
    ExpViews::SetText(costNeededText, "0");
    ExpViews::SetActive(errorGO, false);
    ExpViews::SetActive(submitBtnDisabled, true);
    if (page) page->SetPreviewButton(false);
    return;
  }
  const int32_t level = unit_->GetLevel().m_UnitLevel;
  const int32_t maxLevel = unit_->MaxLevel();
  const int32_t gain = ExpGain();
  // Surplus experience cannot show a level above the unit's maximum. A gain too small for a new
  // level leaves target equal to level, and the text then stays uncoloured.
  const int32_t target = std::min(ExpLevelOf(unit_->TotalExp() + gain), maxLevel);
  ExpViews::SetText(beforeLevelText, ExpLevelText(level));
  const bool atCap = level >= maxLevel;
  ExpViews::SetActive(afterLevelGO, !atCap);
  ExpViews::SetText(afterLevelText, target == level ? ExpLevelText(target) : ExpViews::Orange(ExpLevelText(target)));
  const int32_t cost = unit_->CoinNeededForLevelUp(chosen_);
  // The older page shows the cost in its own colour and logs the gain of every refresh.
  if (page && page->OlderPage()) {
    ExpViews::SetText(costNeededText, std::to_string(cost));
    CLog::Info("totalExpGain: " + std::to_string(gain));
  } else {
    ExpViews::SetText(costNeededText, ExpViews::Enough(ExpViews::Coins(), cost, std::to_string(cost)));
  }
  ExpViews::SetActive(errorGO, atCap);
  if (atCap) ExpViews::SetText(errorText, ExpViews::Text("UnitExp", "LevelMax"));
  // The shortcut appears only when the level is at its cap and the unit has fewer than 5 stars.
  if (IUI_Button* b = shortcutBtn.Get()) b->gameObject()->SetActive(atCap && unit_->Star() < 5);
  ExpViews::SetActive(submitBtnDisabled, chosen_.empty() || atCap);
  if (page) page->SetPreviewButton(!atCap);
  // The running preview is stopped first, or two coroutines would draw different levels into the
  // same status box.
  if (_levelChangeAnim) StopCoroutine(_levelChangeAnim);
  _levelChangeAnim = engine::Coroutine();
  // With nothing to gain the box shows the plain unit, and the remembered gain is reset so that
  // the next preview starts again from the unit's real level.
  if (gain == 0) {
    if (CL_StatusBox* box = StatusBox.Get())
      box->SetUnit(CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit_->UnitId, unit_.get(), nullptr, false), *unit_);
    _lastExpDifference = 0;
    return;
  }
  _levelChangeAnim = StartCoroutine(LevelChangeAnim(unit_, gain, previewing));
}

// Seconds to wait per level in the preview. Short moves use a fixed 0.05: four levels would allow
// 0.125 each, which is above that. From ten levels on the step shrinks.
float CL_UnitBredPage_UnitExp::PreviewStepSeconds(int32_t start, int32_t target, int32_t unitLevel) {
  const int32_t distance = std::abs(target - start);
  if (distance == 0 || 0.5f / static_cast<float>(distance) > 0.05f) return 0.05f;
  // Ten or more levels to move: the whole move takes about half a second from the unit's level;
  // when the target is the unit's level that distance is none, and the move's own serves.
  const int32_t fromUnit = std::abs(target - unitLevel);
  // From level 10 to 30 each step takes 0.5 / 20 = 0.025 s. If the preview already stands at 20
  // and goes on to 35, the divisor is 25, giving 0.02 s for each of the 15 steps. The fallback
  // also prevents a division by zero.
  return 0.5f / static_cast<float>(fromUnit > 0 ? fromUnit : distance);
}

// Shows the unit beside itself at another level, with the bar moving over barSeconds; zero is used
// for falling steps.
void CL_UnitBredPage_UnitExp::DrawPreview(const std::shared_ptr<Unit>& unit, int32_t previewLevel, float barSeconds) {
  CL_StatusBox* box = StatusBox.Get();
  if (!box || !unit) return;
  // A separate copy in which only the level is replaced, so the unit's other level values carry
  // over and the unit itself is not changed.
  CUnitLevel at = unit->GetLevel();
  at.m_UnitLevel = std::clamp(previewLevel, 1, unit->MaxLevel());
  // The compared stats use the clamped level, while the box receives previewLevel as given. With a
  // maximum of 40 and experience enough for 42, the stats are those of 40 and the box is told 42.
  box->SetUnitWithComparison(CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, false), *unit,
                             CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), &at, false),
                             previewLevel, _lastExpDifference, 0, barSeconds);
  _previewedLevel = at.m_UnitLevel;
}

// Moves the preview from the level of the last gain to that of the new one. The unit is held by
// value, so it stays alive and unchanged in identity across the waits even if SetUnit switches the
// tab to another.
engine::IEnumerator CL_UnitBredPage_UnitExp::LevelChangeAnim(std::shared_ptr<Unit> unit, int32_t gain, bool previewing) {
  engine::Ref<CL_UnitBredPage_UnitExp> self(this);
  const int32_t maxLevel = unit->MaxLevel();
  const int32_t level = unit->GetLevel().m_UnitLevel;
  const int32_t start = std::min(ExpLevelOf(unit->TotalExp() + _lastExpDifference), maxLevel);
  const int32_t target = std::min(ExpLevelOf(unit->TotalExp() + gain), maxLevel);
  const float step = PreviewStepSeconds(start, target, level);
  // Looks the bar up at each use, because the status box may have gone during a wait.
  auto comparisonBar = [this]() -> CUI_ProgressBar* {
    CL_StatusBox* box = StatusBox.Get();
    return box ? box->ExpBarComparison.Get() : nullptr;
  };
  // A first preview grows out of the progress the unit already has in its level.
  if (start == level && _lastExpDifference == 0) {
    CL_StatusBox* box = StatusBox.Get();
    CUI_ProgressBar* main = box ? box->ExpBar.Get() : nullptr;
    if (CUI_ProgressBar* bar = comparisonBar(); bar && main) bar->UpdateProgress(main->Progress());
  }
  // Stored before the first wait, so a preview stopped halfway counts as having arrived and the
  // next one starts from its target.
  _lastExpDifference = gain;
  // With the preview off only the real stats are drawn. The gain is already stored, so switching
  // it on again finds start equal to target and draws the result without stepping.
  if (!previewing) {
    if (CL_StatusBox* box = StatusBox.Get())
      box->SetUnit(CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, false), *unit);
    co_return;
  }
  // The preview moves one level at a time from where the last one stood: rising, the bar fills
  // before each new level and starts it empty; falling, it empties and starts the level below full.
  int32_t shown = start;
  _previewedLevel = shown;
  while (shown != target) {
    const bool rising = shown < target;
    if (CUI_ProgressBar* bar = comparisonBar()) bar->UpdateProgressSmooth(rising ? 1.0f : 0.0f, rising ? 0.085f : 0.015f);
    co_yield engine::WaitForSeconds(step);
    // The tab may have been destroyed during the wait, so this must be tested before any member is
    // touched.
    if (!self) co_return;
    shown += rising ? 1 : -1;
    DrawPreview(unit, shown, rising ? 0.5f : 0.0f);
    if (CUI_ProgressBar* bar = comparisonBar()) bar->UpdateProgress(rising ? 0.0f : 1.0f);
  }
  // Also reached when no level changes: a gain within the same level skips the loop, and this draw
  // alone moves the bar. After a climb it sets the bar to its place within the final level.
  DrawPreview(unit, ExpLevelOf(unit->TotalExp() + gain), 0.5f);
}

// Carries a raise from the press to the popup. It runs across several waits, so the tab and the
// page are held as references and tested again after them.
engine::IEnumerator CL_UnitBredPage_UnitExp::Submit() {
  engine::Ref<CL_UnitBredPage_UnitExp> self(this);
  engine::Ref<CL_UnitBredPage> page = UnitBredPage;
  // BeginRaise is asked last, so it is not taken when there is nothing to submit. A refusal, a
  // declined confirmation, a server error and the normal end each hand it back with EndRaise;
  // until then the choice cannot be edited.
  if (!unit_ || chosen_.empty() || !page || !page->BeginRaise()) co_return;
  // Keeps the unit that was submitted, since SetUnit below replaces unit_ and may leave it null.
  auto unit = unit_;
  const int32_t levelBefore = unit->GetLevel().m_UnitLevel;
  const int32_t cost = unit->CoinNeededForLevelUp(chosen_);
  std::string refusal;
  // The level is tested before the coins, so a unit at its maximum gets that message even when the
  // coins are short as well. Neither case reaches the server.
  if (levelBefore >= unit->MaxLevel()) refusal = "ERROR_UNIT_LEVEL_ALREADY_MAX";
  else if (CL_UnitRaisingViews::Coins() < cost) refusal = "ERROR_COIN_NOT_ENOUGH";
  if (!refusal.empty()) {
    CL_UnitRaisingFlow::ErrorCode(refusal);
    page->UpgradeFailedVFX();
    page->EndRaise();
    co_return;
  }
  // The confirmation lists the coins first, then one line for each chosen kind.
  std::vector<CL_UnitRaisingFlow::CostLine> lines{{CPlayerInfo::CInventory::COIN, cost}};
  for (const auto& c : chosen_) lines.push_back({c.ItemId, c.Quantity});
  auto answer = std::make_shared<std::optional<bool>>();
  CL_UnitRaisingFlow::Confirm("Lobby.TeamFormation.UnitUpgrade.Confirmation", lines, answer);
  while (!answer->has_value()) co_yield nullptr;
  if (!**answer || !self) {
    if (page) page->EndRaise();
    co_return;
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CGameServer* server = CGlobalManager::GameServer();
  auto request = server ? server->UnitInventory()->API_LevelUp() : nullptr;
  if (request) co_yield request->Request(unit->InvId(), chosen_);
  // The utility is fetched again after the wait, and the loading box is closed before the test on
  // the tab; otherwise a tab closed during the request would leave the box on screen.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (!self || !page) co_return;
  // Must come before SetUnit, whose rebuild subtracts the choice from the stock. If 4 of 10 were
  // spent and 6 are held, a choice still holding 4 would show only 2 free. A failed request
  // empties the choice too.
  chosen_.clear();
  SetUnit(unit->InvId());
  ShowItemSelectPanel(false);
  if (!request || request->isError()) {
    const std::string code = request ? request->err : std::string("ERROR_NETWORK");
    CL_UnitRaisingFlow::ErrorCode(code);
    CLog::Error("Level-up refused: " + code);
    page->UpgradeFailedVFX();
    page->EndRaise();
    co_return;
  }
  page->UpgradeSucceedVFX();
  // Read from the unit that SetUnit just fetched. If that unit is gone, the old level stands in
  // and no popup follows.
  const int32_t levelAfter = unit_ ? unit_->GetLevel().m_UnitLevel : levelBefore;
  CLog::Info("unit: " + unit->InvId() + ", " + std::to_string(levelBefore) + " -> " + std::to_string(levelAfter));
  // Experience that stays within the level ends without a popup. The raise is handed back only
  // after the popup coroutine finishes.
  if (levelAfter != levelBefore) co_yield LevelUpPopup(unit->UnitId, levelBefore, levelAfter);
  if (page) page->EndRaise();
}

// Plays the level-up popup after a successful raise. The id is taken by value because the
// coroutine outlives the call that started it.
engine::IEnumerator CL_UnitBredPage_UnitExp::LevelUpPopup(std::string unitId, int32_t before, int32_t after) {
  // Input waits under a silent box until the popup is up.
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
  // Resets the box id once closed, so a further call does nothing. Both the failed load and the
  // normal path have to call it, or input would stay blocked.
  auto dismiss = [&box] {
    if (CUI_Utility* u = CGlobalManager::UIUtility(); u && box) u->DismissLoadingBox(box);
    box.reset();
  };
  // Gives the success effect started by Submit a second on screen before ClearVFX removes it.
  co_yield engine::WaitForSeconds(1.0f);
  if (CL_UnitBredPage* page = UnitBredPage.Get()) page->ClearVFX();
  // The older page holds the popup already; the raising page loads it now.
  std::shared_ptr<engine::ObjectTemplate> popup;
  if (CL_UnitBredPage* holder = UnitBredPage.Get()) popup = holder->LevelUpPopupTemplate();
  CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
  if (!popup) {
    co_yield loader.GetAsset(CL_UnitLevelUp::kTemplateId, true);
    popup = loader.obj;
  }
  // The raise itself has already succeeded, so a popup that cannot be loaded is only logged; input
  // is released and Submit goes on to end the raise.
  if (!popup) {
    dismiss();
    CLog::Error(std::string("The unit level-up popup ") + CL_UnitLevelUp::kTemplateId + " could not be loaded");
    co_return;
  }
  // Fetched anew, because the page may have gone while the template was loading; the popup then
  // gets no parent.
  CL_UnitBredPage* page = UnitBredPage.Get();
  // The popup shows over the page's other canvases; its own loading box takes over from this one.
  dismiss();
  auto shown = CL_UnitLevelUp::PlayOnce(*popup, std::move(unitId), before, after,
                                        page ? page->transform()->parent() : nullptr, 1);
  co_yield shown;
  // The model is switched back on once the popup has finished, provided the page is still there.
  if ((page = UnitBredPage.Get()))
    if (engine::GameObject* view = page->Unit3DWarp.Get()) view->SetActive(true);
}
