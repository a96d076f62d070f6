#include "assets/bundles/CAssetBundleIdList.h"

#include <algorithm>

#include "engine/assets/RecordText.h"
#include "engine/base/JsonUtility.h"

std::shared_ptr<const CAssetBundleIdList::AssetBundleData> CAssetBundleIdList::GetAssetBundleName(
    std::string_view id) const {
  if (id.empty()) return nullptr;
  auto it = list_.find(std::string(id));
  return it == list_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<const CAssetBundleIdList::AssetBundleData>> CAssetBundleIdList::Records() const {
  std::vector<std::pair<std::string_view, std::shared_ptr<const AssetBundleData>>> sorted;
  sorted.reserve(list_.size());
  for (const auto& [id, data] : list_) sorted.emplace_back(id, data);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<const AssetBundleData>> out;
  out.reserve(sorted.size());
  for (auto& [id, data] : sorted) out.push_back(std::move(data));
  return out;
}

void CAssetBundleIdList::Set(const std::string& id, AssetBundleData data) {
  list_[id] = std::make_shared<const AssetBundleData>(std::move(data));
}

std::string CAssetBundleIdList::ToText(std::vector<AssetBundleData> records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const AssetBundleData& a, const AssetBundleData& b) { return a.AssetId < b.AssetId; });
  Document doc{std::move(records)};
  return engine::JsonUtility::ToJson(doc);
}

bool CAssetBundleIdList::FromText(std::string_view text, std::string& error) {
  Document doc;
  if (!engine::ReadRecordText(text, doc, error)) return false;
  list_.clear();
  for (auto& r : doc.AssetBundleMap) {
    std::string id = r.AssetId;
    Set(id, std::move(r));
  }
  return true;
}
