#pragma once
// Test support: a built-in resources folder holding the client's own built-in assets and the
// shipped unit model templates (which the client takes from a bundle), so tests that spawn models
// read them through the same template reader. Made fresh per test; the root is put back after.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"

namespace unittest {

class UnitModelResources {
 public:
  UnitModelResources() : dir_(std::make_unique<engine::TempDir>()) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(CLIENT_RESOURCES_DIR))
      if (entry.path().extension() == ".asset")
        fs::create_symlink(entry.path(), fs::path(dir_->path()) / entry.path().filename());
    const std::string suffix = ".template.yaml";
    for (const auto& entry : fs::directory_iterator(fs::path(CLIENT_CONTENT_DIR) / "bundles" / "units_models")) {
      const std::string file = entry.path().filename().string();
      if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      engine::DataAsset model{file.substr(0, file.size() - suffix.size()), {}};
      model.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"template", text.str()}));
      std::ofstream(fs::path(dir_->path()) / (model.name + ".asset"), std::ios::binary) << engine::Resources::Encode(model);
    }
    engine::Resources::SetRoot(dir_->path());
    engine::Resources::ClearCache();
  }
  ~UnitModelResources() {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  UnitModelResources(const UnitModelResources&) = delete;
  UnitModelResources& operator=(const UnitModelResources&) = delete;

 private:
  std::unique_ptr<engine::TempDir> dir_;
};

}  // namespace unittest
