#pragma once
// The element texts use the engine's compact text.
#include "engine/base/CompactString.h"
