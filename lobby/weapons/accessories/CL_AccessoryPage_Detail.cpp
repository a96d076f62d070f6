/*
 * Lets the player pick one copy of an accessory for a unit, previews the result and sends the
 * change. Setup makes one slot model per held copy and ties the first ones to the units wearing
 * it. A press goes from the slot through its model to OnItemSelected, which moves the selection,
 * previews a changed clone of the unit and refreshes the list. _displayingUnit is what the preview
 * shows; comparing it with the inventory's unit sets _modified, which decides on the try button
 * and on the question at exit. Exit hides the popup before raising OnUpdated.
 */
#include "lobby/weapons/accessories/CL_AccessoryPage_Detail.h"

#include <algorithm>

#include "assets/loading/CLoadHelper.h"
#include "data/CB_UnitAsset.h"
#include "data/CB_UnitData.h"
#include "engine/assets/Asset.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "data/AccessoryData.h"
#include "lobby/weapons/accessories/AccessoryHelper.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_AccessoryPage_Detail);
CLIENT_REGISTER_COMPONENT(CL_AccessoryPage_Detail_Item);
CLIENT_REGISTER_COMPONENT(CL_AccessoryPage_Detail_ItemList);

namespace {

using Unit = CPlayerInfo::CUnitInventory::Unit;

std::shared_ptr<Unit> DetailUnit(const std::string& invId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info && !invId.empty() ? info->UnitInventory()->GetUnitByInvId(invId) : nullptr;
}

bool DetailLists(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

void DetailActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// Switches the button's whole object, so a hidden button can neither be seen nor pressed.
void DetailButtonActive(const engine::Ref<IUI_Button>& button, bool active) {
  if (IUI_Button* b = button.Get()) b->gameObject()->SetActive(active);
}

std::string UnitName(const std::shared_ptr<Unit>& unit) {
  return unit ? CLocalizationManager::GetString(std::vector<std::string>{"Unit", unit->UnitId, "Name"}) : std::string();
}

// Null without a unit, before the unit table is loaded, or when no row is found; Set3DUnit answers
// null with the question mark.
std::shared_ptr<CB_UnitData> DetailUnitData(const std::shared_ptr<Unit>& unit) {
  if (!unit || !CDatabase::Unit().IsLoaded()) return nullptr;
  return CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, false);
}

}  // namespace

// Null for a free copy, whose _invUnitId is empty.
std::shared_ptr<Unit> CL_AccessoryPage_Detail_ItemModel::InvUnit() const { return DetailUnit(_invUnitId); }
// The unit the popup was opened for, the same for each slot, as against the slot's own wearer.
std::shared_ptr<Unit> CL_AccessoryPage_Detail_ItemModel::CurrentInvUnit() const { return DetailUnit(_currentInvUnitId); }

// The list is sorted by falling score: the unit's own copy first, free copies next, copies worn by
// others last. If copy 0 is worn by another unit, copy 1 by this one, and copies 2 and 3 are free,
// the scores are -10000, 10001, 2 and 3, which gives the order 1, 3, 2, 0. The groups stay apart
// as long as Id is below 10000.
int32_t CL_AccessoryPage_Detail_ItemModel::SortingScore() const {
  if (_invUnitId.empty()) return Id;
  return _invUnitId == _currentInvUnitId ? Id + 10000 : Id - 10000;
}

void CL_AccessoryPage_Detail_Item::Start() {
  // Without this a second Start would add the handler twice, and one press would select and at
  // once deselect the slot.
  if (bound_) return;
  bound_ = true;
  if (!_button) _button = engine::Ref<IUI_Button>(gameObject()->GetComponent<CUI_UGUIButton>());
  engine::Ref<CL_AccessoryPage_Detail_Item> self(this);
  if (IUI_Button* b = _button.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_AccessoryPage_Detail_Item* item = self.Get()) item->Press();
    });
}

// Unloads before letting go of the loader. It can be called with none held, so reuse and
// destruction share it.
void CL_AccessoryPage_Detail_Item::ReleaseIcon() {
  if (loader) loader->Unload();
  loader.reset();
}

void CL_AccessoryPage_Detail_Item::OnDestroy() { ReleaseIcon(); }

void CL_AccessoryPage_Detail_Item::Press() {
  if (_data && _data->OnItemSelected) _data->OnItemSelected(_data);
}

