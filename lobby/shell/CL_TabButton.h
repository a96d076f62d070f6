#pragma once
// A two-state tab button of the lobby pages: one object shows while it is on, another while it
// is off, and a press tells the page which button was pressed and in which state it was.
#include <functional>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CL_TabButton : public engine::MonoBehaviour {
 public:
  using OnTabButtonEvent = std::function<void(CL_TabButton*, bool)>;

  engine::Ref<IUI_Button> button;
  engine::Ref<engine::GameObject> On;
  engine::Ref<engine::GameObject> Off;
  OnTabButtonEvent OnPressed;
  bool StateOn = false;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_TabButton, button), CLIENT_FIELD(CL_TabButton, On),
                      CLIENT_FIELD(CL_TabButton, Off), CLIENT_FIELD(CL_TabButton, StateOn)};
  }

  void SetState(bool on);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int pressSubscription_ = 0;
};
