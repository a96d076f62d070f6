#pragma once
// The event airship over the campaign map, which the event page shows and hides: it lives at the
// scene root (detached on its first frame, destroyed with this component); hiding waits 0.4 s so
// that showing it again at once leaves it up.
#include <memory>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/tween/Tween.h"
#include "ui/widgets/IUI_AnimatedElement.h"

class CL_StageSelect_EventAirShipOnOff : public engine::MonoBehaviour, public IUI_AnimatedElement {
 public:
  static constexpr float kHideDelay = 0.4f;

  CL_StageSelect_EventAirShipOnOff() = default;
  // A copy (an instantiated template) takes the airship and nothing of the running state.
  CL_StageSelect_EventAirShipOnOff(const CL_StageSelect_EventAirShipOnOff& other)
      : MonoBehaviour(other), eventAirShipRoot(other.eventAirShipRoot) {}

  bool currentShowing = false;
  std::shared_ptr<engine::Tween> hideAirShipWaitTimer;
  engine::Ref<engine::GameObject> eventAirShipRoot;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageSelect_EventAirShipOnOff, eventAirShipRoot)}; }

  bool IsShow() const override { return currentShowing; }
  // As one of the stage select page's 3D elements: hidden without animation it goes at once.
  void Show(bool show, bool animated) override;
  void SetEventAirShipRenderingOnOff(bool show);
  void TurnOffNowNoAnim();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void CancelPendingHide();
  bool detached_ = false;
};
