/*
 * Plain data types whose static Fields() lists the members that take part in reading a record,
 * each with its key and number. A package list holds packages, each package holds a language and
 * its records, and records nest through Subvalues to form a tree. The row type carries an id but
 * no text, so the texts are found in the packages.
 */
#pragma once
// The stored records of the localisation table: package lists of text trees per language, and the
// row view (message "LocalizationData", list message "LevelList").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

enum class ELocalizationRecordType : int32_t { VALUE = 0, DIRECTORY = 1, REF = 2 };

// Pairs each enumerator with its name; a new record type needs an entry here as well as in the
// enum.
template <>
struct EnumNameTable<ELocalizationRecordType> {
  static constexpr EnumEntry<ELocalizationRecordType> entries[] = {
      {ELocalizationRecordType::VALUE, "VALUE"}, {ELocalizationRecordType::DIRECTORY, "DIRECTORY"}, {ELocalizationRecordType::REF, "REF"}};
};

struct CLocalizationPackageRecord {
  ELocalizationRecordType RecordType = ELocalizationRecordType::VALUE;
  std::string Key;
  // Optional, so a record without a value stays distinct from one whose text is empty.
  std::optional<std::string> Value;
  // A vector may hold the type still being defined, which lets the tree nest to any depth.
  std::vector<CLocalizationPackageRecord> Subvalues;
  std::string extensionObject;
  static constexpr auto Fields() {
    using R = CLocalizationPackageRecord;
    // Key and member names may differ: RecordType is keyed "Type" and Subvalues "Subs". Renaming a
    // member leaves the key alone as long as these strings stay.
    return std::tuple{record::Member("RecordType", &R::RecordType).Key("Type").Number(1),
                      record::Member("Key", &R::Key).Key("Key").Number(2),
                      record::Member("Value", &R::Value).Key("Value").Number(3),
                      record::Member("Subvalues", &R::Subvalues).Key("Subs").Number(4)};
  }
};

struct CLocalizationPackage {
  std::string Language;
  std::vector<CLocalizationPackageRecord> Records;
  std::string extensionObject;
  static constexpr auto Fields() {
    return std::tuple{record::Member("Language", &CLocalizationPackage::Language).Key("Language").Number(1),
                      record::Member("Records", &CLocalizationPackage::Records).Key("Records").Number(2)};
  }
};

struct CLocalizationPackageList {
  std::vector<CLocalizationPackage> packageList;
  std::string extensionObject;
  static constexpr auto Fields() {
    return std::tuple{record::Member("packageList", &CLocalizationPackageList::packageList).Key("PackageList").Number(1)};
  }
};

class CB_LocalizationData {
 public:
  std::string m_id;
  std::string extensionObject;
  const std::string& RowId() const { return m_id; }
  static constexpr auto Fields() { return std::tuple{record::Member("m_id", &CB_LocalizationData::m_id).Key("ID").Number(1)}; }
};

struct CB_LocalizationList {
  std::vector<std::shared_ptr<CB_LocalizationData>> localizationList;
  std::string extensionObject;
  static constexpr auto Fields() {
    return std::tuple{record::Member("localizationList", &CB_LocalizationList::localizationList).Key("LevelList").Number(1)};
  }
};
