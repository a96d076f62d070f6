/*
 * Turns mouse wheel input into steps of a paginated view, a scroll snap or a tab bar. The base
 * polls the wheel action in LateUpdate while IsInside() holds and hands the value to OnWheel,
 * which each controller maps to its own target: negative goes forward, positive back. Targets are
 * resolved in Start, from the assigned reference first and otherwise from the same game object.
 */
#include "ui/widgets/CUI_ScrollWheelControllers.h"

#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CUI_ScrollWheelPageController);
CLIENT_REGISTER_COMPONENT(CUI_ScrollWheelScrollSnapController);
CLIENT_REGISTER_COMPONENT(CUI_ScrollWheelTabController);

void CUI_ScrollWheelControllerBase::Start() {
  if (CInputManager* input = CGlobalManager::InputManager()) input->RegisterActionMap("LobbyUI");
}

void CUI_ScrollWheelControllerBase::LateUpdate() {
  if (!IsInside()) return;
  CInputManager* input = CGlobalManager::InputManager();
  if (!input || !input->IsActionInProgress("MouseScroll")) return;
  OnWheel(input->ReadActionValue<float>("MouseScroll"));
}

void CUI_ScrollWheelPageController::Start() {
  CUI_ScrollWheelControllerBase::Start();
  // An assigned component that does not implement the interface casts to null, and the search
  // below then takes the first component that does.
  if (engine::Component* c = _paginationControllerObject.Get()) _paginationController = dynamic_cast<IPaginationController*>(c);
  if (!_paginationController)
    for (engine::Component* c : gameObject()->GetComponents<engine::Component>())
      if (auto* p = dynamic_cast<IPaginationController*>(c)) {
        _paginationController = p;
        break;
      }
}

void CUI_ScrollWheelPageController::OnWheel(float value) {
  if (!_paginationController) return;
  if (value < 0.0f)
    _paginationController->NextPage();
  else if (value > 0.0f)
    _paginationController->PreviousPage();
}

void CUI_ScrollWheelScrollSnapController::Start() {
  CUI_ScrollWheelControllerBase::Start();
  if (!_scrollSnapBase) _scrollSnapBase = GetComponent<engine::HorizontalScrollSnap>();
  // With no sensitivity the scroll rect ignores the wheel, which would otherwise drag the content
  // while the snap changes screens.
  if (engine::HorizontalScrollSnap* snap = _scrollSnapBase.Get())
    if (engine::ScrollRect* s = snap->scrollRect()) s->scrollSensitivity(0.0f);
}

void CUI_ScrollWheelScrollSnapController::OnWheel(float value) {
  engine::HorizontalScrollSnap* snap = _scrollSnapBase.Get();
  if (!snap) return;
  if (value < 0.0f)
    snap->NextScreen();
  else if (value > 0.0f)
    snap->PreviousScreen();
}

void CUI_ScrollWheelTabController::Start() {
  CUI_ScrollWheelControllerBase::Start();
  if (!_tab) _tab = GetComponent<CUI_Tab>();
}

void CUI_ScrollWheelTabController::OnWheel(float value) {
  CUI_Tab* tab = _tab.Get();
  if (!tab) return;
  int32_t index = tab->GetCurrentIndex();
  if (value < 0.0f) ++index;
  if (value > 0.0f) --index;
  // Steps past either end are dropped rather than wrapped: from tab 0 a positive value gives -1
  // and nothing changes.
  if (index >= 0 && index < tab->GetTabCount()) tab->SetTab(index);
}
