#pragma once
// Answers a look-up text's taps with the shared tooltip: the localised name and description of
// the term's key, or the localised description of the term's own wording.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "ui/widgets/CUI_LookupText.h"
#include "ui/widgets/CUI_Tooltip.h"

class CUI_LookupTextTooltipSearcher : public engine::Cloneable<CUI_LookupTextTooltipSearcher, engine::MonoBehaviour> {
 public:
  engine::Ref<CUI_LookupText> lookupText;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<CUI_Tooltip> _tooltip;

  // The UI utility's shared tooltip, fetched on first use.
  CUI_Tooltip* tooltip();
  void ShowTooltip(const std::string& name, const std::string& desc);
  void HideTooltip();
  // Editor reset: the look-up text of the same object.
  void Reset();

  static constexpr auto Fields() {
    using C = CUI_LookupTextTooltipSearcher;
    return record::FieldList{CLIENT_FIELD(C, lookupText), CLIENT_FIELD(C, rectTransform), CLIENT_FIELD(C, _tooltip)};
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLookup(const std::string& term, const std::string& key);
  int subscription_ = 0;
};
