/*
 * Builds the accessory list for one unit, narrows it by category and turns a pressed entry into a
 * take-off request or into the detail popup. The page keeps just the unit's inventory id and looks
 * the unit up again when needed, so the marks and the 3D view follow the inventory. Go chooses the
 * unit and calls SetData, which rebuilds the full list, then goes through SetFilter to the scroll
 * view and through Set3DUnit to the viewer. Entries report presses through a callback in their
 * model. After a change, or when the popup closes, SetData runs again.
 */
#include "lobby/weapons/accessories/CL_AccessoryPage.h"

#include <algorithm>

#include "data/CB_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "data/AccessoryDataCache.h"
#include "lobby/weapons/accessories/AccessoryHelper.h"
#include "lobby/weapons/accessories/CL_AccessoryPage_Detail.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_MultiSelectToggleGroup.h"
#include "ui/widgets/CUI_MultistateButton.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_AccessoryPage);
CLIENT_REGISTER_COMPONENT(CL_AccessoryPage_Item);
CLIENT_REGISTER_COMPONENT(CL_AccessoryPage_ItemList);

namespace {

// An empty id gives null without asking the inventory, so callers can pass an unset _invUnitId and
// need just one null check.
std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> AccessoryPageUnit(const std::string& invId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info && !invId.empty() ? info->UnitInventory()->GetUnitByInvId(invId) : nullptr;
}

// Opened without a unit (from the lobby's menu), the page dresses the first unit of the first
// team; the empty text when the team holds no unit the inventory knows.
std::string AccessoryPageTeamLeader() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  auto formation = info ? info->TeamFormation() : nullptr;
  auto team = formation ? formation->GetTeam(0) : nullptr;
  if (!team) return {};
  // Empty slots and ids the inventory does not know are passed over. With {"", "u7", "u2"} and u7
  // missing from the inventory, the result is "u2".
  for (const std::string& id : team->GetUnitInvIds())
    if (!id.empty() && AccessoryPageUnit(id)) return id;
  return {};
}

// Without a team unit, the first unit the player owns; the empty text when the player owns none.
std::string AccessoryPageFirstOwnedUnit() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return {};
  for (const auto& unit : info->UnitInventory()->GetAllUnit(true))
    if (unit && !unit->InvId().empty()) return unit->InvId();
  return {};
}

// An exact, case-sensitive match by linear search. It serves unit ids, item ids and categories
// alike.
bool AccessoryPageLists(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// A view the template does not have leaves its Ref empty, and the call then does nothing.
void AccessoryPageActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

std::shared_ptr<CL_AccessoryPage_ItemModel::Unit> CL_AccessoryPage_ItemModel::InvUnit() const {
  return AccessoryPageUnit(_invUnitId);
}

// The blacklist is tested first and wins: a unit on both lists is disabled. An empty whitelist
// lets every unit through that is not blacklisted, while a whitelist of {"A"} disables unit "B".
// The lists hold design ids, so UnitId is compared and not the inventory id. Without a unit or a
// record the answer is false, so callers must check for the unit themselves.
bool CL_AccessoryPage_ItemModel::IsDisabled() const {
  auto unit = InvUnit();
  if (!unit || !AccessoryData) return false;
  return AccessoryPageLists(AccessoryData->UnitBlacklist, unit->UnitId) ||
         (!AccessoryData->UnitWhitelist.empty() && !AccessoryPageLists(AccessoryData->UnitWhitelist, unit->UnitId));
}

void CL_AccessoryPage_Item::Start() {
  // A second Start would add a second handler, and one press would then send two requests.
  if (bound_) return;
  bound_ = true;
  if (!_button) _button = engine::Ref<IUI_Button>(gameObject()->GetComponent<CUI_UGUIButton>());
  // The handler keeps a Ref and asks it at each press, so a press that finds no item any more does
  // nothing.
  engine::Ref<CL_AccessoryPage_Item> self(this);
  if (IUI_Button* b = _button.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_AccessoryPage_Item* item = self.Get()) item->Press();
    });
}

