#pragma once
// Keyword tooltips of a card's description: a pressed keyword tagged "Buff:<id>" (or
// "Buff:<name id>|<description id>") opens the shared tooltip with the buff's name and short
// description; all keywords of the text can be shown at once, stacked down the screen.
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "ui/widgets/CUI_LookupText.h"
#include "ui/widgets/CUI_Tooltip.h"

class CBUI_CardTextLookUp : public engine::MonoBehaviour {
 public:
  // The name id and description id of a keyword tag; none for a tag that is not a buff's.
  struct CBuffKeyword {
    std::string nameId;
    std::string descId;
  };
  static std::optional<CBuffKeyword> ParseBuffTag(const std::string& tag);
  // The localised name and description of a buff keyword (the long description when the short
  // one is empty).
  static std::pair<std::string, std::string> KeywordTexts(const CBuffKeyword& keyword);

  engine::Ref<CUI_LookupText> LookupText;
  std::vector<engine::Ref<CUI_Tooltip>> tooltips;

  // The shared tooltip, taken from the UI utility when first asked.
  CUI_Tooltip* tooltip();
  void tooltip(CUI_Tooltip* shared) { _tooltip = shared; }

  void ShowTooltip(const std::string& name, const std::string& description);
  void HideTooltip();
  void ShowAllTooltips();
  void HideAllTooltips();
  // A keyword was pressed.
  void OnKeywordPressed(const std::string& word, const std::string& tag);

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBUI_CardTextLookUp, LookupText)}; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<CUI_Tooltip> _tooltip;
  engine::Ref<engine::RectTransform> rectTransform;
  int pressSubscription_ = 0;
};
