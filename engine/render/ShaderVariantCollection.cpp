/*
 * Recognises a text asset as a shader-variant collection by the end of its name and parses its
 * text into a record. FromAsset asks IsCollection first, because its cast to TextFile relies on
 * the asset being of kind Text.
 */
#include "engine/render/ShaderVariantCollection.h"

#include <unordered_set>

#include "engine/assets/Asset.h"
#include "engine/assets/RecordText.h"

namespace engine {

bool ShaderVariantCollection::IsCollection(const Asset& asset) {
  const std::string& n = asset.name();
  // The size test is strict, so a name that is nothing but the suffix is refused, and the
  // subtraction below cannot wrap.
  return asset.kind() == AssetKind::Text && n.size() > kSuffix.size() &&
         n.compare(n.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

std::shared_ptr<ShaderVariantCollection> ShaderVariantCollection::FromAsset(const Asset& asset, std::string& error) {
  if (!IsCollection(asset)) {
    error = asset.name() + ": not a shader-variant collection";
    return nullptr;
  }
  auto out = std::make_shared<ShaderVariantCollection>();
  out->name_ = asset.name();
  if (!ReadRecordText(static_cast<const TextFile&>(asset).text(), out->record_, error)) {
    error = asset.name() + ": " + error;
    return nullptr;
  }
  return out;
}

// Counts distinct shader names: variants of A, A and B give 2.
int32_t ShaderVariantCollection::shaderCount() const {
  std::unordered_set<std::string> shaders;
  for (const auto& v : record_.variants) shaders.insert(v.shader);
  return static_cast<int32_t>(shaders.size());
}

}  // namespace engine
