#include "ui/widgets/IUI_Button.h"

#include "engine/base/ResetRegistry.h"

int32_t IUI_Button::OnPressFrameLock = -1;
int32_t IUI_Button::OnHoldFrameLock = -1;

namespace {
// The locks hold a frame number: a new world counts its frames from the start again, so a lock
// left by the world before would swallow the new world's first press on that frame.
const engine::ResetRegistry::Registration kReset_IUI_Button{"IUI_Button", &IUI_Button::EditorStaticReset};
}  // namespace
