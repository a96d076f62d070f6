/*
 * Stores bundles on disk and remembers the CRC and store time of each in Map, which is saved as an
 * index file. Init settles the permission and loads the index; after that, Save writes at once,
 * while SaveInBackground hands the bytes to a worker whose results PollStores records. LateUpdate
 * has to run every frame, since it polls the worker and writes the index once changes have
 * settled. Before a write, KeepMargin checks an estimate of the free space and has the oldest
 * bundles deleted when it runs short.
 */
#include "assets/transfer/AssetBundleCacher.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "assets/transfer/Reader.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"

namespace fs = std::filesystem;

namespace {

// Wall-clock time in steps of 100 ns since the system clock's epoch, so one second is 10,000,000.
// It serves to order entries by age, and a clock set back makes new entries look older.
int64_t NowTicks() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

bool WriteWhole(const std::string& path, std::span<const uint8_t> data) { return CacheStoreWorker::WriteWhole(path, data); }

}  // namespace

std::string AssetBundleCacher::Info::ToString() const {
  return CompositeFormat::Format("({0}, {1})", crc, lastTime);
}

// The folder is taken when the cache starts (Init), not here: the shared cacher is made before the
// client has set its persistent data path, and would otherwise keep its files in the working folder.
AssetBundleCacher::AssetBundleCacher() = default;

// The worker finishes the queued writes and is joined; stores not yet polled stay unrecorded.
AssetBundleCacher::~AssetBundleCacher() = default;

// Judges the text alone, segment by segment. "android/g2_3" passes; "../outside", "a//b" and "/a"
// do not. The loop runs while start <= size so that "a/" is caught too: after "a", start is 2,
// equal to the size, and the last segment is empty.
bool AssetBundleCacher::IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view seg = name.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
  }
  return true;
}

// Bundles live in a folder of their own, so no name from the content network can reach the
// client's other files (the key-value store, the saves, the cache index, the local server's data).
std::string AssetBundleCacher::GetSavePath(const std::string& name) const {
  // Does not check the name itself, so callers that touch the file must pass it through IsSafeName
  // first. The fallback covers calls made before Init has set dirPath.
  return (dirPath.empty() ? engine::Application::persistentDataPath() : dirPath) + "/" + kBundleFolder + "/" + name;
}

std::string AssetBundleCacher::IndexPath() const {
  return (dirPath.empty() ? engine::Application::persistentDataPath() : dirPath) + "/" + fileName;
}

bool AssetBundleCacher::IsFileExist(const std::string& name) const {
  std::error_code ec;
  return IsSafeName(name) && fs::is_regular_file(GetSavePath(name), ec);
}

// Looks at the index alone, not at the disk, where IsFileExist does the opposite. A crc of 0
// accepts whatever version is recorded.
bool AssetBundleCacher::HasCache(const std::string& name, uint32_t crc) const {
  auto it = Map.find(name);
  return it != Map.end() && (crc == 0 || it->second.crc == crc);
}

uint32_t AssetBundleCacher::GetCrc(const std::string& name) const {
  auto it = Map.find(name);
  return it == Map.end() ? 0 : it->second.crc;
}

// Each call settles the permission anew, but the index is loaded once, since reading it again
// would put old entries over newer ones. A stored -1 stands for no answer yet. The enum's number
// is what gets stored, so Enable must stay 1 to be recognised later.
engine::IEnumerator AssetBundleCacher::Init() {
  const int32_t stored = engine::PlayerPrefs::GetInt(PermissionKey, -1);
  if (stored == -1) {
    Permission = IsPermission() ? PermissionType::Enable : PermissionType::Disable;
    engine::PlayerPrefs::SetInt(PermissionKey, static_cast<int32_t>(Permission));
  } else {
    Permission = stored == 1 ? PermissionType::Enable : PermissionType::Disable;
  }
  if (_init) co_return;
  if (dirPath.empty()) dirPath = engine::Application::persistentDataPath();
  // The index is read straight from the persistent folder: the engine's web request opens only
  // https addresses.
  const std::string path = IndexPath();
  // Opened at its end so that tellg gives the size; the max turns a failed tellg of -1 into an
  // empty buffer.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (in) {
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    try {
      Reader r(bytes);
      Read(r);
      CLog::Debug(CompositeFormat::Format("[AssetBundleCacher] Init: {0}, {1}, {2}, {3}, len:{4}, {5},", path,
                                          static_cast<int32_t>(Map.size()), Map.count("Android") != 0, GetCrc("Android"),
                                          bytes.size(), static_cast<int32_t>(Permission)));
    } catch (const std::exception& e) {
      // A torn or damaged index: start empty rather than trust part of it.
      Map.clear();
      engine::Debug::LogError(std::string("[AssetBundleCacher] Init: damaged index dropped: ") + e.what());
    }
  } else {
    // A first start: nothing has been downloaded yet.
    CLog::Info(CompositeFormat::Format("[AssetBundleCacher] Init: no cache yet ({0})", path));
  }
  UpdateLastSpace();
  _init = true;
}

