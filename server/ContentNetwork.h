#pragma once
// Publishes a set of bundles on a ContentServer in the content network's layout, with the
// client's own document writers:
//   <patchPath>                   the patch-version document {"version": ..., "bundleUrl": ...}
//   <version>/AbCrcMap            the gzip CRC map of every bundle (and the manifest)
//   <version>/<manifestName>      the dependency manifest
//   <version>/<bundle name>       each bundle
//   <version>/AbGroupFile         the group index, and <version>/<group name> each group file
// The base address the client uses is BaseUrl(domain) = server base + version + "/".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/ContentServer.h"

namespace server {

class ContentNetwork {
 public:
  struct Bundle {
    std::vector<uint8_t> data;
    std::vector<std::string> deps;
  };

  explicit ContentNetwork(ContentServer& server, std::string version = "1android") : server_(server), version_(std::move(version)) {}

  void AddBundle(const std::string& name, std::vector<uint8_t> data, std::vector<std::string> deps = {});
  // Groups: the bundles each group packs, in order.
  void AddGroup(const std::string& groupName, std::vector<std::string> bundles);
  // Writes every document to the server.
  void Publish(const std::string& patchPath = "patch_version.json", const std::string& manifestName = "manifest");

  std::string BaseUrl(int32_t domain = 0) const { return server_.BaseUrl(domain) + version_ + "/"; }
  const std::string& version() const { return version_; }
  // The bytes published for a path under the version folder.
  const std::vector<uint8_t>& Published(const std::string& name) const { return published_.at(name); }

 private:
  ContentServer& server_;
  std::string version_;
  std::map<std::string, Bundle> bundles_;
  std::vector<std::pair<std::string, std::vector<std::string>>> groups_;
  std::map<std::string, std::vector<uint8_t>> published_;
};

}  // namespace server
