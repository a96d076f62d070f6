#pragma once
// Test support: the lobby page templates of the sample content, put where the page manager loads
// built-in templates from, so that the page is made by the game's own template reader.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "data/CLocalizationManager.h"

namespace lobby_testing {

inline void WriteContentTemplate(const std::string& resourcesDir, const std::string& id) {
  std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/builtin/lobby" / (id + ".template.yaml"));
  std::stringstream text;
  text << in.rdbuf();
  engine::DataAsset asset;
  asset.name = id;
  auto part = std::make_shared<engine::TextAsset>();
  part->name = id;
  part->bytes = text.str();
  asset.parts.push_back(part);
  std::ofstream(std::filesystem::path(resourcesDir) / (id + ".asset"), std::ios::binary) << engine::Resources::Encode(asset);
  engine::Resources::ClearCache();
}

// A template the client takes from a bundle of the sample content (a unit's model, a weapon's:
// "units_models", "_wp_Sword"), put among the built-in templates, where the asset loader finds an
// id that no loaded bundle holds, so a page test loads it by its id through the game's reader.
inline void WriteBundleTemplate(const std::string& resourcesDir, const std::string& bundle, const std::string& id) {
  std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles" / bundle / (id + ".template.yaml"));
  std::stringstream text;
  text << in.rdbuf();
  engine::DataAsset asset;
  asset.name = id;
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"template", text.str()}));
  std::ofstream(std::filesystem::path(resourcesDir) / (id + ".asset"), std::ios::binary) << engine::Resources::Encode(asset);
  engine::Resources::ClearCache();
}

// The sample game's compiled tables in the built-in resources folder; the texts are read by the
// localisation table's load (LoadSampleTexts).
inline void UseSampleTables(const std::string& resourcesDir) {
  namespace fs = std::filesystem;
  for (const auto& e : fs::directory_iterator(CLIENT_RESOURCES_DIR))
    if (e.path().extension() == ".asset")
      fs::copy_file(e.path(), fs::path(resourcesDir) / e.path().filename(), fs::copy_options::overwrite_existing);
  engine::Resources::ClearCache();
}
// The registry's load of every table, the texts among them.
inline engine::IEnumerator LoadSampleTexts() { return CGlobalManager::Database()->LoadAssetOnEnteringGame(true); }

}  // namespace lobby_testing
