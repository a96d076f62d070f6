#include "data/CB_Database_Localization.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "data/ReadProto.h"
#include "engine/base/Debug.h"
#include "core/text/Utf16.h"

void CLocalizationPackageRecord::Sort() {
  // Stable, so children that share a key keep their stored order (the later one still wins).
  std::stable_sort(Subvalues.begin(), Subvalues.end(), [](const CLocalizationPackageRecord& a, const CLocalizationPackageRecord& b) {
    return utf16::CompareOrdinal(a.Key, b.Key) < 0;
  });
  for (auto& child : Subvalues) child.Sort();
}

int CB_LocalizationData::CompareTo(const CB_LocalizationData* other) const {
  return utf16::CompareOrdinal(m_id, other ? std::string_view(other->m_id) : std::string_view());
}

void CB_Database_Localization::ShareTreeWithRows() {
  std::weak_ptr<const CLocalizationTree> tree;
  if (auto self = weak_from_this().lock()) tree = std::shared_ptr<const CLocalizationTree>(self, &Cache);
  for (auto& row : AllRows)
    if (row) row->m_dict = tree;
}

std::shared_ptr<CB_Database_Localization> CB_Database_Localization::Get() {
  return CAssetLoader::GetAsset<CB_Database_Localization>(kAssetId);
}

void CB_Database_Localization::LoadPackages() {
  std::erase(m_Data, nullptr);
  Packages.clear();
  bool failed = m_Data.empty();
  if (failed) CLog::Error("No parts in " + std::string(kClassName));
  for (const auto& part : m_Data)
    if (!ReadProto<CLocalizationPackageList>(
            part->bytes, part->name, [&](CLocalizationPackageList& list) { Packages.push_back(std::move(list)); }, kClassName))
      failed = true;
  SetLoadFailed(failed);
  RebuildCache();
}

engine::IEnumerator CB_Database_Localization::LoadAync() {
  LoadPackages();
  co_return;
}

bool CB_Database_Localization::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  return ReadProto<CLocalizationPackageList>(
      bytes, name,
      [&](CLocalizationPackageList& list) {
        auto star = std::make_shared<CB_LocalizationData>();
        star->m_id = "*";
        rows.push_back(star);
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

std::string CB_Database_Localization::PathKey(const std::vector<std::string>& path) {
  std::string key;
  for (size_t i = 0; i < path.size(); ++i) {
    if (i) key += '\x1f';
    key += path[i];
  }
  return key;
}

const std::unordered_map<std::string, const CLocalizationPackageRecord*>* CB_Database_Localization::Find(
    const std::vector<std::string>& path) const {
  auto it = Cache.find(PathKey(path));
  return it == Cache.end() ? nullptr : &it->second;
}

namespace {
using Tree = CLocalizationTree;

void Flatten(Tree& tree, const std::vector<std::string>& path, const std::string& language, const CLocalizationPackageRecord& r,
             int depth) {
  std::vector<std::string> id = path;
  id.push_back(r.Key);
  const std::string key = CB_Database_Localization::PathKey(id);
  switch (r.RecordType) {
    case ELocalizationRecordType::VALUE:
    case ELocalizationRecordType::REF: tree[key][language] = &r; break;
    case ELocalizationRecordType::DIRECTORY:
      tree[key][language] = &r;
      tree[key]["DIRECTORY"] = &r;
      if (depth < 64)
        for (const auto& child : r.Subvalues) Flatten(tree, id, language, child, depth + 1);
      break;
    default: engine::Debug::LogError("Unhandled ELocalizationRecordType");
  }
}
}  // namespace

void CB_Database_Localization::RebuildCache() {
  Cache.clear();
  // Merge the top level: a key's first record per language keeps its place; later directories of
  // the same key and language add their children to it; a later text replaces it.
  std::vector<std::string> order;
  std::unordered_map<std::string, std::vector<std::pair<std::string, CLocalizationPackageRecord*>>> top;
  for (auto& list : Packages)
    for (auto& package : list.packageList)
      for (auto& record : package.Records) {
        if (!top.count(record.Key)) order.push_back(record.Key);
        auto& langs = top[record.Key];
        auto slot = std::find_if(langs.begin(), langs.end(), [&](const auto& p) { return p.first == package.Language; });
        if (slot == langs.end()) {
          langs.emplace_back(package.Language, &record);
          slot = langs.end() - 1;
        }
        switch (record.RecordType) {
          case ELocalizationRecordType::VALUE:
          case ELocalizationRecordType::REF: slot->second = &record; break;
          case ELocalizationRecordType::DIRECTORY:
            if (slot->second != &record)
              for (const auto& child : record.Subvalues) slot->second->Subvalues.push_back(child);
            break;
          default: engine::Debug::LogError("Unhandled ELocalizationRecordType");
        }
      }
  for (const auto& key : order)
    for (const auto& [language, record] : top[key]) Flatten(Cache, {}, language, *record, 0);
}
