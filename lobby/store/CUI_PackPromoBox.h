#pragma once
// The pack-promotion box.
#include "engine/object/MonoBehaviour.h"

class CUI_PackPromoBox : public engine::MonoBehaviour {};
