#pragma once
// An on/off control; in a toggle group, switching one on switches the others off, and the last one
// on stays on unless the group allows all off.
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  ~Toggle() override;
  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes.
  void isOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleGroup* group() const { return group_.Get(); }
  void group(ToggleGroup* g);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData&) override { Flip(); }

  Event<bool> onValueChanged;
  // The mark shown while the toggle is on.
  Ref<GameObject> graphic;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Toggle, graphic)}; }

 protected:
  void Awake() override { UpdateGraphic(); }

 private:
  void UpdateGraphic();
  void Flip();
  void Set(bool value, bool notify);
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