void CL_AccessoryPage_Detail_Item::OnSetData(const std::shared_ptr<CL_AccessoryPage_Detail_ItemModel>& model, int32_t) {
  _data = model;
  // An incomplete model leaves the former views in place.
  if (!model || !model->ItemData) return;
  if (CItemView* view = _itemView.Get()) {
    view->Set(model->ItemData->ItemId);
    // The count is blanked because each slot stands for a single copy.
    view->SetText(std::string());
  }
  auto wearer = model->InvUnit();
  // Asked of the wearer as the inventory has it now: if that unit has taken the accessory off
  // since Setup, the slot shows as free.
  _equipped = wearer && DetailLists(wearer->AccessoryIds, model->ItemData->ItemId);
  DetailActive(_equippedMarker, _equipped);
  if (engine::Image* icon = _unitIcon.Get()) icon->gameObject()->SetActive(_equipped);
  // The wearer's circular thumbnail: nothing shows until it has come.
  ReleaseIcon();
  if (engine::Image* icon = _unitIcon.Get(); icon && _equipped) {
    icon->sprite(nullptr);
    // Fully transparent while there is no sprite; the callback sets sprite and colour together, so
    // no blank square appears.
    icon->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    auto unit = CDatabase::Unit().GetData(wearer->UnitId);
    std::shared_ptr<CB_UnitAsset> asset = unit ? unit->UnitAsset() : nullptr;
    if (asset && !asset->CircleThumbId.empty()) {
      engine::Ref<CL_AccessoryPage_Detail_Item> self(this);
      // The picture may arrive late, so the callback looks up the slot and its image again and
      // gives up if either is gone or the sprite is empty.
      loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(asset->CircleThumbId, [self](std::shared_ptr<engine::SpriteAsset> sprite) {
        CL_AccessoryPage_Detail_Item* item = self.Get();
        engine::Image* image = item ? item->_unitIcon.Get() : nullptr;
        if (!image || !sprite || !sprite->sprite()) return;
        image->sprite(sprite->sprite());
        image->color(engine::Color::white());
      });
      // Started after the loader is stored in the member, so ReleaseIcon can reach it from the
      // first moment.
      loader->Load();
    }
  }
  DetailActive(_selected, model->Selected);
  // The wearer is told by name on the slot; a copy another unit wears is greyed.
  if (engine::Text* name = _unitName.Get()) name->text(_equipped ? UnitName(wearer) : std::string());
  // _equipped is true just when there is a wearer, so testing it first keeps the null wearer of a
  // free copy from being read.
  DetailActive(_grey, _equipped && wearer->InvId() != model->_currentInvUnitId);
}

std::shared_ptr<Unit> CL_AccessoryPage_Detail::InvUnit() const { return DetailUnit(_invUnitId); }

// Tells which of the two previews SetPreview last switched on: true for the flat picture, false
// for the model.
bool CL_AccessoryPage_Detail::ThumbPreview() const {
  return _unitThumbViewRoot && _unitThumbViewRoot.Get()->activeSelf();
}

void CL_AccessoryPage_Detail::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(_unit3DWrap, root, "Preview3D");
  TemplateViews::Bind(_unit3DController, root, "Preview3D/Model");
  TemplateViews::Bind(_stageController, root, "Preview3D/Stage");
  TemplateViews::BindObject(_questionMark, root, "Preview3D/QuestionMark");
  TemplateViews::BindObject(_unitThumbViewRoot, root, "Preview2D");
  TemplateViews::Bind(_unitThumbView, root, "Preview2D/Thumb");
  TemplateViews::Bind(_itemView, root, "Info/ItemView");
  TemplateViews::Bind(_name, root, "Info/Name");
  TemplateViews::Bind(_description, root, "Info/Description");
  // A button that is already assigned is kept; the template's own is a fallback.
  if (!_exitButton) _exitButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Exit"));
  if (!_tryButton) _tryButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Try"));
  TemplateViews::Bind(_itemList, root, "Copies/Content");
  if (CL_AccessoryPage_Detail_ItemList* grid = _itemList.Get()) {
    auto* viewport = dynamic_cast<engine::RectTransform*>(root->Find("Copies"));
    if (!grid->ScrollView && viewport) {
      engine::ScrollRect* scroll = TemplateViews::On<engine::ScrollRect>(root, "Copies");
      // Copies run sideways, unlike the page's own list, which scrolls up and down.
      scroll->horizontal(true);
      scroll->vertical(false);
      scroll->viewport(viewport);
      scroll->content(dynamic_cast<engine::RectTransform*>(grid->transform()));
      grid->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
    }
    if (!grid->Viewport && viewport) grid->Viewport = engine::Ref<engine::RectTransform>(viewport);
    if (!grid->Prefab)
      if (auto* entry = TemplateViews::On<CL_AccessoryPage_Detail_Item>(root, "Copies/Content/Entry"))
        grid->Prefab = engine::Ref<BaseScrollViewItemCore>(entry);
  }
}