// Without data only the record is renewed, which also makes the bundle the youngest; an empty
// span, by contrast, writes an empty file. Map changes only after the write has succeeded, so a
// failure leaves the earlier record as it was.
bool AssetBundleCacher::Save(const std::string& name, uint32_t crc, std::optional<std::span<const uint8_t>> data) {
  if (Permission != PermissionType::Enable) return false;
  if (!IsSafeName(name)) {
    engine::Debug::LogError("[AssetBundleCacher.Save] refused file name: " + name);
    return false;
  }
  // An older store of the same name may still be queued and would otherwise land on top of this
  // one.
  FinishStores();
  if (data) {
    const int64_t length = static_cast<int64_t>(data->size());
    if (!KeepMargin(length)) return false;
    if (!WriteWhole(GetSavePath(name), *data)) {
      engine::Debug::LogError("[AssetBundleCacher.Save] cannot write " + GetSavePath(name));
      return false;
    }
  }
  Map[name] = Info{crc, NowTicks()};
  _lastFrame = engine::Time::frameCount();
  return true;
}

void AssetBundleCacher::UpdateLastSpace() {
  lastSpace = GetSpaceFree();
  storesSinceMeasure_ = 0;
  measuredAt_ = engine::Time::realtimeSinceStartupAsDouble();
}

// Works on an estimate, lowered by each store and measured afresh after a number of stores or
// seconds, to spare a file system call per store. With lastSpace 1000, safeSpace 400 and length
// 700, the 300 left are too few, so Clean is asked for the full 700, not for the 100 lacking.
bool AssetBundleCacher::KeepMargin(int64_t length) {
  if (++storesSinceMeasure_ > kStoresPerMeasure ||
      engine::Time::realtimeSinceStartupAsDouble() - measuredAt_ >= kSecondsPerMeasure)
    UpdateLastSpace();
  if (lastSpace - length < safeSpace) {
    CLog::Debug(CompositeFormat::Format("[AssetBundleCacher.Save] lastSpace:{0}, size:{1}", lastSpace, length));
    if (!Clean(length)) return false;
  }
  lastSpace -= length;
  return true;
}

// On false nothing was queued and onDone is never called; on true it is called later from
// PollStores. An empty onDone is queued as well, because results and callbacks are matched by
// position alone. storing_ counts per name, as one name may be queued twice.
bool AssetBundleCacher::SaveInBackground(const std::string& name, uint32_t crc, std::vector<uint8_t> data, bool checkCrc,
                                         StoreCallback onDone) {
  if (Permission != PermissionType::Enable) return false;
  if (!IsSafeName(name)) {
    engine::Debug::LogError("[AssetBundleCacher.Save] refused file name: " + name);
    return false;
  }
  const int64_t length = static_cast<int64_t>(data.size());
  if (!KeepMargin(length)) return false;
  if (!worker_) worker_ = std::make_unique<CacheStoreWorker>();
  ++storing_[name];
  storeCallbacks_.push_back(std::move(onDone));
  worker_->Push(CacheStoreWorker::Job{name, GetSavePath(name), crc, checkCrc, std::move(data)});
  return true;
}

void AssetBundleCacher::PollStores() {
  if (!worker_) return;
  // Every result of the batch is recorded and paired with its callback before any callback runs:
  // a callback may store or poll again.
  std::vector<std::pair<StoreCallback, bool>> answers;
  for (auto& r : worker_->Poll()) {
    answers.emplace_back(std::move(storeCallbacks_.front()), r.stored);
    storeCallbacks_.pop_front();
    if (auto it = storing_.find(r.name); it != storing_.end() && --it->second <= 0) storing_.erase(it);
    if (r.stored) {
      Map[r.name] = Info{r.crc, NowTicks()};
      _lastFrame = engine::Time::frameCount();
    } else {
      engine::Debug::LogError("[AssetBundleCacher.Save] " + r.name + ": " + r.error);
    }
  }
  for (auto& [onDone, stored] : answers) {
    if (!onDone) continue;
    // A caller's callback must not end the poll (or the frame) with an exception.
    try {
      onDone(stored);
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("[AssetBundleCacher.Save] store callback failed: ") + e.what());
    } catch (...) {
      engine::Debug::LogError("[AssetBundleCacher.Save] store callback failed");
    }
  }
}

// Blocks until the worker is idle. Callbacks of earlier stores run in here, and so inside Save,
// Remove and the Clean that empties the cache.
void AssetBundleCacher::FinishStores() {
  if (!worker_ || worker_->Outstanding() == 0) return;
  worker_->WaitIdle();
  PollStores();
}

void AssetBundleCacher::Remove(const std::string& name, bool deleteFile) {
  if (!IsSafeName(name)) {
    engine::Debug::LogError("[AssetBundleCacher.Remove] refused file name: " + name);
    return;
  }
  // A queued write could otherwise bring the file back after its removal.
  FinishStores();
  const bool had = Map.erase(name) != 0;
  if (deleteFile) {
    std::error_code ec;
    fs::remove(GetSavePath(name), ec);
  }
  if (had) _lastFrame = engine::Time::frameCount();
}

