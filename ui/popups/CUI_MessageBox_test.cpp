/*
 * Drives message boxes through the fixture's `ui` and `overlay`, then reads back their texts,
 * active buttons, answers, layout and rendered pixels. Tests that need text tables or assets write
 * them before RunSetup(), then open a box and advance frames by hand. Time moves only through
 * those steps, so a test must step past the opening before a click or a back press can be
 * answered. One test leaves RunSetup() out to reach the fallback box, and two measure a captured
 * PNG instead of the objects.
 */
#include "ui/popups/CUI_MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "assets/CAssetPackage.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/loop/Time.h"
#include "engine/render/ScreenCapture.h"
#include "engine/testing/TestPng.h"
#include "engine/ui/Text.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

using Result = CUI_MessageBox::Result;
using Type = CUI_MessageBox::MessageBoxType;

class MessageBoxTest : public popuptest::PopupFixture {
 protected:
  void Open() { StepFrames(20); }  // past the 0.3 s in which a new box takes no answer
};

TEST_F(MessageBoxTest, ErrorCodeTextsFollowTheTableTheIgnoreListAndThePrefixFlag) {
  CPlayerSetting::Language("en");
  // E_MISSING has no entry here, so its cases have to fall back to the ERROR_UNKNOWN text or to
  // the bare code.
  WriteTexts("en", {{"_ErrorCode.E_FULL", "Inventory full"}, {"_ErrorCode.ERROR_UNKNOWN", "Unknown error"},
                    {"Lobby.Hello", "Hello {0}, {1}!"}});
  RunSetup();
  // For a code without a text, ignorePrefix picks the form: false gives the unknown-error text, a
  // line break, a space and the code; true gives the code alone.
  struct Case {
    std::string code;
    bool ignorePrefix;
    std::optional<std::string> shown;  // none: no box
  } cases[] = {
      {"LoginExpire", false, std::nullopt},
      {"VersionExpire", false, std::nullopt},
      {"BundleVersionExpire", true, std::nullopt},
      {"E_FULL", false, "Inventory full"},
      {"E_MISSING", false, "Unknown error\n E_MISSING"},
      {"E_MISSING", true, "E_MISSING"},
  };
  for (const Case& c : cases) {
    int calls = 0;
    CUI_MessageBox* box = ui->MessageBoxErrorCode(c.code, std::nullopt, [&](CUI_MessageBox*, Result) { ++calls; },
                                                  c.ignorePrefix);
    // For these codes a null box is the expected result, so the loop moves on before anything
    // dereferences it.
    if (!c.shown) {
      EXPECT_EQ(box, nullptr) << c.code;
      continue;
    }
    ASSERT_NE(box, nullptr) << c.code;
    EXPECT_EQ(box->MessageText(), *c.shown);
    EXPECT_TRUE(box->Ok->gameObject()->activeSelf());
    EXPECT_FALSE(box->Yes->gameObject()->activeSelf());
  }
  // The arguments fill the placeholders by index, {0} with "Ann" and {1} with "Bo". A key without
  // a text is shown as it stands, which the last check covers.
  CUI_MessageBox* hello = ui->MessageBoxLocalizationKey("Lobby.Hello", std::nullopt, nullptr, {"Ann", "Bo"});
  EXPECT_EQ(hello->MessageText(), "Hello Ann, Bo!");
  EXPECT_EQ(ui->MessageBoxLocalizationKey("Lobby.Nothing")->MessageText(), "Lobby.Nothing");
}

