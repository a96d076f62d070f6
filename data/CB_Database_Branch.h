#pragma once
// The table asset "_db_branch".
#include <memory>
#include <string>
#include <string_view>

#include "data/CBranchData.h"
#include "data/IB_Database.h"

class CB_Database_Branch : public IB_Database<CBranchData> {
 public:
  static constexpr const char* kAssetId = "_db_branch";
  static constexpr std::string_view kClassName = "CB_Database_Branch";

  // The table asset from the asset loader's immediate form.
  static std::shared_ptr<CB_Database_Branch> Get();
  static std::shared_ptr<CB_Database_Branch> FromDataAsset(const engine::DataAsset& data) { return Make<CB_Database_Branch>(data); }

  // Indexer by id: the first row in stored order with that id.
  RowPtr Item(std::string_view id) override;
  std::string_view ClassName() const override { return kClassName; }
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override;
};
