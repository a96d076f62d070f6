#pragma once
// Keeps at most one of its toggles on; unless it allows switching off, one stays on.
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CUI_Toggle;

class CUI_ToggleGroup : public engine::Cloneable<CUI_ToggleGroup, engine::MonoBehaviour> {
 public:
  bool allowSwitchOff() const { return m_AllowSwitchOff; }
  void allowSwitchOff(bool value) { m_AllowSwitchOff = value; }

  void RegisterToggle(CUI_Toggle* toggle);
  void UnregisterToggle(CUI_Toggle* toggle);
  // Switches every other member off; raises std::invalid_argument for a toggle that is not a member.
  void NotifyToggleOn(CUI_Toggle* toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<CUI_Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // A group that does not allow switching off and has no member on turns its first member on.
  void EnsureValidState(bool sendCallback = false);
  const std::vector<engine::Ref<CUI_Toggle>>& Toggles() const { return m_Toggles; }

  static constexpr auto Fields() {
    using C = CUI_ToggleGroup;
    return record::FieldList{CLIENT_FIELD(C, m_AllowSwitchOff)};
  }

 protected:
  void Start() override { EnsureValidState(false); }

 private:
  bool m_AllowSwitchOff = false;
  std::vector<engine::Ref<CUI_Toggle>> m_Toggles;
};