TEST_F(MessageBoxTest, AnswersWaitForTheOpeningAndBackAnswersNoOnAnOkBox) {
  RunSetup();
  std::vector<Result> answers;
  CUI_MessageBox* box =
      ui->MessageBox("Sure?", Type::YES_NO, [&](CUI_MessageBox* b, Result r) { answers.push_back(r); });
  Step();
  // The early press is dropped, not queued: after Open() the second click must leave exactly one
  // YES in the list.
  box->Yes->SimulateClickOnce();
  EXPECT_TRUE(answers.empty()) << "a press within 0.3 s is ignored";
  Open();
  box->Yes->SimulateClickOnce();
  EXPECT_EQ(answers, std::vector<Result>{Result::YES});
  EXPECT_FALSE(box->isDismissed()) << "the caller closes a plain box";
  box->Dismiss();
  // The dismissed box still exists for a while, so its button can be clicked. The count staying at
  // 1 shows that the box itself refuses the answer.
  box->No->SimulateClickOnce();
  EXPECT_EQ(answers.size(), 1u) << "no answers after Dismiss";

  std::vector<Result> okAnswers;
  CUI_MessageBox* ok = ui->MessageBoxOk("Done", std::nullopt, [&](CUI_MessageBox*, Result r) { okAnswers.push_back(r); });
  Open();
  // Back reports NO even though this box has no NO button, and it closes the box too, unlike the
  // YES click above, which left its box open.
  ui->Back();
  EXPECT_EQ(okAnswers, std::vector<Result>{Result::NO});
  EXPECT_TRUE(ok->isDismissed());
  EXPECT_FALSE(overlay->IsItemInManage(ok));
  StepFrames(70);
  EXPECT_EQ(engine::GameObject::Find("CUI_MessageBox"), nullptr) << "destroyed 1 s after closing";
}

