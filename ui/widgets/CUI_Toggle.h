/*
 * Clicks, submits and the setters lead to Set, which stores the state, lets the group correct it,
 * and then updates the graphic and calls onValueChanged. Group membership follows enabling and
 * disabling, while m_Group keeps naming the group throughout. The state itself is m_IsOn, which
 * the graphic merely reflects.
 */
#pragma once
// An on/off control with a check-mark graphic that fades in and out; in a group, turning one on
// turns the others off.
#include <cstdint>
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class CUI_ToggleGroup;

class CUI_Toggle : public engine::Cloneable<CUI_Toggle, engine::Selectable>,
                   public engine::IPointerClickHandler,
                   public engine::ISubmitHandler {
 public:
  enum class ToggleTransition : int32_t { None = 0, Fade = 1 };
  using ToggleEvent = engine::Event<bool>;

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  engine::Ref<engine::Graphic> graphic;
  // Receives the state after the group has had its say, which can differ from the value asked for.
  ToggleEvent onValueChanged;

  bool isOn() const { return m_IsOn; }
  void isOn(bool value) { Set(value, true); }
  // Silent for the rest of the group too: the flag is passed on to members switched off by this
  // change.
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  CUI_ToggleGroup* group() const { return m_Group.Get(); }
  void group(CUI_ToggleGroup* value) {
    SetToggleGroup(value, true);
    PlayEffect(true);
  }
  // With setMemberValue false the group is joined but not stored, as OnEnable does with the one it
  // already has.
  void SetToggleGroup(CUI_ToggleGroup* newGroup, bool setMemberValue);
  void Set(bool value, bool sendCallback = true);

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnSubmit(engine::BaseEventData&) override { InternalToggle(); }

  static constexpr auto Fields() {
    using C = CUI_Toggle;
    return record::FieldList{CLIENT_FIELD(C, toggleTransition), CLIENT_FIELD(C, graphic), CLIENT_FIELD(C, m_Group), CLIENT_FIELD(C, m_IsOn)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { PlayEffect(true); }
  void OnDestroy() override;

 private:
  void InternalToggle();
  void PlayEffect(bool instant);
  // Steps 2 to 4 of Set for the state the toggle already has.
  void Apply(bool sendCallback);
  engine::Ref<CUI_ToggleGroup> m_Group;
  bool m_IsOn = false;
  // The latest fade, kept so that the next effect or destruction can kill it.
  std::shared_ptr<engine::Tween> fade_;
};
CLIENT_ENUM(CUI_Toggle::ToggleTransition, None, Fade);
