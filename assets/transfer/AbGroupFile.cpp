/*
 * Fetches an index of bundle groups, downloads the groups and unpacks their files into the shared
 * cacher. ReqSize hands its callback the checked index, or null; Download takes such a Version,
 * works through the groups in order, resumes partial files, checks size and CRC and lets
 * OnDownloadFinish save the contents. BuildIndex and BuildGroup write the formats those methods
 * read. Progress is counted in files rather than bytes and kept in static members, mirrored to the
 * loading screen when there is one. The first error ends the run.
 */
#include "assets/transfer/AbGroupFile.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_set>

#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/CDownloadManager.h"
#include "assets/transfer/Reader.h"
#include "assets/transfer/RetryableRequest.h"
#include "assets/transfer/Utility.h"
#include "assets/transfer/Writer.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"

namespace fs = std::filesystem;

namespace {

void ShowTotal(int32_t total) {
  AbGroupFile::DownloadTotal = total;
  if (CLoadingScreen* screen = CGlobalManager::Loading()) screen->DownloadTotal = total;
}

void ShowProgress(double progress) {
  AbGroupFile::DownloadProgress = progress;
  if (CLoadingScreen* screen = CGlobalManager::Loading()) screen->DownloadProgress = progress;
}

void ReportGroup(const std::string& name, uint64_t bytes, float progress, bool finished) {
  if (CDownloadManager* dm = CGlobalManager::Download()) dm->SetProgress(name, bytes, progress, finished);
}

// Nullopt means the file could not be opened; an empty file gives an empty vector.
std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Gives -1 when the length cannot be read, which never equals a valid group size and never counts
// as a partial file.
int64_t FileLength(const std::string& path) {
  std::error_code ec;
  const auto n = fs::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(n);
}

// The receive state of one group, shared by the tries of its request.
struct GroupReceive {
  std::FILE* file = nullptr;
  // Set when the current try asked for a range; whether the server honoured it is decided at the
  // first chunk.
  bool resumed = false;
  // Not owned; cleared when the handler is disposed, so that no chunk looks at a request that is
  // gone.
  engine::WebRequest* current = nullptr;
  // May be called repeatedly: setup, disposal, the end of the request and the destructor all use
  // it, and the null test makes the later calls do nothing.
  void Close() {
    if (file) {
      std::fflush(file);
      std::fclose(file);
      file = nullptr;
    }
  }
  ~GroupReceive() { Close(); }
};

}  // namespace

void AbGroupFile::Group::Read(IReader& r) {
  name = r.ReadString().value_or("");
  crc = r.ReadUInt();
  size = r.ReadInt();
  fileNum = r.ReadInt();
}

void AbGroupFile::Group::Writer(IWriter& w) const {
  w.Write(name);
  w.Write(crc);
  w.Write(size);
  w.Write(fileNum);
}

int64_t AbGroupFile::Version::TotalSize() const {
  // Summed in 64 bits because int32 sizes overflow quickly: two groups of 1,500,000,000 bytes
  // already exceed 2,147,483,647.
  int64_t total = 0;
  for (const auto& g : groups) total += g.size;
  return total;
}

void AbGroupFile::Version::Read(IReader& r) {
  groups.clear();
  version = r.ReadInt();
  // A group takes at least 16 bytes: the length of an empty name, crc, size and fileNum, four
  // bytes each.
  const int32_t n = r.ReadCount(16);
  std::unordered_set<std::string> seen;
  for (int32_t i = 0; i < n; ++i) {
    Group g;
    g.Read(r);
    // Group names double as file names in the cache, so two groups with one name would overwrite
    // each other's download.
    if (!seen.insert(g.name).second) throw std::runtime_error("AbGroupFile: duplicate group name " + g.name);
    groups.push_back(std::move(g));
  }
}

void AbGroupFile::Version::Writer(IWriter& w) const {
  w.Write(version);
  w.Write(static_cast<int32_t>(groups.size()));
  for (const auto& g : groups) g.Writer(w);
}

