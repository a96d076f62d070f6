/*
 * Converts between a data asset and a package: reading takes the kind from a part's name and
 * decodes its bytes, writing produces a single part of the same form.
 */
#include "assets/CAssetPackage.h"

#include "engine/base/Debug.h"
#include "engine/base/EnumNames.h"

std::shared_ptr<CAssetPackage> CAssetPackage::FromDataAsset(const engine::DataAsset& data) {
  for (const auto& part : data.parts) {
    if (!part) continue;
    auto kind = enumnames::Parse<engine::AssetKind>(part->name);
    // The first non-null part decides; when its name is no kind, later parts are not tried.
    if (!kind) return nullptr;
    std::string error;
    auto object = engine::Asset::Decode(*kind, data.name, part->bytes, error);
    if (!object) {
      engine::Debug::LogError("Built-in package " + data.name + ": " + error);
      return nullptr;
    }
    return std::make_shared<CAssetPackage>(std::move(object));
  }
  return nullptr;
}

engine::DataAsset CAssetPackage::ToDataAsset(const std::string& name, engine::AssetKind kind, std::string body) {
  engine::DataAsset data{name, {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(
      engine::TextAsset{enumnames::Text(kind), std::move(body)}));
  return data;
}
