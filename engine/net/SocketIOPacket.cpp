/*
 * Reads and writes the packet texts and the enciphered envelope. Parse walks a frame from left to
 * right and leaves the payload as raw text; ConnectPacket and MessagePacket build frames. Seal and
 * Open are inverses that share the Base64 and Cipher helpers and deal only with the payload, so
 * the caller combines them with the packet functions. Bad input and failed cipher calls are
 * reported through an empty result, not an exception.
 */
#include "engine/net/SocketIOPacket.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine::socketio {

namespace {

// Acknowledgement ids count from 1; a longer number than this is no id of ours.
constexpr size_t kMaxIdDigits = 15;
// An envelope's parts are Base64 of 16 bytes (key, vector) and of the ciphertext, which a frame
// limits anyway; this bound only keeps a hostile payload from asking for a huge buffer.
constexpr size_t kMaxEnvelopeText = 1 << 22;

std::string Base64(const unsigned char* data, size_t size) {
  // Every 3 bytes started take 4 characters, so 16 bytes give 4 * 6 = 24. EVP_EncodeBlock also
  // writes a closing zero, which lands on the string's own terminator.
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

std::optional<std::vector<unsigned char>> Unbase64(std::string_view text) {
  if (text.size() % 4 != 0 || text.size() > kMaxEnvelopeText) return std::nullopt;
  std::vector<unsigned char> out(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes: 24 characters ending in "==" come out as 18, and
  // taking one off for each "=" leaves the real 16.
  size_t size = static_cast<size_t>(n);
  if (!text.empty() && text.back() == '=') --size;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
  out.resize(size);
  return out;
}

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Works in both directions; key and iv must each point at 16 bytes, as no length is passed. When
// deciphering, the final step checks the padding, so a wrong key or damaged text usually ends in
// no result.
std::optional<std::string> Cipher(bool encrypt, const unsigned char* key, const unsigned char* iv,
                                  const unsigned char* in, size_t size) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1) return std::nullopt;
  // Padding adds 1 to 16 bytes, so one extra block is always enough: 24 bytes encipher to 32.
  std::string out(size + 16, '\0');
  int len = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &len, in, static_cast<int>(size)) != 1) return std::nullopt;
  if (EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

}  // namespace

// Each optional part is recognised by its first character. In 43/chat,7[null,1] the digits 4 and 3
// give the types, "/" starts a namespace that ends at the comma, 7 is the id and the rest is the
// payload.
std::optional<Packet> Parse(std::string_view text) {
  if (text.empty() || text[0] < '0' || text[0] > '6') return std::nullopt;
  Packet p;
  p.eio = static_cast<EioType>(text[0] - '0');
  size_t i = 1;
  if (p.eio != EioType::Message) {
    p.data = std::string(text.substr(1));
    return p;
  }
  if (i >= text.size() || text[i] < '0' || text[i] > '6') return std::nullopt;
  p.sio = static_cast<SioType>(text[i++] - '0');
  if (p.sio == SioType::BinaryEvent || p.sio == SioType::BinaryAck) {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // At most six digits are let through, so std::stoi cannot overflow.
    if (i == start || i - start > 6 || i >= text.size() || text[i] != '-') return std::nullopt;
    p.attachments = std::stoi(std::string(text.substr(start, i - start)));
    ++i;
  }
  if (i < text.size() && text[i] == '/') {
    size_t comma = text.find(',', i);
    // A namespace runs to its comma; without one it is the rest (a CONNECT with its query).
    p.nsp = std::string(text.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
    i = comma == std::string_view::npos ? text.size() : comma + 1;
  }
  size_t start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i > start) {
    // Fifteen digits fit into 64 bits, so std::stoll cannot throw for range.
    if (i - start > kMaxIdDigits) return std::nullopt;
    p.ackId = std::stoll(std::string(text.substr(start, i - start)));
  }
  p.data = std::string(text.substr(i));
  return p;
}

std::string ConnectPacket(std::string_view query) {
  if (query.find_first_not_of(" \t") == std::string_view::npos) return "40";
  return "40/?" + std::string(query) + ",";
}

// The payload follows the id with nothing in between, so it must not begin with a digit: Parse
// would read that as part of the id.
std::string MessagePacket(SioType type, std::optional<int64_t> ackId, std::string_view json) {
  std::string out = "4";
  out += static_cast<char>('0' + static_cast<int>(type));
  if (ackId) out += std::to_string(*ackId);
  out += json;
  return out;
}

// Returns an empty string when random bytes or the cipher fail, which Emit treats as a message
// that cannot be sent. Base64 holds no character that JSON escapes, so the array can be put
// together as plain text.
std::string Seal(std::string_view compactArray) {
  unsigned char key[16], iv[16];
  if (RAND_bytes(key, sizeof key) != 1 || RAND_bytes(iv, sizeof iv) != 1) return {};
  auto c = Cipher(true, key, iv, reinterpret_cast<const unsigned char*>(compactArray.data()), compactArray.size());
  if (!c) return {};
  return "[\"en\", \"" + Base64(key, sizeof key) + "\",\"" + Base64(iv, sizeof iv) + "\",\"" +
         Base64(reinterpret_cast<const unsigned char*>(c->data()), c->size()) + "\"]";
}

std::optional<std::string> Open(std::string_view payload) {
  if (payload.size() > kMaxEnvelopeText) return std::nullopt;
  nlohmann::json a = nlohmann::json::parse(payload, nullptr, false);
  if (!a.is_array() || a.size() != 4) return std::nullopt;
  for (const auto& e : a)
    if (!e.is_string()) return std::nullopt;
  if (a[0].get<std::string>() != "en") return std::nullopt;
  auto key = Unbase64(a[1].get<std::string>());
  auto iv = Unbase64(a[2].get<std::string>());
  auto c = Unbase64(a[3].get<std::string>());
  // Cipher reads 16 bytes through each bare pointer, so the lengths of key and vector must be
  // checked first. CBC ciphertext is whole blocks and, being padded, never empty.
  if (!key || !iv || !c || key->size() != 16 || iv->size() != 16 || c->empty() || c->size() % 16 != 0) return std::nullopt;
  return Cipher(false, key->data(), iv->data(), c->data(), c->size());
}

}  // namespace engine::socketio
