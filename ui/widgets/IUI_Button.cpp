#include "ui/widgets/IUI_Button.h"

int32_t IUI_Button::OnPressFrameLock = -1;
int32_t IUI_Button::OnHoldFrameLock = -1;