TEST_F(MessageBoxTest, CountdownRunsInRealTimeAlsoAtTimeScaleZero) {
  RunSetup();
  CUI_MessageBox::CUI_MessageBoxParam param;
  param.AutoDismiss = true;
  param.AutoDismissTime = 3;
  param.ShowAutoDismissTimerMessage = true;
  param.AutoDismissTimerMessageFormat = "{0}s";
  int autoCalls = 0, resultCalls = 0;
  param.AutoDismissCallback = [&] { ++autoCalls; };
  CUI_MessageBox* box = ui->MessageBox("Wait", Type::OK, param, [&](CUI_MessageBox*, Result) { ++resultCalls; });
  // With a time scale of 0 the 30 frames add no game time, so the 0.3 s of the opening cannot run
  // out however many frames pass.
  engine::Time::timeScale(0.0f);
  StepFrames(30);
  EXPECT_FALSE(box->canPress()) << "the opening wait follows the time scale";
  // Game time has to run again for the opening to finish. It is then stopped once more, so that
  // real time alone can drive the countdown.
  engine::Time::timeScale(1.0f);
  Open();
  engine::Time::timeScale(0.0f);
  std::vector<std::string> shown{box->TimerMessage->text()};
  for (int second = 0; second < 3; ++second) {
    // Four frames of 0.25 real seconds make one real second, while the 0.016 s of game time is
    // scaled to nothing. Each round therefore lowers the label by one, from "3s" to "0s" after
    // three rounds.
    for (int f = 0; f < 4; ++f) Step(0.016f, 0.25);
    shown.push_back(box->TimerMessage->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3s", "2s", "1s", "0s"}));
  EXPECT_TRUE(box->isDismissed());
  EXPECT_EQ(autoCalls, 1);
  EXPECT_EQ(resultCalls, 0) << "an automatic close does not answer";
  // The time scale is set through a static call and is not tied to this box, so it goes back to 1
  // before the test ends.
  engine::Time::timeScale(1.0f);
}

TEST_F(MessageBoxTest, ConsumptionBarLaysOutByDigitsAndANegativeCountPulses) {
  auto item = std::make_shared<CItemData>();
  item->m_id = "_Item_A";
  item->raw_iconId = "icon_item_a";
  // The icon is reached in two hops: the consumed item's id leads to a row of the item table, and
  // that row's icon id names the sprite asset. Both assets are written before setup.
  engine::DataAsset asset{"_db_item", {}};
  CB_ItemList list;
  list.ItemList.push_back(item);
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"_db_item_0", WriteProto(list, "_db_item_0")}));
  WriteAsset(asset);
  WriteAsset(CAssetPackage::ToDataAsset("icon_item_a", engine::AssetKind::Sprite, "rect: [0, 0, 64, 64]\n"));
  CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
  RuntimeServices::Install();
  RunSetup();
  CPlayerInfo::CInventory::ItemConcrete held;
  held.ItemId = "_Item_A";
  held.Quantity = 5;
  // The held item supplies the id and the count, so the id "ignored" is not used. 5 - 8 gives -3:
  // the result is not clamped at 0, and the pulse checked below depends on that.
  auto consume = CUI_MessageBox::ItemConsume::FromInvItem(&held, 8, "ignored");
  EXPECT_EQ(consume.countTo, -3);
  CUI_MessageBox* box = ui->MessageBoxWithItemConsume("Use?", Type::YES_NO, consume, nullptr);
  ASSERT_TRUE(box->ItemConsumeBarGO->activeSelf());
  auto* bar = dynamic_cast<engine::RectTransform*>(box->ItemConsumeBarGO->transform());
  EXPECT_EQ(bar->sizeDelta(), engine::Vector2(415, 50));
  auto* to = dynamic_cast<engine::RectTransform*>(box->ItemConsumeCountTo->transform());
  // The expected x is 30 + 30 + 272 = 332, beyond the arrow's 248.
  EXPECT_EQ(to->anchoredPosition(), engine::Vector2(2 * 15 + 1 * 30 + 272, 0));
  EXPECT_EQ(to->sizeDelta().x, 120.0f);
  EXPECT_EQ(box->ItemConsumeArrow->anchoredPosition(), engine::Vector2(248, 0));
  // The bar shows what is used: the item's icon arrives and is shown beside the counts.
  for (int i = 0; i < 60 && !box->ItemIcon->gameObject()->activeSelf(); ++i) Step();
  // The icon is loaded over several frames. The loop above ends as soon as it shows, or gives up
  // after 60 steps, in which case this check fails.
  ASSERT_TRUE(box->ItemIcon->gameObject()->activeSelf()) << "the consumed item's icon is shown";
  ASSERT_TRUE(box->ItemIcon->sprite());
  EXPECT_EQ(box->ItemIcon->sprite()->name, "icon_item_a");
  // Taken before the seven frames, so the last colour check covers the same interval in which the
  // other count pulses.
  engine::Color before = box->ItemConsumeCountFrom->color();
  StepFrames(7);
  // The negative count's green channel follows |sin(7t)|, between 0 and 1, while red stays at 1.
  // Reading the clock after the last step gives the same t that the box used in that frame.
  float b = std::fabs(std::sin(7.0f * engine::Time::timeSinceLevelLoad()));
  engine::Color c = box->ItemConsumeCountTo->color();
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_NEAR(c.g, b, 1e-5f);
  EXPECT_EQ(box->ItemConsumeCountFrom->color(), before) << "a count of 0 or more keeps its colour";

  // An id the item table lacks hides the bar, but the box itself still opens.
  CUI_MessageBox* unknown = ui->MessageBoxWithItemConsume("Use?", Type::OK, CUI_MessageBox::ItemConsume{"_Nope", 1, 0}, nullptr);
  EXPECT_FALSE(unknown->ItemConsumeBarGO->activeSelf());
}

TEST_F(MessageBoxTest, BeforeSetUpOnlyTheFallbackShowsAndASceneChangeClosesBoxes) {
  // RunSetup() has not been called, so the utility reports that it is not ready, yet both calls
  // below must still return a box.
  EXPECT_FALSE(ui->IsMessageBoxReady());
  CUI_MessageBox* early = ui->MessageBox("Early", Type::OK, nullptr);
  ASSERT_NE(early, nullptr) << "from the fallback template";
  CUI_MessageBox* ok = ui->MessageBoxOk("Also early");
  ASSERT_NE(ok, nullptr);
  Step();
  engine::SceneManager::LoadScene("Other", engine::LoadSceneMode::Single);
  // Three frames let the scene change take effect, but are far short of the second that a closed
  // box lives on, so `early` can still be read.
  StepFrames(3);
  EXPECT_TRUE(early->isDismissed());
  EXPECT_TRUE(ui->OpenBoxes().empty());
}

