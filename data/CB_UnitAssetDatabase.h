#pragma once
// The database of unit asset records, the data asset "_UnitAssetDatabase_Global". Its single part
// holds the records as one protocol-buffer message (CB_UnitAssetDatabase::Stored) behind an
// integrity frame (engine/base/CheckedFrame.h): a part that fails its check is refused.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/CB_UnitAsset.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "engine/app/Resources.h"

class CB_UnitAssetDatabase {
 public:
  static constexpr const char* EMPTY_UNITASSET = "_UnitAsset_Empty";
  static constexpr const char* GLOBAL_ID = "_UnitAssetDatabase_Global";
  // The part's frame.
  static constexpr const char* kMagic = "UADB";
  static constexpr uint32_t kVersion = 1;
  // The largest asset file taken for it.
  static constexpr uint64_t kMaxResourceSize = uint64_t{32} << 20;

  struct CUnitAssetData {
    std::string Id;
    std::shared_ptr<CB_UnitAsset> UnitAsset;
    RecordExtension extensionObject;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CUnitAssetData, Id).Number(1),
                        CLIENT_FIELD(CUnitAssetData, UnitAsset).Number(2)};
    }
  };
  // The stored message of the database.
  struct Stored {
    std::vector<CUnitAssetData> UnitAssets;
    RecordExtension extensionObject;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Stored, UnitAssets).Number(1)}; }
  };

  std::vector<CUnitAssetData> UnitAssets;

  // The global database, taken from the asset loader's immediate form when none is held. Every call
  // without one looks again; a failure (of this look or of a step-task load) is logged once, the
  // later looks are quiet.
  static std::shared_ptr<CB_UnitAssetDatabase> Get();
  // The record of that id; else the record "_UnitAsset_Empty"; else null.
  std::shared_ptr<CB_UnitAsset> GetUnitAsset(std::string_view id) const;
  // Whether a record has that very id (the empty record standing in for none does not count).
  bool ContainId(std::string_view id) const;
  // Step task: with reload drops the held database; loads it when none is held. When no database
  // comes, LoadFailed() is true until a later load succeeds or Reset.
  static engine::IEnumerator Load(bool reload);
  static bool LoadFailed();
  // Forgets the held database (tests).
  static void Reset();

  static std::shared_ptr<CB_UnitAssetDatabase> FromDataAsset(const engine::DataAsset& data);
  static std::string Encode(const Stored& stored);

 private:
  static std::shared_ptr<CB_UnitAssetDatabase>& Global();
  static bool& Failed();
};
