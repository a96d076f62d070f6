/*
 * Delivers the chunks of a response body to a file, a byte vector or a callback. The boolean
 * returned for each chunk tells the engine whether it was accepted, and a disposed handler accepts
 * no more. The file is opened by the first chunk and closed by completion, disposal or
 * destruction, whichever comes first.
 */
#include "assets/transfer/StreamingDownloadHandlers.h"

#include <filesystem>
#include <fstream>

FileStreamingDownloadHandler::FileStreamingDownloadHandler(std::string path, int32_t length, ChunkCallback onReciveData)
    : path(std::move(path)), length(length), onReciveData(std::move(onReciveData)) {
  // The expected size is the whole file: a body past it is refused before it reaches the disk.
  if (length > 0) bodyLimit(static_cast<uint64_t>(length));
}

FileStreamingDownloadHandler::~FileStreamingDownloadHandler() { CloseFile(); }

bool FileStreamingDownloadHandler::ReceiveData(const uint8_t* data, size_t n) {
  if (_isDispose || isDone_) return false;
  // The callback gets the count before this chunk: chunks of 100 and 50 bytes arrive with 0 and
  // 100.
  const int32_t before = curSize;
  if (onReciveData) {
    onReciveData(data, static_cast<int32_t>(n), before);
  } else {
    if (!fs) {
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
      // Opening truncates, so a new try's handler starts the file afresh. An empty body opens no
      // file.
      fs = std::fopen(path.c_str(), "wb");
      if (!fs) return false;
    }
    if (std::fwrite(data, 1, n, fs) != n) return false;
  }
  curSize += static_cast<int32_t>(n);
  return true;
}

void FileStreamingDownloadHandler::CompleteContent() {
  if (fs) std::fflush(fs);
  CloseFile();
  isDone_ = true;
}

void FileStreamingDownloadHandler::Dispose() {
  // Makes a repeated call harmless, so onDispose runs at most once.
  if (_isDispose) return;
  isDone_ = true;
  _isDispose = true;
  CloseFile();
  if (onDispose) onDispose();
}

void FileStreamingDownloadHandler::CloseFile() {
  if (fs) {
    std::fclose(fs);
    fs = nullptr;
  }
}

bool ByteStreamingDownloadHandler::ReceiveData(const uint8_t* data, size_t n) {
  if (_isDispose || isDone_) return false;
  ms->insert(ms->end(), data, data + n);
  curSize += static_cast<int32_t>(n);
  return true;
}

bool ByteStreamingDownloadHandler::Save(const std::string& path) const {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(ms->data()), static_cast<std::streamsize>(ms->size()));
  return static_cast<bool>(out);
}

bool ReceiveDownloadHandler::ReceiveData(const uint8_t* data, size_t n) {
  if (disposed_) return false;
  // Without a callback the bytes are kept for data(); with one they are not stored here.
  if (!OnReceiveData) {
    kept_.insert(kept_.end(), data, data + n);
    return true;
  }
  return OnReceiveData(data, static_cast<int32_t>(n));
}
