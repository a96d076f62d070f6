/*
 * Serves each bundle command from the first source that has it. Handle tries the packaged copy on
 * the spot and otherwise wraps the command in a Download task, which Enqueue starts or queues
 * depending on the slots in use. A task that runs to its end goes through Finish, which reports
 * the result, frees the slot and pulls the next task from the queue. The tasks share
 * activeDownloads, downloadQueue, reqList and abChecker without a lock, so they must stay on one
 * thread.
 */
#include "assets/bundles/AssetBundleDownloader.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <thread>

#include "assets/bundles/AssetBundleDownloaderHost.h"
#include "assets/bundles/CDownloadManager.h"
#include "assets/transfer/Utility.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/loop/YieldInstruction.h"

namespace {

constexpr const char* kCategory = "ABM";

// Opens at the end so that tellg gives the size at once. False means a missing file or a short
// read, and out may then hold partial data.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(in);
}


}  // namespace

AssetBundleDownloader::AssetBundleDownloader(std::string baseUri) : baseUri_(std::move(baseUri)) {
  // Bundle names are appended directly, so the address must end in a slash; an empty one becomes
  // "/".
  if (baseUri_.empty() || baseUri_.back() != '/') baseUri_ += '/';
  coroutineHandler = [](engine::IEnumerator task) {
    if (AssetBundleDownloaderHost* host = AssetBundleDownloaderHost::Instance()) host->HandleCoroutine(std::move(task));
  };
  CalcCrc = [](std::span<const uint8_t> bytes) { return OldAssetBundles::Utility::CalcCrc32(bytes); };
  const int32_t processors = static_cast<int32_t>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 for unknown, which the floor covers: 0 gives 4 slots, 8
  // processors give 16.
  MAX_SIMULTANEOUS_DOWNLOADS = std::max(2 * processors, 4);
  CLog::Debug(CompositeFormat::Format("MAX_SIMULTANEOUS_DOWNLOADS: {0}", MAX_SIMULTANEOUS_DOWNLOADS));
}

AssetBundleDownloader::~AssetBundleDownloader() = default;

void AssetBundleDownloader::SetProgress(const std::string& name, uint64_t bytes, float fraction, bool finished) {
  if (CDownloadManager* dm = CGlobalManager::Download()) dm->SetProgress(name, bytes, fraction, finished);
}

void AssetBundleDownloader::Handle(AssetBundleDownloadCommand cmd) {
  if (disposed_) return;
  if (LoadInLocal(cmd)) return;
  // shared_from_this needs the downloader to be owned by a shared_ptr. The task keeps that
  // reference, so the downloader outlives its tasks.
  Enqueue(Download(shared_from_this(), std::move(cmd)));
}

bool AssetBundleDownloader::LoadInLocal(AssetBundleDownloadCommand& cmd) {
  auto info = LocalMap ? LocalMap->GetInfo(cmd.BundleName) : std::nullopt;
  // The packaged copy stands in only for the very version asked for; with another CRC the command
  // goes on to the cache or the network.
  if (!info || info->crc != cmd.CRC) return false;
  const std::string path = engine::Application::streamingAssetsPath() + "/" + cmd.BundleName;
  bool completed = false;
  try {
    std::shared_ptr<engine::AssetBundle> bundle;
    if (!cmd.onlyCache) {
      std::string error;
      bundle = engine::AssetBundle::LoadFromFile(cmd.BundleName, path, 0, error);
    }
    if (bundle) {
      SetProgress(cmd.BundleName, 0, 1.0f, true);
      // The completion runs at most once: should it throw, the command is over all the same.
      completed = true;
      if (cmd.OnComplete) cmd.OnComplete(bundle, BundleStatus::Succeed);
      return true;
    }
    CLog::Error(CompositeFormat::Format("[LoadInLocal] bundle is null : {0}, {1},", cmd.BundleName, cmd.CRC));
  } catch (const std::exception& e) {
    CLog::Exception(e, kCategory);
    CLog::Error("Error during cmd.OnComplete for [" + path + "]", kCategory);
    // Returning false here would send the command on to Download and answer it a second time.
    if (completed) return true;
  }
  return false;
}

