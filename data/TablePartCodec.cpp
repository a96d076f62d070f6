#include "data/TablePartCodec.h"

#include "core/crypto/CCompression.h"

#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace {

struct CipherKey {
  unsigned char key[32];
  unsigned char iv[16];
};

CipherKey DeriveKey(std::string_view name) {
  CipherKey k{};
  unsigned int len = 0;
  EVP_Digest(name.data(), name.size(), k.key, &len, EVP_sha256(), nullptr);
  EVP_Digest(name.data(), name.size(), k.iv, &len, EVP_md5(), nullptr);
  return k;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

template <class Out>
bool RunCipher(bool encrypt, std::string_view in, std::string_view partName, Out& out) {
  CipherKey k = DeriveKey(partName);
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k.key, k.iv, encrypt ? 1 : 0) != 1) return false;
  out.resize(in.size() + 32);
  int n1 = 0, n2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // EVP lengths are int: feed large inputs in slices.
  size_t done = 0, written = 0;
  constexpr size_t kSlice = size_t{1} << 30;
  while (done < in.size()) {
    size_t len = std::min(kSlice, in.size() - done);
    if (EVP_CipherUpdate(ctx.get(), o + written, &n1, reinterpret_cast<const unsigned char*>(in.data()) + done,
                         static_cast<int>(len)) != 1)
      return false;
    done += len;
    written += static_cast<size_t>(n1);
  }
  if (EVP_CipherFinal_ex(ctx.get(), o + written, &n2) != 1) return false;
  out.resize(written + static_cast<size_t>(n2));
  return true;
}

template <class Out>
bool Inflate(std::string_view in, Out& out, std::string& error) {
  out.clear();
  // The output may not exceed what the part's own size allows, nor the size its gzip trailer
  // states (the length modulo 2^32, exact for any message under the limit): a stream that claims
  // or produces more is refused before or as soon as it passes that bound.
  size_t bound = TablePartCodec::InflateBound(in.size());
  if (in.size() >= 18) {
    const auto* t = reinterpret_cast<const unsigned char*>(in.data() + in.size() - 4);
    size_t stated = static_cast<size_t>(t[0]) | static_cast<size_t>(t[1]) << 8 | static_cast<size_t>(t[2]) << 16 |
                    static_cast<size_t>(t[3]) << 24;
    if (stated > bound) {
      error = "message states " + std::to_string(stated) + " bytes, more than the " + std::to_string(bound) + " its part allows";
      return false;
    }
    bound = stated;
  }
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
    error = "inflate set-up failed";
    return false;
  }
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  // One byte beyond the bound shows a stream that goes on past it.
  const size_t capacity = bound + 1;
  // Pages mapped for the message cost nothing until written: they take the whole bound at once
  // and never grow; a heap text starts at a guess and grows as the stream goes on.
  if constexpr (std::is_same_v<Out, TablePartCodec::PageBuffer>)
    out.resize(capacity);
  else
    out.resize(std::min(capacity, std::max<size_t>(in.size() * 4, 4096)));
  size_t have = 0;
  int rc = Z_OK;
  while (true) {
    if (have == out.size()) {
      if (out.size() >= capacity) {
        inflateEnd(&zs);
        out.clear();
        error = "message larger than the " + std::to_string(bound) + " bytes its part allows";
        return false;
      }
      out.resize(std::min(capacity, out.size() * 2));
    }
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + have);
    zs.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - have, 1u << 30));
    uInt before = zs.avail_out;
    rc = inflate(&zs, Z_NO_FLUSH);
    have += before - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      inflateEnd(&zs);
      error = std::string("bad gzip stream: ") + (zs.msg ? zs.msg : "error");
      return false;
    }
    if (rc == Z_BUF_ERROR && zs.avail_in == 0 && zs.avail_out != 0) {
      inflateEnd(&zs);
      error = "truncated gzip stream";
      return false;
    }
  }
  inflateEnd(&zs);
  if (have > bound) {
    out.clear();
    error = "message larger than the " + std::to_string(bound) + " bytes its part allows";
    return false;
  }
  out.resize(have);
  return true;
}

}  // namespace

size_t TablePartCodec::InflateBound(size_t storedSize) {
  size_t byRatio = storedSize > MaxMessageSize() / kMaxInflateRatio ? MaxMessageSize() : storedSize * kMaxInflateRatio;
  return std::min(MaxMessageSize(), std::max(kMinInflateBound, byRatio));
}

size_t TablePartCodec::MaxMessageSize() { return CCompression::MaxInflated(CCompression::EPayload::TablePart); }

namespace {
template <class Out>
bool DecodeInto(std::string_view bytes, std::string_view partName, Out& message, std::string& error) {
  // The cipher's output, of the stored size, is let go before any record is made from the message:
  // the heap uses its room again for the next part's.
  std::string plain;
  if (bytes.empty() || bytes.size() % 16 != 0) {
    error = "cipher text is not a whole number of blocks";
    return false;
  }
  if (!RunCipher(false, bytes, partName, plain)) {
    error = "bad cipher text or padding (wrong key?)";
    return false;
  }
  return Inflate(std::string_view(plain.data(), plain.size()), message, error);
}
}  // namespace

bool TablePartCodec::Decode(std::string_view bytes, std::string_view partName, std::string& message, std::string& error) {
  return DecodeInto(bytes, partName, message, error);
}

bool TablePartCodec::Decode(std::string_view bytes, std::string_view partName, PageBuffer& message, std::string& error) {
  return DecodeInto(bytes, partName, message, error);
}

TablePartCodec::PageBuffer::~PageBuffer() {
  if (data_) munmap(data_, mapped_);
}

void TablePartCodec::PageBuffer::resize(size_t n) {
  if (n > mapped_) {
    const size_t page = 4096;
    const size_t want = (n + page - 1) / page * page;
    void* p = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    // Fresh pages read as zero, as the bytes beyond the old size must.
    if (size_) std::memcpy(p, data_, size_);
    if (data_) munmap(data_, mapped_);
    data_ = static_cast<char*>(p);
    mapped_ = want;
  } else if (n > size_) {
    std::memset(data_ + size_, 0, n - size_);
  }
  size_ = n;
}

std::string TablePartCodec::Encode(std::string_view message, std::string_view partName, int compressionLevel) {
  z_stream zs{};
  if (deflateInit2(&zs, compressionLevel, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflate set-up failed");
  std::string gz(deflateBound(&zs, static_cast<uLong>(message.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(message.data()));
  zs.avail_in = static_cast<uInt>(message.size());
  zs.next_out = reinterpret_cast<Bytef*>(gz.data());
  zs.avail_out = static_cast<uInt>(gz.size());
  int rc = deflate(&zs, Z_FINISH);
  gz.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  std::string out;
  if (!RunCipher(true, gz, partName, out)) throw std::runtime_error("encryption failed");
  return out;
}
