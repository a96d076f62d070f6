#pragma once
// The stored records of the localisation table: package lists of text trees per language, and the
// row view (message "LocalizationData", list message "LevelList").
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/CompactString.h"
#include "engine/base/EnumNames.h"
#include "engine/base/SlimList.h"
#include "engine/base/RecordFields.h"

enum class ELocalizationRecordType : int32_t { VALUE = 0, DIRECTORY = 1, REF = 2 };

CLIENT_ENUM(ELocalizationRecordType, VALUE, DIRECTORY, REF);

// A table holds one record per text of every language, so its members are the compact forms
// (56 bytes a record, where strings and a vector took 112).
struct CLocalizationPackageRecord {
  ELocalizationRecordType RecordType = ELocalizationRecordType::VALUE;
  CompactString Key;
  OptionalCompactString Value;
  engine::SlimList<CLocalizationPackageRecord> Subvalues;
  RecordExtension extensionObject;
  // Orders the children by key (ordinal, as UTF-16 code units), then each child's children the
  // same way. Reading never sorts: the stored order is kept for lookups.
  void Sort();
  static constexpr auto Fields() {
    using R = CLocalizationPackageRecord;
    return record::FieldList{CLIENT_FIELD(R, RecordType).Key("Type").Number(1),
                      CLIENT_FIELD(R, Key).Number(2),
                      CLIENT_FIELD(R, Value).Number(3),
                      CLIENT_FIELD(R, Subvalues).Key("Subs").Number(4)};
  }
};

struct CLocalizationPackage {
  std::string Language;
  std::vector<CLocalizationPackageRecord> Records;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLocalizationPackage, Language).Number(1),
                      CLIENT_FIELD(CLocalizationPackage, Records).Number(2)};
  }
};

struct CLocalizationPackageList {
  std::vector<CLocalizationPackage> packageList;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLocalizationPackageList, packageList).Key("PackageList").Number(1)};
  }
};

// Every record by its whole id path, then by language (directories also under "DIRECTORY"). A
// table holds one entry per text of every language, so the tree is kept flat: a fixed-size entry
// per path and per language, and an open-addressed index of paths; a text costs about 30 bytes,
// where nested hash maps cost some 300. A path's texts are not copied: its last part is the Key of
// the records set under it (which the table holds), the rest is its parent's path.
class CLocalizationTree {
 public:
  using Record = CLocalizationPackageRecord;

  // The records of one id path by language, read as a map of language to record.
  class Languages {
   public:
    struct Hit {
      std::string_view first;  // the language
      const Record* second;
    };
    class iterator {
     public:
      const Hit& operator*() const { return hit_; }
      const Hit* operator->() const { return &hit_; }
      iterator& operator++();
      bool operator==(const iterator& o) const { return slot_ == o.slot_; }

     private:
      friend class Languages;
      iterator(const CLocalizationTree* tree, uint32_t slot);
      const CLocalizationTree* tree_;
      uint32_t slot_;
      Hit hit_{};
    };
    iterator begin() const { return iterator(tree_, first_); }
    iterator end() const { return iterator(tree_, kNone); }
    iterator find(std::string_view language) const;
    // The record of that language; throws std::out_of_range when the path holds none in it.
    const Record* at(std::string_view language) const;

   private:
    friend class CLocalizationTree;
    Languages(const CLocalizationTree* tree, uint32_t first) : tree_(tree), first_(first) {}
    const CLocalizationTree* tree_;
    uint32_t first_;
  };

  // One path and its records, as iterating the tree gives them.
  struct Entry {
    std::string first;
    Languages second;
  };
  class const_iterator {
   public:
    Entry operator*() const { return tree_->EntryAt(key_); }
    const_iterator& operator++() {
      ++key_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return key_ == o.key_; }

   private:
    friend class CLocalizationTree;
    const_iterator(const CLocalizationTree* tree, size_t key) : tree_(tree), key_(key) {}
    const CLocalizationTree* tree_;
    size_t key_;
  };

