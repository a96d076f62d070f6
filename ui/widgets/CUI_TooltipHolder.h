#pragma once
// Sits on an element that explains itself with a tooltip: fills one of the two shared panels
// (texts given, or looked up by key), outlines the element, lets the panel follow it, and asks the
// panel to open at the element. A button on the element can open it on press.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "ui/widgets/CUI_Tooltip.h"
#include "ui/widgets/IUI_Button.h"

class CUI_TooltipHolder : public engine::MonoBehaviour {
 public:
  enum class ToolTipType : int32_t { Normal = 0, Small = 1 };

  bool needTipFrame = false;
  bool needLocalizationKey = false;
  bool needPosTracking = false;
  engine::Ref<IUI_Button> button;
  // Parts of the dotted text ids; an empty part stands for a missing one.
  std::vector<std::string> stringNameId;
  std::vector<std::string> stringDescId;
  engine::Ref<CUI_Tooltip> _tooltip;
  engine::Ref<CUI_Tooltip> _tooltipSmall;
  engine::Ref<engine::RectTransform> rectTransform;

  static constexpr auto Fields() {
    using H = CUI_TooltipHolder;
    return record::FieldList{CLIENT_FIELD(H, needTipFrame), CLIENT_FIELD(H, needLocalizationKey), CLIENT_FIELD(H, needPosTracking),
                      CLIENT_FIELD(H, button), CLIENT_FIELD(H, stringNameId), CLIENT_FIELD(H, stringDescId)};
  }

  // The shared panels, taken from the UI utility while missing.
  CUI_Tooltip* tooltip();
  CUI_Tooltip* tooltipSmall();

  void ShowTooltip(const std::string& name, const std::string& desc, ToolTipType type = ToolTipType::Normal);
  // Always the normal panel.
  void HideTooltip();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int pressSubscription_ = 0;
};
