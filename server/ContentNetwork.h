#pragma once
// Publishes a set of bundles on a ContentServer in the content network's layout, with the
// client's own document writers, under the folder <version>/<platform>/ (the bundle platform
// folder of the running platform by default):
//   <patchPath>                   the patch-version document {"version": ..., "bundleUrl": ...}
//   <folder>AbCrcMap              the gzip CRC map of every bundle (and the manifest)
//   <folder><manifestName>        the dependency manifest (named after the platform folder by
//                                 default): in sbp mode the client's dependency document itself
//                                 (and the patch document says "sbp"), otherwise a bundle whose
//                                 binary asset "assetbundlemanifest" holds that document
//   <folder><bundle name>         each bundle
//   <folder>AbGroupFile           the group index, and <folder><group name> each group file
// The client's content-network address is server base; its base address is BaseUrl(domain).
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

  enum class ManifestMode { Sbp, Engine };

  explicit ContentNetwork(ContentServer& server, std::string version = "1android", std::string platform = "");

  void AddBundle(const std::string& name, std::vector<uint8_t> data, std::vector<std::string> deps = {});
  // Groups: the bundles each group packs, in order.
  void AddGroup(const std::string& groupName, std::vector<std::string> bundles);
  // Writes every document to the server.
  void Publish(const std::string& patchPath = "patch_version.json", const std::string& manifestName = "");
  void SetManifestMode(ManifestMode mode) { mode_ = mode; }
  // The bundle address the patch document names ("" for none).
  void SetBundleUrl(std::string url) { bundleUrl_ = std::move(url); }

  std::string BaseUrl(int32_t domain = 0) const { return server_.BaseUrl(domain) + version_ + "/" + platform_ + "/"; }
  // The server path of a published file.
  std::string Path(const std::string& name) const { return version_ + "/" + platform_ + "/" + name; }
  const std::string& platform() const { return platform_; }
  const std::string& version() const { return version_; }
  // The bytes published for a path under the version folder.
  const std::vector<uint8_t>& Published(const std::string& name) const { return published_.at(name); }

 private:
  ContentServer& server_;
  std::string version_;
  std::string platform_;
  ManifestMode mode_ = ManifestMode::Sbp;
  std::string bundleUrl_;
  std::map<std::string, Bundle> bundles_;
  std::vector<std::pair<std::string, std::vector<std::string>>> groups_;
  std::map<std::string, std::vector<uint8_t>> published_;
};

}  // namespace server
