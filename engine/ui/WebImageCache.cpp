/*
 * Shows a PNG from a web address in an image, optionally keeping a copy on disk, and deletes old
 * copies. The load coroutine tries the disk copy first, then the network, and both sources go
 * through the same decoding step. The address alone decides the file name, so a later load finds
 * what an earlier one wrote. No index is kept: the folder's files are the whole state, and their
 * write times decide what counts as outdated.
 */
#include "engine/ui/WebImageCache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/net/WebRequest.h"
#include "engine/render/ImageConversion.h"

namespace engine {

namespace {

constexpr const char* kWebImageFolder = "WebImageCache";
constexpr const char* kWebImageExtension = ".png";

// FNV-1a over the address: a file name of hex digits that no address can steer.
std::string WebImageDigest(const std::string& url) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : url) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Sixteen hex digits and the terminating zero. The format pads with zeros, so a hash of 0x1f
  // still gives sixteen characters, fourteen zeros and then 1f.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

bool WebImageReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  bytes = text.str();
  return true;
}

// Written beside its place and renamed over it, so a crash leaves no torn copy.
void WebImageWriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string temp = path + ".tmp";
  {
    // The inner block closes the stream before the rename, so the buffered bytes are flushed and
    // the file is no longer open when it moves.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace

std::string WebImageCache::CacheFolder() {
  return (std::filesystem::path(Application::persistentDataPath()) / kWebImageFolder).string();
}

std::string WebImageCache::CachePath(const std::string& url) {
  return (std::filesystem::path(CacheFolder()) / (WebImageDigest(url) + kWebImageExtension)).string();
}

// Returns null with the reason in `error` when the bytes lack the PNG signature or fail to decode;
// the caller logs that reason.
std::shared_ptr<const Sprite> WebImageCache::SpriteOf(const std::string& name, std::string_view bytes, std::string& error) {
  if (!ImageConversion::IsPNG(bytes)) {
    error = "not a PNG picture";
    return nullptr;
  }
  std::shared_ptr<Texture2D> texture = ImageConversion::DecodePNG(bytes, kMaxSide, error);
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  // The sprite covers the whole texture: a 64 by 32 picture gives {0, 0, 64, 32}. The size must be
  // read before the next line moves the texture away.
  sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  sprite->texture = std::move(texture);
  return sprite;
}

// The address, image reference and callback are taken by value because the coroutine outlives the
// call that started it. A disk hit finishes without yielding; a download yields once per step
// until the request is done. When loading fails, the image keeps the placeholder, if one was
// given.
IEnumerator WebImageCache::Load(std::string url, Ref<Image> image, std::shared_ptr<const Sprite> placeholder,
                                bool useDiskCache, std::function<void(bool)> done) {
  auto finish = [&](bool shown) {
    if (done) done(shown);
  };
  if (placeholder)
    if (Image* target = image.Get()) target->sprite(placeholder);
  const std::string path = CachePath(url);
  std::string error;
  std::shared_ptr<const Sprite> picture;
  if (useDiskCache) {
    std::string bytes;
    if (WebImageReadFile(path, bytes)) {
      picture = SpriteOf(url, bytes, error);
      if (!picture) {
        // A damaged copy is dropped and the picture fetched again.
        Debug::LogWarning("[WebImageCache] cached copy of " + url + " unreadable: " + error);
        std::error_code ec;
        std::filesystem::remove(path, ec);
      }
    }
  }
  if (!picture) {
    auto request = WebRequest::Get(url);
    request->SendWebRequest();
    while (!request->isDone()) co_yield nullptr;
    if (request->result() != WebRequest::Result::Success) {
      Debug::LogWarning("[WebImageCache] " + url + ": " + request->error());
      finish(false);
      co_return;
    }
    const std::vector<uint8_t>& body = request->downloadHandler()->data();
    picture = SpriteOf(url, std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), error);
    if (!picture) {
      Debug::LogWarning("[WebImageCache] " + url + ": " + error);
      finish(false);
      co_return;
    }
    // Reached only after the body has decoded, so an error page sent with a success status is not
    // stored. The bytes are kept as received, not encoded again.
    if (useDiskCache) WebImageWriteFile(path, body);
  }
  // Looked up again because the image may have been destroyed during the download. The picture is
  // then still cached, but the callback gets false.
  Image* target = image.Get();
  if (target) target->sprite(picture);
  finish(target != nullptr);
}

namespace {
// Deletes the plain files of the cache folder that `older` picks (by their write time).
template <class Pick>
int32_t WebImageDeleteFiles(Pick older) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = WebImageCache::CacheFolder();
  if (!fs::is_directory(folder, ec)) return 0;
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code per file: one unreadable entry is skipped, while an error in `ec` ends
    // the walk.
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const auto written = it->last_write_time(fileEc);
    if (fileEc || !older(written)) continue;
    doomed.push_back(it->path());
  }
  // Removed after the walk: a directory walk need not survive the removal of its entries.
  int32_t deleted = 0;
  for (const fs::path& path : doomed)
    if (fs::remove(path, ec)) ++deleted;
  return deleted;
}
}  // namespace

int32_t WebImageCache::DeleteOutdated(std::chrono::seconds maxAge) {
  // Taken from the file clock so that it compares with write times. With a maxAge of 3600 seconds,
  // files written over an hour ago go; one written exactly at the limit stays. Showing a cached
  // picture doesn't renew its age, since reading leaves the write time alone.
  const auto limit = std::filesystem::file_time_type::clock::now() - maxAge;
  return WebImageDeleteFiles([limit](std::filesystem::file_time_type written) { return written < limit; });
}

int32_t WebImageCache::ClearAll() {
  return WebImageDeleteFiles([](std::filesystem::file_time_type) { return true; });
}

}  // namespace engine
