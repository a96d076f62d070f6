/*
 * Reads the localization packages of each part and turns them into one flat text tree that is
 * searched by whole id path and then by language. RebuildCache merges the top-level records of
 * Packages, Flatten enters them into the tree through Set, and ShrinkToFit packs the result for
 * lookups. The tree keeps plain pointers to the records inside Packages, so Packages must stay
 * unchanged until the tree is cleared or rebuilt. Paths are joined with the character 0x1f, and
 * PathKey, Flatten, PathOf and PathIs must agree on it.
 */
#include "data/CB_Database_Localization.h"

#include <algorithm>
#include <stdexcept>

#include "assets/CAssetLoader.h"
#include "data/ReadProto.h"
#include "engine/base/RowPool.h"
#include "engine/base/Debug.h"
#include "core/text/Utf16.h"

// Orders the children by key at this level and then, through the recursion, at each level below.
void CLocalizationPackageRecord::Sort() {
  // Stable, so children that share a key keep their stored order (the later one still wins).
  std::stable_sort(Subvalues.begin(), Subvalues.end(), [](const CLocalizationPackageRecord& a, const CLocalizationPackageRecord& b) {
    return utf16::CompareOrdinal(a.Key, b.Key) < 0;
  });
  for (auto& child : Subvalues) child.Sort();
}

// A null other compares like a row with an empty id.
int CB_LocalizationData::CompareTo(const CB_LocalizationData* other) const {
  return utf16::CompareOrdinal(m_id, other ? std::string_view(other->m_id) : std::string_view());
}

// The aliasing pointer shares ownership with the table but points at Cache, so a row's weak m_dict
// expires together with the table. If no shared_ptr owns the table, the rows get an empty m_dict.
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
  // The records live as long as the table: they are packed into the row pool.
  rowpool::Scope pooled;
  // Null parts go first, because the loop below dereferences each part. A list of nothing but
  // nulls then counts as having no parts, which is a failed load.
  std::erase(m_Data, nullptr);
  Packages.clear();
  bool failed = m_Data.empty();
  if (failed) CLog::Error("No parts in " + std::string(kClassName));
  for (const auto& part : m_Data)
    if (!ReadProto<CLocalizationPackageList>(
            part->bytes, part->name, [&](CLocalizationPackageList& list) { Packages.push_back(std::move(list)); }, kClassName))
      failed = true;
  // One unreadable part marks the load as failed but doesn't stop the others; the tree is built
  // from whatever was read.
  SetLoadFailed(failed);
  RebuildCache();
}

engine::IEnumerator CB_Database_Localization::LoadAync() {
  LoadPackages();
  co_return;
}

bool CB_Database_Localization::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  rowpool::Scope pooled;
  return ReadProto<CLocalizationPackageList>(
      bytes, name,
      [&](CLocalizationPackageList& list) {
        auto star = std::make_shared<CB_LocalizationData>();
        star->m_id = "*";
        rows.push_back(star);
        std::vector<std::string> keys;
        // Keys are collected across all packages of the part in first-seen order, so "Unit"
        // present in three languages still gives one row. The rows carry only ids; the texts stay
        // in the packages.
        for (const auto& package : list.packageList)
          for (const auto& record : package.Records)
            if (std::find(keys.begin(), keys.end(), record.Key) == keys.end()) keys.push_back(record.Key.str());
        for (auto& key : keys) {
          auto row = std::make_shared<CB_LocalizationData>();
          row->m_id = std::move(key);
          rows.push_back(std::move(row));
        }
        // The move comes last because the loops above still read the list.
        Packages.push_back(std::move(list));
      },
      kClassName);
}

// {"Unit", "u1", "Name"} becomes the three parts with 0x1f between them. An empty path gives an
// empty key.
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
  // The end iterator has slot kNone and leaves hit_ unset, so it must not be dereferenced.
  if (slot_ != kNone) hit_ = {tree_->languages_[tree_->LanguageAt(slot_)], tree_->RecordAt(slot_)};
}

