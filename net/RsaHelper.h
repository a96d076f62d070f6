#pragma once
// The RSA encryptor that wraps an envelope's key and IV: PKCS #1 version 1.5 encryption under a
// server's public key (Base64 of a DER subject public key info). Each server client owns one, so
// the keys of two servers never mix.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class RsaHelper {
 public:
  struct KeyError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  RsaHelper();
  ~RsaHelper();
  RsaHelper(const RsaHelper&) = delete;
  RsaHelper& operator=(const RsaHelper&) = delete;

  // Sets up the encryptor for the key, replacing an earlier one; raises KeyError (keeping the
  // earlier key) when the text is not Base64 of an RSA public key.
  void Init(std::string_view base64PublicKey);
  bool IsReady() const;
  // Forgets the key.
  void Reset();
  // The modulus size in bits; 0 when not set up.
  int32_t KeyBits() const;
  // Base64 of the one-block encryption; raises KeyError when not set up or the data is too long.
  std::string RsaEncrypt(const uint8_t* data, size_t size) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
