#pragma once
// Our own bundle container and the bundles loaded from it.
//
// The file (little-endian): the magic "CABF", the format version (u32), the dependency count (u32)
// and each dependency's bundle name (u16 length, bytes), the entry count (u32) and per entry the
// asset name (u16 length, bytes), its kind (u32, AssetKind), the offset of its body from the end
// of the table of contents (u64) and the body's size (u64); then the bodies. A bundle carries data
// only: templates, scenes and metadata as text, texts and binary data as bytes.
//
// The bundle's CRC is the CRC-32 of the whole file, reflected with polynomial 0xEDB88320, the
// register starting at 0 and no final inversion (Crc32 below): the value the CRC map lists.
//
// A bundle is loaded once under its name; loading a name that is loaded is refused. Assets are
// decoded on first request and kept by the bundle until it is unloaded. Scenes of a loaded bundle
// join the scene manager by their names.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/loop/AsyncOperation.h"

namespace engine {

class AssetBundle;

// A bundle load that completes over frames.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  // The bundle, or null until done and when the load failed (error() says why).
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
  const std::string& error() const { return error_; }

 private:
  friend class AssetBundle;
  std::string name_;
  std::string bytes_;
  std::string path_;
  uint32_t crc_ = 0;
  std::shared_ptr<AssetBundle> bundle_;
  std::string error_;
};

// An asset load from a bundle that completes over frames.
class AssetBundleRequest : public AsyncOperation {
 public:
  const std::shared_ptr<Asset>& asset() const { return asset_; }

 private:
  friend class AssetBundle;
  std::weak_ptr<AssetBundle> bundle_;
  std::string name_;
  std::shared_ptr<Asset> asset_;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  static constexpr const char* kMagic = "CABF";
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kMaxEntries = 65536;
  static constexpr uint32_t kMaxDependencies = 4096;
  static constexpr uint64_t kMaxFileSize = uint64_t{1} << 30;

  struct Entry {
    std::string name;
    AssetKind kind = AssetKind::Binary;
    uint64_t offset = 0;
    uint64_t size = 0;
  };
  // One asset to pack.
  struct PackedAsset {
    std::string name;
    AssetKind kind = AssetKind::Binary;
    std::string body;
  };

  // The file of a bundle. Names must be unique and at most 65535 bytes.
  static std::string Pack(const std::vector<std::string>& dependencies, const std::vector<PackedAsset>& assets);
  // Reads the table of contents; false with a reason when the bytes are not a whole bundle.
  static bool ReadTable(std::string_view bytes, std::vector<std::string>& dependencies, std::vector<Entry>& entries,
                        uint64_t& bodiesStart, std::string& error);

  static uint32_t Crc32(std::string_view bytes);

  // Loads a bundle named name from its bytes. With a CRC other than 0 the file's CRC must match.
  // Null (the reason logged and in error) when the bytes are refused or the name is loaded.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string name, std::string bytes, uint32_t crc,
                                                     std::string& error);
  static std::shared_ptr<AssetBundle> LoadFromFile(std::string name, const std::string& path, uint32_t crc,
                                                   std::string& error);
  // The same, completed in a later frame.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::string name, std::string bytes,
                                                                       uint32_t crc = 0);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(std::string name, std::string path,
                                                                     uint32_t crc = 0);

  // The loaded bundle of that name, or null.
  static std::shared_ptr<AssetBundle> Find(std::string_view name);
  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  // Unloads every loaded bundle.
  static void UnloadAllAssetBundles(bool unloadAllObjects);
  // Frame phase: completes the requests of the frame.
  static void UpdateLoads();

  const std::string& name() const { return name_; }
  uint32_t crc() const { return crc_; }
  uint64_t size() const { return bytes_.size(); }
  const std::vector<std::string>& dependencies() const { return dependencies_; }
  const std::vector<Entry>& entries() const { return entries_; }
  bool isUnloaded() const { return unloaded_; }

  bool Contains(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;
  // The names of its scenes.
  std::vector<std::string> GetAllScenePaths() const;

  // The asset of that name (decoded once), or null: not in the bundle, unloaded, or its body is
  // malformed (logged).
  std::shared_ptr<Asset> LoadAsset(std::string_view assetName);
  // The same when the asset is a T (or derives from it); null otherwise.
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view assetName) {
    return std::dynamic_pointer_cast<T>(LoadAsset(assetName));
  }
  std::vector<std::shared_ptr<Asset>> LoadAllAssets();
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string assetName);

  // Unloads the bundle: its name is free again and no more assets come from it. With
  // unloadAllLoadedObjects the assets it handed out are marked unloaded too (a template then
  // instantiates nothing); otherwise they stay usable by whoever holds them.
  void Unload(bool unloadAllLoadedObjects);

  AssetBundle(std::string name, std::string bytes, uint32_t crc, std::vector<std::string> dependencies,
              std::vector<Entry> entries, uint64_t bodiesStart);

 private:
  static std::shared_ptr<AssetBundle> Open(std::string name, std::string bytes, uint32_t crc, std::string& error);
  void RegisterScenes();

  std::string name_;
  std::string bytes_;
  uint32_t crc_;
  std::vector<std::string> dependencies_;
  std::vector<Entry> entries_;
  uint64_t bodiesStart_;
  std::unordered_map<std::string_view, size_t> index_;
  std::vector<std::shared_ptr<Asset>> loaded_;
  bool unloaded_ = false;
};

}  // namespace engine