  // Paths in the order they were first set.
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, keys_.size()); }
  bool empty() const { return keys_.empty(); }
  size_t size() const { return keys_.size(); }
  void clear();

  // Sets the record of a path in a language, replacing the one set before. The path is its
  // parent's (kNone: none, a top-level key), a unit separator '\x1f' and the record's Key; the
  // record must outlive the tree. Gives the path's place, the parent of the paths below it.
  uint32_t Set(uint32_t parent, std::string_view path, std::string_view language, const Record* record);
  // 1 when the path holds records, else 0.
  size_t count(std::string_view path) const { return Find(path) ? 1 : 0; }
  // The records of that path; nullopt when the path holds none.
  std::optional<Languages> Find(std::string_view path) const;
  // Gives back the room that building left over; the index is made as small as lookups allow.
  void ShrinkToFit();

  static constexpr uint32_t kNone = UINT32_MAX;

 private:
  struct Key {
    uint32_t parent;     // kNone at the top
    uint32_t firstSlot;  // every slot's record has the path's last part as its Key
  };
  // While the tree is built, a path's records in every language are linked, the latest first.
  struct Slot {
    uint32_t language;  // index in languages_
    uint32_t next;
    const Record* record;
  };
  // Once built, each path's records lie side by side in that order in records_, their languages
  // in recordLanguages_ (kLastOfPath marks a path's last one): 10 bytes a record.
  static constexpr uint16_t kLastOfPath = 0x8000;
  bool Packed() const { return slots_.empty() && !records_.empty(); }
  const Record* RecordAt(uint32_t slot) const { return Packed() ? records_[slot] : slots_[slot].record; }
  uint32_t LanguageAt(uint32_t slot) const {
    return Packed() ? recordLanguages_[slot] & ~uint32_t{kLastOfPath} : slots_[slot].language;
  }
  uint32_t NextOf(uint32_t slot) const {
    if (!Packed()) return slots_[slot].next;
    return (recordLanguages_[slot] & kLastOfPath) ? kNone : slot + 1;
  }
  // The slots of the packed form back as links, so that a record can be set again.
  void Unpack();
  std::string_view LastPartOf(const Key& k) const { return RecordAt(k.firstSlot)->Key.view(); }
  std::string PathOf(const Key& k) const;
  bool PathIs(const Key& k, std::string_view path) const;
  Entry EntryAt(size_t key) const { return {PathOf(keys_[key]), Languages(this, keys_[key].firstSlot)}; }
  static uint32_t HashOf(std::string_view path) { return static_cast<uint32_t>(std::hash<std::string_view>()(path)); }
  // The index cell of a path: its key + 1, or 0 where it would go.
  size_t Probe(std::string_view path, uint32_t hash) const;
  // Lays the index out anew in that many cells (a power of two, more than the keys).
  void Rehash(size_t cells);

  std::vector<Key> keys_;
  std::vector<Slot> slots_;
  std::vector<const Record*> records_;
  std::vector<uint16_t> recordLanguages_;
  std::vector<std::string> languages_;
  std::vector<uint32_t> index_;  // a power of two cells, each 0 or a key + 1
  // The paths' hashes while the tree is built, so that growing the index and probing it compare
  // numbers first; a built tree compares the paths' texts alone.
  std::vector<uint32_t> hashes_;
};

class CB_LocalizationData {
 public:
  std::string m_id;
  // The table's whole tree (not stored). Weak, so a row kept past its table reads nothing rather
  // than freed records.
  std::weak_ptr<const CLocalizationTree> m_dict;
  RecordExtension extensionObject;
  const std::string& RowId() const { return m_id; }
  // Ordinal comparison of the ids; an absent row counts as the empty id.
  int CompareTo(const CB_LocalizationData* other) const;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_LocalizationData, m_id).Key("ID").Number(1)}; }
};

struct CB_LocalizationList {
  std::vector<std::shared_ptr<CB_LocalizationData>> localizationList;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_LocalizationList, localizationList).Key("LevelList").Number(1)};
  }
};
