#include "assets/bundles/CAssetBundleIdList.h"

std::shared_ptr<const CAssetBundleIdList::AssetBundleData> CAssetBundleIdList::GetAssetBundleName(
    std::string_view id) const {
  if (id.empty()) return nullptr;
  auto it = list_.find(std::string(id));
  return it == list_.end() ? nullptr : it->second;
}

void CAssetBundleIdList::Set(const std::string& id, AssetBundleData data) {
  list_[id] = std::make_shared<const AssetBundleData>(std::move(data));
}
