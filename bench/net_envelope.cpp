// The request envelope: a form of about 4 KB made into its enciphered envelope, with and without
// the two RSA operations that wrap its key and IV, and the server's side reading it back.
#include <benchmark/benchmark.h>

#include <string>

#include "net/AesGcmHelper.h"
#include "net/CEnvelopeCodec.h"
#include "net/CRsaKeyPair.h"
#include "net/CWebEnvelope.h"
#include "net/RsaHelper.h"

namespace {

const CWebEnvelope::Form& Form4K() {
  static const CWebEnvelope::Form form = [] {
    CWebEnvelope::Form f;
    size_t size = 2;
    for (int i = 0; size < 4096; ++i) {
      std::string key = "log.field_" + std::to_string(i);
      std::string value = "value " + std::to_string(i * 7919) + " \xE5\x89\x91\xE5\xA3\xAB text";
      size += key.size() + value.size() + 6;
      f[key] = value;
    }
    return f;
  }();
  return form;
}

const std::shared_ptr<CRsaKeyPair>& Keys() {
  static const std::shared_ptr<CRsaKeyPair> keys = CRsaKeyPair::Generate(2048);
  return keys;
}

// Everything of the envelope but the RSA wrapping: the form's JSON, a fresh key and IV, the AES
// body and the envelope bytes (the wrapped texts are of their real length).
void BM_EnvelopeWithoutRsa(benchmark::State& state) {
  const std::string wrapped(344, 'A');
  size_t bytes = 0;
  for (auto _ : state) {
    std::string json = CWebEnvelope::FormJson(Form4K());
    AesGcmHelper::Key key = AesGcmHelper::GenerateRandomKey();
    AesGcmHelper::Iv iv = AesGcmHelper::GenerateRandomIV();
    CWebEnvelope::Parts parts{CWebEnvelope::kVersion, wrapped, wrapped, AesGcmHelper::Encrypt(json, key, iv)};
    std::vector<uint8_t> envelope = CWebEnvelope::Write(parts);
    bytes = json.size();
    benchmark::DoNotOptimize(envelope.data());
  }
  state.counters["form_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EnvelopeWithoutRsa)->Unit(benchmark::kMicrosecond);

void BM_RsaWrapKeyAndIv(benchmark::State& state) {
  RsaHelper rsa;
  rsa.Init(Keys()->PublicKeyBase64());
  AesGcmHelper::Key key = AesGcmHelper::GenerateRandomKey();
  for (auto _ : state) {
    benchmark::DoNotOptimize(rsa.RsaEncrypt(key.data(), key.size()));
    benchmark::DoNotOptimize(rsa.RsaEncrypt(key.data(), key.size()));
  }
}
BENCHMARK(BM_RsaWrapKeyAndIv)->Unit(benchmark::kMicrosecond);

// The server's side: unwrap key and IV (two private-key operations), decipher, read the form.
void BM_ServerDecode(benchmark::State& state) {
  RsaHelper rsa;
  rsa.Init(Keys()->PublicKeyBase64());
  std::string json = CWebEnvelope::FormJson(Form4K());
  AesGcmHelper::Key key = AesGcmHelper::GenerateRandomKey();
  AesGcmHelper::Iv iv = AesGcmHelper::GenerateRandomIV();
  CWebEnvelope::Parts parts{CWebEnvelope::kVersion, rsa.RsaEncrypt(key.data(), key.size()),
                            rsa.RsaEncrypt(iv.data(), iv.size()), AesGcmHelper::Encrypt(json, key, iv)};
  std::vector<uint8_t> envelope = CWebEnvelope::Write(parts);
  CEnvelopeCodec codec(Keys());
  for (auto _ : state) benchmark::DoNotOptimize(codec.Decode(envelope));
}
BENCHMARK(BM_ServerDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
