#pragma once
// A server's RSA key pair: made once and kept as PEM text; hands out its public key in the form
// clients set up their encryptor with, and unwraps what they wrapped with it.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CRsaKeyPair {
 public:
  struct KeyError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  static std::shared_ptr<CRsaKeyPair> Generate(int32_t bits = 2048);
  // Raises KeyError when the text is not a PEM RSA private key.
  static std::shared_ptr<CRsaKeyPair> FromPrivateKeyPem(std::string_view pem);

  ~CRsaKeyPair();
  CRsaKeyPair(const CRsaKeyPair&) = delete;
  CRsaKeyPair& operator=(const CRsaKeyPair&) = delete;

  std::string PrivateKeyPem() const;
  // Base64 of the DER subject public key info.
  std::string PublicKeyBase64() const;
  int32_t KeyBits() const;
  // The PKCS #1 version 1.5 decryption of one block; raises KeyError when it fails. A block made
  // under another key may also decrypt to unrelated bytes, which callers check by their length
  // and by what they unlock.
  std::vector<uint8_t> Decrypt(const uint8_t* data, size_t size) const;

 private:
  struct Impl;
  explicit CRsaKeyPair(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
