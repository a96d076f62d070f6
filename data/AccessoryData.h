#pragma once
// An accessory's record.
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/CDatabaseRow.h"

class CSON;

struct AccessoryData : public IAssetDependencyList {
  std::string Id;
  std::string Type;  // "Skin2D", "Skin3D", "Accessory3D"
  std::string Asset;
  std::string Part;  // where a 3D accessory is worn
  std::shared_ptr<CSON> Param;
  std::string Category;
  // Units that may not wear it; when not empty, the only units that may.
  std::vector<std::string> UnitBlacklist;
  std::vector<std::string> UnitWhitelist;

  // What showing the accessory needs: its asset, or for a 2D skin the pictures and voices of the
  // unit asset record it names, by mode.
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  // Accessories name no table rows.
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }
};
