#pragma once
// An arrow button beside a dropdown: opens and closes it, and turns its arrow to point up while
// the list is open.
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/tween/Tween.h"
#include "ui/widgets/CUI_Dropdown.h"
#include "ui/widgets/CUI_UGUIButton.h"

class CUI_DropdownButton : public engine::Cloneable<CUI_DropdownButton, engine::MonoBehaviour> {
 public:
  engine::Ref<CUI_Dropdown> _dropdown;
  engine::Ref<CUI_UGUIButton> _button;
  // Its transform is the one rotated.
  engine::Ref<engine::Component> _arrow;

  // Editor reset: the button of the same object.
  void Reset() { _button = GetComponent<CUI_UGUIButton>(); }

  static constexpr auto Fields() {
    using C = CUI_DropdownButton;
    return record::FieldList{CLIENT_FIELD(C, _dropdown), CLIENT_FIELD(C, _button), CLIENT_FIELD(C, _arrow)};
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void TurnArrow(float z);
  bool OnClick(engine::PointerEventData& eventData);

  std::shared_ptr<engine::Tween> turn_;
  int showId_ = 0, hideId_ = 0, clickId_ = 0;
};
