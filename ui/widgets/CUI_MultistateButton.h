#pragma once
// A clickable widget that shows exactly one of several state objects and steps to the next state
// on each click (an "on" and an "off" look, a sort order).
#include <cstdint>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"

class CUI_MultistateButton : public engine::Cloneable<CUI_MultistateButton, engine::MonoBehaviour>, public engine::IPointerClickHandler {
 public:
  std::vector<engine::Ref<engine::Component>> States;
  int32_t DefaultIndex = 0;
  engine::Event<CUI_MultistateButton*> OnClick;
  bool Disabled = false;

  int32_t ActiveIndex() const { return _activeIndex; }
  // Shows the state object at the index and hides the others; an index outside the list hides all.
  void ActiveIndex(int32_t index);

  void OnPointerClick(engine::PointerEventData& eventData) override;

  static constexpr auto Fields() {
    using C = CUI_MultistateButton;
    return record::FieldList{CLIENT_FIELD(C, States), CLIENT_FIELD(C, DefaultIndex), CLIENT_FIELD(C, Disabled)};
  }

 protected:
  void Awake() override;

 private:
  int32_t _activeIndex = 0;
  bool _init = false;
};
