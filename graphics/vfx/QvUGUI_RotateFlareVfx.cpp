/*
 * Stores three flags and passes each on to its flare object; an unset flare is skipped, but its
 * flag is still kept.
 */
#include "graphics/vfx/QvUGUI_RotateFlareVfx.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvUGUI_RotateFlareVfx);

// The order is white, blue, gold, while the fields are declared white, gold, blue; swapped bools
// would compile unnoticed.
void QvUGUI_RotateFlareVfx::Set(bool enableWhiteFlare, bool enableBlueFlare, bool enableGoldFlare) {
  white_ = enableWhiteFlare;
  blue_ = enableBlueFlare;
  gold_ = enableGoldFlare;
  if (engine::GameObject* f = whiteFlare.Get()) f->SetActive(white_);
  if (engine::GameObject* f = goldFlare.Get()) f->SetActive(gold_);
  if (engine::GameObject* f = blueFlare.Get()) f->SetActive(blue_);
}
