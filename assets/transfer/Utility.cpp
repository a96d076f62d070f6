/*
 * Computes the bundle CRC with zlib and formats sizes and platform names. The functions are static
 * and keep no state, so a long block can be checked in pieces by passing each result on as the
 * next initial value.
 */
#include "assets/transfer/Utility.h"

#include <zlib.h>

#include <algorithm>

#include "core/text/CompositeFormat.h"

namespace OldAssetBundles {

uint32_t Utility::CalcCrc32(std::span<const uint8_t> bytes) {
  return CalcCrc32(bytes, static_cast<int64_t>(bytes.size()), 0, 0);
}

uint32_t Utility::CalcCrc32(std::span<const uint8_t> bytes, int64_t end, uint32_t init, int64_t start) {
  end = std::min<int64_t>(end, static_cast<int64_t>(bytes.size()));
  start = std::max<int64_t>(start, 0);
  // Also keeps an empty span from reaching the pointer arithmetic.
  if (start >= end) return init;
  // zlib inverts the register on the way in and out; undo both to get the plain register.
  uLong crc = ~init & 0xFFFFFFFFu;
  const uint8_t* p = bytes.data() + start;
  int64_t left = end - start;
  while (left > 0) {
    // zlib takes the length as a 32-bit uInt, so larger blocks go in steps of at most 1 GiB.
    const uInt n = static_cast<uInt>(std::min<int64_t>(left, 1 << 30));
    crc = crc32(crc, p, n);
    p += n;
    left -= n;
  }
  return static_cast<uint32_t>(~crc);
}

std::array<uint32_t, 256> Utility::CreateCrc32Table(uint32_t polynomial) {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    // Takes the byte's eight bits lowest first, which is why the polynomial must be given in
    // reflected form.
    for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ polynomial : r >> 1;
    table[i] = r;
  }
  return table;
}

std::string Utility::GetSize(int64_t n) {
  if (n < 0) {
    // Negating INT64_MIN would overflow, so one is added before the negation and again after it:
    // -2048 gives 2047 + 1 = 2048.
    const uint64_t magnitude = static_cast<uint64_t>(-(n + 1)) + 1u;
    // Only INT64_MIN gets here, as its magnitude 2^63 does not fit.
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return "-" + GetSize(INT64_MAX);
    return "-" + GetSize(static_cast<int64_t>(magnitude));
  }
  const double v = static_cast<double>(n);
  if (n >= (1LL << 30)) return CompositeFormat::Format("{0:0.00} GB", v / (1LL << 30));
  if (n >= (1LL << 20)) return CompositeFormat::Format("{0:0.00} MB", v / (1LL << 20));
  if (n < 1024) return CompositeFormat::Format("{0:0.00} bytes", n);
  return CompositeFormat::Format("{0:0.00} KB", v / 1024);
}

std::optional<std::string> Utility::GetPlatformForAssetBundles(engine::RuntimePlatform platform) {
  using P = engine::RuntimePlatform;
  switch (platform) {
    case P::OSXPlayer: return "OSX";
    case P::WindowsPlayer: return "Windows";
    case P::IPhonePlayer: return "iOS";
    case P::Android: return "Android";
    case P::WebGLPlayer: return "WebGL";
    default: return std::nullopt;
  }
}

// Uses the engine's own platform name, not the bundle names listed above.
std::string Utility::GetPlatformName() { return engine::Application::PlatformName(engine::Application::platform()); }

}  // namespace OldAssetBundles