void AssetBundleDownloader::Enqueue(engine::IEnumerator task) {
  if (activeDownloads >= MAX_SIMULTANEOUS_DOWNLOADS) {
    downloadQueue.push_back(std::move(task));
    return;
  }
  StartTask(std::move(task));
}

void AssetBundleDownloader::StartTask(engine::IEnumerator task) {
  // Counted before the task is handed over, so the number is already right should the handler run
  // the first step inside the call.
  ++activeDownloads;
  coroutineHandler(std::move(task));
}

engine::IEnumerator AssetBundleDownloader::Download(std::shared_ptr<AssetBundleDownloader> self,
                                                    AssetBundleDownloadCommand cmd) {
  std::string uri = self->baseUri_ + cmd.BundleName;
  if (cmd.CRC != 0) uri += "?crc=" + std::to_string(cmd.CRC);
  // A copy of the pointer, so replacing the static Cacher does not swap it under a running task.
  const std::shared_ptr<AssetBundleCacher> cacher = Cacher;
  for (int32_t attempts = 0; attempts < kAttempts;) {
    ++attempts;
    // The disk cache counts only when its file exists and, once per downloader, its CRC matches.
    const bool safeName = AssetBundleCacher::IsSafeName(cmd.BundleName);
    const std::string path = safeName ? cacher->GetSavePath(cmd.BundleName) : std::string();
    const bool checked = self->abChecker.count(cmd.BundleName) != 0;
    bool cached = safeName && cacher->IsFileExist(cmd.BundleName);
    const bool cacheFlag = cached || cacher->HasCache(cmd.BundleName, cmd.CRC);
    if (cached && !checked) {
      std::vector<uint8_t> bytes;
      // A mismatch only falls through to the download; the file is not removed here. The whole
      // file is read in this step, a cost that names in abChecker are spared.
      if (!ReadWhole(path, bytes) || self->CalcCrc(bytes) != cmd.CRC) cached = false;
    }
    if (cached) {
      if (cmd.onlyCache) {
        self->Finish(cmd, uri, nullptr, BundleStatus::Succeed, true);
        co_return;
      }
      // A cache-only command has returned by now without this entry, so its file is checked again
      // next time.
      self->abChecker.insert(cmd.BundleName);
      auto load = engine::AssetBundle::LoadFromFileAsync(cmd.BundleName, path);
      co_yield std::shared_ptr<engine::AsyncOperation>(load);
      if (load->assetBundle()) {
        self->Finish(cmd, uri, load->assetBundle(), BundleStatus::Succeed, true);
        co_return;
      }
      CLog::Debug(CompositeFormat::Format("[Download] Load Cache Failed . {0}, {1}, hasCache:{2}, hasCheck:{3},", cmd.BundleName, cmd.CRC, cacheFlag, checked));
      self->abChecker.erase(cmd.BundleName);
      cacher->Remove(cmd.BundleName, true);
      // This costs one of the attempts but no pause. With the abChecker entry gone, a file found
      // in the next round has its CRC checked again.
      continue;
    }

    if (!path.empty()) {
      // With an error code the call does not throw; the download goes on even if the folder could
      // not be made.
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    }
    auto req = RetryableRequest::Get(uri, 3, 5.0f);
    if (cmd.size > 0) req->bodyLimit(static_cast<uint64_t>(cmd.size));
    // Dispose reaches running requests through reqList, so the request is entered before it starts
    // and stays until it is done.
    self->reqList.push_back(req);
    self->coroutineHandler(req->Start());
    while (!req->isDone()) {
      const uint64_t bytes = req->downloadedBytes();
      // An unlisted bundle (size 0) reports no fraction rather than dividing by zero.
      const float fraction = cmd.size > 0 ? static_cast<float>(bytes) / static_cast<float>(cmd.size) : 0.0f;
      SetProgress(cmd.BundleName, bytes, fraction, false);
      co_yield nullptr;
    }
    std::optional<std::string> error = req->error();
    std::shared_ptr<engine::AssetBundle> bundle;
    if (!error) {
      std::vector<uint8_t> body = req->getBytes();
      if (!body.empty()) {
        std::shared_ptr<engine::AssetBundleCreateRequest> load;
        // A copy, because the load takes bytes over while body is still needed for the CRC check
        // and the disk cache.
        std::string bytes(reinterpret_cast<const char*>(body.data()), body.size());
        if (self->UseCalcCrc) {
          if (self->CalcCrc(body) == cmd.CRC) load = engine::AssetBundle::LoadFromMemoryAsync(cmd.BundleName, std::move(bytes));
        } else {
          load = engine::AssetBundle::LoadFromMemoryAsync(cmd.BundleName, std::move(bytes), cmd.CRC);
        }
        if (load) {
          co_yield std::shared_ptr<engine::AsyncOperation>(load);
          bundle = load->assetBundle();
        }
        // Stored only once the bundle has loaded, so a refused body does not reach the disk cache.
        if (bundle && safeName) cacher->SaveInBackground(cmd.BundleName, cmd.CRC, std::move(body), false);
      }
    }
    req->Dispose();
    std::erase(self->reqList, req);
    if (error || !bundle) {
      CLog::Debug(CompositeFormat::Format("[Download] error: {0}, {1} \n uri:{2}, {3}", error.value_or(""), !bundle, uri, attempts));
      // No pause after the last attempt: five failed downloads in a row mean four pauses, then the
      // failure is reported.
      if (attempts < kAttempts) co_yield engine::WaitForSecondsRealtime(1.0f);
      continue;
    }
    self->Finish(cmd, uri, bundle, BundleStatus::Succeed, false);
    co_return;
  }
  CLog::Error(CompositeFormat::Format("Cannot find the bundle {0} in memory! Maybe CRC is mismatched! Download failed and returning null. crc:{1}, uri:{2}", cmd.BundleName, cmd.CRC, uri),
              kCategory);
  self->Finish(cmd, uri, nullptr, BundleStatus::Failed, false);
}