// The changing t value makes each URL different, so an HTTP cache does not answer with an old
// copy.
std::string AbGroupFile::GetUrl(const std::string& base, const std::string& fileName) {
  using namespace std::chrono;
  // 2,208,988,800 seconds separate 1900 from 1970, at 10,000,000 ticks of 100 ns per second;
  // dividing the nanoseconds by 100 gives the same unit.
  constexpr int64_t kTicksFrom1900To1970 = 2208988800LL * 10000000LL;
  const int64_t ticks = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100 + kTicksFrom1900To1970;
  return CompositeFormat::Format("{0}{1}?t={2}", base, fileName, ticks);
}

std::shared_ptr<AssetBundleCacher> AbGroupFile::Cacher() { return AssetBundleDownloader::Cacher; }

std::vector<uint8_t> AbGroupFile::BuildIndex(const Version& version) {
  ::Writer w;
  version.Writer(w);
  auto body = w.Finish(true);
  const uint32_t crc = OldAssetBundles::Utility::CalcCrc32(body);
  std::vector<uint8_t> out(4);
  // Lowest byte first, as ReqSize reads it: 0x01020304 is stored as 04 03 02 01. The CRC covers
  // the body only, not these four bytes.
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Writes name, CRC and length-carrying data for each file with no count in front; the reader takes
// the count from the group's fileNum, which must match.
std::vector<uint8_t> AbGroupFile::BuildGroup(const std::vector<File>& files) {
  ::Writer w;
  for (const auto& f : files) {
    w.Write(f.name);
    w.Write(OldAssetBundles::Utility::CalcCrc32(f.data));
    w.WriteBytes(f.data);
  }
  return w.Finish(true);
}

// The callback gets null for an HTTP error, a body under four bytes, a CRC mismatch or an
// unreadable index, so the caller has one failure case to handle.
engine::IEnumerator AbGroupFile::ReqSize(std::string base, std::function<void(std::shared_ptr<Version>)> callback) {
  auto req = RetryableRequest::Get(GetUrl(base, "AbGroupFile"), 3, 5.0f, 0.0f, 0.0f);
  co_yield req->Start();
  std::shared_ptr<Version> result;
  if (!req->isHttpError()) {
    const auto body = req->getBytes();
    if (body.size() >= 4) {
      const uint32_t crc = static_cast<uint32_t>(body[0]) | static_cast<uint32_t>(body[1]) << 8 |
                           static_cast<uint32_t>(body[2]) << 16 | static_cast<uint32_t>(body[3]) << 24;
      std::span<const uint8_t> rest(body.data() + 4, body.size() - 4);
      if (OldAssetBundles::Utility::CalcCrc32(rest) == crc) {
        // A matching CRC does not prove the layout, so parse errors such as duplicate group names
        // are still caught here; result stays null.
        try {
          auto v = std::make_shared<Version>();
          Reader r(rest);
          v->Read(r);
          result = std::move(v);
        } catch (const std::exception& e) {
          engine::Debug::LogError(std::string("[AbGroupFile.ReqSize] bad index: ") + e.what());
        }
      } else {
        engine::Debug::LogError("[AbGroupFile.ReqSize] index CRC mismatch");
      }
    }
  }
  if (callback) callback(result);
}

// The callback gets nullopt on success, otherwise a text that begins with or contains the group's
// name. Groups finished before an error stay saved in the cacher.
engine::IEnumerator AbGroupFile::Download(std::string base, std::shared_ptr<Version> version,
                                          std::function<void(std::optional<std::string>)> callback) {
  auto cacher = Cacher();
  std::optional<std::string> error;
  int32_t total = 0;
  for (const auto& g : version->groups) total += g.fileNum;
  ShowTotal(total);
  double progressBase = 0;
  CLog::Log(CompositeFormat::Format("[Download] totalFileNum: {0},", total));
  for (const auto& g : version->groups) ReportGroup(g.name, 0, 0.0f, false);

  for (const auto& group : version->groups) {
    // Checked before the name becomes a path. A missing cacher takes this branch too, so the code
    // below can use it freely.
    if (!cacher || !AssetBundleCacher::IsSafeName(group.name) || group.size < 0 || group.fileNum < 0) {
      error = group.name + ", refused group name or size";
      engine::Debug::LogError("[AbGroupFile.Download] refused group: " + group.name);
      break;
    }
    const std::string path = cacher->GetSavePath(group.name);
    // The length is compared first, as it is cheap; the whole file is read for its CRC only when
    // the length fits.
    if (FileLength(path) == group.size) {
      auto existing = ReadWhole(path);
      if (existing && OldAssetBundles::Utility::CalcCrc32(*existing) == group.crc) {
        auto failure = std::make_shared<std::string>();
        // A complete file left by an earlier run is unpacked without a download. The coroutine
        // cannot return a value, so failure carries its error text back; empty means success.
        co_yield OnDownloadFinish(std::make_shared<std::vector<uint8_t>>(std::move(*existing)), group, progressBase, failure);
        if (!failure->empty()) {
          error = group.name + ", " + *failure;
          break;
        }
        progressBase += group.fileNum;
        continue;
      }
    }
    auto receive = std::make_shared<GroupReceive>();
    const std::string url = GetUrl(base, group.name);
    CLog::Log(CompositeFormat::Format("[Download] start: {0}, cp:{1}, {2}, {3},", group.name, progressBase, "none", url));
    const double baseNow = progressBase;
    // Prepares a try: the file of the previous try is closed first, so the length measured next
    // includes its buffered bytes.
    auto setup = [receive, path, group](engine::WebRequest& request, FileStreamingDownloadHandler& handler) {
      receive->Close();
      receive->resumed = false;
      receive->current = &request;
      const int64_t have = FileLength(path);
      // With 300 of 1000 bytes on disk this asks for "bytes=300-". A file of full length or more
      // is not resumed but written anew.
      if (have > 0 && have < group.size) {
        request.SetRequestHeader("Range", CompositeFormat::Format("bytes={0}-", have));
        receive->resumed = true;
      }
      handler.onDispose = [receive] {
        receive->Close();
        receive->current = nullptr;
      };
    };
    auto onChunk = [receive, path, group, baseNow](const uint8_t* data, int32_t length, int32_t) {
      // Opened at the first chunk, because only then are the response headers there to show
      // whether the range was honoured.
      if (!receive->file) {
        // A server that ignores "Range" sends the whole body again: start the file anew.
        const bool append = receive->resumed && receive->current && receive->current->GetResponseHeader("content-range");
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        receive->file = std::fopen(path.c_str(), append ? "ab" : "wb");
        // Without a file the chunk is dropped; the size check after the request then reports the
        // failure.
        if (!receive->file) return;
      }
      std::fwrite(data, 1, static_cast<size_t>(length), receive->file);
      // In append mode the position after a write counts the bytes already on disk as well, so
      // progress goes on from where the earlier try stopped.
      const int64_t have = static_cast<int64_t>(std::ftell(receive->file));
      // A group of size 0 counts as fully received, which also avoids dividing by zero.
      const double share = group.size > 0 ? static_cast<double>(have) / group.size : 1.0;
      // Receiving earns only the fakeFactor part of the group's files; unpacking adds the rest.
      // With 250 of 1000 bytes and 10 files, it adds 2.5 * fakeFactor to the base.
      ShowProgress(baseNow + share * group.fileNum * fakeFactor);
      ReportGroup(group.name, static_cast<uint64_t>(have), static_cast<float>(share), false);
    };
    _req = RetryableRequest::Download(url, path, group.size, onChunk, setup, 3, 5.0f);
    // The local pointer keeps the request alive across the yield even if _req is reset meanwhile.
    auto req = _req;
    co_yield req->Start();
    // Flushes and closes before the file is read back; otherwise buffered bytes could be missing
    // from the size and CRC checks.
    receive->Close();
    if (!req->isHttpError()) {
      auto bytes = ReadWhole(path).value_or(std::vector<uint8_t>{});
      const uint32_t crc = OldAssetBundles::Utility::CalcCrc32(bytes);
      if (static_cast<int64_t>(bytes.size()) != group.size) {
        error = CompositeFormat::Format("size error, {0}, {1}, {2},", group.name, bytes.size(), group.size);
      } else if (crc != group.crc) {
        error = CompositeFormat::Format("crc error, {0}, {1} != {2},", group.name, group.crc, crc);
      }
      if (error) {
        engine::Debug::LogError("[AbGroupFile.Download] " + *error);
        std::error_code ec;
        // Removes the bad file, since a later run would resume a short one and build on its wrong
        // bytes.
        fs::remove(path, ec);
      } else {
        auto failure = std::make_shared<std::string>();
        co_yield OnDownloadFinish(std::make_shared<std::vector<uint8_t>>(std::move(bytes)), group, progressBase, failure);
        if (!failure->empty()) error = group.name + ", " + *failure;
        progressBase += group.fileNum;
      }
    } else {
      const std::string why = req->error().value_or("");
      error = group.name + ", " + why;
      engine::Debug::LogError("[AbGroupFile.Download] " + why);
    }
    // Runs for success and failure alike, before the break, so the request is released either way.
    req->Dispose();
    _req.reset();
    if (error) break;
  }
  // Group files are deleted only after every group is unpacked. After an error the complete ones
  // stay, and the next run can unpack them without downloading again.
  if (!error && cacher) {
    std::error_code ec;
    for (const auto& g : version->groups)
      if (AssetBundleCacher::IsSafeName(g.name)) fs::remove(cacher->GetSavePath(g.name), ec);
  }
  // Both values return to -1 on every outcome, before the callback runs.
  ShowTotal(-1);
  ShowProgress(-1);
  if (callback) callback(error);
}

// Unpacks one group into the cacher. Arguments are held by value or shared pointer because the
// coroutine outlives the expression that starts it and may be suspended between files.
engine::IEnumerator AbGroupFile::OnDownloadFinish(std::shared_ptr<std::vector<uint8_t>> bytes, Group group, double progressBase,
                                                  std::shared_ptr<std::string> error) {
  auto cacher = Cacher();
  CLog::Log(CompositeFormat::Format("[OnDownloadFinish] sf: {0}, cp:{1}, {2},", fakeFactor * group.fileNum, progressBase,
                                    group.fileNum));
  const double start = engine::Time::realtimeSinceStartupAsDouble();
  double slice = start;
  Reader r(*bytes);
  for (int32_t i = 0; i < group.fileNum; ++i) {
    std::string name;
    uint32_t crc = 0;
    std::optional<std::vector<uint8_t>> data;
    // Reading past the end raises an error, which is turned into text here; files already saved
    // from this group remain in the cacher.
    try {
      name = r.ReadString().value_or("");
      crc = r.ReadUInt();
      data = r.ReadBytes();
    } catch (const std::exception& e) {
      *error = std::string("short group file: ") + e.what();
      engine::Debug::LogError("[AbGroupFile.OnDownloadFinish] " + *error);
      co_return;
    }
    // File names come from the downloaded data, so each is checked before the cacher gets it.
    if (!AssetBundleCacher::IsSafeName(name)) {
      *error = "refused file name " + name;
      engine::Debug::LogError("[AbGroupFile.OnDownloadFinish] " + *error);
      co_return;
    }
    // A null data entry has no bytes to check and is passed on as nullopt, not as an empty file.
    if (data && OldAssetBundles::Utility::CalcCrc32(*data) != crc) {
      *error = CompositeFormat::Format("crc error, {0}, {1},", name, crc);
      engine::Debug::LogError("[AbGroupFile.OnDownloadFinish] " + *error);
      co_return;
    }
    if (cacher) cacher->Save(name, crc, data ? std::optional<std::span<const uint8_t>>(*data) : std::nullopt);
    // Starts where receiving ended and adds 0.2 per file: at i = 9 the last of 10 files adds 1.8.
    ShowProgress(progressBase + fakeFactor * group.fileNum + 0.2 * i);
    // Gives up the frame after about 0.1 s of work, so a large group does not freeze the screen;
    // the clock restarts after the pause, leaving the waiting time out.
    if (engine::Time::realtimeSinceStartupAsDouble() - slice >= 0.1) {
      co_yield nullptr;
      slice = engine::Time::realtimeSinceStartupAsDouble();
    }
  }
  // Reached only when all files were saved; the error paths return earlier and never mark the
  // group finished.
  ReportGroup(group.name, static_cast<uint64_t>(group.size), 1.0f, true);
  CLog::Log(CompositeFormat::Format("[OnDownloadFinish] over: {0}, dt:{1}, dp:{2},",
                                    engine::Time::realtimeSinceStartupAsDouble() - start,
                                    engine::Time::realtimeSinceStartupAsDouble() - slice, DownloadProgress));
  // The caller's pointer may keep the vector alive, so its contents are dropped here; clear alone
  // would keep the capacity.
  bytes->clear();
  bytes->shrink_to_fit();
}
