#pragma once
// Turns a list of multistate buttons into a group of toggles with a lower and an upper bound on
// how many are on at once. Switching on one more than allowed switches off the one that has been
// on longest; the toggles that are on cannot be clicked off while the lower bound holds them. One
// event reports the values of the toggles that are on.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/CUI_MultistateButton.h"

class CUI_MultiSelectToggleGroup : public engine::Cloneable<CUI_MultiSelectToggleGroup, engine::MonoBehaviour> {
 public:
  std::vector<engine::Ref<CUI_MultistateButton>> _multiStateButtons;
  std::vector<std::string> _labelValueMap;
  bool _useButtonNameAsValue = false;
  int32_t _minActiveCount = 1;
  int32_t _maxActiveCount = 1;
  int32_t _onIndex = 0;
  int32_t _offIndex = 1;
  std::vector<engine::Ref<CUI_MultistateButton>> _defaultToOn;
  engine::Event<const std::vector<std::string>&> OnStateChanged;

  std::vector<int32_t> GetActiveIndexes() const;
  // Indexes outside the toggle list are logged and skipped.
  void SetActiveIndexes(const std::vector<int32_t>& indexes);
  void UpdateActiveState(CUI_MultistateButton* toggle, bool on);
  std::vector<std::string> GetActiveValues();
  void SetActiveValues(const std::vector<std::string>& values);

  int32_t currentActiveCount() const { return _currentActiveCount; }

  static constexpr auto Fields() {
    using C = CUI_MultiSelectToggleGroup;
    return record::FieldList{CLIENT_FIELD(C, _multiStateButtons), CLIENT_FIELD(C, _labelValueMap), CLIENT_FIELD(C, _useButtonNameAsValue), CLIENT_FIELD(C, _minActiveCount), CLIENT_FIELD(C, _maxActiveCount), CLIENT_FIELD(C, _onIndex), CLIENT_FIELD(C, _offIndex), CLIENT_FIELD(C, _defaultToOn)};
  }

 protected:
  void Awake() override;
  void Start() override { Init(); }

 private:
  void Init();
  void OnToggleChanged(CUI_MultistateButton* toggle);
  bool IsOn(const CUI_MultistateButton* toggle) const { return toggle && toggle->ActiveIndex() == _onIndex; }
  void RemoveFromQueue(const CUI_MultistateButton* toggle);
  void Lock();

  int32_t _currentActiveCount = 0;
  std::deque<engine::Ref<CUI_MultistateButton>> _toggleOnQueue;
  bool _inited = false;
};