void AssetBundleDownloader::Finish(const AssetBundleDownloadCommand& cmd, const std::string& uri,
                                   std::shared_ptr<engine::AssetBundle> bundle, BundleStatus status, bool fromCache) {
  const float fraction = status == BundleStatus::Succeed ? 1.0f : 0.0f;
  // A cache hit reports 0 bytes because nothing was transferred, and a failure gets 0 through its
  // fraction. A finished download reports its listed size, with a negative size counted as 0.
  const uint64_t bytes = fromCache ? 0 : static_cast<uint64_t>(fraction * static_cast<float>(std::max(cmd.size, 0)));
  SetProgress(cmd.BundleName, bytes, fraction, true);
  // A cache-only download still had to load the bundle to find out whether the body was good; it
  // is dropped before the completion runs.
  if (cmd.onlyCache && bundle) {
    bundle->Unload(false);
    bundle = nullptr;
  }
  try {
    if (cmd.OnComplete) cmd.OnComplete(std::move(bundle), status);
  } catch (const std::exception& e) {
    CLog::Exception(e, kCategory);
    CLog::Error("Error during cmd.OnComplete for [" + uri + "]", kCategory);
  }
  // Outside the try, so a completion that throws a std::exception still gives its slot back.
  // Coming after the completion, it also makes a load requested there line up behind the tasks
  // already queued.
  --activeDownloads;
  if (!downloadQueue.empty()) {
    engine::IEnumerator next = std::move(downloadQueue.front());
    downloadQueue.pop_front();
    Enqueue(std::move(next));
  }
}

void AssetBundleDownloader::Dispose() {
  // Raised first, so a Handle call reached from the steps below is refused.
  disposed_ = true;
  downloadQueue.clear();
  for (auto& req : reqList) req->Dispose();
  reqList.clear();
  // Existing, since Instance would create a host only to stop it.
  if (AssetBundleDownloaderHost* host = AssetBundleDownloaderHost::Existing()) host->StopAllCoroutines();
}

void AssetBundleDownloader::ResetForTests() {
  LocalMap = std::make_shared<AbCrcMap>();
  _useNewCache = true;
  Cacher = std::make_shared<AssetBundleCacher>();
}
