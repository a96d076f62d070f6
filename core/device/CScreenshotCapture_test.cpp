/*
 * Runs the capture tasks against a temporary data folder and an 8x6 screen that a camera fills
 * red, then inspects the PNG, the log and the failure flags. The tests share the single
 * CScreenshotCapture instance, so the fixture sets its host, file name and failure flag anew
 * before each one. Tasks normally advance with engine frames; one test drives its task by hand so
 * that no frame ends.
 */
#include "core/device/CScreenshotCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/app/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/testing/TempDir.h"
#include "engine/testing/TestPng.h"
#include "engine/render/Texture2D.h"

using engine::LogCapture;
using engine::LogType;

namespace {

// Adds nothing to the base; the tests need a component of their own to start coroutines on.
class Host : public engine::MonoBehaviour {};

// Marks a file immutable (or not) so that even the superuser cannot delete it; false where the
// file system or the permissions do not allow it.
bool SetImmutable(const std::string& path, bool on) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  // The present flags are read first and a single bit is changed, so the file's other attributes
  // survive.
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}

class CScreenshotCaptureTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::Screen::SetResolution(8, 6);
    // The screen shows a scene: a camera that fills it red, so a capture holds what it draws.
    auto* eye = engine::GameObject::Create("Eye")->AddComponent<engine::Camera>();
    eye->clearFlags(engine::CameraClearFlags::SolidColor);
    eye->backgroundColor({1, 0, 0, 1});
    host_ = engine::GameObject::Create("Global")->AddComponent<Host>();
    CScreenshotCapture::StepTaskHost(host_);
    capture().FileName("screenshot.png");
    capture().Failed(false);
  }
  void TearDown() override {
    // Cleared before the base fixture tears down, so the singleton does not keep a host from a
    // finished test.
    CScreenshotCapture::StepTaskHost(nullptr);
    EngineFixture::TearDown();
  }
  static CScreenshotCapture& capture() { return CScreenshotCapture::Instance(); }
  // Runs the task on the host frame by frame; the number of frames it took.
  int Run(engine::IEnumerator task, int maxFrames = 400) {
    // The default cap of 400 frames lies above the 301 expected of a task that gives up, so such a
    // task still ends by itself and only a stuck one reaches the cap.
    auto handle = host_->StartCoroutine(std::move(task));
    int frames = 0;
    while (!handle.IsDone() && frames < maxFrames) {
      Step();
      ++frames;
    }
    return frames;
  }
  std::string InData(const std::string& name) const { return dir_.path() + "/" + name; }

  engine::TempDir dir_;
  Host* host_ = nullptr;
};

TEST_F(CScreenshotCaptureTest, EngineCaptureReplacesTheOldFileWithinAFewFrames) {
  // The temporary stream closes at the end of the statement, so the file is complete on disk.
  // FinishedCapture is already true for it, which shows that it cannot tell an old file from a new
  // picture.
  std::ofstream(InData("screenshot.png")) << "old";
  EXPECT_TRUE(capture().FinishedCapture());
  LogCapture log;
  const int frames = Run(capture().CoTakeScreenshot(false, true));
  EXPECT_LE(frames, 3);
  EXPECT_FALSE(capture().Failed());
  EXPECT_TRUE(capture().FinishedCapture());
  engine::DecodedPng png = engine::ReadPngFile(capture().SavedPath());
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 8u);
  EXPECT_EQ(png.height, 6u);
  // The red of the first pixel comes from the camera's background colour, so the file holds the
  // drawn scene.
  EXPECT_EQ(png.rgba[0], 255);
  for (const char* line : {"Checking if old screenshot exist", "Found old screenshot, try deleting", "Deleted old screenshot",
                           "Start taking screenshot", "Complete saving screenshot to "}) {
    EXPECT_TRUE(log.Contains(std::string("[CScreenshotCapture] ") + line)) << line;
  }
}

TEST_F(CScreenshotCaptureTest, OwnCaptureWritesRgbOfTheScreensSize) {
  LogCapture log;
  Run(capture().CoTakeScreenshot(false, false));
  EXPECT_FALSE(capture().Failed());
  EXPECT_FALSE(log.Contains("Found old screenshot")) << "no old file: only the check is logged";
  engine::DecodedPng png = engine::ReadPngFile(capture().SavedPath());
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.channels, 3);
  EXPECT_EQ(png.width, 8u);
  // One entry for each pixel: 8 * 6 = 48.
  EXPECT_TRUE(log.Contains("Image GetPixels length: 48"));

  // A capture that cannot write reports failure and ends.
  capture().FileName("");
  // Emptied so that the lines expected below must come from the second run.
  log.Clear();
  // The empty name makes SavedPath the folder: no old file is found to delete, and the capture
  // throws inside its own task, which turns that into the flag.
  Run(capture().CoTakeScreenshot(false, false));
  EXPECT_TRUE(capture().Failed());
  EXPECT_TRUE(log.Contains("Failed to capture screenshot"));
  EXPECT_TRUE(log.Contains("Failed to saved screenshot to "));
}

