/*
 * Stores response bodies in memory or in a file. The buffer handler appends chunks to a vector,
 * while the file handler opens its file on the first chunk, or on completion for an empty body.
 */
#include "engine/net/DownloadHandler.h"

#include <filesystem>

namespace engine {

const std::vector<uint8_t>& DownloadHandler::data() const {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<uint8_t> none;
  return none;
}

std::string DownloadHandler::text() const {
  const auto& d = data();
  return std::string(d.begin(), d.end());
}

void DownloadHandlerBuffer::ReceiveContentLengthHeader(uint64_t length) {
  // The announced length is a hint from the peer: reserve only a sane amount up front.
  constexpr uint64_t kMaxReserve = 64ull << 20;
  // A larger or unknown length reserves nothing, and the vector grows as chunks arrive.
  if (length > 0 && length <= kMaxReserve && length <= bodyLimit()) data_.reserve(static_cast<size_t>(length));
}

bool DownloadHandlerBuffer::ReceiveData(const uint8_t* data, size_t length) {
  data_.insert(data_.end(), data, data + length);
  return true;
}

DownloadHandlerFile::DownloadHandlerFile(std::string path, bool append) : path_(std::move(path)), append_(append) {}

DownloadHandlerFile::~DownloadHandlerFile() { Close(); }

bool DownloadHandlerFile::ReceiveData(const uint8_t* data, size_t length) {
  if (failed_) return false;
  // Until this first open, an existing file keeps its content even when not appending.
  if (!file_) {
    std::error_code ec;
    auto parent = std::filesystem::path(path_).parent_path();
    // The error code is not checked: a missing directory shows up as a failed open below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    file_ = std::fopen(path_.c_str(), append_ ? "ab" : "wb");
    if (!file_) {
      failed_ = true;
      return false;
    }
  }
  if (std::fwrite(data, 1, length, file_) != length) {
    failed_ = true;
    return false;
  }
  return true;
}

void DownloadHandlerFile::CompleteContent() {
  // An empty body still leaves an (empty) file behind.
  if (!file_ && !failed_) file_ = std::fopen(path_.c_str(), append_ ? "ab" : "wb");
  Close();
}

void DownloadHandlerFile::Close() {
  // Clearing the pointer makes repeated calls harmless, as completion and the destructor both
  // close.
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace engine
