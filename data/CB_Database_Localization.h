#pragma once
// The localisation table asset "_db_localization": text packages per language. It reads itself on
// the main thread, also when the registry asks for its step-task load.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/IB_Database.h"
#include "data/CB_LocalizationData.h"

class CB_Database_Localization : public IB_Database<CB_LocalizationData> {
 public:
  static constexpr const char* kAssetId = "_db_localization";
  static constexpr const char* DatabaseAssetID = "_db_localization";
  static constexpr std::string_view kClassName = "CB_Database_Localization";

  // The package lists read by the last load, one per part.
  std::vector<CLocalizationPackageList> Packages;

  // The text tree: every record by its whole id path, then by language (directories also under the
  // pseudo-language "DIRECTORY"). Rebuilt from Packages by every load.
  CLocalizationTree Cache;

  // The records of that exact id path by language, or nullopt.
  std::optional<CLocalizationTree::Languages> Find(const std::vector<std::string>& path) const;
  static std::string PathKey(const std::vector<std::string>& path);

  static std::shared_ptr<CB_Database_Localization> Get();
  static std::shared_ptr<CB_Database_Localization> FromDataAsset(const engine::DataAsset& data) {
    return Make<CB_Database_Localization>(data);
  }

  // The base load (rows and packages from every part).
  void Load() override {
    Packages.clear();
    IB_Database<CB_LocalizationData>::Load();
    RebuildCache();
    ShareTreeWithRows();
  }
  // The table's own load: reads every part's package list; adds no rows.
  void LoadPackages();
  // In its first step performs LoadPackages, then ends.
  engine::IEnumerator LoadAync() override;

  RowPtr Item(std::string_view id) override { return ScanById(id); }
  std::string_view ClassName() const override { return kClassName; }
  // Reads the part's package list and appends a row "*" and one row per top-level key.
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override;

 private:
  void RebuildCache();
  // Points every row's m_dict at Cache, kept alive by the table itself.
  void ShareTreeWithRows();
};
