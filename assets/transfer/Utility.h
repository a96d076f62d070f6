#pragma once
// The bundle CRC-32 and the byte-size text of the bundle code.
//
// The CRC is the reflected CRC-32 (polynomial 0xEDB88320) with the register starting at the given
// value (0 by default) and no final inversion: "abc" gives 0xCA6598D0, the empty block 0. It is
// not the zip/PNG CRC-32, though it is computed with zlib's.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/app/Application.h"

namespace OldAssetBundles {

class Utility {
 public:
  static uint32_t CalcCrc32(std::span<const uint8_t> bytes);
  // Over bytes [start, end) from the given register value; start at or past end gives init.
  static uint32_t CalcCrc32(std::span<const uint8_t> bytes, int64_t end, uint32_t init, int64_t start);
  static std::array<uint32_t, 256> CreateCrc32Table(uint32_t polynomial);
  // "512.00 bytes", "1.00 KB", "1.50 MB", "2.00 GB", "-2.00 KB".
  static std::string GetSize(int64_t bytes);
  static std::optional<std::string> GetPlatformForAssetBundles(engine::RuntimePlatform platform);
  static std::string GetPlatformName();
};

}  // namespace OldAssetBundles
