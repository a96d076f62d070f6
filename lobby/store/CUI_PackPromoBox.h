#pragma once
// The pack-promotion box.
#include "engine/MonoBehaviour.h"

class CUI_PackPromoBox : public engine::MonoBehaviour {};
