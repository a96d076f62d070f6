#pragma once
// The shell's back button: slides in over 0.4 s and out over 0.2 s, and is disabled while hidden.
// A page may hold the player with a hook that decides, or defers, the going back.
#include <functional>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "ui/widgets/IUI_Button.h"

class CL_TopBackBtn : public engine::MonoBehaviour {
 public:
  static constexpr float kShowSeconds = 0.4f;
  static constexpr float kHideSeconds = 0.2f;
  static constexpr float kHiddenY = 250.0f;

  // Called with this button and its go-back action; false stops the press (the hook may call the
  // action later).
  using BackHook = std::function<bool(CL_TopBackBtn*, std::function<void()>)>;

  engine::Ref<engine::RectTransform> Wrap;
  engine::Ref<IUI_Button> BackButton;
  BackHook PreBackHook;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_TopBackBtn, Wrap), CLIENT_FIELD(CL_TopBackBtn, BackButton)};
  }

  void Show(bool show, bool animated);
  bool IsShowed() const { return _isShowed; }
  void GoBack();
  // The press: the hook first, when there is one.
  void OnPressed();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool _isShowed = true;
  int pressSubscription_ = 0;
};
