#pragma once
// The table asset "_db_item".
#include <memory>
#include <string>
#include <string_view>

#include "data/CItemData.h"
#include "data/IB_Database.h"

class CB_Database_Item : public IB_Database<CItemData> {
 public:
  static constexpr const char* kAssetId = "_db_item";
  static constexpr std::string_view kClassName = "CB_Database_Item";

  // The table asset from the asset loader's immediate form.
  static std::shared_ptr<CB_Database_Item> Get();
  static std::shared_ptr<CB_Database_Item> FromDataAsset(const engine::DataAsset& data) { return Make<CB_Database_Item>(data); }

  // Indexer by id: the first row in stored order with that id.
  RowPtr Item(std::string_view id) override;
  std::string_view ClassName() const override { return kClassName; }
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override;
};
