/*
 * Runs captures against a small screen and a temporary folder, then decodes the written files to
 * compare pixels. The same fixture serves tests of reading a render target into a texture and of
 * decoding PNG data at once or on first read. Log captures count the errors, so the tests also fix
 * when a failure is reported and how often.
 */
#include "engine/render/ScreenCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/render/ImageConversion.h"
#include "engine/app/Screen.h"
#include "engine/testing/TempDir.h"
#include "engine/testing/TestPng.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

class ScreenCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the folder and size are set, so that both hold for the test. The 6 by
    // 4 screen gives the 24 pixels that the tests below index into.
    ResetRegistry::ResetAll();
    Application::SetPersistentDataPath(dir_.path());
    Screen::SetResolution(6, 4);
  }
  void TearDown() override { ResetRegistry::ResetAll(); }
  TempDir dir_;
};

TEST_F(ScreenCaptureTest, WritesTheBackBufferAtTheEndOfTheFrame) {
  ScreenBuffer::Clear({0, 0, 1, 1});
  ScreenBuffer::Get().Set(0, 0, {255, 0, 0, 255});  // bottom left
  ScreenCapture::CaptureScreenshot("shot.png");
  const std::string path = dir_.path() + "/shot.png";
  // The request is only queued so far; nothing may reach the disk before the frame ends.
  EXPECT_FALSE(std::filesystem::exists(path));
  ScreenCapture::ProcessEndOfFrame();
  DecodedPng png = ReadPngFile(path);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 6u);
  EXPECT_EQ(png.height, 4u);
  // The file's rows run from the top: the bottom-left pixel is the first of the last row.
  const size_t bottomLeft = (3 * 6 + 0) * 4;
  EXPECT_EQ(png.rgba[bottomLeft], 255);
  EXPECT_EQ(png.rgba[bottomLeft + 2], 0);
  EXPECT_EQ(png.rgba[2], 255) << "top left keeps the clear colour (blue)";
  EXPECT_EQ(ScreenCapture::pendingCount(), 0u);
  // The temporary file was renamed into place, so none stays beside the picture.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(ScreenCaptureTest, UnwritableTargetIsLoggedNotThrown) {
  // The caller that asks to hear of the outcome hears of each request once.
  std::vector<std::pair<std::string, bool>> heard;
  // The name is captured by value because the parameter is gone when the callback runs; `heard`
  // can be captured by reference since the frame is processed within this test.
  auto tell = [&heard](std::string name) { return [&heard, name](bool written) { heard.emplace_back(name, written); }; };
  ScreenCapture::CaptureScreenshot("no-such-folder/shot.png", tell("missing folder"));
  // This request has no callback, so four requests give three entries in `heard`, while its error
  // still counts among the two about a file name.
  ScreenCapture::CaptureScreenshot("");
  ScreenCapture::CaptureScreenshot(dir_.path(), tell("a folder"));
  ScreenCapture::CaptureScreenshot("fine.png", tell("fine"));
  LogCapture capture;
  ScreenCapture::ProcessEndOfFrame();
  EXPECT_EQ(capture.Count(LogType::Error, "could not write"), 1u);
  EXPECT_EQ(capture.Count(LogType::Error, "needs a file name"), 2u);
  // A folder is refused before any writing starts, so no temporary file appears next to it.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + ".tmp"));
  // The outcomes come in the order of the requests, and earlier failures do not keep the last one
  // from being written.
  const std::vector<std::pair<std::string, bool>> expected{{"missing folder", false}, {"a folder", false}, {"fine", true}};
  EXPECT_EQ(heard, expected);
}

