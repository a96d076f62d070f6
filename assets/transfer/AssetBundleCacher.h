#pragma once
// The disk cache of downloaded bundles, the manifest and files extracted from group files, in
// the persistent data folder, with the index file "AssetBundleCacher" (version, count, then name,
// crc and store time per entry). Storing keeps at least safeSpace bytes free on the device,
// evicting the oldest stored files first; nothing is stored without storage permission.
//
// Names come from downloaded documents: a name is used as a path only when it is a plain
// relative name ("a/b" allowed; no "..", ".", empty segment, absolute path, backslash, NUL or
// drive letter). Any other name is refused with an error log and never written, read or deleted.
//
// Index writes go to a temporary file that is renamed over the index, so a crash leaves the old
// or the new index, never a torn one. Stores and removals are written once, delaySaveFrame frames
// after the last of them (the global manager calls LateUpdate once per frame).
//
// SaveInBackground hands the CRC check and the file write to the cache's own worker thread (see
// CacheStoreWorker); the per-frame step records each finished store. Save, Remove and Clean wait
// for the background stores first, so they always act on the files as stored.
#include <cstdint>
#include <functional>
#include <memory>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/transfer/CacheStoreWorker.h"
#include "assets/transfer/ISerializable.h"
#include "assets/transfer/Writer.h"
#include "engine/loop/IEnumerator.h"

class AssetBundleCacher : public ISerializable {
 public:
  struct Info {
    uint32_t crc = 0;
    int64_t lastTime = 0;  // 100-ns ticks since 1970-01-01 UTC at the last store
    std::string ToString() const;
  };
  enum class PermissionType : int32_t { None = -1, Disable = 0, Enable = 1 };

  static constexpr const char* PermissionKey = "AssetBundleCacherPermission";
  inline static PermissionType Permission = PermissionType::None;

  // The index file, beside the folder of the bundles under the cache's folder.
  std::string fileName = "AssetBundleCacher";
  static constexpr const char* kBundleFolder = "bundles";
  std::string dirPath;
  std::unordered_map<std::string, Info> Map;
  int32_t Version = 0;
  int64_t lastSpace = 0;
  int64_t safeSpace = 209715200;
  int32_t delaySaveFrame = 10;

  AssetBundleCacher();
  ~AssetBundleCacher() override;

  // Reads the permission and the index, measures the free space.
  engine::IEnumerator Init();
  bool IsInitialized() const { return _init; }

  static bool IsSafeName(std::string_view name);
  std::string GetSavePath(const std::string& name) const;
  std::string IndexPath() const;
  bool IsFileExist(const std::string& name) const;
  bool HasCache(const std::string& name, uint32_t crc) const;
  uint32_t GetCrc(const std::string& name) const;
  // Stores the data as the named file (or, without data, records a file the caller wrote) and
  // records it. False when nothing was stored: no permission, an unsafe name, no room left after
  // eviction, or a write failure.
  bool Save(const std::string& name, uint32_t crc, std::optional<std::span<const uint8_t>> data);
  // Save with the data's CRC check (when checkCrc: it must equal crc) and the file write on the
  // worker thread. Permission, the name and the free-space margin are checked at once: false
  // means nothing will be stored and onDone is never called. Otherwise the entry is recorded by
  // the per-frame step (or FinishStores) once the file is written, and onDone then learns
  // whether it was stored: a CRC mismatch or a failed write stores and records nothing.
  using StoreCallback = std::function<void(bool stored)>;
  bool SaveInBackground(const std::string& name, uint32_t crc, std::vector<uint8_t> data, bool checkCrc,
                        StoreCallback onDone = nullptr);
  // Records the finished background stores and calls their callbacks (LateUpdate does it).
  void PollStores();
  // Waits for every background store, then records them.
  void FinishStores();
  // Background stores not yet recorded.
  size_t PendingStores() const { return worker_ ? worker_->Outstanding() : 0; }
  // Removes the entry (and with deleteFile the file); the index is written with the next write.
  void Remove(const std::string& name, bool deleteFile);
  // Deletes every file the map names, the map and the index file.
  void Clean();
  // Evicts the oldest files until size bytes were freed; false when the map ran out first.
  bool Clean(int64_t size);
  void SortByUseTime();
  void LateUpdate();
  // Writes the index file now (only with permission).
  void Writer();
  void Writer(IWriter& writer) const override;
  // A short index or a count that cannot fit raise std::out_of_range.
  void Read(IReader& reader) override;

  int64_t GetSpaceFree() const;
  void UpdateLastSpace();
  // During a long download job the free space is measured again every kStoresPerMeasure stores
  // or kSecondsPerMeasure seconds of real time; between measures each store counts against it.
  static constexpr int32_t kStoresPerMeasure = 16;
  static constexpr double kSecondsPerMeasure = 3.0;
  static bool IsPermission();
  static void ReqPermission(bool keep);

  // Where free space and permission come from: the storage of dirPath and its writability unless
  // a test or a platform layer sets these.
  inline static std::function<int64_t(const std::string& dir)> FreeSpaceSource;
  inline static std::function<bool()> PermissionSource;

  int32_t IndexWriteCount() const { return indexWrites_; }
  const std::vector<std::string>& tmpListView() const { return tmpList; }

 private:
  bool _init = false;
  int32_t _lastFrame = -1;
  std::vector<std::string> tmpList;
  ::Writer wr;
  int32_t indexWrites_ = 0;
  int32_t storesSinceMeasure_ = 0;
  double measuredAt_ = 0;
  // Measures the free space again when a measure is due, then keeps the margin for a store of
  // that length (evicting the oldest files); false when it cannot be kept.
  bool KeepMargin(int64_t length);
  std::unique_ptr<CacheStoreWorker> worker_;
  // Callbacks and names of the background stores in flight, in the order they were pushed.
  std::unordered_map<std::string, int32_t> storing_;
  std::deque<StoreCallback> storeCallbacks_;
};