CLocalizationTree::Languages::iterator& CLocalizationTree::Languages::iterator::operator++() {
  *this = iterator(tree_, tree_->NextOf(slot_));
  return *this;
}

CLocalizationTree::Languages::iterator CLocalizationTree::Languages::find(std::string_view language) const {
  // Walks the path's chain of records one by one, comparing language names exactly.
  for (uint32_t s = first_; s != kNone; s = tree_->NextOf(s))
    if (tree_->languages_[tree_->LanguageAt(s)] == language) return iterator(tree_, s);
  return end();
}

// Throws std::out_of_range when the path has no record in that language; use find where a missing
// language is normal.
const CLocalizationTree::Record* CLocalizationTree::Languages::at(std::string_view language) const {
  const auto it = find(language);
  if (it == end()) throw std::out_of_range("no text in " + std::string(language));
  return it->second;
}

void CLocalizationTree::clear() {
  keys_.clear();
  slots_.clear();
  records_.clear();
  recordLanguages_.clear();
  languages_.clear();
  index_.clear();
  std::vector<uint32_t>().swap(hashes_);
}

// A key stores only its parent and its first slot, so the full path is rebuilt by climbing to the
// top, which collects the parts last to first, and then joining them in reverse.
std::string CLocalizationTree::PathOf(const Key& k) const {
  std::vector<std::string_view> parts;
  for (const Key* at = &k;; at = &keys_[at->parent]) {
    parts.push_back(LastPartOf(*at));
    if (at->parent == kNone) break;
  }
  std::string path;
  for (size_t i = parts.size(); i-- > 0;) {
    path += parts[i];
    if (i) path += '\x1f';
  }
  return path;
}

// Whether the path's text equals path, read from its last part back to the top.
bool CLocalizationTree::PathIs(const Key& k, std::string_view path) const {
  // For the path Unit, 0x1f, u1 the loop strips "u1", then the separator, then "Unit", and
  // succeeds because nothing is left at the top. Leftover text at the top or a missing separator
  // means a different path.
  for (const Key* at = &k;; at = &keys_[at->parent]) {
    const std::string_view part = LastPartOf(*at);
    if (!path.ends_with(part)) return false;
    path.remove_suffix(part.size());
    if (at->parent == kNone) return path.empty();
    if (path.empty() || path.back() != '\x1f') return false;
    path.remove_suffix(1);
  }
}

// Linear probing: returns the cell of the matching path or the first empty cell, where Set may
// insert. The index must hold a power of two of cells for the mask to work, and at least one empty
// cell or an absent path would loop forever.
size_t CLocalizationTree::Probe(std::string_view path, uint32_t hash) const {
  const size_t mask = index_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint32_t cell = index_[i];
    if (cell == 0) return i;
    // The stored hash spares most text comparisons. After ShrinkToFit the hashes are gone, and
    // each occupied cell on the way is compared by its path.
    if (!hashes_.empty() && hashes_[cell - 1] != hash) continue;
    if (PathIs(keys_[cell - 1], path)) return i;
  }
}

// Lays the index out anew with the given number of cells, which must be a power of two larger than
// the number of keys. Hashes that were dropped are computed again from the rebuilt paths.
void CLocalizationTree::Rehash(size_t cells) {
  if (hashes_.size() != keys_.size()) {
    hashes_.clear();
    hashes_.reserve(keys_.size());
    for (const Key& k : keys_) hashes_.push_back(HashOf(PathOf(k)));
  }
  std::vector<uint32_t> laid(cells, 0);
  const size_t mask = cells - 1;
  for (size_t key = 0; key < keys_.size(); ++key) {
    size_t i = hashes_[key] & mask;
    while (laid[i] != 0) i = (i + 1) & mask;
    // Cells hold the key's position plus one, since 0 marks an empty cell.
    laid[i] = static_cast<uint32_t>(key + 1);
  }
  index_ = std::move(laid);
}

