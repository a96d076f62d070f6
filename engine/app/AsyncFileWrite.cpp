/*
 * Writes, syncs and closes a .tmp file before renaming it over the target; a failure after the
 * open removes the .tmp file and names the failed step in error. Start runs the same steps in a
 * worker job that shares the handle with its caller.
 */
#include "engine/app/AsyncFileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/loop/BackgroundWorker.h"

namespace engine {
namespace {

// Call this before close or unlink, which may overwrite errno.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// fsync of the folder, so that the rename itself survives a power cut.
void SyncFolder(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool AsyncFileWrite::WriteNow(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Errno("open");
    return false;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Errno("write");
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    // A write may be short: if 4 of 10 bytes go out, the next round sends the remaining 6.
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = Errno("fsync");
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    error = Errno("close");
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = Errno("rename");
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(path);
  return true;
}

std::shared_ptr<AsyncFileWrite> AsyncFileWrite::Start(std::string path, std::string bytes) {
  auto handle = std::make_shared<AsyncFileWrite>();
  handle->path_ = std::move(path);
  // The job holds its own reference, so the caller may drop the handle early.
  BackgroundWorker::Run([handle, bytes = std::move(bytes)] {
    std::string error;
    try {
      if (!WriteNow(handle->path_, bytes, error) && error.empty()) error = "write failed";
    } catch (const std::exception& e) {
      error = e.what();
    }
    handle->error_ = std::move(error);
    // Stored last: the release pairs with the acquire in IsDone, which makes error_ visible to
    // whoever sees true.
    handle->done_.store(true, std::memory_order_release);
  });
  return handle;
}

}  // namespace engine