TEST_F(MessageBoxTest, ScreenshotShowsTheBoxItsTextAndItsButtons) {
  RunSetup();
  ui->MessageBox("HELLO WORLD", Type::YES_NO, nullptr);
  StepFrames(25);
  engine::ScreenCapture::CaptureScreenshot("box.png");
  // The capture is only requested above; one more frame has to run before the file is read.
  Step();
  engine::DecodedPng png = engine::ReadPngFile(engine::Application::persistentDataPath() + "/box.png");
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.width, 1280u);
  ASSERT_EQ(png.height, 720u);
  // PNG rows run from the top while the layout counts from the bottom, so y is flipped: on 720
  // rows, yFromBottom 360 is row 359 and 0 is row 719. The pixel index is then multiplied by 4 for
  // the RGBA bytes.
  auto at = [&](int x, int yFromBottom) {
    const uint8_t* p = &png.rgba[(static_cast<size_t>(png.height - 1 - yFromBottom) * png.width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // Each channel may differ by up to 3, so an expected 237 accepts 234 to 240.
  auto near = [](std::vector<int> got, std::vector<int> want) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(got[i] - want[i]) > 3) return false;
    return true;
  };
  // The panel (its colour over the dimmed screen), the YES and NO buttons.
  EXPECT_TRUE(near(at(640 - 300, 360), {237, 232, 217})) << at(340, 360)[0];
  // YES is centred at x = 640 - 160 = 480 and NO at x = 800, both at y = 200. Sampling 100 pixels
  // outward from each centre reads the button's fill and not its caption.
  EXPECT_TRUE(near(at(640 - 160 - 100, 360 - 160), {51, 153, 77}));
  EXPECT_TRUE(near(at(640 + 160 + 100, 360 - 160), {204, 77, 64}));
  // Ink of the message's glyphs inside the text box, and of a button's caption.
  auto inked = [&](int x0, int y0, int x1, int y1, std::vector<int> ink) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (near(at(x, y), ink)) ++n;
    return n;
  };
  // The region is 600 by 180 pixels around (640, 450). A minimum count shows that text was drawn
  // without fixing the exact glyph shapes.
  EXPECT_GT(inked(340, 360 + 90 - 90, 940, 360 + 90 + 90, {38, 38, 51}), 200);
  EXPECT_GT(inked(640 - 160 - 100, 200 - 24, 640 - 160 + 100, 200 + 24, {255, 255, 255}), 50);
}

