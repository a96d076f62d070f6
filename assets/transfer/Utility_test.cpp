/*
 * Checks the zlib-based CRC against fixed values and against a plain table-driven version, then
 * the size texts and platform names. The two CRC forms share no calculation, so their agreement
 * confirms the inversions around zlib's call.
 */
#include "assets/transfer/Utility.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using OldAssetBundles::Utility;

std::vector<uint8_t> B(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The register by the table, as the format defines it.
uint32_t TableCrc(const std::vector<uint8_t>& data, uint32_t init) {
  // Static, so the table is built once for all calls.
  static const auto table = Utility::CreateCrc32Table(0xEDB88320u);
  uint32_t r = init;
  // From register 0, a byte of 1 picks table[1], giving 0x77073096.
  for (uint8_t b : data) r = table[(r ^ b) & 0xFF] ^ (r >> 8);
  return r;
}

TEST(BundleCrcTest, VectorsAndAgreementWithTheTableForm) {
  EXPECT_EQ(Utility::CalcCrc32(B("abc")), 0xCA6598D0u);
  EXPECT_EQ(Utility::CalcCrc32(B("")), 0u);
  const auto table = Utility::CreateCrc32Table(0xEDB88320u);
  EXPECT_EQ(table[0], 0u);
  EXPECT_EQ(table[1], 0x77073096u);
  EXPECT_EQ(table[255], 0x2D02EF8Du);

  // The fixed seed gives the same bytes on every run, so a mismatch can be repeated.
  std::mt19937 gen(7);
  std::vector<uint8_t> data(100000);
  for (auto& b : data) b = static_cast<uint8_t>(gen());
  EXPECT_EQ(Utility::CalcCrc32(data), TableCrc(data, 0));
  EXPECT_EQ(Utility::CalcCrc32(data, 100, 0x12345678u, 0), TableCrc({data.begin(), data.begin() + 100}, 0x12345678u));
  // A range continues from a given register.
  const uint32_t head = Utility::CalcCrc32(data, 500, 0, 0);
  // The first 500 bytes and then the rest must equal one pass over everything.
  EXPECT_EQ(Utility::CalcCrc32(data, static_cast<int64_t>(data.size()), head, 500), Utility::CalcCrc32(data));
  // Empty ranges, with start at the end and then past it, hand back the initial value.
  EXPECT_EQ(Utility::CalcCrc32(data, 10, 0xABCDu, 10), 0xABCDu);
  EXPECT_EQ(Utility::CalcCrc32(data, 5, 0xABCDu, 9), 0xABCDu);
}

TEST(BundleCrcTest, SizeTexts) {
  // The unit is chosen before rounding, so 1048575 stays in KB and shows as 1024.00. INT64_MIN is
  // formatted as INT64_MAX, which rounds to 2^63 as a double, and 2^63 / 2^30 = 8589934592.
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "0.00 bytes"},          {512, "512.00 bytes"},   {1023, "1023.00 bytes"},
      {1024, "1.00 KB"},          {1536, "1.50 KB"},       {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"},       {1073741823, "1024.00 MB"}, {1073741824, "1.00 GB"},
      {5368709120, "5.00 GB"},    {-2048, "-2.00 KB"},     {INT64_MIN, "-8589934592.00 GB"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(Utility::GetSize(n), text) << n;
}

TEST(BundleCrcTest, PlatformNames) {
  EXPECT_EQ(Utility::GetPlatformForAssetBundles(engine::RuntimePlatform::Android), "Android");
  EXPECT_EQ(Utility::GetPlatformForAssetBundles(engine::RuntimePlatform::OSXPlayer), "OSX");
  EXPECT_EQ(Utility::GetPlatformForAssetBundles(engine::RuntimePlatform::LinuxPlayer), std::nullopt);
}

}  // namespace
