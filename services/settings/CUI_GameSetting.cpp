/*
 * Switches the panel's object on or off at once; the animation argument is ignored.
 */
#include "services/settings/CUI_GameSetting.h"

#include "engine/object/GameObject.h"

void CUI_GameSetting::Show(bool show, bool) {
  shown_ = show;
  gameObject()->SetActive(show);
}