// The model carries the action, so a reused entry acts on whatever model OnSetData gave it last.
void CL_AccessoryPage_Item::Press() {
  if (_data && _data->OnItemSelected) _data->OnItemSelected(_data);
}

void CL_AccessoryPage_Item::OnSetData(const std::shared_ptr<CL_AccessoryPage_ItemModel>& model, int32_t) {
  _data = model;
  // An incomplete model leaves the views as they were, though _data already points to it.
  if (!model || !model->ItemData || !model->AccessoryData) return;
  if (CItemView* view = _itemView.Get()) {
    view->Set(model->ItemData->ItemId);
    // The count is shown from one up: 3 gives "3", while 0 gives an empty text.
    view->SetText(model->ItemData->Quantity < 1 ? std::string() : std::to_string(model->ItemData->Quantity));
  }
  // Looked up at each binding instead of being stored in the model, so the worn mark matches the
  // inventory at the time the entry is drawn.
  auto unit = model->InvUnit();
  _equipped = unit && AccessoryPageLists(unit->AccessoryIds, model->ItemData->ItemId);
  // The marker shows the category the accessory takes on the unit.
  if (CUI_UGUIAtlasSpriteAssigner* marker = _equippedMarker.Get()) {
    marker->gameObject()->SetActive(_equipped);
    if (_equipped) marker->SetSpriteByName(kEquippedMarkerPrefix + model->AccessoryData->Category);
  }
  AccessoryPageActive(_grey, model->IsDisabled());
}

std::shared_ptr<CL_AccessoryPage::Unit> CL_AccessoryPage::InvUnit() const { return AccessoryPageUnit(_invUnitId); }

void CL_AccessoryPage::Bind() {
  // The flag is set before the work and never cleared, so the views are looked up once, however
  // many of SetUp, Show, Go, SetData and Start call this.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(_unit3DWrap, root, "Unit3D");
  TemplateViews::Bind(_unit3DController, root, "Unit3D/Model");
  TemplateViews::Bind(_stageController, root, "Unit3D/Stage");
  TemplateViews::BindObject(_questionMark, root, "Unit3D/QuestionMark");
  TemplateViews::Bind(_unitName, root, "Unit3D/Name");
  TemplateViews::Bind(_itemList, root, "List/Content");
  // The viewport "List" scrolls its "Content", whose "Entry" is the model of the entries.
  if (CL_AccessoryPage_ItemList* grid = _itemList.Get()) {
    // Null when "List" is missing or has no RectTransform; the scroll view and the viewport are
    // then left unset.
    auto* viewport = dynamic_cast<engine::RectTransform*>(root->Find("List"));
    // A scroll view the grid already has is kept, and the vertical one built here just fills the
    // gap.
    if (!grid->ScrollView && viewport) {
      engine::ScrollRect* scroll = TemplateViews::On<engine::ScrollRect>(root, "List");
      scroll->horizontal(false);
      scroll->vertical(true);
      scroll->viewport(viewport);
      scroll->content(dynamic_cast<engine::RectTransform*>(grid->transform()));
      grid->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
    }
    if (!grid->Viewport && viewport) grid->Viewport = engine::Ref<engine::RectTransform>(viewport);
    if (!grid->Prefab)
      if (auto* entry = TemplateViews::On<CL_AccessoryPage_Item>(root, "List/Content/Entry"))
        grid->Prefab = engine::Ref<BaseScrollViewItemCore>(entry);
  }
  TemplateViews::BindObject(_emptyMarker, root, "List/Empty");
  if (engine::Transform* toggles = root->Find("Toggles")) {
    TemplateViews::Bind(_toggleGroup, root, "Toggles");
    // Each child of "Toggles" is named by its category and shows "Off" or "On"; any number may be
    // on, none meaning every category.
    CUI_MultiSelectToggleGroup* group = _toggleGroup.Get();
    // A group that already has buttons keeps its own settings; just an empty one is filled from
    // the children.
    if (group && group->_multiStateButtons.empty()) {
      group->_minActiveCount = 0;
      // These indexes refer to the order in which the states are added below: "Off" first at 0,
      // "On" second at 1.
      group->_offIndex = 0;
      group->_onIndex = 1;
      group->_labelValueMap.clear();
      for (int32_t i = 0; i < toggles->childCount(); ++i) {
        engine::Transform* child = toggles->GetChild(i);
        const std::string path = "Toggles/" + child->gameObject()->name();
        auto* b = TemplateViews::On<CUI_MultistateButton>(root, path);
        if (b->States.empty())
          for (const char* state : {"Off", "On"})
            if (engine::Transform* st = root->Find(path + "/" + state)) b->States.emplace_back(st);
        // Button and label are added together, so the same index in both lists means the same
        // category. The child's name must equal the accessory's Category text, since SetFilter
        // compares the two.
        group->_multiStateButtons.emplace_back(b);
        group->_labelValueMap.push_back(child->gameObject()->name());
      }
      // Set after the loop because it needs the final count: five children allow five active
      // toggles, which lifts the limit in practice.
      group->_maxActiveCount = static_cast<int32_t>(group->_multiStateButtons.size());
    }
  }
  // A template without "Detail" skips the binding, and the users of _detailPopUp check it for
  // null.
  if (root->Find("Detail")) TemplateViews::Bind(_detailPopUp, root, "Detail");
}

