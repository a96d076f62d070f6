/*
 * Loads built-in assets by name from one folder, converts them to and from their byte form, and
 * caches typed objects under name and type. LoadData() builds the path, limits the size and passes
 * the bytes to Decode(), which opens the checked frame before it parses the body. It does not use
 * the cache, which is filled through StoreTyped() and read through FindTyped(). A change of root
 * empties the cache, so objects from the old folder are not found under the new one.
 */
#include "engine/app/Resources.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/base/CheckedFrame.h"
#include "engine/base/Debug.h"
#include "engine/base/FreePages.h"

namespace engine {

namespace {


struct State {
  std::mutex mutex;
  std::string root;
  // The type is part of the key, so one asset can be cached in several forms. A shared_ptr<void>
  // still destroys the object as the type it was created with.
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> typed;
};

State& S() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static State s;
  return s;
}

std::atomic<int32_t> g_unloads{0};

void PutU32(std::string& out, uint32_t v) {
  // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A cursor over bytes it does not own. A read that does not fit returns false and leaves the
// position alone. Since pos_ never passes the end, the subtraction cannot wrap, and comparing with
// the remainder avoids overflow for a huge length.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool U32(uint32_t& v) {
    if (b_.size() - pos_ < 4) return false;
    v = 0;
    // Without the unsigned char, a byte from 0x80 up could be sign-extended and set the higher
    // bits.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool Bytes(uint32_t n, std::string& out) {
    if (b_.size() - pos_ < n) return false;
    out.assign(b_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  size_t Remaining() const { return b_.size() - pos_; }

 private:
  std::string_view b_;
  size_t pos_ = 0;
};

}  // namespace

void Resources::SetRoot(std::string folder) {
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().root = std::move(folder);
  }
  // Called after the lock is released, because ClearCache() takes the same mutex and would
  // otherwise deadlock.
  ClearCache();
}

const std::string& Resources::Root() { return S().root; }

bool Resources::IsPlainName(std::string_view name) {
  // Together with the separator test below, this keeps a name inside the root folder. Dots within
  // a name are fine: "a..b" passes.
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameLength) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

std::string Resources::Encode(const DataAsset& asset) {
  std::string out;
  PutU32(out, static_cast<uint32_t>(asset.name.size()));
  out += asset.name;
  // Null parts are left out, and the count stands ahead of the parts, so they are counted first.
  // Asset "a" with one part "b" holding "xyz" gives 4+1 + 4 + 4+1 + 4+3 = 21 bytes before sealing.
  uint32_t count = 0;
  for (const auto& p : asset.parts)
    if (p) ++count;
  PutU32(out, count);
  for (const auto& p : asset.parts) {
    if (!p) continue;
    PutU32(out, static_cast<uint32_t>(p->name.size()));
    out += p->name;
    PutU32(out, static_cast<uint32_t>(p->bytes.size()));
    out += p->bytes;
  }
  return CheckedFrame::Seal(kMagic, kVersion, out);
}

bool Resources::Decode(std::string_view bytes, DataAsset& out, std::string& error) {
  // Clears earlier content. After a failure, out may hold the parts read so far, so callers must
  // drop it.
  out = DataAsset{};
  std::string_view body;
  if (!CheckedFrame::HasMagic(bytes, kMagic)) {
    error = "not a data asset";
    return false;
  }
  if (!CheckedFrame::Open(bytes, kMagic, kVersion, body, error)) return false;
  Reader r(body);
  uint32_t nameLen = 0, count = 0;
  if (!r.U32(nameLen) || nameLen > kMaxNameLength || !r.Bytes(nameLen, out.name)) {
    error = "bad asset name";
    return false;
  }
  // Each part takes at least 8 bytes, so a count beyond that cannot be genuine.
  if (!r.U32(count) || count > kMaxParts || count > r.Remaining() / 8) {
    error = "bad part count";
    return false;
  }
  out.parts.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto part = std::make_shared<TextAsset>();
    uint32_t len = 0;
    if (!r.U32(len) || len > kMaxNameLength || !r.Bytes(len, part->name)) {
      error = "bad name of part " + std::to_string(i);
      return false;
    }
    if (!r.U32(len) || !r.Bytes(len, part->bytes)) {
      error = "truncated part " + std::to_string(i);
      return false;
    }
    out.parts.push_back(std::move(part));
  }
  if (r.Remaining() != 0) {
    error = "trailing bytes";
    return false;
  }
  return true;
}

std::shared_ptr<const DataAsset> Resources::LoadData(std::string_view name, uint64_t maxSize) {
  if (!IsPlainName(name)) return nullptr;
  std::string root;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    // Copied under the lock, so the slow file work runs without it.
    root = S().root;
  }
  if (root.empty()) return nullptr;
  std::filesystem::path path = std::filesystem::path(root) / (std::string(name) + ".asset");
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  // A missing file gives null without a log line; the failures below are logged.
  if (ec) return nullptr;
  // Checked before the buffer is allocated.
  if (size > maxSize) {
    Debug::LogError("Resource " + std::string(name) + " is too large: " + std::to_string(size) + " bytes, its kind takes at most " +
                    std::to_string(maxSize));
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    Debug::LogError("Resource " + std::string(name) + " could not be read");
    return nullptr;
  }
  auto asset = std::make_shared<DataAsset>();
  std::string error;
  if (!Decode(bytes, *asset, error)) {
    Debug::LogError("Resource " + std::string(name) + " is malformed: " + error);
    return nullptr;
  }
  return asset;
}

std::shared_ptr<void> Resources::FindTyped(std::string_view name, std::type_index type) {
  std::lock_guard<std::mutex> lock(S().mutex);
  auto it = S().typed.find({std::string(name), type});
  return it == S().typed.end() ? nullptr : it->second;
}

void Resources::StoreTyped(std::string_view name, std::type_index type, std::shared_ptr<void> object) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().typed[{std::string(name), type}] = std::move(object);
}

void Resources::UnloadUnusedAssets() {
  ++g_unloads;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    for (auto it = S().typed.begin(); it != S().typed.end();) {
      // A count of 1 means that only the cache holds the object. The mutex keeps FindTyped() from
      // handing out another reference between this test and the erase.
      if (it->second.use_count() == 1)
        it = S().typed.erase(it);
      else
        ++it;
    }
  }
  // What the dropped views held goes back to the system with the rest the allocator holds free.
  ReturnFreePages();
}

int32_t Resources::UnloadUnusedAssetsCount() { return g_unloads; }
void Resources::ResetUnloadCount() { g_unloads = 0; }

void Resources::ClearCache() {
  std::lock_guard<std::mutex> lock(S().mutex);
  // Drops the cache's references only; objects still held elsewhere live on.
  S().typed.clear();
}

}  // namespace engine
