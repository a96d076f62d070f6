#pragma once
// The table asset "_db_buff".
#include <memory>
#include <string>
#include <string_view>

#include "data/CB_Database_BuffData.h"
#include "data/IB_Database.h"

class CB_Database_Buff : public IB_Database<CB_Database_BuffData> {
 public:
  static constexpr const char* kAssetId = "_db_buff";
  static constexpr std::string_view kClassName = "CB_Database_Buff";

  // The table asset from the asset loader's immediate form.
  static std::shared_ptr<CB_Database_Buff> Get();
  static std::shared_ptr<CB_Database_Buff> FromDataAsset(const engine::DataAsset& data) { return Make<CB_Database_Buff>(data); }

  // Indexer by id: binary search: rows must be stored in ascending ordinal order of id.
  RowPtr Item(std::string_view id) override;
  std::string_view ClassName() const override { return kClassName; }
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override;
  // Binary search over rows stored in ascending ordinal order of id; the row found carries its id
  // as the text "Id" of its parameters.
};