TEST_F(ScreenCaptureTest, TextureReadsTheActiveTargetAndEncodesWithoutAlpha) {
  ScreenBuffer::Clear({0, 1, 0, 0.5f});
  RenderTexture offscreen(2, 2);
  offscreen.buffer().Fill({9, 9, 9, 9});
  Texture2D tex(Screen::width(), Screen::height(), TextureFormat::RGB24, false);
  RenderTexture::active(&offscreen);
  // The area asked for is 6 by 4 but the active target is only 2 by 2, so only the overlapping
  // pixels are filled. Pixel (1, 1) gets the target's 9s, with alpha read as 255 because the
  // format keeps none.
  tex.ReadPixels({0, 0, 6, 4}, 0, 0);
  RenderTexture::active(nullptr);
  EXPECT_EQ(Color32::From(tex.GetPixel(1, 1)), (Color32{9, 9, 9, 255}));
  EXPECT_EQ(Color32::From(tex.GetPixel(3, 3)), (Color32{0, 0, 0, 255})) << "outside the source: untouched";
  // With no active target the same call reads the screen's buffer, which covers the whole texture
  // this time.
  tex.ReadPixels({0, 0, 6, 4}, 0, 0);
  EXPECT_EQ(Color32::From(tex.GetPixel(5, 3)), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(tex.GetPixels().size(), 24u);

  auto bytes = ImageConversion::EncodeToPNG(tex);
  ASSERT_FALSE(bytes.empty());
  const std::string path = dir_.path() + "/tex.png";
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  DecodedPng png = ReadPngFile(path);
  ASSERT_TRUE(png.ok);
  // Three channels, although the screen was cleared with half alpha: the texture's format decides.
  EXPECT_EQ(png.channels, 3);
  EXPECT_EQ(png.rgba[1], 255);

  LogCapture capture;
  EXPECT_TRUE(ImageConversion::EncodeToPNG(Texture2D(0, 0)).empty());
  EXPECT_EQ(capture.Count(LogType::Error, "empty"), 1u);
}

// A picture decoded when first read has its size at once, holds no pixels until read, and then
// holds exactly what the eager decode gives; damage past the header is found by the read, which
// logs it and leaves the picture transparent black, while a damaged header is refused at once.
TEST_F(ScreenCaptureTest, APictureDecodedWhenReadMatchesTheEagerDecodeAndFindsDamageWhenRead) {
  PixelBuffer noise(23, 17);
  uint32_t seed = 4242u;
  for (int32_t y = 0; y < noise.height(); ++y)
    for (int32_t x = 0; x < noise.width(); ++x) {
      // Unsigned arithmetic wraps around, so the fixed seed gives the same noise on every run.
      seed = seed * 1664525u + 1013904223u;
      noise.Set(x, y, Color32{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16), static_cast<uint8_t>(seed >> 8),
                              static_cast<uint8_t>(seed >> 3)});
    }
  const std::vector<uint8_t> encoded = ImageConversion::EncodeToPNG(noise, true);
  // Guards the cut at half the length used below: it must fall beyond the header, which ends at
  // byte 33 of a PNG.
  ASSERT_GT(encoded.size(), 200u);
  const std::string_view bytes(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  std::string error;
  const std::shared_ptr<Texture2D> eager = ImageConversion::DecodePNG(bytes, 64, error);
  const std::shared_ptr<Texture2D> late = ImageConversion::DecodePNGWhenRead(bytes, 64, error);
  ASSERT_TRUE(eager && late) << error;
  EXPECT_EQ(late->width(), 23);
  EXPECT_EQ(late->height(), 17);
  // Must come before the next line, whose call to pixels() is the read that triggers decoding.
  EXPECT_FALSE(late->buffer().held()) << "nothing is decoded before a read";
  EXPECT_EQ(late->buffer().pixels(), eager->buffer().pixels());
  EXPECT_EQ(late->buffer().pixels(), noise.pixels()) << "rows from the bottom, as the picture was";

  struct Case {
    const char* what;
    size_t keep;  // bytes kept of the image
    bool refusedAtOnce;
  } cases[] = {{"cut inside its header", 20, true}, {"cut inside its pixels", encoded.size() / 2, false}};
  for (const Case& c : cases) {
    const std::string_view cut = bytes.substr(0, c.keep);
    std::string why;
    LogCapture capture;
    const std::shared_ptr<Texture2D> t = ImageConversion::DecodePNGWhenRead(cut, 64, why);
    // The eager decode refuses both cuts and reports through `why`, not the log; otherwise the
    // count of zero errors below would fail.
    EXPECT_EQ(ImageConversion::DecodePNG(cut, 64, why), nullptr) << c.what;
    if (c.refusedAtOnce) {
      EXPECT_EQ(t, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(t, nullptr) << c.what;
    // The order matters here: no error before the first read, then Get() sets off the decode and
    // logs, and the second read through pixels() must not log again, which leaves a count of one.
    EXPECT_EQ(capture.Count(LogType::Error), 0u) << c.what;
    EXPECT_EQ(t->buffer().Get(3, 3), Color32{}) << c.what;
    EXPECT_EQ(t->buffer().pixels(), std::vector<Color32>(23 * 17, Color32{})) << c.what;
    EXPECT_EQ(capture.Count(LogType::Error, "unreadable PNG image"), 1u) << c.what << ": found once, when read";
  }
  std::string why;
  // Both sides, 23 and 17, exceed 16, and the size is known from the header, so no read is needed
  // to refuse.
  EXPECT_EQ(ImageConversion::DecodePNGWhenRead(bytes, 16, why), nullptr) << "a side above the limit is refused at once";
  EXPECT_NE(why.find("sides must be from 1 to 16"), std::string::npos) << why;
}

}  // namespace
