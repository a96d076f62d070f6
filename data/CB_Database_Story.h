#pragma once
// The table asset "_db_story".
#include <memory>
#include <string>
#include <string_view>

#include "data/CB_StoryData.h"
#include "data/IB_Database.h"

class CB_Database_Story : public IB_Database<CB_StoryData> {
 public:
  static constexpr const char* kAssetId = "_db_story";
  static constexpr std::string_view kClassName = "CB_Database_Story";

  // The table asset from the asset loader's immediate form.
  static std::shared_ptr<CB_Database_Story> Get();
  static std::shared_ptr<CB_Database_Story> FromDataAsset(const engine::DataAsset& data) { return Make<CB_Database_Story>(data); }

  // Indexer by id: the first row in stored order with that id.
  RowPtr Item(std::string_view id) override;
  std::string_view ClassName() const override { return kClassName; }
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override;
};
