#pragma once
// Test support for popups: the global manager with its overlay stack and UI utility, an event
// system, a folder of built-in assets, and a localisation table written as the content tool writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/GlobalTestSupport.h"
#include "data/ReadProto.h"
#include "engine/app/Resources.h"
#include "engine/app/Screen.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/EventSystem.h"
#include "data/CB_Database_Localization.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace popuptest {

class PopupFixture : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    IUI_Button::EditorStaticReset();
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::Screen::SetResolution(1280, 720);
    gm = Boot();
    ASSERT_NE(gm, nullptr);
    ui = CGlobalManager::UIUtility();
    overlay = CGlobalManager::UIOverlay();
    es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }
  void TearDown() override {
    CLocalizationManager::RefreshCache(nullptr);
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    engine::Screen::ResetForTests();
    IUI_Button::EditorStaticReset();
    GlobalManagerFixture::TearDown();
  }
  void RunSetup() { ui->StartCoroutine(ui->Setup()); }

  void WriteAsset(const engine::DataAsset& asset) {
    std::ofstream(std::filesystem::path(resources_.path()) / (asset.name + ".asset"), std::ios::binary)
        << engine::Resources::Encode(asset);
  }
  // A font asset of that id.
  void WriteFont(const std::string& id) { WriteAsset(engine::DataAsset{id, {}}); }
  // Texts of one language as (dotted path, text) pairs, handed to the texts as the registry hands
  // its loaded table over (unless handOver is false: then only the asset is written).
  void WriteTexts(const std::string& lang, const std::vector<std::pair<std::string, std::string>>& texts,
                  bool handOver = true) {
    using R = CLocalizationPackageRecord;
    engine::SlimList<R> roots;
    for (auto& [path, text] : texts) {
      auto parts = CLocalizationManager::SplitId(path);
      engine::SlimList<R>* level = &roots;
      for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        auto it = std::find_if(level->begin(), level->end(), [&](const R& r) { return r.Key == parts[i]; });
        if (it == level->end()) {
          level->push_back(last ? R{ELocalizationRecordType::VALUE, parts[i], text, {}, {}}
                                : R{ELocalizationRecordType::DIRECTORY, parts[i], std::nullopt, {}, {}});
          it = level->end() - 1;
        }
        level = &it->Subvalues;
      }
    }
    packages_.packageList.push_back({lang, roots, {}});
    engine::DataAsset asset{"_db_localization", {}};
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"l0", WriteProto(packages_, "l0")}));
    WriteAsset(asset);
    engine::Resources::ClearCache();
    if (!handOver) return;
    auto table = CB_Database_Localization::Get();
    table->LoadPackages();
    CLocalizationManager::RefreshCache(table);
  }

  CGlobalManager* gm = nullptr;
  CUI_Utility* ui = nullptr;
  CUI_OverlayManager* overlay = nullptr;
  engine::EventSystem* es = nullptr;

 private:
  engine::TempDir resources_;
  CLocalizationPackageList packages_;
};

}  // namespace popuptest
