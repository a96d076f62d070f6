// Hot helpers: the save-file cipher, the battle generator and the MD5 text digest.
// Targets: Rijndael-256 CBC at least 150 MB/s; CMath::Random at least 100 million draws a second;
// MD5 of a 1 KB text under 2 microseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/crypto/CCompression.h"
#include "core/crypto/CEncryption.h"
#include "core/crypto/CHash.h"
#include "core/math/CMath.h"
#include "core/crypto/Rijndael256.h"

// Each case prepares its key, input or generator before the timed loop, so only the work under
// test is counted, and hands the result to DoNotOptimize so that the call cannot be dropped. The
// cipher and gzip cases report bytes per second and the generator cases draws per second; the
// CEncryption and MD5 cases report time alone. The cases share no state, so they can run in any
// order.
static void BM_Rijndael256CbcEncrypt(benchmark::State& state) {
  std::vector<uint8_t> key(32, 0x5a), iv(32, 0xa5), data(static_cast<size_t>(state.range(0)), 0x42);
  Rijndael256 cipher(key.data());
  for (auto _ : state) {
    auto out = cipher.EncryptCbc(iv.data(), data.data(), data.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Rijndael256CbcEncrypt)->Arg(64 << 10)->Arg(1 << 20);

static void BM_Rijndael256CbcDecrypt(benchmark::State& state) {
  std::vector<uint8_t> key(32, 0x5a), iv(32, 0xa5), data(static_cast<size_t>(state.range(0)), 0x42);
  Rijndael256 cipher(key.data());
  // Encrypted once, outside the timing. The loop passes enc.size(), so any padding is decrypted
  // too, while the rate counts only the range(0) plain bytes.
  auto enc = cipher.EncryptCbc(iv.data(), data.data(), data.size());
  for (auto _ : state) {
    auto out = cipher.DecryptCbc(iv.data(), enc.data(), enc.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Rijndael256CbcDecrypt)->Arg(64 << 10)->Arg(1 << 20);

// The whole save-file path, key derivation (1000 PBKDF2 rounds) included.
static void BM_CEncryptionRoundTrip16K(benchmark::State& state) {
  std::string text(16 << 10, 'x');
  for (auto _ : state) {
    auto enc = CEncryption::Encrypt(text, "phrase");
    benchmark::DoNotOptimize(CEncryption::Decrypt(enc, "phrase"));
  }
}
BENCHMARK(BM_CEncryptionRoundTrip16K);

static void BM_CMathRandomNextSample(benchmark::State& state) {
  CMath::Random r(12345);
  // The generator is seeded once outside the loop, so its state runs on from draw to draw and
  // seeding is not measured.
  for (auto _ : state) benchmark::DoNotOptimize(r.NextSample());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_CMathRandomNextSample);

static void BM_CMathRandomNextRange(benchmark::State& state) {
  CMath::Random r(12345);
  for (auto _ : state) benchmark::DoNotOptimize(r.Next(0, 100));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_CMathRandomNextRange);

static void BM_Md5Of1KText(benchmark::State& state) {
  std::string text(1024, 'a');
  // The letters cycle through the alphabet: index 25 gives z, 26 gives a again, and the last,
  // 1023, gives j.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  for (auto _ : state) benchmark::DoNotOptimize(CHash::GetMd5Hash(text));
}
BENCHMARK(BM_Md5Of1KText);

static void BM_GzipRoundTrip64K(benchmark::State& state) {
  std::vector<uint8_t> data(64 << 10);
  // 31 and 97 share no factor, so the bytes run 0, 31, 62, 93, 27 and so on, repeating every 97
  // bytes. The rate is therefore that of highly repetitive data.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 31) % 97);
  for (auto _ : state) benchmark::DoNotOptimize(CCompression::DecompressGzip(CCompression::Compress(data)));
  // Each byte counts once per round trip, though it is both compressed and decompressed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_GzipRoundTrip64K);
