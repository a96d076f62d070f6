#pragma once
// A row of tab buttons, each with a content object: exactly one tab is selected, its content shown
// and the others hidden. A page may veto a change the user asks for through onTabChanged.
#include <cstdint>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/base/ResultEvent.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/CUI_TabButton.h"

class CUI_Tab : public engine::MonoBehaviour {
 public:
  // True lets the selection happen; with several handlers the last one's answer counts.
  using OnChangedTab = engine::ResultEvent<bool, CUI_Tab*, int32_t>;

  std::vector<engine::Ref<CUI_TabButton>> Tabs;
  std::vector<engine::Ref<engine::GameObject>> Contents;
  bool AutoUpdateOrderOfTab = false;
  OnChangedTab onTabChanged;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_Tab, Tabs), CLIENT_FIELD(CUI_Tab, Contents),
                             CLIENT_FIELD(CUI_Tab, AutoUpdateOrderOfTab)};
  }

  // Binds every tab to its index and selects the default.
  void ReInit(int32_t defaultIndex);
  // Selects a tab without asking or telling onTabChanged; out of range logs a warning and changes
  // nothing (a group of no tabs has nothing to select).
  void SetTab(int32_t index);
  int32_t GetCurrentIndex() const { return _index; }
  int32_t GetTabCount() const { return static_cast<int32_t>(Tabs.size()); }
  // The template's default tab, before start.
  void DefaultIndex(int32_t index) { _index = index; }

 protected:
  void Start() override { ReInit(_index); }

 private:
  void RequestTab(int32_t index);
  void UpdateOrder();

  int32_t _index = 0;
};