// Turns the packed records back into linked slots so that Set can add to them. Each record keeps
// its position, so the firstSlot values in keys_ remain valid.
void CLocalizationTree::Unpack() {
  std::vector<Slot> linked;
  linked.reserve(records_.size());
  for (uint32_t s = 0; s < records_.size(); ++s) linked.push_back({LanguageAt(s), NextOf(s), records_[s]});
  slots_ = std::move(linked);
  std::vector<const Record*>().swap(records_);
  std::vector<uint16_t>().swap(recordLanguages_);
}

// Adds or replaces the record of one path and language and returns the path's position in keys_,
// which children pass as their parent. The index doubles before it gets more than half full: with
// 16 cells, the ninth path makes it 32.
uint32_t CLocalizationTree::Set(uint32_t parent, std::string_view path, std::string_view language, const Record* record) {
  if (Packed()) Unpack();
  // Kept at most half full while building, so a probe ends soon.
  if ((keys_.size() + 1) * 2 > index_.size()) Rehash(index_.empty() ? 16 : index_.size() * 2);
  if (hashes_.size() != keys_.size()) Rehash(index_.size());  // set again after the build
  const uint32_t hash = HashOf(path);
  uint32_t lang = 0;
  while (lang < languages_.size() && languages_[lang] != language) ++lang;
  if (lang == languages_.size()) languages_.emplace_back(language);
  const size_t cell = Probe(path, hash);
  if (index_[cell] == 0) {
    // A new path starts with this record's slot, which names its last part.
    slots_.push_back({lang, kNone, record});
    keys_.push_back({parent, static_cast<uint32_t>(slots_.size() - 1)});
    hashes_.push_back(hash);
    index_[cell] = static_cast<uint32_t>(keys_.size());
    return static_cast<uint32_t>(keys_.size() - 1);
  }
  const uint32_t at = index_[cell] - 1;
  Key& key = keys_[at];
  // A language already present on the path gets its record replaced in place, so the last Set
  // wins.
  for (uint32_t s = key.firstSlot; s != kNone; s = slots_[s].next)
    if (slots_[s].language == lang) {
      slots_[s].record = record;
      return at;
    }
  // A new language goes to the head of the chain. The path's name may then be read from this
  // record, which works because its key equals the last part of the same path.
  slots_.push_back({lang, key.firstSlot, record});
  key.firstSlot = static_cast<uint32_t>(slots_.size() - 1);
  return at;
}

std::optional<CLocalizationTree::Languages> CLocalizationTree::Find(std::string_view path) const {
  // The mask in Probe needs a non-empty index, so a tree without paths is answered here.
  if (index_.empty()) return std::nullopt;
  const uint32_t cell = index_[Probe(path, HashOf(path))];
  if (cell == 0) return std::nullopt;
  return Languages(this, keys_[cell - 1].firstSlot);
}

// Converts the linked slots into two parallel arrays and trims the index; meant for the end of a
// build, as a later Set has to unpack everything again.
void CLocalizationTree::ShrinkToFit() {
  keys_.shrink_to_fit();
  languages_.shrink_to_fit();
  // Each path's records side by side, in the order its links give them.
  if (!slots_.empty() && languages_.size() <= kLastOfPath) {
    records_.reserve(slots_.size());
    recordLanguages_.reserve(slots_.size());
    for (Key& k : keys_) {
      const auto first = static_cast<uint32_t>(records_.size());
      for (uint32_t s = k.firstSlot; s != kNone; s = slots_[s].next) {
        records_.push_back(slots_[s].record);
        recordLanguages_.push_back(static_cast<uint16_t>(slots_[s].language));
      }
      // The flag bit replaces the next link by marking where a path's run ends. Packing is done
      // only when the language numbers all stay below that bit.
      recordLanguages_.back() |= kLastOfPath;
      k.firstSlot = first;
    }
    std::vector<Slot>().swap(slots_);
  }
  slots_.shrink_to_fit();
  // Lookups read the index up to three quarters full: the fewest cells that allows.
  size_t cells = 16;
  while (cells * 3 < keys_.size() * 4) cells *= 2;
  // With 90 paths the build leaves 256 cells, while 128 are enough because 128 * 3 = 384 covers 90
  // * 4 = 360. This must run before the hashes are released, or each path would be hashed again.
  if (cells < index_.size()) Rehash(cells);
  std::vector<uint32_t>().swap(hashes_);
}

