/*
 * Turns a request from an element into calls on a shared tooltip panel, in the order the panel
 * needs: texts, frame size, tracking target and wrap height first, Show last. A press on the
 * button takes the same path with empty texts.
 */
#include "ui/widgets/CUI_TooltipHolder.h"

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CUI_TooltipHolder);

CUI_Tooltip* CUI_TooltipHolder::tooltip() {
  // While the utility has no panel to give, this stays null and is looked up again on the next
  // call.
  if (!_tooltip)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) _tooltip = ui->Tooltip.Get();
  return _tooltip.Get();
}

CUI_Tooltip* CUI_TooltipHolder::tooltipSmall() {
  if (!_tooltipSmall)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) _tooltipSmall = ui->TooltipSmall.Get();
  return _tooltipSmall.Get();
}

void CUI_TooltipHolder::Start() {
  rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  if (IUI_Button* b = button.Get()) {
    // The handler holds a Ref, so a press that comes after the holder is gone does nothing.
    engine::Ref<CUI_TooltipHolder> self(this);
    pressSubscription_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CUI_TooltipHolder* h = self.Get()) h->ShowTooltip("", "", ToolTipType::Normal);
    });
  }
}

void CUI_TooltipHolder::OnDestroy() {
  if (IUI_Button* b = button.Get(); b && pressSubscription_) b->OnPressed.Remove(pressSubscription_);
  pressSubscription_ = 0;
}

void CUI_TooltipHolder::ShowTooltip(const std::string& name, const std::string& desc, ToolTipType type) {
  CUI_Tooltip* panel = type == ToolTipType::Small ? tooltipSmall() : tooltip();
  if (!panel) return;
  std::string shownName = name, shownDesc = desc;
  if (needLocalizationKey) {
    shownName = CLocalizationManager::GetString(stringNameId);
    shownDesc = CLocalizationManager::GetString(stringDescId);
  }
  panel->SetText(shownName, shownDesc);
  // ShowTooltip may be called before Start has filled this.
  if (!rectTransform) rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  engine::RectTransform* rt = rectTransform.Get();
  const engine::Rect r = rt ? rt->rect() : engine::Rect();
  if (needTipFrame) panel->SetTipFrameSize(r.width, r.height);
  if (needPosTracking) panel->trackingTransform = transform();
  // Half the element's world height: 60 high at a scale of 2 gives 60 × 2 × 0.5 = 60.
  panel->SetWrapY(r.height * transform()->lossyScale().y * 0.5f);
  panel->Show(transform()->position());
}

void CUI_TooltipHolder::HideTooltip() {
  if (CUI_Tooltip* panel = tooltip()) panel->Dismiss();
}
