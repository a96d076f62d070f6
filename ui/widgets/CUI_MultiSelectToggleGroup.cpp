/*
 * Keeps the number of toggles that are on between two bounds. Init sets the first states and hooks
 * the clicks; from then on clicks and UpdateActiveState both go through OnToggleChanged, which
 * recounts, evicts, locks and reports in that order. _toggleOnQueue holds the toggles in the order
 * they went on, oldest at the front, and decides which one is evicted.
 */
#include "ui/widgets/CUI_MultiSelectToggleGroup.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CUI_MultiSelectToggleGroup);

void CUI_MultiSelectToggleGroup::Awake() {
  if (!_useButtonNameAsValue) return;
  _labelValueMap.clear();
  // A missing button still gets an empty entry, so labels and buttons keep the same indexes.
  for (const auto& b : _multiStateButtons) _labelValueMap.push_back(b ? b->gameObject()->name() : std::string());
}

void CUI_MultiSelectToggleGroup::Init() {
  // Reached from Start or from an earlier GetActiveValues or SetActiveValues; the flag keeps a
  // second run from resetting states and hooking the clicks twice.
  if (_inited) return;
  _inited = true;
  for (const auto& b : _multiStateButtons) {
    if (!b) continue;
    b->ActiveIndex(_offIndex);
    b->Disabled = false;
  }
  _currentActiveCount = 0;
  for (const auto& b : _defaultToOn) {
    if (_currentActiveCount >= _maxActiveCount) break;
    if (!b) continue;
    b->ActiveIndex(_onIndex);
    RemoveFromQueue(b.Get());
    _toggleOnQueue.push_back(b);
    ++_currentActiveCount;
  }
  // Tops up from the front of the list: with a lower bound of 1 and no defaults, the first button
  // goes on.
  for (size_t i = 0; i < _multiStateButtons.size() && _currentActiveCount < _minActiveCount; ++i) {
    CUI_MultistateButton* b = _multiStateButtons[i].Get();
    if (!b || IsOn(b)) continue;
    b->ActiveIndex(_onIndex);
    _toggleOnQueue.push_back(b);
    ++_currentActiveCount;
  }
  Lock();
  engine::Ref<CUI_MultiSelectToggleGroup> self(this);
  for (const auto& b : _multiStateButtons)
    if (b)
      b->OnClick.Add([self](CUI_MultistateButton* t) {
        if (self) self->OnToggleChanged(t);
      });
}

// Drops references to destroyed buttons along the way.
void CUI_MultiSelectToggleGroup::RemoveFromQueue(const CUI_MultistateButton* toggle) {
  _toggleOnQueue.erase(std::remove_if(_toggleOnQueue.begin(), _toggleOnQueue.end(),
                                      [&](const engine::Ref<CUI_MultistateButton>& r) { return r.Get() == toggle || !r; }),
                       _toggleOnQueue.end());
}

// At the lower bound the toggles that are on are disabled, so a click cannot take the count below
// it; above the bound all are enabled again.
void CUI_MultiSelectToggleGroup::Lock() {
  const bool free = _currentActiveCount > _minActiveCount;
  for (const auto& b : _multiStateButtons) {
    if (!b) continue;
    if (free)
      b->Disabled = false;
    else if (IsOn(b.Get()))
      b->Disabled = true;
  }
}

void CUI_MultiSelectToggleGroup::OnToggleChanged(CUI_MultistateButton* t) {
  if (!t) return;
  // Removed first and then appended, so a toggle is queued once and counts as the newest.
  RemoveFromQueue(t);
  if (IsOn(t))
    _toggleOnQueue.push_back(t);
  else
    t->Disabled = false;
  _currentActiveCount = 0;
  for (const auto& b : _multiStateButtons)
    if (IsOn(b.Get())) ++_currentActiveCount;
  // With an upper bound of 2 and B and C on, switching on D makes three; B is at the front of the
  // queue and goes off.
  while (_currentActiveCount > _maxActiveCount) {
    if (_toggleOnQueue.empty()) {
      CLog::Warn("Toggle queue is empty but _currentActiveCount > _maxActiveCount");
    } else {
      engine::Ref<CUI_MultistateButton> oldest = _toggleOnQueue.front();
      _toggleOnQueue.pop_front();
      if (oldest) {
        oldest->ActiveIndex(_offIndex);
        oldest->Disabled = false;
      }
    }
    --_currentActiveCount;
  }
  Lock();
  OnStateChanged.Invoke(GetActiveValues());
}

std::vector<int32_t> CUI_MultiSelectToggleGroup::GetActiveIndexes() const {
  std::vector<int32_t> out;
  for (size_t i = 0; i < _multiStateButtons.size(); ++i)
    if (IsOn(_multiStateButtons[i].Get())) out.push_back(static_cast<int32_t>(i));
  return out;
}

// Only switches toggles on; others go off just through the upper bound. Each valid index raises
// its own OnStateChanged.
void CUI_MultiSelectToggleGroup::SetActiveIndexes(const std::vector<int32_t>& indexes) {
  for (int32_t i : indexes) {
    if (i < 0 || i >= static_cast<int32_t>(_multiStateButtons.size()) || !_multiStateButtons[static_cast<size_t>(i)]) {
      CLog::Warn("toggle index " + std::to_string(i) + " is outside the toggle list");
      continue;
    }
    UpdateActiveState(_multiStateButtons[static_cast<size_t>(i)].Get(), true);
  }
}

void CUI_MultiSelectToggleGroup::UpdateActiveState(CUI_MultistateButton* toggle, bool on) {
  if (!toggle) return;
  toggle->ActiveIndex(on ? _onIndex : _offIndex);
  OnToggleChanged(toggle);
}

std::vector<std::string> CUI_MultiSelectToggleGroup::GetActiveValues() {
  Init();
  std::vector<std::string> out;
  for (int32_t i : GetActiveIndexes())
    out.push_back(i < static_cast<int32_t>(_labelValueMap.size()) ? _labelValueMap[static_cast<size_t>(i)] : std::string());
  return out;
}

void CUI_MultiSelectToggleGroup::SetActiveValues(const std::vector<std::string>& values) {
  Init();
  std::vector<int32_t> indexes;
  // Matches are taken in toggle order, not in the order of values, and labels no toggle has are
  // ignored.
  for (size_t i = 0; i < _labelValueMap.size() && i < _multiStateButtons.size(); ++i)
    if (std::find(values.begin(), values.end(), _labelValueMap[i]) != values.end()) indexes.push_back(static_cast<int32_t>(i));
  SetActiveIndexes(indexes);
}