namespace {
using Tree = CLocalizationTree;

// path: the parent's path, whose place in the tree is parent (kNone at the top).
void Flatten(Tree& tree, uint32_t parent, const std::string& path, const std::string& language,
             const CLocalizationPackageRecord& r, int depth) {
  // The separator depends on the parent and not on an empty path, so children of a top-level key
  // that is itself empty still get one.
  std::string key = path;
  if (parent != Tree::kNone) key += '\x1f';
  key += r.Key.view();
  switch (r.RecordType) {
    case ELocalizationRecordType::VALUE:
    case ELocalizationRecordType::REF: tree.Set(parent, key, language, &r); break;
    case ELocalizationRecordType::DIRECTORY: {
      tree.Set(parent, key, language, &r);
      // Set finds the path just entered and returns its position, now the parent of the children.
      // Two child directories with the same key therefore share one path, and their texts join
      // with the later one winning. Directories at depth 64 are entered without their children.
      const uint32_t at = tree.Set(parent, key, "DIRECTORY", &r);
      if (depth < 64)
        for (const auto& child : r.Subvalues) Flatten(tree, at, key, language, child, depth + 1);
      break;
    }
    default: engine::Debug::LogError("Unhandled ELocalizationRecordType");
  }
}
}  // namespace

// Merging appends children to records inside Packages, so run this on freshly read packages; a
// second run on the same ones would append those children again.
void CB_Database_Localization::RebuildCache() {
  rowpool::Scope pooled;  // children merged into a directory live with the table
  Cache.clear();
  // Merge the top level: a key's first record per language keeps its place; later directories of
  // the same key and language add their children to it; a later text replaces it.
  std::vector<std::string> order;
  std::unordered_map<std::string, std::vector<std::pair<std::string, CLocalizationPackageRecord*>>> top;
  std::vector<CLocalizationPackageRecord*> grown;
  for (auto& list : Packages)
    for (auto& package : list.packageList)
      for (auto& record : package.Records) {
        const std::string key = record.Key.str();
        // The order of first appearance is kept apart, because the unordered map has no stable
        // order of its own.
        if (!top.count(key)) order.push_back(key);
        auto& langs = top[key];
        auto slot = std::find_if(langs.begin(), langs.end(), [&](const auto& p) { return p.first == package.Language; });
        if (slot == langs.end()) {
          langs.emplace_back(package.Language, &record);
          slot = langs.end() - 1;
        }
        switch (record.RecordType) {
          case ELocalizationRecordType::VALUE:
          case ELocalizationRecordType::REF: slot->second = &record; break;
          case ELocalizationRecordType::DIRECTORY:
            // A record that has just opened its own slot must not be merged, or the loop would
            // append to the very list it is reading.
            if (slot->second != &record && !record.Subvalues.empty()) {
              for (const auto& child : record.Subvalues) slot->second->Subvalues.push_back(child);
              grown.push_back(slot->second);
            }
            break;
          default: engine::Debug::LogError("Unhandled ELocalizationRecordType");
        }
      }
  // The merged lists give back what growing left over before the tree points into them.
  for (auto* record : grown) record->Subvalues.shrink_to_fit();
  for (const auto& key : order)
    for (const auto& [language, record] : top[key]) Flatten(Cache, Tree::kNone, std::string(), language, *record, 0);
  // Comes after the last Set, which would otherwise undo the packing.
  Cache.ShrinkToFit();
}
