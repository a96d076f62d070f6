#pragma once
// Receivers of a web request's response body. The request hands every chunk to its handler on the
// main thread while the frame loop pumps the transfers; a handler that refuses a chunk (returns
// false) ends the transfer with an error. Every handler has a body limit: a reply that announces
// or delivers more ends with an error before the excess reaches the handler, so an endless or
// huge reply cannot fill memory or disk.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DownloadHandler {
 public:
  // The limit of a handler that is not given one: enough for any reply of the game's servers.
  static constexpr uint64_t kDefaultBodyLimit = uint64_t{16} << 20;

  virtual ~DownloadHandler() = default;
  // The most body bytes this handler takes; set it before the request is sent.
  uint64_t bodyLimit() const { return bodyLimit_; }
  void bodyLimit(uint64_t bytes) { bodyLimit_ = bytes; }
  // Called once the response headers are known, with the announced body length (0 when unknown).
  virtual void ReceiveContentLengthHeader(uint64_t length) {}
  // One chunk of the body; false refuses it and ends the transfer.
  virtual bool ReceiveData(const uint8_t* data, size_t length) = 0;
  // Called once when the whole body has arrived (not after an error or an abort).
  virtual void CompleteContent() {}
  // Called once when the request ends in any way (success, error, abort).
  virtual void Close() {}
  // The body kept in memory, when the handler keeps one.
  virtual const std::vector<uint8_t>& data() const;
  std::string text() const;
  bool isDone() const { return isDone_; }

 protected:
  bool isDone_ = false;
  friend class WebRequest;

 private:
  uint64_t bodyLimit_ = kDefaultBodyLimit;
};

// Keeps the whole body in memory (the default handler of GET and POST).
class DownloadHandlerBuffer : public DownloadHandler {
 public:
  void ReceiveContentLengthHeader(uint64_t length) override;
  bool ReceiveData(const uint8_t* data, size_t length) override;
  const std::vector<uint8_t>& data() const override { return data_; }

 private:
  std::vector<uint8_t> data_;
};

// Writes the body to a file: from its first byte, or appended to what the file holds.
class DownloadHandlerFile : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::string path, bool append = false);
  ~DownloadHandlerFile() override;
  bool ReceiveData(const uint8_t* data, size_t length) override;
  void CompleteContent() override;
  void Close() override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool append_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// Hands every chunk to a callback whose answer continues (true) or stops (false) the transfer.
class DownloadHandlerScript : public DownloadHandler {
 public:
  using ChunkHandler = std::function<bool(const uint8_t* data, size_t length)>;
  explicit DownloadHandlerScript(ChunkHandler onChunk, std::function<void()> onComplete = nullptr)
      : onChunk_(std::move(onChunk)), onComplete_(std::move(onComplete)) {}
  void ReceiveContentLengthHeader(uint64_t length) override { contentLength_ = length; }
  bool ReceiveData(const uint8_t* data, size_t length) override { return !onChunk_ || onChunk_(data, length); }
  void CompleteContent() override {
    if (onComplete_) onComplete_();
  }
  uint64_t contentLength() const { return contentLength_; }

 private:
  ChunkHandler onChunk_;
  std::function<void()> onComplete_;
  uint64_t contentLength_ = 0;
};

}  // namespace engine
