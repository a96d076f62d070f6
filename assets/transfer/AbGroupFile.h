#pragma once
// Group files: many bundle files packed into one download. ReqSize fetches and checks the group
// index (a CRC-32 of the rest, then version, count and per group name, crc, size and file
// count); Download fetches every group, resuming a partial group file with a "Range" request,
// checks its size and CRC and splits it into the disk cache. A group file is a run of records of
// name, crc and data; group files stay in the cache folder until a whole run has succeeded, so an
// interrupted installation resumes.
//
// Group and file names come from the downloaded index: a name that is not a plain relative name
// fails its group with an error and is never used as a path.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "assets/transfer/AssetBundleCacher.h"
#include "assets/transfer/ISerializable.h"
#include "engine/loop/IEnumerator.h"

class RetryableRequest;

class AbGroupFile {
 public:
  struct Group : ISerializable {
    std::string name;
    uint32_t crc = 0;
    int32_t size = 0;
    int32_t fileNum = 0;
    void Read(IReader& reader) override;
    void Writer(IWriter& writer) const override;
  };
  struct Version : ISerializable {
    int32_t version = 0;
    std::vector<Group> groups;
    int64_t TotalSize() const;
    // Empties groups first; a count that cannot fit or a repeated group name raise an error.
    void Read(IReader& reader) override;
    void Writer(IWriter& writer) const override;
  };
  struct File {
    std::string name;
    std::vector<uint8_t> data;
  };

  static constexpr float fakeFactor = 0.8f;
  static constexpr size_t kReceiveBufferSize = 1048576;

  // "{base}{name}?t={ticks since 1900-01-01 UTC}"
  static std::string GetUrl(const std::string& base, const std::string& fileName);
  static engine::IEnumerator ReqSize(std::string base, std::function<void(std::shared_ptr<Version>)> callback);
  static engine::IEnumerator Download(std::string base, std::shared_ptr<Version> version,
                                      std::function<void(std::optional<std::string> error)> callback);
  // Splits one group's bytes into the cache; failure (a short or bad record) is set in *error.
  static engine::IEnumerator OnDownloadFinish(std::shared_ptr<std::vector<uint8_t>> bytes, Group group, double progressBase,
                                              std::shared_ptr<std::string> error);
  static std::shared_ptr<AssetBundleCacher> Cacher();

  // The documents, as the content network publishes them.
  static std::vector<uint8_t> BuildIndex(const Version& version);
  static std::vector<uint8_t> BuildGroup(const std::vector<File>& files);

  // File-count progress of the running download (also shown by the loading screen): total -1
  // and progress -1 when none runs.
  inline static int32_t DownloadTotal = -1;
  inline static double DownloadProgress = -1.0;
  inline static std::shared_ptr<RetryableRequest> _req;
};
