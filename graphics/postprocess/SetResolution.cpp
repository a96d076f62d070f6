#include "graphics/postprocess/SetResolution.h"

#include "engine/app/Screen.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/settings/QvScreenResolution.h"

CLIENT_REGISTER_COMPONENT(SetResolution);

// The headless screen is the whole display: it is always full screen.
void SetResolution::Start() { QvScreenResolution::SetResolution(width, height, engine::Screen::fullScreen()); }
