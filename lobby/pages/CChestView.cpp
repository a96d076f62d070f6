#include "lobby/pages/CChestView.h"

void CChestView::Start() {
  if (IUI_Button* b = _button.Get())
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) {
      tooltipShown_ = true;
      if (CUI_TooltipHolder* holder = _tooltipHolder.Get()) holder->ShowTooltip(Title, Description);
    });
  iconId_ = kIconId;
}

void CChestView::OnDestroy() {
  if (IUI_Button* b = _button.Get()) b->OnPressed.Remove(pressSubscription_);
  iconId_.clear();
}
