#include "battle/input/CBUI_ActionNotification.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CBUI_ActionNotification);

int32_t CBUI_ActionNotification::Show(int32_t cost, ECostType type, const std::string& text) {
  return Show(cost, type, text, "", EWeaponQuality::NONE);
}

int32_t CBUI_ActionNotification::Show(int32_t cost, ECostType type, const std::string& text,
                                      const std::string& actionRowId, EWeaponQuality quality) {
  (void)quality;
  _cost = cost;
  _type = type;
  _text = text;
  _rowId = actionRowId;
  _shown = true;
  return ++_id;
}
