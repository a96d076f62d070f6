/*
 * Rescales the object on each OnApplySafeArea event, starting from the scale it had in Awake, so
 * that repeated reports do not multiply up.
 */
#include "ui/widgets/CUI_SafeAreaScaler.h"

#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CUI_SafeAreaScaler);

void CUI_SafeAreaScaler::Awake() {
  _originalScale = transform()->localScale();
  awake_ = true;
  Subscribe();
}

void CUI_SafeAreaScaler::OnDestroy() { Unsubscribe(); }

void CUI_SafeAreaScaler::SafeAreaHelper(CUI_iPhoneX_SafeAreaHelper* helper) {
  Unsubscribe();
  helper_ = helper;
  // Before Awake the original scale is not yet read, so Awake subscribes instead.
  if (awake_) Subscribe();
}

void CUI_SafeAreaScaler::Subscribe() {
  CUI_iPhoneX_SafeAreaHelper* helper = helper_.Get();
  if (!helper || subscription_ != 0) return;
  engine::Ref<CUI_SafeAreaScaler> self(this);
  subscription_ = helper->OnApplySafeArea.Add([self](CUI_iPhoneX_SafeAreaHelper*, const auto& args) {
    if (!self) return;
    const engine::Vector3 o = self->_originalScale;
    self->transform()->localScale({o.x * args.ScalingRatio, o.y * args.ScalingRatio, o.z * args.ScalingRatio});
  });
}

void CUI_SafeAreaScaler::Unsubscribe() {
  if (CUI_iPhoneX_SafeAreaHelper* helper = helper_.Get(); helper && subscription_ != 0)
    helper->OnApplySafeArea.Remove(subscription_);
  // 0 stands for no subscription and lets Subscribe add a new one.
  subscription_ = 0;
}
