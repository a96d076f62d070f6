#pragma once
// The stored form of one design-table part: the protocol-buffer message, gzip-compressed, then
// encrypted with AES-256-CBC (PKCS#7) under a key and IV derived from the part's name (SHA-256 of
// the name for the key, MD5 of it for the IV).
#include <cstddef>
#include <string>
#include <string_view>

class TablePartCodec {
 public:
  // Inflated messages larger than this are refused (a corrupt or hostile part): the table-part
  // bound of CCompression, configurable there.
  static size_t MaxMessageSize();
  // A part's message may be at most this many times its compressed size (design tables compress
  // below 100:1; deflate reaches about 1000:1 on a crafted stream), and never less than the floor.
  static constexpr size_t kMaxInflateRatio = 256;
  static constexpr size_t kMinInflateBound = size_t{1} << 20;
  // The largest message a gzip stream of that many bytes may inflate to.
  static size_t InflateBound(size_t storedSize);

  // Bytes in pages mapped for them alone and handed back to the system when the buffer goes or
  // grows. The workers that read a table decode part after part while they make its records: a
  // message read into the heap would leave its room held by the worker's heap arena, between the
  // records made while it was read.
  class PageBuffer {
   public:
    PageBuffer() = default;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer();
    // New bytes read as zero; the kept ones stay.
    void resize(size_t n);
    void clear() noexcept { size_ = 0; }
    size_t size() const noexcept { return size_; }
    char* data() noexcept { return data_; }
    const char* data() const noexcept { return data_; }
    std::string_view view() const noexcept { return {data_, size_}; }

   private:
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t mapped_ = 0;
  };

  // Decrypts and inflates a part into its message bytes; false with a reason when any step fails.
  static bool Decode(std::string_view bytes, std::string_view partName, std::string& message, std::string& error);
  static bool Decode(std::string_view bytes, std::string_view partName, PageBuffer& message, std::string& error);
  // The stored bytes of a message under a part name (the table compiler and tests).
  static std::string Encode(std::string_view message, std::string_view partName, int compressionLevel = 6);
};
