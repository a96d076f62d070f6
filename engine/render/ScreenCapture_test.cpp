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
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(ScreenCaptureTest, UnwritableTargetIsLoggedNotThrown) {
  // The caller that asks to hear of the outcome hears of each request once.
  std::vector<std::pair<std::string, bool>> heard;
  auto tell = [&heard](std::string name) { return [&heard, name](bool written) { heard.emplace_back(name, written); }; };
  ScreenCapture::CaptureScreenshot("no-such-folder/shot.png", tell("missing folder"));
  ScreenCapture::CaptureScreenshot("");
  ScreenCapture::CaptureScreenshot(dir_.path(), tell("a folder"));
  ScreenCapture::CaptureScreenshot("fine.png", tell("fine"));
  LogCapture capture;
  ScreenCapture::ProcessEndOfFrame();
  EXPECT_EQ(capture.Count(LogType::Error, "could not write"), 1u);
  EXPECT_EQ(capture.Count(LogType::Error, "needs a file name"), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + ".tmp"));
  const std::vector<std::pair<std::string, bool>> expected{{"missing folder", false}, {"a folder", false}, {"fine", true}};
  EXPECT_EQ(heard, expected);
}

TEST_F(ScreenCaptureTest, TextureReadsTheActiveTargetAndEncodesWithoutAlpha) {
  ScreenBuffer::Clear({0, 1, 0, 0.5f});
  RenderTexture offscreen(2, 2);
  offscreen.buffer().Fill({9, 9, 9, 9});
  Texture2D tex(Screen::width(), Screen::height(), TextureFormat::RGB24, false);
  RenderTexture::active(&offscreen);
  tex.ReadPixels({0, 0, 6, 4}, 0, 0);
  RenderTexture::active(nullptr);
  EXPECT_EQ(Color32::From(tex.GetPixel(1, 1)), (Color32{9, 9, 9, 255}));
  EXPECT_EQ(Color32::From(tex.GetPixel(3, 3)), (Color32{0, 0, 0, 255})) << "outside the source: untouched";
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
  EXPECT_EQ(png.channels, 3);
  EXPECT_EQ(png.rgba[1], 255);

  LogCapture capture;
  EXPECT_TRUE(ImageConversion::EncodeToPNG(Texture2D(0, 0)).empty());
  EXPECT_EQ(capture.Count(LogType::Error, "empty"), 1u);
}

}  // namespace
