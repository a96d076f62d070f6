#pragma once
// Test support for the stage select pages: the lobby with the sample game's tables and texts and
// the stage select templates of the sample content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "assets/CAssetPackage.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/testing/ReadCheck.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_MainPage.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

namespace stage_testing {

// An asset of the sample content's bundles, as a built-in package (the loader falls back to the
// built-in resources when no bundle is up), read by the game's own asset reader.
inline void WriteBundleAsset(const std::string& resourcesDir, const std::string& bundleDir, const std::string& id,
                             engine::AssetKind kind, const std::string& suffix) {
  std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles" / bundleDir / (id + suffix));
  std::stringstream text;
  text << in.rdbuf();
  std::ofstream(std::filesystem::path(resourcesDir) / (id + ".asset"), std::ios::binary)
      << engine::Resources::Encode(CAssetPackage::ToDataAsset(id, kind, text.str()));
  engine::Resources::ClearCache();
}

// The world map's picture, hidden-area picture and chapter masks of the sample content.
inline void WriteMapAssets(const std::string& resourcesDir) {
  WriteBundleAsset(resourcesDir, "ui_lobby", "map4KRes", engine::AssetKind::Sprite, ".sprite.png");
  WriteBundleAsset(resourcesDir, "ui_lobby", "mapHideColor4KRes", engine::AssetKind::Texture, ".png");
  for (int i = 0; i <= 3; ++i)
    WriteBundleAsset(resourcesDir, "ui_lobby", "MapShowAreaChapter" + std::to_string(i), engine::AssetKind::Texture, ".png");
}

// The stage select page and its main sub page from the sample content's templates, over the
// sample game's tables.
class StageSelectFixture : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_StageSelectPage");
    lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelectSubPage_Main");
    lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelect_StageDetail");
    WriteMapAssets(resources_.path());
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    manager = EnterLobby();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  CL_StageSelectPage* Page() { return CL_StageSelectPage::Instance(); }
  CL_StageSelect_MainPage* Main() {
    return Page() ? dynamic_cast<CL_StageSelect_MainPage*>(Page()->CurrentSubPage.Get()) : nullptr;
  }
  std::shared_ptr<CSON> Param(std::vector<std::pair<std::string, std::string>> texts) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    for (auto& [k, v] : texts) cson->SetString(k, v);
    return cson;
  }
  // The stage ids of the open list, top first.
  std::vector<std::string> ListedStages() {
    std::vector<std::string> ids;
    CL_StageSelect_StageList* list = Page() ? Page()->StageListManager->CurrentActiveStageList() : nullptr;
    if (!list || !list->IsShow() || !list->StageList) return ids;
    for (const auto& m : list->StageList->ItemModelsBase())
      ids.push_back(static_cast<CL_StageSelect_StageList_ListItemModel*>(m.get())->ChapterStageData()->m_id);
    return ids;
  }
  CLobbyManager* manager = nullptr;
};

// Where a shown text's glyphs and a shown element stand on the screen, in canvas units.
inline engine::Rect GlyphBox(const engine::Text* text) {
  engine::Rect box{};
  engine::Canvas::ForceUpdateCanvases();
  engine::testing::readcheck::ForEachLiveElement([&](engine::Canvas&, float s, const engine::UIElement& e, size_t) {
    if (e.graphic != text) return;
    for (const engine::Rect& g : engine::testing::readcheck::GlyphBoxes(*const_cast<engine::Text*>(text), e, s))
      box = engine::testing::readcheck::Union(box, g);
  });
  return box;
}
inline engine::Rect ElementRect(const engine::GameObject* go) {
  engine::Rect rect{};
  engine::Canvas::ForceUpdateCanvases();
  engine::testing::readcheck::ForEachLiveElement([&](engine::Canvas&, float, const engine::UIElement& e, size_t) {
    if (e.gameObject == go) rect = e.rect;
  });
  return rect;
}

}  // namespace stage_testing
