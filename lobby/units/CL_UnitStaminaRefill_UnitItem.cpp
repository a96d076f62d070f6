/*
 * Shows one unit in a slot and passes presses on to whoever called Setup. Bind finds the child
 * views once, and SetUnit and SetSelected then draw into them. Press only requests a change
 * through the callback; the slot looks different once the receiver calls SetSelected.
 */
#include "lobby/units/CL_UnitStaminaRefill_UnitItem.h"

#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitStaminaRefill_UnitItem);

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (engine::GameObject* g = go.Get()) g->SetActive(active);
}

}  // namespace

void CL_UnitStaminaRefill_UnitItem::Awake() { Bind(); }

// Also called by Setup and SetUnit, which may come before Awake; bound_ keeps the press handler
// from being added twice.
void CL_UnitStaminaRefill_UnitItem::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(UnitThumb, root, "Thumb");
  // The button sits on the same object as the thumbnail, so hiding the thumbnail of an empty slot
  // hides its button too.
  if (!IconBtn) IconBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Thumb"));
  TemplateViews::BindObject(SelectedIndicator, root, "Selected");
  TemplateViews::BindObject(ExpeditionFlag, root, "ExpeditionFlag");
  TemplateViews::BindObject(Black, root, "Black");
  if (!HappinessPos) HappinessPos = engine::Ref<engine::Transform>(root->Find("HappinessPos"));
  if (!HappinessIconAnimator) {
    if (auto* anim = TemplateViews::On<engine::Animator>(root, "HappinessIcon")) {
      anim->AddState(kIconIdle, 0.0f);
      anim->AddState(kIconIsMax, 0.5f);
      anim->AddState(kIconRefill, 1.0f);
      HappinessIconAnimator = engine::Ref<engine::Animator>(anim);
    }
  }
  if (IUI_Button* button = IconBtn.Get()) {
    engine::Ref<CL_UnitStaminaRefill_UnitItem> self(this);
    pressHandle_ = button->OnPressed.Add([self](IUI_Button*) {
      if (auto* item = self.Get()) item->Press();
    });
  }
}

void CL_UnitStaminaRefill_UnitItem::OnDestroy() {
  if (IUI_Button* button = IconBtn.Get(); button && pressHandle_) button->OnPressed.Remove(pressHandle_);
  CUI_ItemListItem::OnDestroy();
}

void CL_UnitStaminaRefill_UnitItem::Setup(std::shared_ptr<Unit> unit, bool selected, BtnCallback btnCallback) {
  Bind();
  _btnCallback = std::move(btnCallback);
  // The unit has to be set before the selection, because SetSelected shows the indicator only if
  // _unit is there.
  SetUnit(std::move(unit));
  SetSelected(selected);
}

void CL_UnitStaminaRefill_UnitItem::SetUnit(std::shared_ptr<Unit> unit) {
  Bind();
  _unit = std::move(unit);
  CUnitThumbView* thumb = UnitThumb.Get();
  if (!_unit) {
    if (thumb) thumb->gameObject()->SetActive(false);
    SetActive(ExpeditionFlag, false);
    SetActive(Black, false);
    return;
  }
  if (thumb) {
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_unit->UnitId, nullptr, nullptr, true);
    thumb->SetUnitData(std::move(data), _unit, CUnitThumbView::EFrameSize::SMALL);
    thumb->gameObject()->SetActive(true);
  }
  const bool away = _unit->ExploreMode() == Unit::EExploreMode::On;
  // Both marks are set on every call, so they also go off once a unit is back.
  SetActive(ExpeditionFlag, away);
  SetActive(Black, away);
}

void CL_UnitStaminaRefill_UnitItem::SetSelected(bool selected) {
  _selected = selected;
  SetActive(SelectedIndicator, _unit && selected);
}

void CL_UnitStaminaRefill_UnitItem::Press() {
  // Sends the opposite of the current choice but leaves _selected as it is, so a refused press
  // needs no undoing.
  if (_btnCallback) _btnCallback(_unit, !_selected);
}
