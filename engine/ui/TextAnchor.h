#pragma once
// Where a block sits in its box: a text's lines in its rectangle, a layout group's children in
// the group. Upper, middle and lower rows; left, centre and right columns.
#include <cstdint>

#include "engine/base/EnumNames.h"

namespace engine {

enum class TextAnchor : int32_t {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

// The share of the free room put before the block: 0, 0.5 or 1, across and down.
inline float TextAnchorHorizontal(TextAnchor a) { return static_cast<float>(static_cast<int32_t>(a) % 3) * 0.5f; }
inline float TextAnchorVertical(TextAnchor a) { return static_cast<float>(static_cast<int32_t>(a) / 3) * 0.5f; }

}  // namespace engine

CLIENT_ENUM(engine::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
            LowerLeft, LowerCenter, LowerRight);