// On a portrait screen the box keeps a margin at both sides, and its message stands in the middle
// of it, as its buttons do, not at the screen's left edge.
TEST_F(MessageBoxTest, OnAPortraitScreenTheMessageStandsInTheMiddleInsideTheScreen) {
  engine::Screen::SetResolution(720, 1280);
  RunSetup();
  ui->MessageBox("Set up your defence team first.", Type::OK, nullptr);
  StepFrames(25);
  engine::ScreenCapture::CaptureScreenshot("portrait.png");
  Step();
  engine::DecodedPng png = engine::ReadPngFile(engine::Application::persistentDataPath() + "/portrait.png");
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.width, 720u);
  // Rows are read from the top here without a flip, because only extents are measured. The limits
  // lie above the message colour (38, 38, 51), so softened glyph edges count as ink too.
  auto dark = [&](unsigned x, unsigned y) {
    const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
    return p[0] < 90 && p[1] < 90 && p[2] < 110;
  };
  auto panel = [&](unsigned x, unsigned y) {
    const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
    return std::abs(p[0] - 237) <= 3 && std::abs(p[1] - 232) <= 3 && std::abs(p[2] - 217) <= 3;
  };
  // The panel's extent, then the message's ink inside it.
  int panelLeft = static_cast<int>(png.width), panelRight = -1, top = static_cast<int>(png.height), bottom = -1;
  for (unsigned y = 0; y < png.height; ++y)
    for (unsigned x = 0; x < png.width; ++x)
      if (panel(x, y)) {
        panelLeft = std::min(panelLeft, static_cast<int>(x));
        panelRight = std::max(panelRight, static_cast<int>(x));
        top = std::min(top, static_cast<int>(y));
        bottom = std::max(bottom, static_cast<int>(y));
      }
  // The extents start inverted, left at the width and right at -1, so a right edge still at -1
  // means that no pixel matched.
  ASSERT_GE(panelRight, 0) << "no panel drawn";
  int left = static_cast<int>(png.width), right = -1;
  // The search stays inside the panel's extent, because the dimmed screen around it could pass as
  // dark ink.
  for (int y = top; y <= bottom; ++y)
    for (int x = panelLeft; x <= panelRight; ++x)
      if (dark(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0) << "no message drawn on the panel";
  EXPECT_GE(panelLeft, 10) << "the panel meets the screen's edge";
  EXPECT_LE(panelRight, static_cast<int>(png.width) - 10) << "the panel meets the screen's edge";
  EXPECT_GE(left, panelLeft + 10) << "the message touches the panel's edge";
  // The middle of the ink may lie at most 12 pixels from x = 360. Ink from 200 to 530, for
  // example, has its middle at 365 and passes.
  EXPECT_LE(std::abs((left + right) / 2 - static_cast<int>(png.width) / 2), 12) << left << ".." << right;
}

TEST_F(MessageBoxTest, ABoxDismissedWhileItOpensStaysShutAndOffTheOverlay) {
  RunSetup();
  Open();
  // The baseline is taken before either box opens, because callbacks may already be registered;
  // the boxes must bring the count back to it.
  const size_t backs = ui->BackCallbackCount();
  std::vector<Result> answers;
  auto answer = [&](CUI_MessageBox*, Result r) { answers.push_back(r); };
  // One dismissed in the frame it was opened, one during its opening.
  CUI_MessageBox* first = ui->MessageBox("First", Type::YES_NO, answer);
  // No frame has run since this box was made, so it closes before its opening can advance at all.
  // The second box gets one step first.
  first->Dismiss();
  CUI_MessageBox* second = ui->MessageBox("Second", Type::YES_NO, answer);
  Step();
  second->Dismiss();
  StepFrames(30);  // past the opening, before the boxes are destroyed
  for (CUI_MessageBox* box : {first, second}) {
    EXPECT_FALSE(box->canPress()) << box->MessageText();
    EXPECT_FALSE(overlay->IsItemInManage(box)) << box->MessageText();
    box->Yes->SimulateClickOnce();
  }
  EXPECT_EQ(ui->BackCallbackCount(), backs) << "no back callback is left behind";
  // Neither box may take this press. The empty list covers both the clicks in the loop and this
  // back press.
  ui->Back();
  EXPECT_TRUE(answers.empty());
}

TEST_F(MessageBoxTest, ButtonCaptionsComeFromTheLanguageInUse) {
  CPlayerSetting::Language("en");
  // Only YES and NO get a text, which leaves the OK button to show the fallback.
  WriteTexts("en", {{"Common.YES", "Sure"}, {"Common.NO", "Not now"}});
  RunSetup();
  CUI_MessageBox* box = ui->MessageBox("Go?", Type::YES_NO, nullptr);
  ASSERT_NE(box, nullptr);
  // The `true` includes inactive objects, which is needed because the OK button is switched off on
  // a YES_NO box.
  auto caption = [](IUI_Button* b) { return b->gameObject()->GetComponentInChildren<engine::Text>(true)->text(); };
  EXPECT_EQ(caption(box->Yes.Get()), "Sure");
  EXPECT_EQ(caption(box->No.Get()), "Not now");
  EXPECT_EQ(caption(box->Ok.Get()), "OK") << "a key the table lacks keeps the box's own caption";
}

}  // namespace
