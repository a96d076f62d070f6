#pragma once
// The content's wrapper of one loaded object, stored under an asset id. Our bundles hold each
// asset as the object itself; loaders that are asked for a package present the loaded asset in
// one (m_object).
//
// A package kept among the built-in resources is a data asset whose first part is named after the
// asset's kind ("Template", "Sprite", "Text", ...) and holds the asset's body in that kind's stored
// form (engine::Asset::Decode); the asset takes the data asset's name.
#include <memory>
#include <vector>

#include "core/base/CScriptableObject.h"
#include "engine/app/Resources.h"
#include "engine/assets/Asset.h"

class CAssetPackage : public CScriptableObject {
 public:
  CAssetPackage() = default;
  explicit CAssetPackage(std::shared_ptr<engine::Asset> object) : m_object(std::move(object)) {}
  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }

  // The built-in package of a data asset, or null when its first part names no asset kind (the
  // data asset is something else) or the body is refused (logged).
  static std::shared_ptr<CAssetPackage> FromDataAsset(const engine::DataAsset& data);
  // The data asset of a built-in package (content tools and tests).
  static engine::DataAsset ToDataAsset(const std::string& name, engine::AssetKind kind, std::string body);

  std::shared_ptr<engine::Asset> m_object;
};
