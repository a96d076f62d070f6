#pragma once
// Shrinks its object uniformly to the share of the screen width the safe area covers, as the
// safe-area helper reports it after each fit.
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/CUI_iPhoneX_SafeAreaHelper.h"

class CUI_SafeAreaScaler : public engine::Cloneable<CUI_SafeAreaScaler, engine::MonoBehaviour> {
 public:
  CUI_iPhoneX_SafeAreaHelper* SafeAreaHelper() const { return helper_.Get(); }
  // Follows the helper's reports from now on (a template sets it before the scaler wakes).
  void SafeAreaHelper(CUI_iPhoneX_SafeAreaHelper* helper);

  static constexpr auto Fields() {
    using C = CUI_SafeAreaScaler;
    return record::FieldList{record::Member<C>("SafeAreaHelper", &C::helper_)};
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();

  engine::Ref<CUI_iPhoneX_SafeAreaHelper> helper_;
  engine::Vector3 _originalScale{1, 1, 1};
  int subscription_ = 0;
  bool awake_ = false;
};
