#pragma once
// The lobby's banners.
#include "engine/object/MonoBehaviour.h"

class CLobbyBannerManager : public engine::MonoBehaviour {};
