#pragma once
// The result of one bundle request.
#include <cstdint>

#include "engine/base/EnumNames.h"

enum class BundleStatus : int32_t { Succeed = 0, Failed = 1, AlreadyLoaded = 2 };

CLIENT_ENUM(BundleStatus, Succeed, Failed, AlreadyLoaded);
