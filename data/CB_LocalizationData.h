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

CLIENT_ENUM(ELocalizationRecordType, VALUE, DIRECTORY, REF);

struct CLocalizationPackageRecord {
  ELocalizationRecordType RecordType = ELocalizationRecordType::VALUE;
  std::string Key;
  std::optional<std::string> Value;
  std::vector<CLocalizationPackageRecord> Subvalues;
  RecordExtension extensionObject;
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

class CB_LocalizationData {
 public:
  std::string m_id;
  RecordExtension extensionObject;
  const std::string& RowId() const { return m_id; }
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_LocalizationData, m_id).Key("ID").Number(1)}; }
};

struct CB_LocalizationList {
  std::vector<std::shared_ptr<CB_LocalizationData>> localizationList;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_LocalizationList, localizationList).Key("LevelList").Number(1)};
  }
};
