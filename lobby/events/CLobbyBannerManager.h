#pragma once
// The lobby's banners.
#include "engine/MonoBehaviour.h"

class CLobbyBannerManager : public engine::MonoBehaviour {};