TEST_F(CScreenshotCaptureTest, GivesUpWhenTheFileNeverAppears) {
  // Nothing writes the file: the task waits its 300 frames (301 checks), then fails.
  engine::IEnumerator task = capture().CoTakeScreenshot(false, true);
  // The task is driven by MoveNext instead of Step: no frame ends, so the capture asked of the
  // engine is not carried out.
  LogCapture log;
  int yields = 0;
  while (task.MoveNext()) ++yields;
  // One yield opens the task, then come 300 in the wait for the file.
  EXPECT_EQ(yields, 1 + CScreenshotCapture::kFrameLimit);
  EXPECT_TRUE(capture().Failed());
  EXPECT_EQ(log.Count(LogType::Error, "Failed to find saved screenshot! Aborting!"), 1u);
  // The request made above was not carried out, so the engine's capture state is reset for the
  // tests that follow.
  engine::ScreenCapture::ResetForTests();
}

TEST_F(CScreenshotCaptureTest, AnOldFileThatStaysEndsTheTaskAfterTheFrameLimit) {
  const std::string old = InData("screenshot.png");
  std::ofstream(old) << "old";
  if (!SetImmutable(old, true)) GTEST_SKIP() << "cannot make an undeletable file here";
  // Clears the attribute when the test function is left, by a failed assertion too, so that the
  // temporary folder can be deleted afterwards.
  struct Release {
    std::string path;
    ~Release() { SetImmutable(path, false); }
  } release{old};
  LogCapture log;
  const int frames = Run(capture().CoTakeScreenshot(false, true));
  EXPECT_TRUE(capture().Failed());
  // One opening yield, then 300 frames of waiting for the old file to go.
  EXPECT_EQ(frames, 1 + CScreenshotCapture::kFrameLimit);
  EXPECT_EQ(log.Count(LogType::Error, "Failed to delete old screenshot! Aborting!"), 1u);
  EXPECT_FALSE(log.Contains("Start taking screenshot"));
}

TEST_F(CScreenshotCaptureTest, ThumbnailIsNeverWrittenAndSaysSo) {
  LogCapture log;
  Run(capture().CoTakeScreenshot(true, true));
  EXPECT_FALSE(capture().Failed()) << "the screenshot itself is there to share";
  EXPECT_TRUE(capture().ThumbnailFailed());
  EXPECT_TRUE(log.Contains("Failed creating thumb to " + InData("screenshotThumb.png")));
  EXPECT_EQ(log.Count(LogType::Warning, "Create thumbnail is not supported"), 1u);
  EXPECT_FALSE(std::filesystem::exists(capture().ThumbnailSavedPath()));
  // A second run without a thumbnail shows that the flag is reset when a task starts and does not
  // stick.
  Run(capture().CoTakeScreenshot(false, true));
  EXPECT_FALSE(capture().ThumbnailFailed());
}

TEST_F(CScreenshotCaptureTest, FileNameStaysInsideTheDataFolder) {
  // Folders are cut off at both kinds of slash and the last element is kept; ".." and the empty
  // name leave nothing, which gives the folder itself.
  const std::pair<const char*, std::string> cases[] = {
      {"shot.png", InData("shot.png")},
      {"../../etc/passwd", InData("passwd")},
      {"sub/dir/a.png", InData("a.png")},
      {"..\\..\\b.png", InData("b.png")},
      {"..", dir_.path()},
      {"", dir_.path()},
  };
  for (const auto& [name, path] : cases) {
    capture().FileName(name);
    EXPECT_EQ(capture().SavedPath(), path) << name;
  }
  capture().FileName("screenshot.png");
  EXPECT_FALSE(capture().FinishedCapture());
  EXPECT_FALSE(capture().FileInfo().exists());
  EXPECT_EQ(capture().TakeScreenshot(), InData("screenshot.png"));
  EXPECT_FALSE(capture().FinishedCapture()) << "the engine writes at the end of the frame";
  Step();
  EXPECT_TRUE(capture().FinishedCapture());
}

}  // namespace