void CL_AccessoryPage::Start() {
  Bind();
  // This flag is apart from bound_ because Bind may already have run from Show or Go, when the
  // handlers were not yet added.
  if (subscribed_) return;
  subscribed_ = true;
  engine::Ref<CL_AccessoryPage> self(this);
  if (CUI_MultiSelectToggleGroup* group = _toggleGroup.Get())
    group->OnStateChanged.Add([self](const std::vector<std::string>& values) {
      if (CL_AccessoryPage* page = self.Get()) page->SetFilter(values);
    });
  // The popup raises this on closing, saved or not. SetData then also brings back the 3D view that
  // ShowAccessoryDetailPopUp hid.
  if (CL_AccessoryPage_Detail* popup = _detailPopUp.Get())
    popup->OnUpdated.Add([self] {
      if (CL_AccessoryPage* page = self.Get()) page->SetData(page->InvUnit());
    });
}

// Binding comes first because the pool belongs to the grid that Bind finds; without a grid the
// coroutine ends at once.
engine::IEnumerator CL_AccessoryPage::SetUp() {
  Bind();
  gameObject()->SetActive(true);
  if (CL_AccessoryPage_ItemList* grid = _itemList.Get()) co_yield grid->ResizeItemPoolAsync(grid->MinimumPoolSize);
}

// The popup is closed in both directions, so the page never opens on an old one. Its Show is used
// and not its Exit, so OnUpdated is not raised and the list is not rebuilt.
void CL_AccessoryPage::Show(bool show, bool) {
  Bind();
  gameObject()->SetActive(show);
  if (CL_AccessoryPage_Detail* popup = _detailPopUp.Get()) popup->Show(false, false);
  AccessoryPageActive(_unit3DWrap, show);
}

