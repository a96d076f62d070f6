/*
 * Saves the screen as a PNG in the data folder, either through the engine's capture or by reading
 * the pixels here. The full task clears the old file, starts one of the two captures and then
 * polls for the new file, because its presence is the only sign of success it has from the
 * engine's capture. Failure travels through _failed, which the nested and the outer task share on
 * the single instance, so two captures must not run at the same time.
 */
#include "core/device/CScreenshotCapture.h"

#include "core/base/CUtility.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/app/Application.h"
#include "engine/render/ImageConversion.h"
#include "engine/app/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/loop/YieldInstruction.h"

namespace {

// Held as a Ref, so a host that has been destroyed reads as null and the capture falls back to
// running inside the calling task.
engine::Ref<engine::MonoBehaviour>& Host() {
  static engine::Ref<engine::MonoBehaviour> host;
  return host;
}

// The last path element, and nothing when that is "." or "..", or holds a NUL.
std::string PlainFileName(const std::string& name) {
  // Cuts at either kind of slash, so "..\..\b.png" gives "b.png". A name that ends in a slash
  // gives an empty result, which the callers take as no name.
  const size_t cut = name.find_last_of("/\\");
  std::string plain = cut == std::string::npos ? name : name.substr(cut + 1);
  if (plain == "." || plain == ".." || plain.find('\0') != std::string::npos) return {};
  return plain;
}

// The error_code form does not throw: a path that cannot be looked up counts as no file, and so
// does a folder.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Written beside and renamed into place: the file appears complete or not at all.
  const std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream, and so writes out its buffer, before the rename below.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp);
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("cannot replace " + path);
  }
}

}  // namespace

CScreenshotCapture& CScreenshotCapture::Instance() {
  static CScreenshotCapture instance;
  return instance;
}

void CScreenshotCapture::StepTaskHost(engine::MonoBehaviour* host) { Host() = host; }

std::string CScreenshotCapture::InDataFolder(const std::string& name) const {
  const std::string plain = PlainFileName(name);
  std::filesystem::path folder(engine::Application::persistentDataPath());
  return plain.empty() ? folder.string() : (folder / plain).string();
}

std::string CScreenshotCapture::SavedPath() const { return InDataFolder(_fileName); }
std::string CScreenshotCapture::ThumbnailSavedPath() const { return InDataFolder(_thumbnailFileName); }

std::filesystem::directory_entry CScreenshotCapture::FileInfo() const {
  std::error_code ec;
  return std::filesystem::directory_entry(SavedPath(), ec);
}

bool CScreenshotCapture::FinishedCapture() const {
  const std::string path = SavedPath();
  return IsFile(path) && !CUtility::IsFileLocked(path);
}

std::string CScreenshotCapture::TakeScreenshot() {
  const std::string path = SavedPath();
  engine::ScreenCapture::CaptureScreenshot(path);
  return path;
}

engine::IEnumerator CScreenshotCapture::CaptureScreenshot() {
  co_yield nullptr;
  // The pixels may be read only once the frame has been drawn.
  co_yield engine::WaitForEndOfFrame();
  _logger.Debug("Start capturing screenshot");
  // Errors end here and become _failed, since the outer task looks at that flag and does not catch
  // exceptions.
  try {
    // With no usable name SavedPath is the folder itself, so this is caught before anything is
    // written.
    if (PlainFileName(_fileName).empty()) throw std::runtime_error("no screenshot file name");
    const std::string path = SavedPath();
    // With no render texture active, ReadPixels takes the screen's pixels.
    engine::RenderTexture::active(nullptr);
    const int32_t width = engine::Screen::width(), height = engine::Screen::height();
    engine::Texture2D texture(width, height, engine::TextureFormat::RGB24, false);
    texture.ReadPixels(engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
    texture.Apply();
    _logger.Debug("Image GetPixels length: " + std::to_string(texture.GetPixels().size()));
    _logger.Debug("Screen width: " + std::to_string(width) + ", height: " + std::to_string(height));
    _logger.Debug("Start EncodeToPNG");
    std::vector<uint8_t> bytes = engine::ImageConversion::EncodeToPNG(texture);
    if (bytes.empty()) throw std::runtime_error("the screen could not be encoded as PNG");
    _logger.Debug("Image bytes length: " + std::to_string(bytes.size()));
    _logger.Debug("Start WriteAllBytes");
    WriteAllBytes(path, bytes);
  } catch (const std::exception& e) {
    CLog::Exception(e, _logger.Category());
    _logger.Error("Failed to capture screenshot");
    _failed = true;
  }
  co_yield nullptr;
  co_yield nullptr;
}

engine::IEnumerator CScreenshotCapture::CoTakeScreenshot(bool createThumbnail, bool useEngineCapture) {
  _failed = false;
  _thumbnailFailed = false;
  co_yield nullptr;

  _logger.Debug("Checking if old screenshot exist");
  // The old file must be gone first, or the wait at the end would take it for the new one. IsFile
  // is false for a folder, so an empty file name does not lead to a removal of the data folder.
  if (IsFile(SavedPath())) {
    _logger.Debug("Found old screenshot, try deleting");
    std::error_code ec;
    std::filesystem::remove(SavedPath(), ec);
    // A file that cannot be deleted would hold the task forever: give up after the frame limit.
    for (int waited = 0; IsFile(SavedPath()); ++waited) {
      if (waited >= kFrameLimit) {
        _logger.Error("Failed to delete old screenshot! Aborting!");
        _failed = true;
        co_return;
      }
      co_yield nullptr;
    }
    _logger.Debug("Deleted old screenshot");
  }

  _logger.Debug("Start taking screenshot");
  if (useEngineCapture) {
    TakeScreenshot();
  } else if (engine::MonoBehaviour* host = Host().Get()) {
    co_yield host->StartCoroutine(CaptureScreenshot());
  } else {
    co_yield CaptureScreenshot();
  }
  // Only the capture made by this class reports through the flag; a failing engine capture shows
  // as a file that does not appear, which the wait below handles.
  if (_failed) {
    _logger.Debug("Failed to saved screenshot to " + SavedPath());
    co_return;
  }

  // Tests before each wait: a file already there costs no frame, and a missing one is given up
  // after 300 yields.
  for (int waited = 0; !IsFile(SavedPath()); ++waited) {
    if (waited >= kFrameLimit) {
      _logger.Error("Failed to find saved screenshot! Aborting!");
      _failed = true;
      co_return;
    }
    co_yield nullptr;
  }
  _logger.Debug("Complete saving screenshot to " + SavedPath());
  if (!createThumbnail) co_return;

  _logger.Debug("Start create Thumbnail ");
  _logger.Warn("Create thumbnail is not supported for non-brevane or ios version");
  _logger.Debug("Failed creating thumb to " + ThumbnailSavedPath());
  // _failed stays false, because the screenshot itself was saved and can be used.
  _thumbnailFailed = true;
}
