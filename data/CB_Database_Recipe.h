#pragma once
// The table asset "_db_recipe".
#include <memory>
#include <string>
#include <string_view>

#include "data/CRecipeData.h"
#include "data/IB_Database.h"

class CB_Database_Recipe : public IB_Database<CRecipeData> {
 public:
  static constexpr const char* kAssetId = "_db_recipe";
  static constexpr std::string_view kClassName = "CB_Database_Recipe";

  // The table asset from the asset loader's immediate form.
  static std::shared_ptr<CB_Database_Recipe> Get();
  static std::shared_ptr<CB_Database_Recipe> FromDataAsset(const engine::DataAsset& data) { return Make<CB_Database_Recipe>(data); }

  // Indexer by id: the first row in stored order with that id.
  RowPtr Item(std::string_view id) override;
  std::string_view ClassName() const override { return kClassName; }
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override;
};
