#pragma once
// The player's language and the fonts that go with it.
#include "engine/object/MonoBehaviour.h"

class CLanguageManager : public engine::MonoBehaviour {};
