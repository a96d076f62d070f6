#include "lobby/store/CUI_StorePage_AgeConfirmBox.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CUI_StorePage_AgeConfirmBox);

namespace {
constexpr const char* kAgeBoxPanel = "Panel";

void ShowAgeBox(CUI_StorePage_AgeConfirmBox& box, CUI_Transition* transition, bool show, bool animate) {
  if (transition) {
    transition->Show(show, animate);
  } else if (engine::Transform* panel = box.transform()->Find(kAgeBoxPanel)) {
    panel->gameObject()->SetActive(show);
  }
}
}  // namespace

void CUI_StorePage_AgeConfirmBox::Awake() {
  if (!Exit) Exit = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(transform(), "Panel/Exit"));
}

void CUI_StorePage_AgeConfirmBox::Start() {
  if (wired_) return;
  wired_ = true;
  if (IUI_Button* b = Exit.Get()) b->OnPressed.Add([this](IUI_Button*) {
    Decline();
    Dismiss();
  });
}

void CUI_StorePage_AgeConfirmBox::Open(bool animate, Callback callback) {
  _callback = std::move(callback);
  ShowAgeBox(*this, Transition.Get(), true, animate);
}

void CUI_StorePage_AgeConfirmBox::Decline() {
  if (!_callback) return;
  Callback c = _callback;
  c(false, std::nullopt, this);
}

void CUI_StorePage_AgeConfirmBox::OnBackBtn() {
  CUI_OverlayItem::OnBackBtn();
  Decline();
  Dismiss();
}

void CUI_StorePage_AgeConfirmBox::Dismiss() {
  if (_dismissed) return;
  _dismissed = true;
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  ShowAgeBox(*this, Transition.Get(), false, true);
  if (gameObject() && !gameObject()->IsPendingDestroy()) engine::Object::Destroy(gameObject(), 1.0f);
}
