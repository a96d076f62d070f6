/*
 * Wires a pooled grid slot to its template widgets once, then repaints it from a model on each
 * OnSetData. That call stores the page reference and mystery flag, lets ApplyModel choose between
 * unit, empty slot and hidden, and only then applies overlay, message and thumbnail, because
 * ApplyModel clears some of these. The button handlers added by Bind read the stored state when
 * they fire, so one set serves every model the slot shows in turn.
 */
#include "lobby/team/CUnitSelectPage_UnitItem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CUnitSelectPage_UnitItem);
CLIENT_REGISTER_COMPONENT(CUnitSelectPage_ScrollView);

namespace {

void SetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
  if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}
// Switches the game object that owns the component, not the component itself; an unset reference
// is skipped.
template <class T>
void SetActiveOf(const engine::Ref<T>& ref, bool active) {
  if (T* c = ref.Get())
    if (engine::GameObject* go = c->gameObject()) go->SetActive(active);
}

}  // namespace

void CUnitSelectPage_UnitItem::Bind() {
  // Awake and every OnSetData come through here. A second pass would add the handlers again, so
  // one tap would report twice, and would overwrite the handles OnDestroy needs.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!Button) Button = engine::Ref<CUI_UGUIButton>(TemplateViews::On<CUI_UGUIButton>(root, "."));
  TemplateViews::Bind(DisabledMessage, root, "DisabledMessage");
  TemplateViews::BindObject(DisabledOverlay, root, "DisabledOverlay");
  TemplateViews::Bind(Empty, root, "Empty");
  TemplateViews::Bind(RemoveText, root, "Empty/RemoveText");
  TemplateViews::BindObject(InExpeditionFlag, root, "InExpeditionFlag");
  TemplateViews::BindObject(InTeamFlag, root, "InTeamFlag");
  if (!UnitThumbView && root->Find("UnitThumbView")) {
    CUnitThumbView* thumb = TemplateViews::On<CUnitThumbView>(root, "UnitThumbView");
    // The template's thumbnail names its picture, caption and level texts.
    TemplateViews::Bind(thumb->UnitIcon, root, "UnitThumbView/Icon");
    TemplateViews::Bind(thumb->Text, root, "UnitThumbView/Text");
    TemplateViews::Bind(thumb->Level, root, "UnitThumbView/Level");
    // The same child serves twice: its text as Level and its game object as LevelHolder.
    TemplateViews::BindObject(thumb->LevelHolder, root, "UnitThumbView/Level");
    UnitThumbView = engine::Ref<CUnitThumbView>(thumb);
  }
  CUI_UGUIButton* button = Button.Get();
  if (!button) return;
  // The handlers hold a reference instead of a bare pointer and look the item up on every call,
  // doing nothing to it when that gives null.
  engine::Ref<CUnitSelectPage_UnitItem> self(this);
  pressHandle_ = button->OnPressed.Add([self](IUI_Button*) {
    if (CUnitSelectPage_UnitItem* item = self.Get()) item->Tap();
  });
  holdHandle_ = button->OnHold.Add([self](IUI_Button*) {
    CUnitSelectPage_UnitItem* item = self.Get();
    return item ? item->Hold() : true;
  });
  downHandle_ = button->OnCapturableMouseDown.Add([self](CUI_UGUIButton*, engine::PointerEventData&) {
    if (CUnitSelectPage_UnitItem* item = self.Get()) {
      if (engine::Text* t = item->Empty.Get()) t->color(engine::Color{0.5f, 0.5f, 0.5f, 1.0f});
      if (CUnitThumbView* thumb = item->UnitThumbView.Get()) thumb->SetButtonState(true, item->_mysteryMode);
    }
    return false;
  });
  upHandle_ = button->OnCapturableMouseUp.Add([self](CUI_UGUIButton*, engine::PointerEventData&) {
    if (CUnitSelectPage_UnitItem* item = self.Get()) {
      if (engine::Text* t = item->Empty.Get()) t->color(engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
      if (CUnitThumbView* thumb = item->UnitThumbView.Get()) thumb->SetButtonState(false, item->_mysteryMode);
    }
    return false;
  });
  exitHandle_ = button->OnCapturableMouseExit.Add([self](CUI_UGUIButton*, engine::PointerEventData&) {
    if (CUnitSelectPage_UnitItem* item = self.Get(); item && item->_unitdata)
      if (CUnitThumbView* thumb = item->UnitThumbView.Get()) thumb->SetButtonState(false, item->_mysteryMode);
    return false;
  });
}

void CUnitSelectPage_UnitItem::OnDestroy() {
  // The handles belong to this button's events, so without the button there is nothing to remove.
  if (CUI_UGUIButton* button = Button.Get()) {
    button->OnPressed.Remove(pressHandle_);
    button->OnHold.Remove(holdHandle_);
    button->OnCapturableMouseDown.Remove(downHandle_);
    button->OnCapturableMouseUp.Remove(upHandle_);
    button->OnCapturableMouseExit.Remove(exitHandle_);
  }
  BaseScrollViewItem<CUnitSelectPage_UnitItem_Data>::OnDestroy();
}

void CUnitSelectPage_UnitItem::Disabled(bool value) {
  _disabled = value;
  UpdateOverlay();
}
void CUnitSelectPage_UnitItem::Grey(bool value) {
  _grey = value;
  UpdateOverlay();
}
// Both flags share one overlay: after Disabled(true), Grey(false) still leaves it showing.
void CUnitSelectPage_UnitItem::UpdateOverlay() { SetActive(DisabledOverlay, _disabled || _grey); }
void CUnitSelectPage_UnitItem::IsUnitInExpedition(bool value) {
  _isUnitInExpedition = value;
  SetActive(InExpeditionFlag, value);
}

void CUnitSelectPage_UnitItem::ApplyModel(const UnitItemData& model) {
  engine::GameObject* go = gameObject();
  // A unit takes precedence over the model's Empty flag, which is read only when there is none.
  if (model.UnitData) {
    SetActiveOf(UnitThumbView, true);
    // A reused item may still look pressed from its last unit, so the pressed look is cleared.
    if (CUnitThumbView* thumb = UnitThumbView.Get()) thumb->SetButtonState(false, model.MysteryMode);
    _unitdata = model.UnitData;
    _callback = model.Callback;
    // RemoveText sits under Empty in the template, so hiding Empty hides it too.
    SetActiveOf(Empty, false);
    SetActive(InTeamFlag, model.ShouldShowTeamFlag);
    IsUnitInExpedition(model.ShouldShowExploreFlag);
    if (engine::Text* t = DisabledMessage.Get()) t->text("");
    if (go) go->SetActive(true);
    return;
  }
  // Without a unit, Hold opens nothing and Tap passes null to the callback.
  _unitdata.reset();
  SetActive(InTeamFlag, false);
  IsUnitInExpedition(false);
  SetActive(DisabledOverlay, false);
  if (model.Empty) {
    SetActiveOf(Empty, false);
    SetActiveOf(RemoveText, false);
    SetActiveOf(UnitThumbView, false);
    _callback = nullptr;
    if (go) go->SetActive(false);
  } else {
    SetActiveOf(Empty, true);
    SetActiveOf(RemoveText, true);
    SetActiveOf(UnitThumbView, true);
    _callback = model.Callback;
    if (go) go->SetActive(true);
  }
}

void CUnitSelectPage_UnitItem::OnSetData(const std::shared_ptr<UnitItemData>& model, int32_t slotId) {
  Bind();
  if (!model) return;
  CUnitSelectPageRef = model->CUnitSelectPageRef;
  _mysteryMode = model->MysteryMode;
  ApplyModel(*model);
  Disabled(model->Disable);
  Grey(model->Grey);
  // A missing message and an empty one are treated alike: the text object is hidden.
  const std::string message = model->DisabledMessage.value_or(std::string());
  if (engine::Text* t = DisabledMessage.Get()) {
    t->text(message);
    if (engine::GameObject* g = t->gameObject()) g->SetActive(!message.empty());
  }
  // The number is the slot shown now, so an item reused for slot 5 becomes TeamUnitItem_5.
  tutorialRefId_ = "TeamUnitItem_" + std::to_string(slotId);
  // Tutorials point at the unit of this place by that id.
  if (QvTutorialCUIUGUIButtonRef* ref = QvTutorialCUIUGUIButtonRef::On(Button.Get())) ref->ID = tutorialRefId_;
  if (CUnitThumbView* thumb = UnitThumbView.Get()) {
    thumb->SetUnitData(model->UnitThumbViewData);
    // Set after the view data so that the model's own caption wins; an empty one leaves the
    // thumbnail's text alone.
    if (!model->Text.empty()) thumb->SetText(model->Text);
  }
  if (model->UnitData)
    _currentUnitId = model->UnitData->m_id;
  else
    _currentUnitId.reset();
}

// The disabled and grey flags are not consulted, so the callback also hears of greyed units.
void CUnitSelectPage_UnitItem::Tap() {
  if (_callback) _callback(this, _unitdata);
}

bool CUnitSelectPage_UnitItem::Hold() {
  if (!_unitdata || _mysteryMode) return true;
  // The detail pages through the page's units, but only those the player really has.
  std::vector<std::string> owned;
  if (CUnitSelectPage* page = CUnitSelectPageRef.Get()) {
    const CPlayerInfo::CUnitInventory& inventory = CPlayerInfo::CurrentUnitInventory();
    // Keeps the page's order: for Aria, Lorn, Bram with Lorn not owned, the list becomes Aria,
    // Bram.
    for (const std::string& id : page->UnitIdList())
      if (inventory.GetUnitByUnitId(id, true)) owned.push_back(id);
  }
  CL_UnitDetailPage::GotToUnitDetail(_unitdata->m_id, std::string(), &owned,
                                     static_cast<int32_t>(CPlayerInfo::CFriendList::FriendSupportClass::Any));
  return true;
}
