#pragma once
// The depth and stencil comparisons a material can ask for, by their numbers in shader properties.
#include <cstdint>

#include "engine/base/EnumNames.h"

namespace engine {

enum class CompareFunction : int32_t {
  Disabled = 0,
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8
};

}  // namespace engine

CLIENT_ENUM(engine::CompareFunction, Disabled, Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always);
