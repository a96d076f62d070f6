/*
 * Collects bundles and groups in memory, then turns them into the set of files a client downloads
 * and hands these to a ContentServer. AddBundle and AddGroup only record; nothing is served until
 * Publish, which builds the manifest, the CRC map, the group files and the patch document in one
 * pass. Later additions need another Publish, which replaces files of the same path but does not
 * remove others from the server.
 */
#include "server/ContentNetwork.h"

#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/Utility.h"
#include "assets/transfer/AbCrcMap.h"
#include "assets/transfer/AbGroupFile.h"
#include "assets/transfer/CManifest.h"
#include "assets/transfer/Utility.h"
#include "engine/assets/AssetBundle.h"

namespace server {

ContentNetwork::ContentNetwork(ContentServer& server, std::string version, std::string platform)
    : server_(server), version_(std::move(version)), platform_(std::move(platform)) {
  if (platform_.empty()) platform_ = AssetBundles::Utility::GetPlatformName();
}

void ContentNetwork::AddBundle(const std::string& name, std::vector<uint8_t> data, std::vector<std::string> deps) {
  bundles_[name] = Bundle{std::move(data), std::move(deps)};
}

void ContentNetwork::AddGroup(const std::string& groupName, std::vector<std::string> bundles) {
  groups_.emplace_back(groupName, std::move(bundles));
}

void ContentNetwork::Publish(const std::string& patchPath, const std::string& manifestNameGiven) {
  const std::string manifestName = manifestNameGiven.empty() ? platform_ : manifestNameGiven;
  published_.clear();
  auto put = [&](const std::string& name, std::vector<uint8_t> bytes) {
    // PutFile gets a copy first; the move must come second, or the server would be given an
    // emptied vector.
    server_.PutFile(Path(name), bytes);
    published_[name] = std::move(bytes);
  };
  CManifest manifest;
  AbCrcMap crcMap;
  for (const auto& [name, b] : bundles_) {
    manifest.Add(name, b.deps);
    crcMap.Set(name, OldAssetBundles::Utility::CalcCrc32(b.data), static_cast<int32_t>(b.data.size()));
    put(name, b.data);
  }
  auto manifestBytes = manifest.GetData();
  if (mode_ == ManifestMode::Engine) {
    const std::string packed = engine::AssetBundle::Pack(
        {}, {{AssetBundleManager::kManifestAsset, engine::AssetKind::Binary,
              std::string(reinterpret_cast<const char*>(manifestBytes.data()), manifestBytes.size())}});
    manifestBytes.assign(packed.begin(), packed.end());
  }
  // Taken after the optional packing, so the CRC and size describe the bytes actually served. The
  // map is written after this entry and has none for itself.
  crcMap.Set(manifestName, OldAssetBundles::Utility::CalcCrc32(manifestBytes), static_cast<int32_t>(manifestBytes.size()));
  put(manifestName, std::move(manifestBytes));
  put("AbCrcMap", crcMap.GetData());

  AbGroupFile::Version index;
  index.version = 1;
  for (const auto& [groupName, names] : groups_) {
    std::vector<AbGroupFile::File> files;
    // at() throws std::out_of_range when a group names a bundle that was not added; the bundles
    // and manifest are already on the server by then.
    for (const auto& n : names) files.push_back({n, bundles_.at(n).data});
    auto bytes = AbGroupFile::BuildGroup(files);
    AbGroupFile::Group g;
    g.name = groupName;
    g.crc = OldAssetBundles::Utility::CalcCrc32(bytes);
    g.size = static_cast<int32_t>(bytes.size());
    g.fileNum = static_cast<int32_t>(files.size());
    index.groups.push_back(std::move(g));
    put(groupName, std::move(bytes));
  }
  if (!groups_.empty()) put("AbGroupFile", AbGroupFile::BuildIndex(index));
  std::string patch = "{\"version\":\"" + version_ + "\",\"bundleUrl\":\"" + bundleUrl_ + "\"";
  if (mode_ == ManifestMode::Sbp) patch += ",\"manifest\":\"sbp\"";
  // The patch document goes to patchPath as given, outside the version folder, and Published does
  // not know it.
  server_.PutFile(patchPath, patch + "}");
}

}  // namespace server
