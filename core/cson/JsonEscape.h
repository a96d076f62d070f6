#pragma once
// The four hexadecimal digits of a JSON \u escape, shared by the JSON readers of this room.
#include <cstdint>

namespace jsonescape {

// The value of the four digits at p (the caller has checked that four characters are there), or
// -1 when one of them is not a hexadecimal digit.
inline int32_t Hex4(const char* p) {
  int32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    char c = p[i];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= c - '0';
    else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
    else return -1;
  }
  return v;
}

}  // namespace jsonescape
