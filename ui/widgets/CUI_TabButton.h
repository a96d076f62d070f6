#pragma once
// One tab: an on look, an off look and, inside the off look, the button that selects the tab.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CUI_TabButton : public engine::MonoBehaviour {
 public:
  std::string DataId;
  engine::Ref<engine::GameObject> OnState;
  engine::Ref<engine::GameObject> OffState;
  engine::Ref<IUI_Button> OffStateButton;
  std::function<void(CUI_TabButton*)> OnTabPressed;  // set by the tab group
  std::function<void(CUI_TabButton*)> OnPressed;     // for the page
  std::function<void(bool)> OnStateChanged;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_TabButton, DataId), CLIENT_FIELD(CUI_TabButton, OnState),
                             CLIENT_FIELD(CUI_TabButton, OffState), CLIENT_FIELD(CUI_TabButton, OffStateButton)};
  }

  // A copy keeps the tab's settings and looks; the callbacks belong to the code that set them on
  // the original (a group binds each of its own tabs, a tutorial's copy reports to its reference),
  // so the copy starts without any.
  std::unique_ptr<engine::Component> Clone() const override {
    auto copy = std::make_unique<CUI_TabButton>(*this);
    copy->OnTabPressed = nullptr;
    copy->OnPressed = nullptr;
    copy->OnStateChanged = nullptr;
    return copy;
  }

  void SetOnTabPressed(std::function<void(CUI_TabButton*)> callback) { OnTabPressed = std::move(callback); }
  void SetState(bool on);
  // What a press of the off look's button does: the group's request, then the page's callback.
  void Press();

 protected:
  void Start() override;
};