void CL_AccessoryPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // A null argument becomes an empty object, which leaves InvId empty and so leads to the fallback
  // units below.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  URLParam param;
  CSON::ToObject(*cson, param);
  // The fallbacks apply to an empty id alone: first the team's unit, then the first owned one. An
  // id that was given but is unknown is not replaced; it ends in the second warning and the
  // message box.
  if (param.InvId.empty()) {
    param.InvId = AccessoryPageTeamLeader();
    if (param.InvId.empty()) param.InvId = AccessoryPageFirstOwnedUnit();
    if (param.InvId.empty()) CLog::Warn("The accessory page has no unit to dress: the player owns no unit");
  }
  auto unit = param.InvId.empty() ? nullptr : AccessoryPageUnit(param.InvId);
  if (!unit && !param.InvId.empty()) CLog::Warn("The accessory page found no unit of inventory id " + param.InvId);
  SetData(unit);
  if (!unit) {
    // Nothing to dress: the player is told why, and the box's answer leaves the page.
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->MessageBoxOk(CLocalizationManager::GetString(std::string_view("Lobby.Accessory.NoUnit")), std::nullopt,
                       [](CUI_MessageBox*, CUI_MessageBox::Result) {
                         if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
                       });
  }
  Show(true, param.Animated);
  CLobbyManager* lobby = CLobbyManager::Instance();
  // Without a lobby or a top menu the page still opens, just without its title.
  if (CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr) {
    top->SetTitle(std::optional<std::vector<std::string>>(std::vector<std::string>{"Lobby", "Accessory", "Accessory"}));
    top->Show(true, param.Animated);
    top->ShowBar(true, param.Animated);
  }
  if (CL_AccessoryPage_Detail* popup = _detailPopUp.Get()) popup->Show(false, false);
}

