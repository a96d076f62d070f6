/*
 * Registers the mask helper as a component; its behaviour is defined in the class itself.
 */
#include "ui/widgets/CUI_SpriteMaskHelper.h"

CLIENT_REGISTER_COMPONENT(CUI_SpriteMaskHelper);
