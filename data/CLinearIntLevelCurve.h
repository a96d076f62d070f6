#pragma once
// The linear integer curve over unit levels (the unit table's hit points, powers, defences and
// resistances).
#include "data/CLevelCurve.h"
