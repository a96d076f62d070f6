/*
 * Builds a binary record in one growing buffer. Each Write appends the value's raw bytes through
 * Put, which has Reserve make room first; texts and byte blocks carry a 4-byte length in front.
 * Finish hands out a copy and starts over.
 */
#include "assets/transfer/Writer.h"

#include <bit>
#include <cstring>
#include <stdexcept>

// Values are copied straight from memory, so the machine's byte order becomes the format's.
static_assert(std::endian::native == std::endian::little, "the record format is little-endian");

Writer::Writer() : buffer_(new uint8_t[DefaultLength]), capacity_(DefaultLength) {}

void Writer::Reserve(size_t n) {
  // The buffer is gone after Finish(true); this lets the writer be used again.
  if (!buffer_) {
    buffer_.reset(new uint8_t[DefaultLength]);
    capacity_ = DefaultLength;
  }
  // The comparison is strict: a write that would fill the buffer exactly also makes it grow.
  if (static_cast<uint64_t>(size_) + n < static_cast<uint64_t>(capacity_)) return;
  uint64_t cap = static_cast<uint64_t>(capacity_);
  while (static_cast<uint64_t>(size_) + n >= cap) cap *= 2;
  if (cap > static_cast<uint64_t>(INT32_MAX)) throw std::length_error("Writer: document too large");
  std::unique_ptr<uint8_t[]> grown(new uint8_t[cap]);
  std::memcpy(grown.get(), buffer_.get(), static_cast<size_t>(size_));
  buffer_ = std::move(grown);
  capacity_ = static_cast<int32_t>(cap);
}

void Writer::Put(const void* data, size_t n) {
  Reserve(n);
  // An empty span may hold a null pointer, which memcpy must not be given.
  if (n) std::memcpy(buffer_.get() + size_, data, n);
  size_ += static_cast<int32_t>(n);
}

void Writer::Write(bool v) {
  const uint8_t b = v ? 1 : 0;
  Put(&b, 1);
}
void Writer::Write(int8_t v) { Put(&v, 1); }
void Writer::Write(uint8_t v) { Put(&v, 1); }
void Writer::Write(int16_t v) { Put(&v, 2); }
void Writer::Write(uint16_t v) { Put(&v, 2); }
void Writer::Write(int32_t v) { Put(&v, 4); }
void Writer::Write(uint32_t v) { Put(&v, 4); }
void Writer::Write(int64_t v) { Put(&v, 8); }
void Writer::Write(uint64_t v) { Put(&v, 8); }
void Writer::Write(float v) { Put(&v, 4); }
void Writer::Write(double v) { Put(&v, 8); }
void Writer::Write(char16_t v) { Put(&v, 2); }

void Writer::Write(std::string_view text) {
  if (text.size() > static_cast<size_t>(INT32_MAX)) throw std::length_error("Writer: text too long");
  // Room for prefix and text together means one growth at most, and a document that is too large
  // throws before the prefix is written.
  Reserve(4 + text.size());
  Write(static_cast<int32_t>(text.size()));
  Put(text.data(), text.size());
}

// Length -1 keeps a null text distinct from an empty one, whose length is 0.
void Writer::WriteNullString() { Write(int32_t{-1}); }

void Writer::WriteBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) throw std::length_error("Writer: block too long");
  Reserve(4 + bytes.size());
  Write(static_cast<int32_t>(bytes.size()));
  Put(bytes.data(), bytes.size());
}

void Writer::WriteNullBytes() { Write(int32_t{-1}); }

std::vector<uint8_t> Writer::Finish(bool release) {
  std::vector<uint8_t> out(buffer_.get(), buffer_.get() + size_);
  // Without release the buffer is kept, so the next document reuses its capacity.
  size_ = 0;
  if (release) {
    buffer_.reset();
    capacity_ = 0;
  }
  return out;
}

// Leaves the contents in place, so a later Finish still returns them.
int32_t Writer::Write(std::ostream& out) const {
  out.write(reinterpret_cast<const char*>(buffer_.get()), size_);
  return size_;
}
