/*
 * Decodes serialized package lists into Packages and derives table rows from them. LoadPackages
 * rebuilds Packages from m_Data, while AppendDataTo adds to both the caller's rows and Packages,
 * so what it added lasts only until the next LoadPackages.
 */
#include "services/CB_Database_Localization.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "data/ReadProto.h"

std::shared_ptr<CB_Database_Localization> CB_Database_Localization::Get() {
  return CAssetLoader::GetAsset<CB_Database_Localization>(kAssetId);
}

void CB_Database_Localization::LoadPackages() {
  std::erase(m_Data, nullptr);
  Packages.clear();
  for (const auto& part : m_Data)
    ReadProto<CLocalizationPackageList>(
        part->bytes, part->name, [&](CLocalizationPackageList& list) { Packages.push_back(std::move(list)); }, kClassName);
}

engine::IEnumerator CB_Database_Localization::LoadAync() {
  LoadPackages();
  co_return;
}

void CB_Database_Localization::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  ReadProto<CLocalizationPackageList>(
      bytes, name,
      [&](CLocalizationPackageList& list) {
        auto star = std::make_shared<CB_LocalizationData>();
        star->m_id = "*";
        rows.push_back(star);
        // Only top-level records give rows, once per key in first-seen order: packages with keys
        // A, B and B, C yield *, A, B, C. Keys are copied here, which leaves the list whole for
        // the move into Packages.
        std::vector<std::string> keys;
        for (const auto& package : list.packageList)
          for (const auto& record : package.Records)
            if (std::find(keys.begin(), keys.end(), record.Key) == keys.end()) keys.push_back(record.Key);
        for (auto& key : keys) {
          auto row = std::make_shared<CB_LocalizationData>();
          row->m_id = std::move(key);
          rows.push_back(std::move(row));
        }
        Packages.push_back(std::move(list));
      },
      kClassName);
}
