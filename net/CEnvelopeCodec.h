#pragma once
// The server's side of the request envelope: unwraps a request's key and IV with the server's
// private key, deciphers its form, and enciphers the reply under the request's own key and IV.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "net/AesGcmHelper.h"
#include "net/CWebEnvelope.h"

class CRsaKeyPair;

class CEnvelopeCodec {
 public:
  // Raised for anything that is not a valid envelope under this server's key: bad bytes, another
  // version, a key or IV that does not unwrap to 16 bytes, a body that does not decipher, a form
  // that is not an object of texts.
  struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  struct Request {
    AesGcmHelper::Key key{};
    AesGcmHelper::Iv iv{};
    std::string json;
    CWebEnvelope::Form form;
  };

  explicit CEnvelopeCodec(std::shared_ptr<const CRsaKeyPair> keys);

  Request Decode(const uint8_t* data, size_t size) const;
  Request Decode(const std::vector<uint8_t>& bytes) const { return Decode(bytes.data(), bytes.size()); }

  // Base64 of the reply's JSON enciphered under the request's key and IV.
  static std::string EncryptReply(std::string_view replyJson, const AesGcmHelper::Key& key,
                                  const AesGcmHelper::Iv& iv);
  // The reply a client decodes: {"encrypted": EncryptReply(...)}.
  static std::string EncryptedReplyJson(std::string_view replyJson, const AesGcmHelper::Key& key,
                                        const AesGcmHelper::Iv& iv);

 private:
  std::shared_ptr<const CRsaKeyPair> keys_;
};