void AssetBundleCacher::Clean() {
  FinishStores();
  std::error_code ec;
  // Names read from the index file were not checked on loading, hence the test here. Files that
  // Map does not list stay on disk.
  for (const auto& [name, info] : Map)
    if (IsSafeName(name)) fs::remove(GetSavePath(name), ec);
  Map.clear();
  fs::remove(IndexPath(), ec);
  // Cancels a pending index write, which would put the file just removed back.
  _lastFrame = -1;
}

// Oldest first, with the name deciding between equal times. The names are copied because Clean
// erases from Map while it walks the list.
void AssetBundleCacher::SortByUseTime() {
  tmpList.clear();
  tmpList.reserve(Map.size());
  for (const auto& [name, info] : Map) tmpList.push_back(name);
  std::stable_sort(tmpList.begin(), tmpList.end(), [this](const std::string& a, const std::string& b) {
    const auto ta = Map.at(a).lastTime, tb = Map.at(b).lastTime;
    return ta != tb ? ta < tb : a < b;
  });
}

// Deletes the oldest bundles until size bytes are freed. For 700 and files of 300, 500 and 900,
// the rest goes 700, 400, -100 and the third file stays. A record whose file is missing frees
// nothing but is dropped. On false the list ran out, and what was deleted stays deleted.
bool AssetBundleCacher::Clean(int64_t size) {
  SortByUseTime();
  const size_t before = Map.size();
  size_t next = 0;
  bool ok = true;
  while (size >= 1) {
    if (next >= tmpList.size()) {
      ok = false;
      break;
    }
    const std::string& name = tmpList[next++];
    // A file being stored again is about to be fresh: it is not the oldest any more.
    if (storing_.count(name)) continue;
    int64_t length = 0;
    std::error_code ec;
    if (IsSafeName(name)) {
      const std::string path = GetSavePath(name);
      if (fs::is_regular_file(path, ec)) {
        length = static_cast<int64_t>(fs::file_size(path, ec));
        fs::remove(path, ec);
      }
    }
    Map.erase(name);
    size -= length;
  }
  tmpList.clear();
  // The index is written at once here, so that the one on disk does not go on listing deleted
  // files.
  if (Map.size() != before) {
    Writer();
    UpdateLastSpace();
  }
  return ok;
}

// Polling comes first, so stores that finished are part of the decision. Each change moves
// _lastFrame on, so a run of stores leads to one index write, delaySaveFrame frames after the last
// of them.
void AssetBundleCacher::LateUpdate() {
  PollStores();
  if (_lastFrame < 0 || engine::Time::frameCount() - _lastFrame < delaySaveFrame) return;
  _lastFrame = -1;
  Writer();
  UpdateLastSpace();
}

void AssetBundleCacher::Writer() {
  if (Permission != PermissionType::Enable) return;
  wr.Clean();
  Writer(wr);
  if (!WriteWhole(IndexPath(), wr.Data())) {
    engine::Debug::LogError("[AssetBundleCacher] cannot write the index " + IndexPath());
    return;
  }
  ++indexWrites_;
}

void AssetBundleCacher::Writer(IWriter& w) const {
  w.Write(Version);
  w.Write(static_cast<int32_t>(Map.size()));
  for (const auto& [name, info] : Map) {
    w.Write(name);
    w.Write(info.crc);
    w.Write(info.lastTime);
  }
}

// Must read the fields in the order in which Writer puts them. It adds to Map without clearing it,
// and the last of two equal names wins. A missing name becomes "", which IsSafeName refuses, so it
// never leads to a file.
void AssetBundleCacher::Read(IReader& r) {
  Version = r.ReadInt();
  const int32_t n = r.ReadCount(16);
  if (n > 0) Map.reserve(Map.size() + static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    std::string name = r.ReadString().value_or("");
    const uint32_t crc = r.ReadUInt();
    const int64_t t = r.ReadLong();
    Map[name] = Info{crc, t};
  }
}

int64_t AssetBundleCacher::GetSpaceFree() const {
  const std::string& dir = dirPath.empty() ? engine::Application::persistentDataPath() : dirPath;
  if (FreeSpaceSource) return FreeSpaceSource(dir);
  struct statvfs st {};
  std::error_code ec;
  // statvfs fails on a path that does not exist, so the folder is made first. A failure reports 0
  // bytes, which makes KeepMargin treat the disk as full.
  fs::create_directories(dir, ec);
  if (statvfs(dir.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

bool AssetBundleCacher::IsPermission() {
  if (PermissionSource) return PermissionSource();
  const std::string& dir = engine::Application::persistentDataPath();
  return !dir.empty() && access(dir.c_str(), W_OK) == 0;
}

// Asks again and replaces the answer that Init would otherwise go on using; with keep false
// nothing changes.
void AssetBundleCacher::ReqPermission(bool keep) {
  if (!keep) return;
  Permission = IsPermission() ? PermissionType::Enable : PermissionType::Disable;
  engine::PlayerPrefs::SetInt(PermissionKey, static_cast<int32_t>(Permission));
}