void CL_AccessoryPage_Detail::Start() {
  Bind();
  // Kept apart from bound_, since Show or Setup may have bound the views before Start adds the
  // handlers.
  if (buttons_) return;
  buttons_ = true;
  engine::Ref<CL_AccessoryPage_Detail> self(this);
  if (IUI_Button* b = _exitButton.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_AccessoryPage_Detail* d = self.Get()) d->PressExit();
    });
  if (IUI_Button* b = _tryButton.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_AccessoryPage_Detail* d = self.Get()) d->PressTry();
    });
}

void CL_AccessoryPage_Detail::OnDestroy() {
  // Drops the listeners, so nothing is called on behalf of a popup that is gone.
  OnUpdated.Clear();
  CLobbyManager* lobby = CLobbyManager::Instance();
  // The set-up runs on the lobby manager and not on this object, so it has to be stopped by hand.
  if (lobby && _unit3DCoroutine) lobby->StopCoroutine(_unit3DCoroutine);
}

// Starts the popup over for a unit and an accessory, and is also run after a save to read the new
// state. Selection and models are dropped, and an accessory the player does not hold leaves an
// empty list.
void CL_AccessoryPage_Detail::Setup(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory) {
  Bind();
  _invUnitId = unit ? unit->InvId() : std::string();
  _accessoryData = accessory;
  // Set to the inventory's unit before RefreshList compares the two, so a fresh popup counts as
  // unmodified and hides the try button.
  _displayingUnit = InvUnit();
  _selectedModel = nullptr;
  _accessoryItemModels.clear();
  // Cleared first, so that texts of an earlier accessory do not remain when the item or its row is
  // not found below.
  if (engine::Text* t = _name.Get()) t->text(std::string());
  if (engine::Text* t = _description.Get()) t->text(std::string());
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  using Inv = CPlayerInfo::CInventory;
  auto item = info && accessory ? info->Inventory()->GetAItemByItemId(accessory->Id, Inv::EItemType::item, Inv::EInventoryType::REGULAR)
                                : nullptr;
  if (item) {
    // Each wearing unit is entered once, in the order the inventory gives them; that order decides
    // which slot shows which unit.
    std::vector<std::shared_ptr<Unit>> wearers;
    for (const auto& u : info->UnitInventory()->GetAllUnit(true))
      if (u && DetailLists(u->AccessoryIds, accessory->Id)) wearers.push_back(u);
    engine::Ref<CL_AccessoryPage_Detail> self(this);
    // One slot per copy held, all sharing the same item. With three copies and one wearer, slot 0
    // gets the wearer and slots 1 and 2 keep an empty id, which marks them as free.
    for (int32_t i = 0; i < item->Quantity; ++i) {
      auto model = std::make_shared<Model>();
      model->AccessoryData = accessory;
      model->ItemData = item;
      model->_currentInvUnitId = _invUnitId;
      // The index makes each Id different, so no two slots of a list share a score while the
      // groups stay apart.
      model->Id = i;
      // Copies beyond the wearers are free; wearers beyond the copies held get no slot.
      if (static_cast<size_t>(i) < wearers.size()) model->_invUnitId = wearers[static_cast<size_t>(i)]->InvId();
      model->OnItemSelected = [self](const std::shared_ptr<Model>& m) {
        if (CL_AccessoryPage_Detail* d = self.Get()) d->OnItemSelected(m);
      };
      _accessoryItemModels.push_back(std::move(model));
    }
    if (auto row = CDatabase::Item().IsLoaded() ? CDatabase::Item().GetData(accessory->Id) : nullptr) {
      if (CItemView* view = _itemView.Get()) {
        view->Set(accessory->Id);
        view->SetText(std::string());
      }
      if (engine::Text* t = _name.Get()) t->text(row->m_nameRaw());
      if (engine::Text* t = _description.Get()) t->text(row->m_descRaw());
    }
  }
  RefreshList();
  SetPreview(InvUnit(), accessory);
}

