#pragma once
// The table asset "_db_action".
#include <memory>
#include <string>
#include <string_view>

#include "data/CB_ActionData.h"
#include "data/IB_Database.h"

class CB_Database_Action : public IB_Database<CB_ActionData> {
 public:
  static constexpr const char* kAssetId = "_db_action";
  static constexpr std::string_view kClassName = "CB_Database_Action";

  // The table asset from the asset loader's immediate form.
  static std::shared_ptr<CB_Database_Action> Get();
  static std::shared_ptr<CB_Database_Action> FromDataAsset(const engine::DataAsset& data) { return Make<CB_Database_Action>(data); }

  // Indexer by id: binary search: rows must be stored in ascending ordinal order of id.
  RowPtr Item(std::string_view id) override;
  std::string_view ClassName() const override { return kClassName; }
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override;
};
