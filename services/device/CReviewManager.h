#pragma once
// The store's review prompt.
#include "engine/MonoBehaviour.h"

class CReviewManager : public engine::MonoBehaviour {};
