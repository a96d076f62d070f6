/*
 * Feeds progress entries into the download manager by hand and checks what the overlay makes of
 * them. Each Step lets the overlay react, after which the tests read its text, its dialog and its
 * place on the overlay stack. The fixture builds the object tree in code, wires the overlay's
 * fields to it and starts with a logged-in player.
 */
#include "assets/loading/CDownloadOverlay.h"

#include <gtest/gtest.h>

#include "assets/bundles/CDownloadManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/app/GlobalTestSupport.h"
#include "publish/kits/CPublishManager.h"
#include "ui/popups/CUI_OverlayManager.h"

namespace {

class DownloadOverlayTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_NE(Boot(), nullptr);
    CGlobalManager::Publish()->IsLogined = true;
    dm = CGlobalManager::Download();
    auto* root = engine::GameObject::Create("overlay");
    overlay = root->AddComponent<CDownloadOverlay>();
    dialog = Child("dialog", root);
    // Hidden at first, so a dialog found active later was switched on by the overlay.
    dialog->SetActive(false);
    overlay->_progressDialog = dialog;
    overlay->labelDownload = Child("download", dialog);
    overlay->labelLoading = Child("loading", dialog);
    overlay->_text = Child("text", dialog)->AddComponent<engine::Text>();
  }
  static engine::GameObject* Child(const char* name, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  bool OnStack() { return CGlobalManager::UIOverlay()->IsItemInManage(overlay); }

  CDownloadManager* dm = nullptr;
  CDownloadOverlay* overlay = nullptr;
  engine::GameObject* dialog = nullptr;
};

TEST_F(DownloadOverlayTest, RunningDownloadsShowTheirSumsAndTheOverlayLeavesAfterTheLastFinished) {
  // The sizes add up to 1024 + 512 + 0 = 1536 bytes, shown as 1.5 KB. The first number is already
  // 2 although one of the three entries is finished.
  dm->SetProgress("a", 1024, 1.0f, true);
  dm->SetProgress("b", 512, 0.5f, false);
  dm->SetProgress("c", 0, 0.0f, false);
  Step();
  EXPECT_EQ(overlay->_text->text(), "2/3 (1.5 KB)");
  EXPECT_TRUE(OnStack());
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_TRUE(overlay->labelDownload->activeSelf()) << "the bundles are not cached yet";
  EXPECT_FALSE(overlay->labelLoading->activeSelf());

  dm->SetProgress("b", 1024, 1.0f, true);
  dm->SetProgress("c", 1024, 1.0f, true);
  Step();
  EXPECT_EQ(overlay->_text->text(), "3/3 (3.0 KB)");
  EXPECT_TRUE(dialog->activeSelf()) << "kept for a moment";
  // Allows up to 60 steps of 0.05 s, three seconds in all, for the overlay to leave, and stops as
  // soon as it has.
  for (int i = 0; i < 60 && OnStack(); ++i) Step(0.05f);
  EXPECT_FALSE(OnStack());
  EXPECT_FALSE(dialog->activeSelf());
  // The finished entries are gone too, so a later download starts its sums from zero.
  EXPECT_TRUE(dm->DownloadDictionary.empty());
}

TEST_F(DownloadOverlayTest, TheOverlayStaysHiddenWithoutAPlayerOrUnderTheLoadingScreen) {
  dm->SetProgress("a", 10, 0.1f, false);
  CGlobalManager::Publish()->IsLogined = false;
  Step();
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_FALSE(OnStack());

  CGlobalManager::Publish()->IsLogined = true;
  Step();
  EXPECT_TRUE(dialog->activeSelf());
  auto fade = CGlobalManager::Loading()->FadeIn(CLoadingScreen::EMode::FULL);
  // A single step by hand is enough: the fade need not finish for the overlay to give way.
  fade.MoveNext();
  Step();
  EXPECT_FALSE(dialog->activeSelf());
  overlay->Dismiss();
  EXPECT_FALSE(overlay->showing());
}

}  // namespace
