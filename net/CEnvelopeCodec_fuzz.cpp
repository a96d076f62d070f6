// The server's reading of arbitrary request bodies: a request or DecodeError, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/CEnvelopeCodec.h"
#include "net/CRsaKeyPair.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CEnvelopeCodec codec(CRsaKeyPair::Generate(1024));
  try {
    CEnvelopeCodec::Request request = codec.Decode(data, size);
    (void)request;
  } catch (const CEnvelopeCodec::DecodeError&) {
  }
  return 0;
}
