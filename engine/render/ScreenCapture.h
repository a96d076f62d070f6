#pragma once
// Screenshots taken by the engine: a request made during a frame is written as a PNG of the
// screen's back buffer at the end of that frame, after rendering.
#include <functional>
#include <string>

namespace engine {

class ScreenCapture {
 public:
  // A relative file name lands in the persistent data folder. The file appears complete or not at
  // all (it is written beside and renamed into place).
  static void CaptureScreenshot(const std::string& filename);
  // The same, and once the frame's end has written the picture or failed to, tells whether the
  // file was written.
  static void CaptureScreenshot(const std::string& filename, std::function<void(bool written)> done);
  // Writes the pending requests; the frame loop calls this at the end of every frame.
  static void ProcessEndOfFrame();
  static size_t pendingCount();
  static void ResetForTests();
};

}  // namespace engine