// Sorts, hands the models to the list so that the selection marks are redrawn, and works out
// _modified. The score does not depend on the selection, so slots keep their places when one is
// pressed.
void CL_AccessoryPage_Detail::RefreshList() {
  std::sort(_accessoryItemModels.begin(), _accessoryItemModels.end(),
            [](const std::shared_ptr<Model>& a, const std::shared_ptr<Model>& b) { return a->SortingScore() > b->SortingScore(); });
  if (CL_AccessoryPage_Detail_ItemList* list = _itemList.Get()) list->SetData(_accessoryItemModels);
  auto unit = InvUnit();
  // True when the previewed unit wears something other than the inventory's unit. _displayingUnit
  // must therefore be up to date before this runs.
  _modified = _displayingUnit && unit && _displayingUnit->AccessoryIds != unit->AccessoryIds;
  DetailButtonActive(_tryButton, _modified);
}

// Keeps at most one slot selected: pressing another moves the selection, pressing the selected one
// clears it.
void CL_AccessoryPage_Detail::OnItemSelected(const std::shared_ptr<Model>& model) {
  if (!model) return;
  if (model->Selected) {
    model->Selected = false;
    _selectedModel = nullptr;
  } else {
    if (_selectedModel) _selectedModel->Selected = false;
    model->Selected = true;
    _selectedModel = model;
  }
  // The preview comes first because it replaces _displayingUnit, which RefreshList then compares.
  PreviewUnit(model->AccessoryData);
  RefreshList();
}

std::shared_ptr<Unit> CL_AccessoryPage_Detail::PreviewUnit(const std::shared_ptr<AccessoryData>& accessory) {
  auto unit = InvUnit();
  if (!unit || !accessory) return nullptr;
  // The change is made on a clone, so the inventory's unit stays as it is until a save goes
  // through.
  auto copy = unit->Clone();
  auto& ids = copy->AccessoryIds;
  // Removed before it may be added, so the id is never listed twice. A unit wearing {"a"} previews
  // as {"a", "b"} when a copy of "b" is selected, and as {"a"} again once it is deselected.
  ids.erase(std::remove(ids.begin(), ids.end(), accessory->Id), ids.end());
  if (_selectedModel) ids.push_back(accessory->Id);
  SetPreview(copy, accessory);
  return copy;
}

void CL_AccessoryPage_Detail::SetPreview(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory) {
  // Remembered for both kinds of preview, since the comparison in RefreshList does not depend on
  // how the unit is shown.
  _displayingUnit = unit;
  // A frame or a look shows on the unit's picture, not on its model.
  if (accessory && (accessory->Category == "UnitFrame" || accessory->Category == "Skin2D")) {
    DetailActive(_unit3DWrap, false);
    DetailActive(_unitThumbViewRoot, true);
    if (CUnitThumbView* thumb = _unitThumbView.Get(); thumb && unit)
      thumb->SetUnitData(DetailUnitData(unit), unit, CUnitThumbView::EFrameSize::LARGE);
    return;
  }
  // Switches back from the flat picture, which an accessory shown earlier may have left on.
  DetailActive(_unit3DWrap, true);
  Set3DUnit(unit);
  DetailActive(_unitThumbViewRoot, false);
}

void CL_AccessoryPage_Detail::Set3DUnit(const std::shared_ptr<Unit>& unit) {
  auto data = DetailUnitData(unit);
  if (!data) {
    if (unit) CLog::Warn("The accessory popup found no design row for unit " + unit->UnitId);
    DetailActive(_questionMark, true);
    return;
  }
  CLobbyManager* lobby = CLobbyManager::Instance();
  // Each press starts a new set-up, so quick presses would otherwise leave several running on one
  // viewer.
  if (lobby && _unit3DCoroutine) lobby->StopCoroutine(_unit3DCoroutine);
  if (CL_UnitDetail_3DController* viewer = _unit3DController.Get(); viewer && lobby)
    _unit3DCoroutine = lobby->StartCoroutine(viewer->SetUp(data, unit));
  if (CL_Unit3DStageController* stage = _stageController.Get())
    stage->SetVisualForUnit(data->m_rarity, data->m_class.empty() ? std::string() : data->m_class.front());
  DetailActive(_questionMark, false);
}

