#pragma once
// The table asset "_db_level".
#include <memory>
#include <string>
#include <string_view>

#include "data/CB_LevelData.h"
#include "data/IB_Database.h"

class CB_Database_Level : public IB_Database<CB_LevelData> {
 public:
  static constexpr const char* kAssetId = "_db_level";
  static constexpr std::string_view kClassName = "CB_Database_Level";

  // The table asset from the asset loader's immediate form.
  static std::shared_ptr<CB_Database_Level> Get();
  static std::shared_ptr<CB_Database_Level> FromDataAsset(const engine::DataAsset& data) { return Make<CB_Database_Level>(data); }

  // Indexer by id: binary search: rows must be stored in ascending ordinal order of id.
  RowPtr Item(std::string_view id) override;
  std::string_view ClassName() const override { return kClassName; }
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override;
};
