/*
 * Turns envelope bytes into a readable request and enciphers replies for its sender. Decode works
 * from the outside in: it splits the envelope, checks the version, unwraps key and IV, deciphers
 * the body and reads the form, each step needing the one before. Failures of the layers below are
 * rethrown as DecodeError, so a caller has one type to catch. The reply functions need no codec
 * object, only the key and IV of the decoded request.
 */
#include "net/CEnvelopeCodec.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/crypto/Base64.h"
#include "net/CRsaKeyPair.h"

namespace {

template <class Out>
Out Unwrap(const CRsaKeyPair& keys, const std::string& wrapped, const char* what) {
  std::vector<uint8_t> cipher;
  try {
    cipher = base64::Decode(wrapped);
  } catch (const base64::FormatError&) {
    throw CEnvelopeCodec::DecodeError(std::string("The wrapped ") + what + " is not Base64.");
  }
  std::vector<uint8_t> plain;
  try {
    plain = keys.Decrypt(cipher.data(), cipher.size());
  } catch (const CRsaKeyPair::KeyError&) {
    throw CEnvelopeCodec::DecodeError(std::string("The wrapped ") + what + " does not unwrap under this key.");
  }
  Out out{};
  // The size must match before the copy: a longer text would be written past the end of the array,
  // and a shorter one would leave zeros in the key.
  if (plain.size() != out.size())
    throw CEnvelopeCodec::DecodeError(std::string("The wrapped ") + what + " does not unwrap under this key.");
  std::copy(plain.begin(), plain.end(), out.begin());
  return out;
}

}  // namespace

// The pair must not be null, since Decode dereferences it unchecked.
CEnvelopeCodec::CEnvelopeCodec(std::shared_ptr<const CRsaKeyPair> keys) : keys_(std::move(keys)) {}

CEnvelopeCodec::Request CEnvelopeCodec::Decode(const uint8_t* data, size_t size) const {
  CWebEnvelope::Parts parts;
  try {
    parts = CWebEnvelope::Read(data, size);
  } catch (const CWebEnvelope::FormatError& e) {
    throw DecodeError(e.what());
  }
  // Checked before any private-key work, so an envelope of another version costs no decryption.
  if (parts.version != CWebEnvelope::kVersion)
    throw DecodeError("Unknown envelope version " + std::to_string(parts.version) + ".");
  Request request;
  request.key = Unwrap<AesGcmHelper::Key>(*keys_, parts.wrappedKey, "key");
  request.iv = Unwrap<AesGcmHelper::Iv>(*keys_, parts.wrappedIv, "IV");
  std::vector<uint8_t> plain;
  try {
    plain = AesGcmHelper::Decrypt(parts.body, request.key, request.iv);
  } catch (const AesGcmHelper::CryptoError& e) {
    throw DecodeError(std::string("The body does not decipher: ") + e.what());
  }
  request.json.assign(plain.begin(), plain.end());
  try {
    request.form = CWebEnvelope::ReadFormJson(request.json);
  } catch (const CWebEnvelope::FormatError& e) {
    throw DecodeError(e.what());
  }
  return request;
}

std::string CEnvelopeCodec::EncryptReply(std::string_view replyJson, const AesGcmHelper::Key& key,
                                         const AesGcmHelper::Iv& iv) {
  return base64::Encode(AesGcmHelper::Encrypt(replyJson, key, iv));
}

std::string CEnvelopeCodec::EncryptedReplyJson(std::string_view replyJson, const AesGcmHelper::Key& key,
                                               const AesGcmHelper::Iv& iv) {
  // The double braces make an object of one member; a single pair would make an array of two
  // texts.
  return nlohmann::json{{"encrypted", EncryptReply(replyJson, key, iv)}}.dump();
}
