#pragma once
// A component field that names an asset of the content by its id. Templates record the ids they
// name, so a loader can fetch them before the template is used; the asset itself is looked up by
// whoever holds the content (a loaded bundle, the built-in resources).
#include <string>

namespace engine {

template <class T>
struct AssetRef {
  using AssetType = T;
  std::string id;

  bool empty() const { return id.empty(); }
  bool operator==(const AssetRef&) const = default;
};

template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};

}  // namespace engine
