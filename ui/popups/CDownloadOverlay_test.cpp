/*
 * Drives the overlay that the booted global manager carries: the tests feed entries to the
 * download manager with SetProgress, step frames so that LateUpdate runs, then read the line, the
 * dialog's active state and the overlay stack. The fixture logs the player in first, since
 * progress stays hidden without a login. Nothing calls ShowProgress directly, so what is checked
 * is the whole path from an entry to the screen.
 */
#include "ui/popups/CDownloadOverlay.h"

#include <gtest/gtest.h>

#include "assets/bundles/CDownloadManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/app/GlobalTestSupport.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/ReadCheck.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "publish/kits/CPublishManager.h"
#include "ui/popups/CUI_OverlayManager.h"

namespace {

// The overlay the global manager's persistent object carries.
class DownloadOverlayTest : public client_testing::GlobalManagerFixture {
 protected:
  // The ASSERT checks guard the raw pointers that the tests use without testing them again. They
  // stay usable only as long as the persistent object lives.
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_NE(Boot(), nullptr);
    CGlobalManager::Publish()->IsLogined = true;
    dm = CGlobalManager::Download();
    overlay = dm->_downloadOverlay.Get();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->transform()->IsChildOf(CGlobalManager::InstanceGameObject()->transform()));
    dialog = overlay->_progressDialog.Get();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(overlay->labelDownload.Get(), nullptr);
    ASSERT_NE(overlay->labelLoading.Get(), nullptr);
    ASSERT_NE(overlay->_text.Get(), nullptr);
    EXPECT_FALSE(dialog->activeSelf()) << "hidden until a download runs";
  }
  bool OnStack() { return CGlobalManager::UIOverlay()->IsItemInManage(overlay); }

  CDownloadManager* dm = nullptr;
  CDownloadOverlay* overlay = nullptr;
  engine::GameObject* dialog = nullptr;
};

// Covers one full run: three entries in different states, then all finished, then the wait and the
// cleanup. The first line reads 2 because the progress sum 1.5 is rounded, and 1024 + 512 bytes
// make 1.5 KB.
TEST_F(DownloadOverlayTest, RunningDownloadsShowTheirSumsAndTheOverlayLeavesAfterTheLastFinished) {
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
  // Up to 60 steps of 0.05 s give 3 s, twice the overlay's wait of 1.5 s; the loop ends as soon as
  // the overlay has left the stack.
  for (int i = 0; i < 60 && OnStack(); ++i) Step(0.05f);
  EXPECT_FALSE(OnStack());
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_TRUE(dm->DownloadDictionary.empty());
}

// The dialog reads as a plate of its own over whatever page is up: its caption (the words of the
// player's language, not an empty line) beside the progress line, both inside the plate and
// clear of each other.
TEST_F(DownloadOverlayTest, TheDialogIsAPlateWithItsCaptionBesideTheProgressLine) {
  // An unfinished entry keeps the dialog up while its layout is examined.
  dm->SetProgress("a", 1024, 0.5f, false);
  Step();
  ASSERT_TRUE(dialog->activeInHierarchy());
  auto* plate = dialog->GetComponent<engine::Image>();
  ASSERT_NE(plate, nullptr) << "a bare line over the page";
  EXPECT_GE(plate->color().a, 0.8f);
  auto* caption = overlay->labelDownload->GetComponent<engine::Text>();
  ASSERT_NE(caption, nullptr);
  EXPECT_FALSE(caption->text().empty());
  engine::testing::ReadCheckOptions options;
  // Only the overlay's own objects are examined. "KB" has to be allowed because the byte count in
  // the progress line carries that unit.
  options.roots = {overlay->gameObject()};
  options.allowedLatinWords = {"KB"};
  const auto faults = engine::testing::CheckReadable(options);
  EXPECT_TRUE(faults.empty()) << engine::testing::Describe(faults);
}

// The overlay belongs to no scene: a download that starts after a scene change still shows.
TEST_F(DownloadOverlayTest, ADownloadStartedAfterASceneChangeShowsOnTheSameOverlay) {
  // The next scene holds nothing but a floor, so an overlay found after the change can only be the
  // persistent one.
  engine::SceneManager::RegisterScene("OverlayNextScene", [](engine::Scene) { engine::GameObject::Create("Floor"); });
  engine::SceneManager::LoadScene("OverlayNextScene");
  StepFrames(2);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "OverlayNextScene");
  ASSERT_EQ(dm->_downloadOverlay.Get(), overlay);
  dm->SetProgress("a", 256, 0.25f, false);
  Step();
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_TRUE(OnStack());
  // The expected text comes from ProgressLine itself, so this test does not depend on how 0.25 is
  // rounded.
  EXPECT_EQ(overlay->_text->text(), CDownloadOverlay::ProgressLine(0.25, 1, 256));
}

// The same entry stays listed throughout: it is held back without a login, appears once IsLogined
// is set, and is hidden again by the loading screen.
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
  // One MoveNext runs the fade as far as its first pause, which is enough for the overlay to give
  // way; the test does not play the fade to its end.
  fade.MoveNext();
  Step();
  EXPECT_FALSE(dialog->activeSelf());
  // The dialog is already hidden here, so this checks that a further Dismiss leaves it that way.
  overlay->Dismiss();
  EXPECT_FALSE(overlay->showing());
}

}  // namespace