// Null when nothing is selected, and also when the selected copy is free.
std::shared_ptr<Unit> CL_AccessoryPage_Detail::SelectedWearer() const {
  return _selectedModel ? _selectedModel->InvUnit() : nullptr;
}

// With nothing changed the popup closes at once; otherwise the player is asked. YES saves, and the
// popup then closes from the save's callback; another answer closes it without sending anything.
void CL_AccessoryPage_Detail::PressExit() {
  if (!_modified) {
    Exit();
    return;
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  engine::Ref<CL_AccessoryPage_Detail> self(this);
  ui->MessageBox(CLocalizationManager::GetString(std::string_view("Lobby.Accessory.ConfirmSaveAccessoryUpdate")),
                 CUI_MessageBox::MessageBoxType::YES_NO, [self](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   if (box) box->Dismiss();
                   CL_AccessoryPage_Detail* d = self.Get();
                   // The answer can come after the popup is gone, and then just the box is
                   // dismissed.
                   if (!d) return;
                   if (result == CUI_MessageBox::Result::YES)
                     d->SaveChanges(d->_accessoryData, d->SelectedWearer());
                   else
                     d->Exit();
                 });
}

// Saves without the question PressExit asks, though SaveChanges may still ask about taking the
// copy from another unit.
void CL_AccessoryPage_Detail::PressTry() { SaveChanges(_accessoryData, SelectedWearer()); }

// Chooses the request by who wears the selected copy. A copy worn by another unit needs the
// player's consent, because that unit loses it.
void CL_AccessoryPage_Detail::SaveChanges(const std::shared_ptr<AccessoryData>& accessory, const std::shared_ptr<Unit>& wearer) {
  auto unit = InvUnit();
  CGlobalManager* global = CGlobalManager::Instance();
  if (!unit || !accessory || !global) return;
  engine::Ref<CL_AccessoryPage_Detail> self(this);
  // Run when the request calls back: Setup reads the new state from the inventory, then Exit
  // closes the popup and lets the page refresh.
  auto saved = [self, accessory] {
    if (CL_AccessoryPage_Detail* d = self.Get()) {
      d->Setup(d->InvUnit(), accessory);
      d->Exit();
    }
  };
  const bool wears = DetailLists(unit->AccessoryIds, accessory->Id);
  // The request runs on the global manager so that it ends also when the popup goes away meanwhile.
  if (!wearer) {
    global->StartCoroutine(AccessoryHelper::CoSetAccessory(accessory, unit, nullptr, saved));
    return;
  }
  if (wearer->InvId() == unit->InvId()) {
    // Null as the receiving unit makes this a plain take-off, as in the page's own request.
    if (wears) global->StartCoroutine(AccessoryHelper::CoSetAccessory(accessory, nullptr, unit, saved));
    return;
  }
  // The unit wears this accessory already, so no copy is taken from someone else and the popup
  // stays open.
  if (wears) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  const std::string text = CLocalizationManager::GetFormattedString("Lobby.Accessory.ConfirmSwap", {UnitName(wearer), UnitName(unit)});
  // The id is kept rather than the unit, so the wearer can be looked up afresh when the answer
  // comes.
  const std::string wearerId = wearer->InvId();
  ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO,
                 [self, accessory, wearerId, saved](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   if (box) box->Dismiss();
                   CL_AccessoryPage_Detail* d = self.Get();
                   CGlobalManager* g = CGlobalManager::Instance();
                   if (!d || !g || result != CUI_MessageBox::Result::YES) return;
                   // Both units are read again: the answer may come after another change.
                   auto unit = d->InvUnit();
                   auto from = DetailUnit(wearerId);
                   // If either unit has left the inventory by now, nothing is sent.
                   if (unit && from) g->StartCoroutine(AccessoryHelper::CoSetAccessory(accessory, unit, from, saved));
                 });
}

// Hiding comes before the event, because the page switches its own 3D view on in answer and the
// two would overlap. The event is raised even when nothing was saved, as the page needs it to show
// its unit again.
void CL_AccessoryPage_Detail::Exit() {
  Show(false, true);
  OnUpdated.Invoke();
}

void CL_AccessoryPage_Detail::Show(bool show, bool) {
  Bind();
  gameObject()->SetActive(show);
  // Hiding also switches the 3D preview off, and showing does not switch it on again; Setup does
  // that through SetPreview, so it has to follow Show(true).
  if (!show) DetailActive(_unit3DWrap, false);
}
