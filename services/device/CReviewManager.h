#pragma once
// The store's review prompt.
#include "engine/object/MonoBehaviour.h"

class CReviewManager : public engine::MonoBehaviour {};
