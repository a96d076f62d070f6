#pragma once
// The UI button, driven by the UI toolkit's pointer events: pointer-button filtering, a
// single-touch option, capturable pointer events, forwarding of untaken events to other objects,
// and the two frame locks that keep one tap from triggering two buttons.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/base/ResultEvent.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventInterfaces.h"
#include "ui/widgets/IUI_Button.h"

class CUI_UGUIButton : public IUI_Button,
                       public engine::IPointerClickHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerExitHandler,
                       public engine::ISubmitHandler {
 public:
  // A copy of a template's button keeps its settings; the handlers belong to the code that
  // subscribed them on the original, so the copy starts without any.
  std::unique_ptr<engine::Component> Clone() const override {
    auto copy = std::make_unique<CUI_UGUIButton>(*this);
    copy->unSubAllEvent();
    copy->OnCapturableMouseUp.Clear();
    copy->OnCapturableMouseDown.Clear();
    copy->OnCapturableMouseClick.Clear();
    copy->OnCapturableMouseExit.Clear();
    return copy;
  }
  enum class EButtonState : int32_t { NORMAL = 0, PRESSED = 1 };
  // True captures the event: it is not forwarded.
  using OnCapturableButtonEvent = engine::ResultEvent<bool, CUI_UGUIButton*, engine::PointerEventData&>;

  OnCapturableButtonEvent OnCapturableMouseUp;
  OnCapturableButtonEvent OnCapturableMouseDown;
  OnCapturableButtonEvent OnCapturableMouseClick;
  OnCapturableButtonEvent OnCapturableMouseExit;

  bool SingleTouchOnly = false;
  bool AcceptLeftClick = true;
  bool AcceptRightClick = false;
  bool AcceptMiddleClick = false;
  bool IgnorePressFrameLock = false;
  bool IgnoreHoldFrameLock = false;
  engine::Ref<engine::GameObject> NormalState;
  engine::Ref<engine::GameObject> PressedState;
  bool ShouldPropagate = false;
  std::vector<engine::Ref<engine::GameObject>> EventPropagationTargets;
  float HoldTime = 0.4f;
  bool enable = true;
  bool exited = false;
  bool holdEnd = true;
  float downTime = 0.0f;
  bool _mouseUpCaptured = false;
  bool _mouseDownCaptured = false;

  // What a template sets of a button: its filters and locks, its state objects, where untaken
  // events go on to, and how long a hold takes.
  static constexpr auto Fields() {
    using B = CUI_UGUIButton;
    return record::FieldList{CLIENT_FIELD(B, SingleTouchOnly),       CLIENT_FIELD(B, AcceptLeftClick),     CLIENT_FIELD(B, AcceptRightClick),
                      CLIENT_FIELD(B, AcceptMiddleClick),     CLIENT_FIELD(B, IgnorePressFrameLock), CLIENT_FIELD(B, IgnoreHoldFrameLock),
                      CLIENT_FIELD(B, NormalState),           CLIENT_FIELD(B, PressedState),        CLIENT_FIELD(B, ShouldPropagate),
                      CLIENT_FIELD(B, EventPropagationTargets), CLIENT_FIELD(B, HoldTime)};
  }

  EButtonState ButtonState() const { return _buttonState; }
  void ButtonState(EButtonState state);
  void SetEnable(bool value) override;
  bool IsEnabled() const override { return enable; }
  // Editor-time reset: the direct children "On" and "Off" become the normal and pressed objects.
  void Reset();

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void OnSubmit(engine::BaseEventData& eventData) override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool Rejected(const engine::PointerEventData& eventData) const;
  bool ManyTouches() const;
  template <class H, class Fn>
  void Forward(engine::PointerEventData& eventData, Fn fn);

  EButtonState _buttonState = EButtonState::NORMAL;
};
