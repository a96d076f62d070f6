#include "data/CB_Database_Localization.h"

#include <algorithm>
#include <stdexcept>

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

std::optional<CLocalizationTree::Languages> CB_Database_Localization::Find(const std::vector<std::string>& path) const {
  return Cache.Find(PathKey(path));
}

// ---- the flat text tree ----

CLocalizationTree::Languages::iterator::iterator(const CLocalizationTree* tree, uint32_t slot) : tree_(tree), slot_(slot) {
  if (slot_ != kNone) hit_ = {tree_->languages_[tree_->slots_[slot_].language], tree_->slots_[slot_].record};
}

CLocalizationTree::Languages::iterator& CLocalizationTree::Languages::iterator::operator++() {
  *this = iterator(tree_, tree_->slots_[slot_].next);
  return *this;
}

CLocalizationTree::Languages::iterator CLocalizationTree::Languages::find(std::string_view language) const {
  for (uint32_t s = first_; s != kNone; s = tree_->slots_[s].next)
    if (tree_->languages_[tree_->slots_[s].language] == language) return iterator(tree_, s);
  return end();
}

const CLocalizationTree::Record* CLocalizationTree::Languages::at(std::string_view language) const {
  const auto it = find(language);
  if (it == end()) throw std::out_of_range("no text in " + std::string(language));
  return it->second;
}

void CLocalizationTree::clear() {
  text_.clear();
  keys_.clear();
  slots_.clear();
  languages_.clear();
  index_.clear();
}

size_t CLocalizationTree::Probe(std::string_view path, uint32_t hash) const {
  const size_t mask = index_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint32_t cell = index_[i];
    if (cell == 0) return i;
    const Key& k = keys_[cell - 1];
    if (k.hash == hash && PathOf(k) == path) return i;
  }
}

void CLocalizationTree::Grow() {
  std::vector<uint32_t> grown(index_.empty() ? 16 : index_.size() * 2, 0);
  const size_t mask = grown.size() - 1;
  for (size_t key = 0; key < keys_.size(); ++key) {
    size_t i = keys_[key].hash & mask;
    while (grown[i] != 0) i = (i + 1) & mask;
    grown[i] = static_cast<uint32_t>(key + 1);
  }
  index_ = std::move(grown);
}

void CLocalizationTree::Set(std::string_view path, std::string_view language, const Record* record) {
  // Kept at most half full, so a probe ends soon.
  if ((keys_.size() + 1) * 2 > index_.size()) Grow();
  const auto hash = static_cast<uint32_t>(std::hash<std::string_view>()(path));
  const size_t cell = Probe(path, hash);
  if (index_[cell] == 0) {
    keys_.push_back({static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(path.size()), kNone, hash});
    text_.append(path);
    index_[cell] = static_cast<uint32_t>(keys_.size());
  }
  Key& key = keys_[index_[cell] - 1];
  uint32_t lang = 0;
  while (lang < languages_.size() && languages_[lang] != language) ++lang;
  if (lang == languages_.size()) languages_.emplace_back(language);
  for (uint32_t s = key.firstSlot; s != kNone; s = slots_[s].next)
    if (slots_[s].language == lang) {
      slots_[s].record = record;
      return;
    }
  slots_.push_back({lang, key.firstSlot, record});
  key.firstSlot = static_cast<uint32_t>(slots_.size() - 1);
}

std::optional<CLocalizationTree::Languages> CLocalizationTree::Find(std::string_view path) const {
  if (index_.empty()) return std::nullopt;
  const uint32_t cell = index_[Probe(path, static_cast<uint32_t>(std::hash<std::string_view>()(path)))];
  if (cell == 0) return std::nullopt;
  return Languages(this, keys_[cell - 1].firstSlot);
}

void CLocalizationTree::ShrinkToFit() {
  text_.shrink_to_fit();
  keys_.shrink_to_fit();
  slots_.shrink_to_fit();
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
    case ELocalizationRecordType::REF: tree.Set(key, language, &r); break;
    case ELocalizationRecordType::DIRECTORY:
      tree.Set(key, language, &r);
      tree.Set(key, "DIRECTORY", &r);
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
  Cache.ShrinkToFit();
}
