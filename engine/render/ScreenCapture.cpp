/*
 * Queues screenshot requests during a frame and serves them together at its end. One picture is
 * composed for the whole batch, then encoded and written once per request, in the order asked.
 * Each outcome goes to the request's callback if it has one, and failures are logged.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/render/RenderPipeline.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/Texture2D.h"
#include "engine/base/ResetRegistry.h"
#include "engine/native/WebViewSurface.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

struct Request {
  // May be empty, for a caller that does not ask for the outcome; it is tested before each call.
  std::string name;
  std::function<void(bool)> done;
};

std::vector<Request>& Pending() {
  static std::vector<Request> pending;
  return pending;
}

bool WriteAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (!ec) return true;
  // The temporary file goes, but the failed rename is what the caller hears of.
  std::error_code ignored;
  std::filesystem::remove(tmp, ignored);
  return false;
}

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& filename) { Pending().push_back({filename, nullptr}); }

void ScreenCapture::CaptureScreenshot(const std::string& filename, std::function<void(bool written)> done) {
  Pending().push_back({filename, std::move(done)});
}

void ScreenCapture::ProcessEndOfFrame() {
  // Without requests the frame pays for no canvas update or painting.
  if (Pending().empty()) return;
  std::vector<Request> requests;
  // The queue is emptied before any callback runs, so a callback that asks for another capture
  // adds it to a later batch and does not disturb the loop below.
  requests.swap(Pending());
  // The picture is the back buffer (what the cameras drew in this frame) with the overlay UI over
  // it, and the shown web views over everything, as the platform lays them over the game.
  Canvas::ForceUpdateCanvases();
  PixelBuffer frame = ScreenBuffer::Get();
  UIPainter::PaintCanvases(frame);
  RenderPipeline::RenderOverCanvases(frame);
  WebViewSurfaces::PaintOver(frame);
  for (const Request& request : requests) {
    const std::string& name = request.name;
    std::filesystem::path path(name);
    if (path.is_relative()) path = std::filesystem::path(Application::persistentDataPath()) / path;
    std::error_code ec;
    // The error-code overload keeps a path that cannot be examined from throwing; such a path goes
    // on to the write, which reports the failure.
    if (name.empty() || std::filesystem::is_directory(path, ec)) {
      Debug::LogError("Screen capture needs a file name, not " + path.string());
      if (request.done) request.done(false);
      continue;
    }
    std::vector<uint8_t> png = ImageConversion::EncodeToPNG(frame, true);
    // An empty encoding counts as a failure and leaves the disk untouched.
    const bool written = !png.empty() && WriteAtomically(path, png);
    if (!written) Debug::LogError("Screen capture could not write " + path.string());
    if (request.done) request.done(written);
  }
}

size_t ScreenCapture::pendingCount() { return Pending().size(); }
void ScreenCapture::ResetForTests() { Pending().clear(); }

namespace {
const ResetRegistry::Registration kReset_ScreenCapture{"engine.ScreenCapture", &ScreenCapture::ResetForTests};
}  // namespace

}  // namespace engine
