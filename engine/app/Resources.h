#pragma once
// Built-in resources: named data assets read from a folder given at start-up. A data asset is an
// ordered list of named binary parts (text assets) stored in a small container file
// "<folder>/<name>.asset", behind an integrity frame (engine/base/CheckedFrame.h). Typed views of an asset (a table, the game settings) are built by the
// caller's type once and kept until nothing but the cache references them and unused assets are
// unloaded.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// One named binary part of a data asset.
struct TextAsset {
  std::string name;
  std::string bytes;
};

// A data asset as stored: its name and its parts in order (an entry may be null).
struct DataAsset {
  std::string name;
  std::vector<std::shared_ptr<TextAsset>> parts;
};

class Resources {
 public:
  // Container limits, checked before anything is allocated.
  static constexpr uint32_t kMaxParts = 65536;
  static constexpr uint32_t kMaxNameLength = 1024;
  // The largest file of an asset whose kind states no limit of its own; a kind T states one as
  // T::kMaxResourceSize. A larger file is refused from its size, before it is read.
  static constexpr uint64_t kMaxFileSize = uint64_t{64} << 20;

  // The folder that holds the built-in assets (the client's start-up option; tests set their own).
  static void SetRoot(std::string folder);
  static const std::string& Root();

  // The asset of that name, or null when it is missing, larger than maxSize or malformed (logged as
  // an error). A name must be a plain file name: no folder separators, not "." or "..".
  static std::shared_ptr<const DataAsset> LoadData(std::string_view name, uint64_t maxSize = kMaxFileSize);

  template <class T>
  static constexpr uint64_t SizeLimitOf() {
    if constexpr (requires { T::kMaxResourceSize; })
      return T::kMaxResourceSize;
    else
      return kMaxFileSize;
  }

  // The typed view of an asset: T::FromDataAsset(const DataAsset&) → std::shared_ptr<T> builds it
  // on first use; later calls return the same object while it is cached.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view name) {
    if (auto cached = FindTyped(name, typeid(T))) return std::static_pointer_cast<T>(cached);
    auto data = LoadData(name, SizeLimitOf<T>());
    if (!data) return nullptr;
    std::shared_ptr<T> made = T::FromDataAsset(*data);
    if (made) StoreTyped(name, typeid(T), made);
    return made;
  }

  // Drops every cached view that only the cache still references.
  static void UnloadUnusedAssets();
  static int32_t UnloadUnusedAssetsCount();
  static void ResetUnloadCount();
  // Forgets every cached view (tests, a new root).
  static void ClearCache();

  static bool IsPlainName(std::string_view name);

  // The container form. Decode fills out and returns true, or returns false with a reason.
  static std::string Encode(const DataAsset& asset);
  static bool Decode(std::string_view bytes, DataAsset& out, std::string& error);
  // The container's frame: its magic and the version of the body's layout.
  static constexpr const char* kMagic = "CDAT";
  static constexpr uint32_t kVersion = 2;

 private:
  static std::shared_ptr<void> FindTyped(std::string_view name, std::type_index type);
  static void StoreTyped(std::string_view name, std::type_index type, std::shared_ptr<void> object);
};

}  // namespace engine
