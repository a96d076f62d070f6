/*
 * Switches the airship object on at once and off after a delay, run by a tween whose value goes
 * nowhere and whose completion does the work. currentShowing holds the state last asked for, not
 * whether the object is active, and filters out repeated requests.
 */
#include "lobby/stages/CL_StageSelect_EventAirShipOnOff.h"

#include "core/math/CTransformExtension.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventAirShipOnOff);

void CL_StageSelect_EventAirShipOnOff::Awake() {
  if (engine::GameObject* root = eventAirShipRoot.Get()) root->SetActive(false);
}

void CL_StageSelect_EventAirShipOnOff::Start() {
  if (engine::GameObject* root = eventAirShipRoot.Get()) {
    root->transform()->SetParent(nullptr, false);
    CTransformExtension::Reset(root->transform());
    detached_ = true;
  }
}

void CL_StageSelect_EventAirShipOnOff::CancelPendingHide() {
  // The member is emptied before Kill, so a call back into here finds no timer.
  if (auto timer = std::exchange(hideAirShipWaitTimer, nullptr)) timer->Kill();
}

void CL_StageSelect_EventAirShipOnOff::SetEventAirShipRenderingOnOff(bool show) {
  if (show == currentShowing) return;
  currentShowing = show;
  CancelPendingHide();
  if (show) {
    if (engine::GameObject* root = eventAirShipRoot.Get()) root->SetActive(true);
    return;
  }
  // The completion holds a reference to the airship, not to this component.
  engine::Ref<engine::GameObject> root = eventAirShipRoot;
  auto timer = engine::TweenManager::To<float>([] { return 0.0f; }, [](const float&) {}, 1.0f, kHideDelay);
  timer->OnComplete([root] {
    if (engine::GameObject* r = root.Get()) r->SetActive(false);
  });
  hideAirShipWaitTimer = timer;
}

void CL_StageSelect_EventAirShipOnOff::Show(bool show, bool animated) {
  if (show || animated) {
    SetEventAirShipRenderingOnOff(show);
    return;
  }
  // Cleared here because TurnOffNowNoAnim touches only the timer and the object; left true, the
  // next show would return early.
  currentShowing = false;
  TurnOffNowNoAnim();
}

void CL_StageSelect_EventAirShipOnOff::TurnOffNowNoAnim() {
  CancelPendingHide();
  if (engine::GameObject* root = eventAirShipRoot.Get()) root->SetActive(false);
}

void CL_StageSelect_EventAirShipOnOff::OnDestroy() {
  CancelPendingHide();
  // Once at the scene root the airship no longer goes with this object.
  if (engine::GameObject* root = eventAirShipRoot.Get(); root && detached_) engine::Object::Destroy(root);
}
