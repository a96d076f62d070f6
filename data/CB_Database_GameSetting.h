#pragma once
// A row view of the game settings, one row per top-level setting, made on request from the
// settings asset's part.
#include <memory>
#include <string>
#include <string_view>

#include "data/CB_Database_GameSettingData.h"
#include "data/IB_Database.h"

class CB_Database_GameSetting : public IB_Database<CB_Database_GameSettingData> {
 public:
  static constexpr std::string_view kClassName = "CB_Database_GameSetting";

  // A new row view whose only part is the settings asset's part; the caller then loads it.
  static std::shared_ptr<CB_Database_GameSetting> Get();

  // Binary search; the row found carries its setting's name as "Id" in its parameter object.
  RowPtr Item(std::string_view id) override;
  std::string_view ClassName() const override { return kClassName; }
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override;
};
