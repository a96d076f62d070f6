/*
 * Enciphers and deciphers 32-byte blocks and chains them in CBC mode. The constructor expands the
 * key into 120 words for enciphering, then derives a reversed set for deciphering, which lets both
 * block methods share one loop shape over the compile-time tables. The CBC methods handle the
 * padding and call a block method once per 32 bytes. The block and CBC methods leave the key words
 * unchanged, so one object can serve many messages.
 */
#include "core/crypto/Rijndael256.h"

#include <cstring>

namespace {

// Table form of the cipher: a state column is a 32-bit word whose low byte is row 0. With an 8-column
// block the rows shift by 0, 1, 3 and 4 columns. Worked out when compiled, so no run pays for it.
struct Tables {
  uint8_t sbox[256] = {};
  uint8_t inv[256] = {};
  uint32_t te[4][256] = {};
  uint32_t td[4][256] = {};
  uint32_t rcon[15] = {};

  // Product in GF(2^8) by shift and add. When doubling pushes a bit out of the byte, 0x1b is
  // folded back in: Mul(0x80, 2) shifts to 0x100, keeps 0x00 and yields 0x1b.
  static constexpr uint8_t Mul(uint8_t a, uint8_t b) {
    uint8_t p = 0;
    while (b) {
      if (b & 1) p ^= a;
      a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
      b >>= 1;
    }
    return p;
  }
  static constexpr uint32_t Rotl8(uint32_t w) { return (w << 8) | (w >> 24); }

  constexpr Tables() {
    // Powers of the generator 3 and their logarithms give the multiplicative inverses in GF(2^8).
    uint8_t power[255] = {};
    uint8_t log[256] = {};
    uint8_t g = 1;
    for (int i = 0; i < 255; ++i) {
      power[i] = g;
      log[g] = static_cast<uint8_t>(i);
      g = Mul(g, 3);
    }
    // S-box: multiplicative inverse in GF(2^8), then the affine map.
    for (int x = 0; x < 256; ++x) {
      // As 3^255 is 1, the inverse of 3^k is 3^(255 - k). The remainder sends x = 1, whose
      // logarithm is 0, to power[0] rather than past the array's end. Zero has no inverse and
      // stays zero.
      const uint8_t invx = x == 0 ? 0 : power[(255 - log[x]) % 255];
      uint8_t s = invx;
      uint8_t r = invx;
      for (int i = 0; i < 4; ++i) {
        r = static_cast<uint8_t>((r << 1) | (r >> 7));
        s ^= r;
      }
      s ^= 0x63;
      sbox[x] = s;
      inv[s] = static_cast<uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
      uint8_t s = sbox[x];
      // One entry joins the S-box step and the column mix: s times 2, 1, 1, 3 from row 0 up. For x
      // = 0, s is 0x63 and the word is 0xa56363c6.
      uint32_t e = static_cast<uint32_t>(Mul(s, 2)) | (static_cast<uint32_t>(s) << 8) |
                   (static_cast<uint32_t>(s) << 16) | (static_cast<uint32_t>(Mul(s, 3)) << 24);
      uint8_t i = inv[x];
      uint32_t d = static_cast<uint32_t>(Mul(i, 14)) | (static_cast<uint32_t>(Mul(i, 9)) << 8) |
                   (static_cast<uint32_t>(Mul(i, 13)) << 16) | (static_cast<uint32_t>(Mul(i, 11)) << 24);
      for (int t = 0; t < 4; ++t) {
        te[t][x] = e;
        td[t][x] = d;
        // A byte from the next row adds the same column turned by one row, hence the rotation
        // between tables.
        e = Rotl8(e);
        d = Rotl8(d);
      }
    }
    uint8_t rc = 1;
    for (auto& r : rcon) {
      r = rc;
      rc = Mul(rc, 2);
    }
  }
};

constexpr Tables kTables{};
static_assert(kTables.sbox[0] == 0x63 && kTables.sbox[0x53] == 0xed && kTables.inv[0x63] == 0,
              "the S-box must be the cipher's");

const Tables& T() { return kTables; }

inline uint32_t Load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void Store32(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
  p[2] = static_cast<uint8_t>(w >> 16);
  p[3] = static_cast<uint8_t>(w >> 24);
}
inline uint32_t SubWord(const Tables& t, uint32_t w) {
  return static_cast<uint32_t>(t.sbox[w & 0xff]) | (static_cast<uint32_t>(t.sbox[(w >> 8) & 0xff]) << 8) |
         (static_cast<uint32_t>(t.sbox[(w >> 16) & 0xff]) << 16) | (static_cast<uint32_t>(t.sbox[w >> 24]) << 24);
}
// Copying through memcpy allows pointers of any alignment, and byte order does not matter to an
// XOR.
inline void Xor32(uint8_t* dst, const uint8_t* a) {
  for (size_t i = 0; i < Rijndael256::kBlockSize; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, dst + i, 8);
    std::memcpy(&y, a + i, 8);
    x ^= y;
    std::memcpy(dst + i, &x, 8);
  }
}

}  // namespace

