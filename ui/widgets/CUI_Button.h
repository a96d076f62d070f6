#pragma once
// The program's button component.
#include "ui/IUI_Button.h"

class CUI_Button : public IUI_Button {};
