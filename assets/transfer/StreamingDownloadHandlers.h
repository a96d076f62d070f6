#pragma once
// The body receivers of the retryable request: into a file (or a caller's chunk callback), into
// a memory stream, or to a callback that may stop the transfer. They take chunks on the main
// thread while the engine pumps its web requests, and refuse chunks once done or disposed.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/DownloadHandler.h"

// A receiver the retryable request releases when it drops the try it belongs to.
class DisposableDownloadHandler : public engine::DownloadHandler {
 public:
  virtual void Dispose() = 0;
};

class FileStreamingDownloadHandler : public DisposableDownloadHandler {
 public:
  // (chunk bytes, chunk length, bytes received before the chunk)
  using ChunkCallback = std::function<void(const uint8_t* data, int32_t length, int32_t before)>;

  FileStreamingDownloadHandler(std::string path, int32_t length, ChunkCallback onReciveData = nullptr);
  ~FileStreamingDownloadHandler() override;

  bool ReceiveData(const uint8_t* data, size_t length) override;
  void CompleteContent() override;
  void Dispose() override;

  std::string path;
  int32_t length = 0;
  int32_t curSize = 0;
  ChunkCallback onReciveData;
  std::function<void()> onDispose;
  bool done() const { return isDone_; }
  bool disposed() const { return _isDispose; }

 private:
  void CloseFile();
  std::FILE* fs = nullptr;
  bool _isDispose = false;
};

class ByteStreamingDownloadHandler : public DisposableDownloadHandler {
 public:
  explicit ByteStreamingDownloadHandler(std::shared_ptr<std::vector<uint8_t>> ms) : ms(std::move(ms)) {}
  bool ReceiveData(const uint8_t* data, size_t length) override;
  void Dispose() override {
    isDone_ = true;
    _isDispose = true;
  }
  const std::vector<uint8_t>& data() const override { return *ms; }
  // Writes the stream as the whole file, creating its folder.
  bool Save(const std::string& path) const;

  std::shared_ptr<std::vector<uint8_t>> ms;
  int32_t curSize = 0;

 private:
  bool _isDispose = false;
};

class ReceiveDownloadHandler : public DisposableDownloadHandler {
 public:
  using Callback = std::function<bool(const uint8_t* data, int32_t length)>;
  explicit ReceiveDownloadHandler(Callback onReceive) : OnReceiveData(std::move(onReceive)) {}
  bool ReceiveData(const uint8_t* data, size_t length) override;
  void Dispose() override { disposed_ = true; }
  Callback OnReceiveData;

 private:
  std::vector<uint8_t> kept_;
  bool disposed_ = false;
  const std::vector<uint8_t>& data() const override { return kept_; }
};
