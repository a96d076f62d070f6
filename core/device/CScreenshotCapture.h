#pragma once
// Takes a picture of the whole screen into a PNG file in the persistent data folder, for the
// device's share sheet: an immediate capture by the engine, and a step task that removes the old
// file, captures and waits until the file exists, reporting failure through a flag.
#include <filesystem>
#include <string>

#include "core/base/CLog.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"

class CScreenshotCapture {
 public:
  static CScreenshotCapture& Instance();

  const std::string& FileName() const { return _fileName; }
  void FileName(std::string name) { _fileName = std::move(name); }
  // The persistent data folder joined with the file name reduced to a plain name (no folders,
  // no ".."): a name that reduces to nothing gives the folder itself.
  std::string SavedPath() const;
  std::string ThumbnailSavedPath() const;
  std::filesystem::directory_entry FileInfo() const;
  // The screenshot file exists and can be opened for reading.
  bool FinishedCapture() const;
  bool Failed() const { return _failed; }
  void Failed(bool value) { _failed = value; }
  // No thumbnail is ever made: set when the last capture asked for one.
  bool ThumbnailFailed() const { return _thumbnailFailed; }

  // Asks the engine to capture the screen into the file at the end of this frame; returns
  // SavedPath at once.
  std::string TakeScreenshot();
  // Step task: the capture this class performs itself (RGB, no alpha).
  engine::IEnumerator CaptureScreenshot();
  // Step task: the full sequence; test Failed when it ends.
  engine::IEnumerator CoTakeScreenshot(bool createThumbnail = true, bool useEngineCapture = true);

  // The component that runs nested capture tasks (the global manager's); without one the nested
  // task runs inside the calling task.
  static void StepTaskHost(engine::MonoBehaviour* host);

  // Frames CoTakeScreenshot waits for the old file to go and for the new one to appear.
  static constexpr int kFrameLimit = 300;

 private:
  CScreenshotCapture() = default;
  std::string InDataFolder(const std::string& name) const;

  std::string _fileName = "screenshot.png";
  std::string _thumbnailFileName = "screenshotThumb.png";
  bool _failed = false;
  bool _thumbnailFailed = false;
  CLogger _logger{"CScreenshotCapture", CLog::LogLevel::Debug};
};