Rijndael256::Rijndael256(const uint8_t key[kKeySize]) {
  const Tables& t = T();
  constexpr int nk = 8;
  const int total = static_cast<int>(enc_.size());
  for (int i = 0; i < nk; ++i) enc_[static_cast<size_t>(i)] = Load32(key + 4 * i);
  for (int i = nk; i < total; ++i) {
    uint32_t temp = enc_[static_cast<size_t>(i - 1)];
    if (i % nk == 0) {
      // With row 0 in the low byte, this right rotation by 8 bits moves each byte up one row, and
      // the round constant lands in row 0. Here i runs from 8 to 112, so entries 0 to 13 are read.
      temp = SubWord(t, (temp >> 8) | (temp << 24)) ^ t.rcon[i / nk - 1];
    } else if (i % nk == 4) {
      temp = SubWord(t, temp);
    }
    enc_[static_cast<size_t>(i)] = enc_[static_cast<size_t>(i - nk)] ^ temp;
  }
  // Equivalent inverse cipher: round keys in reverse, the inner ones through InvMixColumns.
  for (int r = 0; r <= kRounds; ++r) {
    for (int c = 0; c < 8; ++c) {
      uint32_t w = enc_[static_cast<size_t>(8 * (kRounds - r) + c)];
      if (r != 0 && r != kRounds) {
        // The td tables contain the inverse S-box, so passing each byte through sbox first cancels
        // it and leaves only the inverse column mix.
        w = t.td[0][t.sbox[w & 0xff]] ^ t.td[1][t.sbox[(w >> 8) & 0xff]] ^ t.td[2][t.sbox[(w >> 16) & 0xff]] ^
            t.td[3][t.sbox[w >> 24]];
      }
      dec_[static_cast<size_t>(8 * r + c)] = w;
    }
  }
}

void Rijndael256::EncryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const {
  const Tables& t = T();
  uint32_t s[8], n[8];
  const uint32_t* rk = enc_.data();
  // The whole input is loaded before anything is written, so in and out may be the same block;
  // EncryptCbc relies on this.
  for (int c = 0; c < 8; ++c) s[c] = Load32(in + 4 * c) ^ rk[c];
  for (int r = 1; r < kRounds; ++r) {
    rk += 8;
    for (int j = 0; j < 8; ++j) {
      // Rows 1, 2 and 3 come from columns j + 1, j + 3 and j + 4, wrapping at 8: for j = 6 these
      // are 7, 1 and 2. Each new column needs four old ones, so results gather in n first.
      n[j] = t.te[0][s[j] & 0xff] ^ t.te[1][(s[(j + 1) & 7] >> 8) & 0xff] ^ t.te[2][(s[(j + 3) & 7] >> 16) & 0xff] ^
             t.te[3][s[(j + 4) & 7] >> 24] ^ rk[j];
    }
    std::memcpy(s, n, sizeof s);
  }
  // The last round has no column mix, so it uses the plain S-box instead of the te tables.
  rk += 8;
  for (int j = 0; j < 8; ++j) {
    uint32_t w = static_cast<uint32_t>(t.sbox[s[j] & 0xff]) |
                 (static_cast<uint32_t>(t.sbox[(s[(j + 1) & 7] >> 8) & 0xff]) << 8) |
                 (static_cast<uint32_t>(t.sbox[(s[(j + 3) & 7] >> 16) & 0xff]) << 16) |
                 (static_cast<uint32_t>(t.sbox[s[(j + 4) & 7] >> 24]) << 24);
    Store32(out + 4 * j, w ^ rk[j]);
  }
}

