#pragma once
// The stored records of the localisation table: package lists of text trees per language, and the
// row view (message "LocalizationData", list message "LevelList").
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

enum class ELocalizationRecordType : int32_t { VALUE = 0, DIRECTORY = 1, REF = 2 };

CLIENT_ENUM(ELocalizationRecordType, VALUE, DIRECTORY, REF);

struct CLocalizationPackageRecord {
  ELocalizationRecordType RecordType = ELocalizationRecordType::VALUE;
  std::string Key;
  std::optional<std::string> Value;
  std::vector<CLocalizationPackageRecord> Subvalues;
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

// Every record by its whole id path, then by language (directories also under "DIRECTORY").
using CLocalizationTree = std::unordered_map<std::string, std::unordered_map<std::string, const CLocalizationPackageRecord*>>;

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
