#pragma once
// The step curve over unit levels (the unit table's base delay and move distance).
#include "data/CLevelCurve.h"
