#pragma once
// The order of an object's keys, which its sorted search, its insertions and the reads of kept
// bytes share, so that each finds a key where the others put it.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/text/Utf16.h"

namespace csonorder {

// Ordinal order by UTF-16 code units (utf16::CompareOrdinal), with a fast path: the bytes are
// compared eight at a time, and where the texts part on plain ASCII the byte order is the
// answer; anywhere else the full comparison decides.
inline int KeyOrder(std::string_view a, std::string_view b) {
  const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
  const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
  size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (i + 8 <= n) {
      uint64_t wa, wb;
      std::memcpy(&wa, pa + i, 8);
      std::memcpy(&wb, pb + i, 8);
      if (wa != wb) {
        i += static_cast<size_t>(std::countr_zero(wa ^ wb)) / 8;
        break;
      }
      i += 8;
    }
  }
  while (i < n && pa[i] == pb[i]) ++i;
  bool asciiBefore = i == 0 || pa[i - 1] < 0x80;
  if (i < n) {
    if (asciiBefore && pa[i] < 0x80 && pb[i] < 0x80) return pa[i] < pb[i] ? -1 : 1;
  } else {
    if (a.size() == b.size()) return 0;
    unsigned next = a.size() > b.size() ? pa[n] : pb[n];
    if (asciiBefore && next < 0x80) return a.size() < b.size() ? -1 : 1;
  }
  return utf16::CompareOrdinal(a, b);
}

}  // namespace csonorder