void CL_AccessoryPage::SetData(const std::shared_ptr<Unit>& unit) {
  // A unit the inventory no longer holds leaves the page as it was.
  if (!unit) return;
  Bind();
  // Must be set before the models are built and before InvUnit is called below, as both read it.
  _invUnitId = unit->InvId();
  AccessoryPageActive(_unit3DWrap, true);
  if (engine::Text* name = _unitName.Get())
    name->text(CLocalizationManager::GetString(std::vector<std::string>{"Unit", unit->UnitId, "Name"}));
  // Models are rebuilt from nothing each time, so an accessory whose last copy is gone drops out.
  _accessoryItemModels.clear();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  AccessoryDataCache* catalogue = CGlobalManager::AccessoryDataCache();
  using Inv = CPlayerInfo::CInventory;
  engine::Ref<CL_AccessoryPage> self(this);
  // With the item table not loaded the list stays empty, and SetFilter then shows the empty
  // marker.
  if (info && catalogue && CDatabase::Item().IsLoaded()) {
    // Walking the design table rather than the inventory gives the list the table's order,
    // whatever order the items were gained in.
    for (const auto& row : CDatabase::Item().GetAllData()) {
      if (!row || row->m_type.str() != CItemData::ITEM_TYPE_ACCESSORY) continue;
      auto item = info->Inventory()->GetAItemByItemId(row->m_id, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
      if (!item || item->Quantity <= 0) continue;
      auto record = catalogue->GetData(row->m_id);
      // Rows without an accessory record are left out, which is why SetFilter can read
      // AccessoryData without a check.
      if (!record) continue;
      auto model = std::make_shared<CL_AccessoryPage_ItemModel>();
      model->_invUnitId = _invUnitId;
      model->AccessoryData = record;
      model->ItemData = item;
      // The model comes in as an argument instead of being captured: a model whose own callback
      // held a shared pointer to it would never be freed.
      model->OnItemSelected = [self](const std::shared_ptr<CL_AccessoryPage_ItemModel>& m) {
        if (CL_AccessoryPage* page = self.Get()) page->OnItemSelected(m);
      };
      _accessoryItemModels.push_back(std::move(model));
    }
  }
  CUI_MultiSelectToggleGroup* group = _toggleGroup.Get();
  // The toggles' present state is applied again, so a refresh after a change keeps the player's
  // filter.
  SetFilter(group ? group->GetActiveValues() : std::vector<std::string>{});
  Set3DUnit(InvUnit());
}

// Builds the shown list from the full one and leaves the full one untouched, so filters can be
// changed freely. An accessory passes if its category is among those given: for UnitFrame, Skin2D,
// UnitFrame the filter {"UnitFrame"} keeps two, and an empty filter keeps all three.
void CL_AccessoryPage::SetFilter(const std::vector<std::string>& categories) {
  _filteredAccessoryItemModels.clear();
  for (const auto& model : _accessoryItemModels)
    if (categories.empty() || AccessoryPageLists(categories, model->AccessoryData->Category))
      _filteredAccessoryItemModels.push_back(model);
  if (CL_AccessoryPage_ItemList* list = _itemList.Get()) list->SetData(_filteredAccessoryItemModels);
  AccessoryPageActive(_emptyMarker, _filteredAccessoryItemModels.empty());
}

void CL_AccessoryPage::OnItemSelected(const std::shared_ptr<CL_AccessoryPage_ItemModel>& model) {
  if (!model || !model->AccessoryData) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (model->IsDisabled()) {
    if (ui) ui->MessageBoxOk(CLocalizationManager::GetString(std::string_view("Lobby.Accessory.CannotWearOnThisUnit")));
    return;
  }
  auto unit = InvUnit();
  CGlobalManager* global = CGlobalManager::Instance();
  // Needed although the model was tested above, because IsDisabled answers false when the unit is
  // missing.
  if (!unit || !global) return;
  engine::Ref<CL_AccessoryPage> self(this);
  auto done = [self] {
    if (CL_AccessoryPage* page = self.Get()) page->AccessoryUpdatedCallback();
  };
  // The change runs on the global manager so that it ends also when the page goes away meanwhile.
  if (AccessoryPageLists(unit->AccessoryIds, model->AccessoryData->Id))
    global->StartCoroutine(AccessoryHelper::CoSetAccessory(model->AccessoryData, nullptr, unit, done));
  else
    ShowAccessoryDetailPopUp(unit, model->AccessoryData);
}

void CL_AccessoryPage::ShowAccessoryDetailPopUp(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory) {
  CL_AccessoryPage_Detail* popup = _detailPopUp.Get();
  // Tested before the 3D view is hidden, so a page without a popup keeps its unit on screen.
  if (!popup) return;
  // The popup shows the unit in its own view; both on screen would overlap.
  AccessoryPageActive(_unit3DWrap, false);
  // Shown first and filled second: the popup's Show does not switch its preview on, Setup does.
  popup->Show(true, true);
  popup->Setup(unit, accessory);
}

// Reads the unit again by id, since the one held before the request may be out of date.
void CL_AccessoryPage::AccessoryUpdatedCallback() { SetData(InvUnit()); }

// Starts the viewer on the unit, or shows the question mark when there is no unit, no loaded table
// or no design row.
void CL_AccessoryPage::Set3DUnit(const std::shared_ptr<Unit>& unit) {
  std::shared_ptr<CB_UnitData> data;
  if (unit && CDatabase::Unit().IsLoaded())
    data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, false);
  if (!data) {
    if (unit) CLog::Warn("The accessory page found no design row for unit " + unit->UnitId);
    AccessoryPageActive(_questionMark, true);
    return;
  }
  CLobbyManager* lobby = CLobbyManager::Instance();
  // The previous set-up is stopped first; otherwise two could run on the same viewer and the older
  // one might finish last.
  if (lobby && _unit3DCoroutine) lobby->StopCoroutine(_unit3DCoroutine);
  if (CL_UnitDetail_3DController* viewer = _unit3DController.Get(); viewer && lobby)
    _unit3DCoroutine = lobby->StartCoroutine(viewer->SetUp(data, unit));
  // The stage takes the first class of the unit, or an empty text when it has none.
  if (CL_Unit3DStageController* stage = _stageController.Get())
    stage->SetVisualForUnit(data->m_rarity, data->m_class.empty() ? std::string() : data->m_class.front());
  AccessoryPageActive(_questionMark, false);
}
