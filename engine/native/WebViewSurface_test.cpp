/*
 * Checks the page text, the choice of HTML and the painted picture of web views. The text cases
 * are a plain table, while the surface cases use a fixture with a temporary directory and a 200 by
 * 100 screen. They take a real screenshot, read the PNG back and test single pixels, so a black
 * background and a white page are enough to tell where a view was drawn.
 */
#include "engine/native/WebViewSurface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/native/WebView.h"
#include "engine/object/GameObject.h"
#include "engine/render/ScreenCapture.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "engine/testing/TestPng.h"

using namespace engine;

namespace {

// The cases use body size 18, so h1 expects 26 and h3 expects 22. They also cover collapsed
// blanks, dropped elements, decoded entities and empty input.
TEST(WebViewPageTextTest, BlocksBecomeLinesAndTagsGo) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<html><head><title>T</title><style>p{}</style></head><body><h1>Winter</h1><p>Snow  and\n rewards.</p></body></html>",
       "<size=26><b>Winter</b></size>\n\nSnow and rewards."},
      {"<p>One</p><p>Two<br>three</p>", "One\n\nTwo\nthree"},
      {"<ul><li>First</li><li>Second</li></ul>", "\xE2\x80\xA2 First\n\xE2\x80\xA2 Second"},
      {"<h3>Small</h3>a &amp; b &lt;c&gt;<script>alert(1)</script>", "<size=22><b>Small</b></size>\na & b \xE2\x80\xB9" "c\xE2\x80\xBA"},
      {"<body><strong>Bold</strong> <span class=\"x\">span</span></body>", "<b>Bold</b> span"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WebViewPageText(c.html, 18), c.text) << c.html;
}

class WebViewSurfaceTest : public engine::testing::EngineFixture {
 protected:
  // The screenshot is read back from the temporary directory, so the data path must point there
  // before the first Shot.
  void SetUp() override {
    EngineFixture::SetUp();
    Application::SetPersistentDataPath(dir_.path());
    Screen::SetResolution(200, 100);
  }
  // The picture of the screen, rows from the top, RGBA.
  DecodedPng Shot() {
    // Clearing to black each time keeps an earlier picture from showing through and makes an
    // unpainted pixel read 0.
    ScreenBuffer::Clear({0, 0, 0, 1});
    ScreenCapture::CaptureScreenshot("shot.png");
    ScreenCapture::ProcessEndOfFrame();
    return ReadPngFile(dir_.path() + "/shot.png");
  }
  // Rows are stored one after another at four bytes a pixel, red first: at width 200, pixel (10,
  // 1) starts at byte 840.
  static int Red(const DecodedPng& png, int x, int yFromTop) { return png.rgba[(static_cast<size_t>(yFromTop) * png.width + static_cast<size_t>(x)) * 4]; }
  // Pixels inside the rectangle darker than the white page.
  static int Inked(const DecodedPng& png, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Red(png, x, y) < 128;
    return n;
  }
  engine::TempDir dir_;
};

TEST_F(WebViewSurfaceTest, AShownViewIsAWhitePageWithItsTextInsideItsMargins) {
  GameObject* owner = GameObject::CreateUI("Panel");
  auto* view = owner->AddComponent<WebView>();
  view->SetMargins(20, 10, 80, 40);  // left, top, right, bottom: x 20..120, y 10..60 from the top
  view->LoadHTML("<h1>News</h1><p>Read me.</p>", "https://example.test/");

  DecodedPng hidden = Shot();
  ASSERT_TRUE(hidden.ok);
  // This point lies inside the margins, so black here means the view itself was not painted.
  EXPECT_EQ(Red(hidden, 60, 40), 0) << "a hidden view shows nothing";

  view->SetVisibility(true);
  DecodedPng shown = Shot();
  ASSERT_TRUE(shown.ok);
  // The point lies in the 10-pixel padding, beyond the text area that ends at x 110 and y 50, so
  // no letter can darken it.
  EXPECT_EQ(Red(shown, 115, 55), 255) << "the page is white inside the margins";
  EXPECT_EQ(Red(shown, 10, 55), 0) << "and leaves the screen outside them";
  EXPECT_EQ(Red(shown, 150, 30), 0);
  EXPECT_GT(Inked(shown, 20, 10, 120, 60), 20) << "the page's text is drawn on it";
  EXPECT_TRUE(GameObject::FindObjectsOfType<Canvas>(true).empty()) << "the picture's canvases are gone again";

  // The view's own visibility stays true, so only the inactive owner can hide it.
  owner->SetActive(false);
  EXPECT_EQ(Red(Shot(), 60, 40), 0) << "a view on an inactive object shows nothing";
}

TEST_F(WebViewSurfaceTest, APageLoadedByAddressShowsItsLocalFile) {
  std::filesystem::create_directories(dir_.path() + "/help pages");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(dir_.path() + "/help pages/battle.html") << "<html><body><p>Battles are won by planning.</p></body></html>";
  auto* view = GameObject::CreateUI("Help")->AddComponent<WebView>();
  // The folder name has a space and the address has "%20", so the file is found only if the path
  // is decoded.
  view->LoadURL("file://" + dir_.path() + "/help%20pages/battle.html");
  EXPECT_EQ(WebViewShownHtml(*view), "<html><body><p>Battles are won by planning.</p></body></html>");
  view->LoadURL("https://example.test/page.html");
  EXPECT_EQ(WebViewShownHtml(*view), "") << "a page on the web is not fetched by the view";
  view->LoadURL("file://" + dir_.path() + "/missing.html");
  EXPECT_EQ(WebViewShownHtml(*view), "");
}

}  // namespace
