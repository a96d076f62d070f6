#pragma once
// The content's wrapper of one loaded object, stored under an asset id. Our bundles hold each
// asset as the object itself; loaders that are asked for a package present the loaded asset in
// one (m_object).
#include <memory>
#include <vector>

#include "core/base/CScriptableObject.h"
#include "engine/assets/Asset.h"

class CAssetPackage : public CScriptableObject {
 public:
  CAssetPackage() = default;
  explicit CAssetPackage(std::shared_ptr<engine::Asset> object) : m_object(std::move(object)) {}
  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }

  std::shared_ptr<engine::Asset> m_object;
};