void Rijndael256::DecryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const {
  const Tables& t = T();
  uint32_t s[8], n[8];
  const uint32_t* rk = dec_.data();
  for (int c = 0; c < 8; ++c) s[c] = Load32(in + 4 * c) ^ rk[c];
  for (int r = 1; r < kRounds; ++r) {
    rk += 8;
    for (int j = 0; j < 8; ++j) {
      // Undoes the row shifts: + 7, + 5 and + 4 modulo 8 are the same as going back 1, 3 and 4
      // columns.
      n[j] = t.td[0][s[j] & 0xff] ^ t.td[1][(s[(j + 7) & 7] >> 8) & 0xff] ^ t.td[2][(s[(j + 5) & 7] >> 16) & 0xff] ^
             t.td[3][s[(j + 4) & 7] >> 24] ^ rk[j];
    }
    std::memcpy(s, n, sizeof s);
  }
  rk += 8;
  for (int j = 0; j < 8; ++j) {
    uint32_t w = static_cast<uint32_t>(t.inv[s[j] & 0xff]) |
                 (static_cast<uint32_t>(t.inv[(s[(j + 7) & 7] >> 8) & 0xff]) << 8) |
                 (static_cast<uint32_t>(t.inv[(s[(j + 5) & 7] >> 16) & 0xff]) << 16) |
                 (static_cast<uint32_t>(t.inv[s[(j + 4) & 7] >> 24]) << 24);
    Store32(out + 4 * j, w ^ rk[j]);
  }
}

std::vector<uint8_t> Rijndael256::EncryptCbc(const uint8_t iv[kBlockSize], const uint8_t* data, size_t size) const {
  // Never zero: 31 bytes get 1, while 0 or 32 bytes get a full block of 32. DecryptCbc can thus
  // always take the last byte as a pad length.
  size_t pad = kBlockSize - size % kBlockSize;
  std::vector<uint8_t> out(size + pad);
  if (size != 0) std::memcpy(out.data(), data, size);
  std::memset(out.data() + size, static_cast<int>(pad), pad);
  const uint8_t* prev = iv;
  for (size_t off = 0; off < out.size(); off += kBlockSize) {
    uint8_t* block = out.data() + off;
    Xor32(block, prev);
    EncryptBlock(block, block);
    // Points into out, which must not be resized during the loop.
    prev = block;
  }
  return out;
}

std::vector<uint8_t> Rijndael256::DecryptCbc(const uint8_t iv[kBlockSize], const uint8_t* data, size_t size) const {
  if (size == 0 || size % kBlockSize != 0)
    throw PaddingError("The input data is not a complete block.");
  std::vector<uint8_t> out(size);
  const uint8_t* prev = iv;
  for (size_t off = 0; off < size; off += kBlockSize) {
    DecryptBlock(data + off, out.data() + off);
    Xor32(out.data() + off, prev);
    // Chaining needs the previous cipher block, so prev points into the input; out already holds
    // plain text there.
    prev = data + off;
  }
  uint8_t pad = out.back();
  bool ok = pad >= 1 && pad <= kBlockSize;
  // The pad is at most 32 and out has at least 32 bytes, so the index stays in range.
  for (size_t i = 0; ok && i < pad; ++i) ok = out[size - 1 - i] == pad;
  if (!ok) throw PaddingError("Padding is invalid and cannot be removed.");
  out.resize(size - pad);
  return out;
}
