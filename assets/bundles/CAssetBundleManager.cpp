/*
 * Brings the bundle system up and serves loads from it by path, by asset id and by scene. Start-up
 * fetches the patch version, forms the base address from it, initialises AssetBundleManager, and
 * then fills the id list, the proxy map and the atlas maps from the id-list bundle. All waiting is
 * done in coroutines that yield frames: loads watch initialized and proxyMap to go on, and
 * unavailable_ to give up. Bundles are held by reference, so a load that took one needs its
 * matching unload; abMapHeld_ counts those taken by LoadAssetFromAbMap.
 */
#include "assets/bundles/CAssetBundleManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "assets/bundles/AssetBundleAsync.h"
#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/BundleRetryBox.h"
#include "assets/loading/CObjLoaderProxy.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "assets/transfer/ReDoMainReq.h"
#include "assets/transfer/RetryableRequest.h"
#include "core/app/CGlobalManager.h"
#include "core/app/LoopRunner.h"
#include "core/base/CLog.h"
#include "core/device/CPlayerPrefs.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/RecordText.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/scene/SceneManager.h"
#include "publish/kits/CPublishManager.h"

namespace {

// The edition kit's content-network address and patch-version address; empty without a kit.
std::string PublishedAssetBundleURL() {
  // Without a publish manager the address is empty rather than an error; Initialize asks again
  // each frame until it is filled or its tries run out.
  CPublishManager* publish = CGlobalManager::Publish();
  return publish ? publish->AssetBundleURL() : std::string();
}
std::string PublishedPatchVersionURL() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish ? publish->AssetBundlePatchVersionURL() : std::string();
}


// No value means the build's scenes have not been read yet, while an empty list is a finished
// reading that found none.
std::optional<std::vector<std::string>> g_scenesInBuild;

constexpr const char* kNoObb = "OBB Resources Not Found!";
constexpr const char* kNoObbStop =
    "OBB Resources Not Found! PatchVerionUrl is null oBB Resources Not Found! PatchVerionUrl is null orr empty! Cannot "
    "continue.";

// "host" or "host:port" of an absolute address; empty when there is none.
std::string HostOf(const std::string& address, std::string* scheme = nullptr) {
  // When "://" is followed by "Cdn:8443/a?x", the result is "cdn:8443": the port stays, so hosts
  // match only with the same port. The scheme is handed back as written, without lowering its
  // case.
  const size_t sep = address.find("://");
  if (sep == std::string::npos) return {};
  if (scheme) *scheme = address.substr(0, sep);
  const size_t start = sep + 3;
  size_t end = address.find_first_of("/?#", start);
  if (end == std::string::npos) end = address.size();
  std::string host = address.substr(start, end - start);
  if (host.find('@') != std::string::npos) return {};  // no credentials in a content address
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can have for bytes beyond ASCII.
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  return host;
}

bool ReadPatch(const std::string& body, CAssetBundleManager::Patch& out) {
  // With exceptions switched off, malformed text comes back as a discarded value, so a bad
  // download is an ordinary false here.
  auto json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return false;
  // A missing field, or one that is not text, leaves the field as it was and is no failure. A
  // document without a version is therefore accepted, and Initialize then adds no version folder
  // to the address.
  if (auto v = json.find("version"); v != json.end() && v->is_string()) out.version = v->get<std::string>();
  if (auto u = json.find("bundleUrl"); u != json.end() && u->is_string()) out.bundleUrl = u->get<std::string>();
  return true;
}

bool ContainsIgnoreCase(const std::string& text, std::string_view word) {
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
  return it != text.end();
}

}  // namespace

// ---- Packaged map and initialization

engine::IEnumerator CAssetBundleManager::LoadLocalMap() {
  // Fills the shared map of bundles packaged with the application, which LoadLocalAb asks before
  // it opens a file. The inner block closes the file before the coroutine yields.
  const std::string address = engine::Application::streamingAssetsPath() + "/AbCrcMap";
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(address, std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  co_yield nullptr;  // the packaged folder is read as a request that completes in a later frame
  // A missing file and an empty one end alike, without an error, and the map stays as it was.
  if (bytes.empty()) co_return;
  try {
    AssetBundleDownloader::LocalMap->Read(bytes);
  } catch (const std::exception& e) {
    CLog::Error(std::string("Read localMapPath failed: ") + e.what());
    co_return;
  }
  std::vector<std::string> names;
  for (const auto& [name, info] : AssetBundleDownloader::LocalMap->Map) names.push_back(name);
  // Sorted so that the log lists the names in the same order on every run.
  std::sort(names.begin(), names.end());
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) joined += (i ? "\n" : "") + names[i];
  CLog::Debug(CompositeFormat::Format("Read localMapPath, {0}, {1}, \n{2} ", AssetBundleDownloader::LocalMap->Count(), address,
                                      joined));
}

// Without force, a manager that is already up returns at once. With force, everything is unloaded
// first, over several frames, and the whole start-up runs again even though initialized is set.
engine::IEnumerator CAssetBundleManager::Initialize(bool forceReinitialize) {
  AssetBundleManager& core = AssetBundleManager::Instance();
  if (forceReinitialize) {
    CLog::Info("forceReinitialize: trying to unload everything...");
    core.Dispose();
    co_yield nullptr;
    for (int i = 0; i < 2; ++i) {
      engine::Resources::UnloadUnusedAssets();
      co_yield nullptr;
      core.UnloadAllAssetBundle(false, true);
      // Counts left over from before would let a later UnloadAssetFromAbMap release a reference
      // that belongs to a new load.
      abMapHeld_.clear();  // every bundle went, the references these loads held with them
      co_yield nullptr;
    }
    SpriteAtlasExManager::Instance()->ClearInstance();
    RestartProxies();
  }
  if (!forceReinitialize && initialized) co_return;
  // Both flags may be left from an earlier attempt that failed. Cleared, they let loads wait for
  // this attempt instead of giving up.
  stopped_ = false;
  unavailable_ = false;

  if (UsePublishKitURL) {
    for (int32_t reads = 1;; ++reads) {
      url = PublishedAssetBundleURL();
      patchVerionUrl = PublishedPatchVersionURL();
      // The first read costs no wait and the 301st is the last, so at most 300 frames pass here.
      // If the patch-version address is still empty then, GetPatchVersion deals with it.
      if ((!url.empty() && !patchVerionUrl.empty()) || reads >= 301) break;
      co_yield nullptr;
    }
  }
  co_yield GetPatchVersion();
  if (stopped_) co_return;

  // The address is asked for again rather than taken from url, because GetPatchVersion may just
  // have handed the kit a new one from the patch document.
  std::string base = ReDoMainReq::ReDoMain(PublishedAssetBundleURL());
  // The version becomes a folder of the address: a base ending in "/content" with version
  // "1android" ends in "/content/1android/". An empty base gets no leading slash.
  if (!patchVersion.empty()) {
    if (!base.empty() && base.back() != '/') base += '/';
    base += patchVersion + "/";
  }
  CLog::Debug("SetBaseUri to " + base + " ");
  core.SetBaseUri(base);
  // useSbp is decided by the patch-version document, so this cannot move ahead of GetPatchVersion.
  co_yield core.InitializeAsync(useSbp);
  if (!core.Initialized()) {
    // Without a manifest no bundle can be had: the front end stays uninitialised.
    CLog::Error("The bundle manifest could not be had; bundles stay unavailable.", "ABM");
    // Loads that wait for initialized check this flag on each pass and end; without it they would
    // wait for something that no longer comes.
    unavailable_ = true;
    co_return;
  }

  CLog::Warn("CAssetBundleManager initialize success.");
  // The core can serve bundles from here on, and the id-list load below needs that, but the maps
  // are not there yet. Loads by path therefore test proxyMap as well.
  initialized = true;
  auto idList = core.GetBundleAsync(FirstAbName);
  co_yield engine::IEnumerator(idList);
  // Both are filled as new objects and put in place only after reading. When a text is missing or
  // the bundle fails, the members still end up non-null, so later lookups find nothing instead of
  // waiting.
  auto list = std::make_shared<CAssetBundleIdList>();
  auto map = std::make_shared<CAbMap>();
  if (const auto& bundle = idList->AssetBundle()) {
    if (auto text = bundle->LoadAsset<engine::TextFile>(kIdListAsset)) {
      std::string error;
      if (!list->FromText(text->text(), error)) CLog::Error(std::string(kIdListAsset) + ": " + error, "ABM");
    } else {
      CLog::Error(std::string("The id-list bundle holds no ") + kIdListAsset, "ABM");
    }
    if (auto text = bundle->LoadAsset<engine::TextFile>(kProxyMapAsset)) {
      std::string error;
      if (!engine::ReadRecordText(text->text(), *map, error)) CLog::Error(std::string(kProxyMapAsset) + ": " + error, "ABM");
    }
    const auto& atlases = SpriteAtlasExManager::Instance();
    // Reads one atlas map into a new object of the type the target points to, and replaces the
    // target only on success, so a malformed text leaves the earlier map in use. The decay is
    // needed because the parameter is a reference.
    auto readAtlasMap = [&](const char* path, auto& into) {
      auto text = bundle->LoadAsset<engine::TextFile>(path);
      if (!text) return;
      auto value = std::make_shared<typename std::decay_t<decltype(into)>::element_type>();
      std::string error;
      if (value->FromText(text->text(), error))
        into = value;
      else
        CLog::Error(std::string(path) + ": " + error, "ABM");
    };
    readAtlasMap(SpriteAtlasExManager::configSinglePath, atlases->m_Single);
    readAtlasMap(SpriteAtlasExManager::configPath, atlases->m_SpriteAtlasObject);
    readAtlasMap(SpriteAtlasExManager::configItemPath, atlases->m_ItemAtlas);
  } else {
    // Assets are then looked up in an empty list: loaders end without an object rather than wait.
    CLog::Error(std::string("The id-list bundle ") + FirstAbName + " could not be loaded", "ABM");
  }
  AssetBundleIdList = list;
  // Init comes before the assignment because a non-null proxyMap is what waiting loads take as the
  // sign that lookups can begin.
  map->Init();
  proxyMap = map;
  // Gives back the reference taken by GetBundleAsync above; by now the texts have been read into
  // objects of their own.
  core.UnloadBundle(FirstAbName, false, false, true);
  // The single-sprite atlases load in the background and stay loaded, stepped for up to 33 ms a
  // frame at the end of the frame; a step that waits (for a download, for the next frame) ends
  // that frame's pass, so the budget is never spent spinning.
  (void)LoopRunner::Wait(SpriteAtlasExManager::Instance()->CacheAllSingleAtlas(), 0.033f, true);
  // The rebuild reads AssetBundleIdList, so it has to follow the assignment of the new list.
  core.SetAssetBundleDataMap(GetAssetBundleDataMap(true));
}

// Tries until a usable document arrives: every failed round reports, asks the player and starts
// over. Only a missing address ends it without a version, and stopped_ tells Initialize so.
engine::IEnumerator CAssetBundleManager::GetPatchVersion() {
  std::string address = patchVerionUrl;
  if (address.empty()) {
    CLog::Error("patchVerionUrl is null or empty! Probably the obb resource file is not available");
    co_yield BundleRetryBox::ShowAndWait(kNoObb);
    CLog::Error(kNoObbStop);
    stopped_ = true;
    co_return;
  }
  for (;;) {
    // Waits frame by frame while the network is reported unreachable. With no global manager there
    // is nothing to ask, and the request goes ahead.
    CGlobalManager* gm = CGlobalManager::Instance();
    if (!gm || !gm->IsNetworkNotReachable) break;
    co_yield nullptr;
  }
  CLog::Warn("[GetPatchVersion] url:" + address + " ");
  for (;;) {
    // The address is mapped anew in each round, after ReqFailed has been told of the failure, so a
    // retry can go to another host.
    auto req = RetryableRequest::Get(ReDoMainReq::ReDoMain(address), 3, 5.0f);
    co_yield req->Start();
    std::string error = req->error().value_or("");
    const std::string body = req->error() ? std::string() : req->getText();
    Patch patch;
    // An empty body counts as a failure even when the request itself reports none.
    bool ok = !req->error() && !body.empty();
    // This catches an answer that arrived but is something else, such as a web page from a
    // network's login screen. It is retried like a failed request, and the log takes only its
    // first 200 bytes.
    if (ok && !ReadPatch(body, patch)) {
      ok = false;
      error = "the patch-version document is not a JSON object";
      CLog::Error("[GetPatchVersion] " + error + ": " + body.substr(0, 200));
    }
    if (ok) {
      CLog::Warn("wr.text = " + body);
      // The word is looked for in the whole text, in either case, not in one particular field.
      useSbp = ContainsIgnoreCase(body, "sbp");
      patchVersion = patch.version;
      if (!patch.bundleUrl.empty()) {
        // This address decides where all bundles are downloaded from, so it must pass the host
        // check first. A refused one is only logged: the kit's address stays and the version is
        // still used.
        if (IsAllowedBundleUrl(patch.bundleUrl)) {
          if (CPublishManager* publish = CGlobalManager::Publish(); publish && publish->publishKit)
            publish->publishKit->AssetBundleURL(patch.bundleUrl);
        } else {
          CLog::Error("[GetPatchVersion] bundleUrl refused (not https on a content domain): " + patch.bundleUrl, "ABM");
        }
      }
      static const std::regex kVersion("([0-9]+)([A-Za-z]+)");
      std::smatch m;
      // Cleared before matching, so a version that does not parse leaves 0 and an empty platform,
      // not the values of an earlier document.
      _patchVersionNumber = 0;
      _patchVersionPlatform.clear();
      bool parsed = false;
      // The search takes the first run of digits followed directly by letters, wherever it stands:
      // "1android" gives "1" and "android", and "v120Android_x" gives "120" and "Android".
      if (std::regex_search(patchVersion, m, kVersion)) {
        const std::string digits = m[1].str();
        int64_t number = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // A number too large for 64 bits is reported through ec. The number then stays 0 and the
        // error is logged, though the platform is still taken from the match.
        if (ec == std::errc() && ptr == digits.data() + digits.size()) {
          _patchVersionNumber = number;
          parsed = true;
        }
        _patchVersionPlatform = m[2].str();
      }
      if (!parsed) CLog::Error("Failed to parse patchVersionNumber!");
      // Stored also after a failed parse, as 0 and whatever platform was found, so the preferences
      // do not keep the values of an older patch.
      CPlayerPrefs::SetDevicePrefs(kPrefsGroup, "TargetPatchVersionNumber", static_cast<int32_t>(_patchVersionNumber));
      CPlayerPrefs::SetDevicePrefs(kPrefsGroup, "TargetPatchVersionPlatform", _patchVersionPlatform);
      co_return;
    }
    if (eventReporter_) eventReporter_("req_patch_ver_err", {{"err", error}});
    co_yield BundleRetryBox::ShowAndWait("网络连接出错，是否重试？(GetVer)");
    ReDoMainReq::ReqFailed(address);
  }
}

// Accepts an address only when it is https and its host equals, port included, the kit's
// configured host or one in the domain map with its backups. There is no matching by ending: a
// listed "cdn" does not admit "x.cdn".
bool CAssetBundleManager::IsAllowedBundleUrl(const std::string& address) {
  std::string scheme;
  const std::string host = HostOf(address, &scheme);
  if (host.empty() || scheme != "https") return false;
  std::vector<std::string> allowed;
  if (CPublishManager* publish = CGlobalManager::Publish(); publish && publish->publishKit)
    if (publish->publishKit->PublishKitData) allowed.push_back(HostOf(publish->publishKit->PublishKitData->AssetBundleURL));
  for (const auto& d : ReDoMainReq::Map()) {
    allowed.push_back(d.key);
    for (const auto& b : d.backups) allowed.push_back(b);
  }
  for (std::string a : allowed) {
    // HostOf has already lowered the case of the address's host, so the listed names, which come
    // as configured, need the same. The loop copies each name so that it can be changed.
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!a.empty() && a == host) return true;
  }
  return false;
}

// ---- Queries

std::shared_ptr<const CAssetBundleIdList::AssetBundleData> CAssetBundleManager::GetAssetBundleDateFromAssetId(
    const std::string& assetId) {
  // Null stands alike for no manager, no list yet and an unknown id, so callers have one case to
  // test.
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  if (!abm || !abm->AssetBundleIdList) return nullptr;
  return abm->AssetBundleIdList->GetAssetBundleName(assetId);
}

const std::shared_ptr<CAssetBundleManager::DataMap>& CAssetBundleManager::GetAssetBundleDataMap(bool rebuild) {
  if (!AssetBundleDataMap) AssetBundleDataMap = std::make_shared<DataMap>();
  if (!rebuild) return AssetBundleDataMap;
  if (!AssetBundleIdList) {
    CLog::Error("assetBundleIdList is null...");
    return AssetBundleDataMap;
  }
  // The map is refilled in place, so holders of the pointer see the new contents. It has one entry
  // per bundle, and a later record replaces an earlier one: with "ui/a" and "ui/b" both in bundle
  // "ui", the entry "ui" holds the record of "ui/b".
  AssetBundleDataMap->clear();
  for (const auto& record : AssetBundleIdList->Records()) (*AssetBundleDataMap)[record->AssetBundleName] = *record;
  return AssetBundleDataMap;
}

std::string CAssetBundleManager::FileNameWithoutExtension(const std::string& path) {
  // The folder is cut off first, so a dot in a folder name does no harm: "a.b/Title.scene" gives
  // "Title". Only the last dot counts, so "x.y.z" gives "x.y".
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::shared_ptr<engine::AssetBundle> CAssetBundleManager::LoadLocalAb(const std::string& bundleName) {
  // Only bundles named in the packaged map are tried, so others cost no file access, and before
  // LoadLocalMap has filled the map none are found.
  if (!AssetBundleDownloader::LocalMap->Has(bundleName)) return nullptr;
  std::string error;
  return engine::AssetBundle::LoadFromFile(bundleName, engine::Application::streamingAssetsPath() + "/" + bundleName, 0,
                                           error);
}

std::shared_ptr<engine::AssetBundle> CAssetBundleManager::GetCacheAb(const std::string& bundleName, bool tryLoadCacheFile) {
  return AssetBundleManager::Instance().GetCacheAb(bundleName, tryLoadCacheFile);
}
bool CAssetBundleManager::IsBundleCached(const std::string& bundleName, bool checkFile) {
  return AssetBundleManager::Instance().IsVersionCached(bundleName, checkFile);
}
std::vector<std::string> CAssetBundleManager::GetAllBundles() { return AssetBundleManager::Instance().GetAllBundles(); }
std::unordered_set<std::string> CAssetBundleManager::GetAllBundlesExcludeScene() {
  return AssetBundleManager::Instance().GetAllBundlesExcludeScene();
}
int64_t CAssetBundleManager::GetBundleDownloadSize(const std::string& bundleName) {
  return AssetBundleManager::Instance().GetBundleDownloadSize(bundleName);
}
int64_t CAssetBundleManager::GetAssetIdDownloadSize(const std::string& assetId) {
  // An unknown id and a list that is not loaded both give 0, so 0 alone does not say that the
  // asset is already on the device.
  auto record = AssetBundleIdList ? AssetBundleIdList->GetAssetBundleName(assetId) : nullptr;
  return record ? GetBundleDownloadSize(record->AssetBundleName) : 0;
}
bool CAssetBundleManager::UnloadAllAssetBundle(bool unloadAllObjects, bool force) {
  AssetBundleManager::Instance().UnloadAllAssetBundle(unloadAllObjects, force);
  // A forced unload drops the references these counts stand for; without force they are kept for
  // the unloads still to come.
  if (force) abMapHeld_.clear();
  return true;
}

// ---- Loads through the proxy map

engine::IEnumerator CAssetBundleManager::LoadAbFromAbMap(std::string assetPath,
                                                         std::function<void(std::shared_ptr<engine::AssetBundle>)> callback) {
  while (!initialized || !proxyMap) {
    if (unavailable_) {
      if (callback) callback(nullptr);
      co_return;
    }
    co_yield nullptr;
  }
  auto name = proxyMap->GetAbName(assetPath);
  if (!name) co_return;
  // No count is kept for this load, unlike in LoadAssetFromAbMap, so UnloadAssetFromAbMap does not
  // release a bundle obtained here.
  auto handle = AssetBundleManager::Instance().GetBundleAsync(*name);
  co_yield engine::IEnumerator(handle);
  if (!handle->AssetBundle()) CLog::Debug("[LoadByProxy] load ab failed : " + *name);
  if (callback) callback(handle->AssetBundle());
}

engine::IEnumerator CAssetBundleManager::LoadAssetFromAbMap(std::string assetPath,
                                                            std::function<void(std::shared_ptr<engine::Asset>)> callback) {
  while (!initialized || !proxyMap) {
    if (unavailable_) {
      if (callback) callback(nullptr);
      co_return;
    }
    co_yield nullptr;
  }
  auto name = proxyMap->GetAbName(assetPath);
  if (!name) co_return;
  auto handle = AssetBundleManager::Instance().GetBundleAsync(*name);
  co_yield engine::IEnumerator(handle);
  std::shared_ptr<engine::Asset> asset;
  if (const auto& bundle = handle->AssetBundle()) {
    // Counted as soon as the bundle is there, before the asset is looked up, because the reference
    // is on the bundle and must be given back even if the asset turns out to be missing.
    ++abMapHeld_[assetPath];
    asset = bundle->LoadAsset(assetPath);
  } else {
    CLog::Debug("[LoadByProxy] load ab failed : " + *name);
  }
  if (callback) callback(asset);
}

engine::IEnumerator CAssetBundleManager::LoadByProxy(engine::Ref<CObjLoaderProxy> proxy) {
  // The manager and the proxy can both go away while this coroutine waits. Members are therefore
  // reached through self, which is tested after every wait, and not through this.
  engine::Ref<CAssetBundleManager> self(this);
  while (self && (!self->initialized || !self->proxyMap)) {
    if (self->unavailable_) {
      CLog::Error("[LoadByProxy] " + (proxy ? proxy->assetName : std::string()) + ": bundles are unavailable", "ABM");
      if (proxy) co_yield proxy->SetPrefab(nullptr);
      co_return;
    }
    co_yield nullptr;
  }
  while (self && self->_loadingProxyNum >= self->MaxLoadingProxyNum) co_yield nullptr;
  if (!self || !proxy) co_return;
  // The slot is taken only after the waiting is over, so queued loads do not use up
  // MaxLoadingProxyNum. No yield lies between the limit test and this line, so no other load can
  // slip in between.
  ++self->_loadingProxyNum;
  // Returns the slot in its destructor, which runs at the normal end and also when the coroutine
  // is destroyed halfway. A manual decrement at the end would miss the second case and slowly use
  // up the limit.
  struct Counted {
    engine::Ref<CAssetBundleManager> owner;
    ~Counted() {
      if (owner) --owner->_loadingProxyNum;
    }
  } counted{self};

  // Copied because the path is still needed for the asset and the log after the proxy may be gone.
  const std::string assetPath = proxy->assetName;
  auto name = self->proxyMap->GetAbName(assetPath);
  std::shared_ptr<const engine::ObjectTemplate> result;
  if (name) {
    auto handle = AssetBundleManager::Instance().GetBundleAsync(*name);
    co_yield engine::IEnumerator(handle);
    if (const auto& bundle = handle->AssetBundle()) {
      // The new bundle reference needs an owner. A living proxy notes it as its own; otherwise it
      // is given back here, since nobody would do so later.
      if (proxy)
        proxy->NoteBundleHeld();
      else
        handle->Unload();  // the proxy went away while its bundle came
      result = bundle->LoadAsset<engine::ObjectTemplate>(assetPath);
    } else
      CLog::Debug("[LoadByProxy] load ab failed : " + *name);
  }
  // Covers a path missing from the map, a bundle that failed and an asset not found in it; in the
  // first case the bundle name in the log is empty.
  if (!result)
    CLog::Error(CompositeFormat::Format("[LoadByProxy] {0}, ab:{1}, asset:{2}, ret:{3}", proxy ? proxy->gameObject()->name() : std::string(),
                                        name ? *name : std::string(), assetPath, std::string("null")),
                "ABM");
  // The proxy is told of a null result as well, so it learns that the load has ended.
  if (proxy) co_yield proxy->SetPrefab(result);
}

void CAssetBundleManager::UnloadProxy(const CObjLoaderProxy& proxy) {
  // Before the map exists LoadByProxy has taken no bundle for a proxy, so there is nothing to give
  // back.
  if (!initialized || !proxyMap) return;
  if (auto name = proxyMap->GetAbName(proxy.assetName)) AssetBundleManager::Instance().UnloadBundle(*name, true, false, true);
}

void CAssetBundleManager::RestartProxies() {
  for (int32_t i = 0; i < engine::SceneManager::sceneCount(); ++i)
    for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
      for (CObjLoaderProxy* proxy : root->GetComponentsInChildren<CObjLoaderProxy>(true)) {
        // Has to come before Clean, which could otherwise give back references that the forced
        // unload has already dropped.
        proxy->ForgetHeldBundles();  // every bundle was unloaded
        proxy->Clean();
        proxy->Start();
      }
}

void CAssetBundleManager::UnloadAssetFromAbMap(const std::string& assetPath) {
  auto held = abMapHeld_.find(assetPath);
  // Only references counted by LoadAssetFromAbMap are released here, so a surplus call cannot take
  // one away from another user of the same bundle.
  if (held == abMapHeld_.end()) {
    CLog::Debug("[UnloadAssetFromAbMap] " + assetPath + " holds no bundle");
    return;
  }
  // The entry goes when its count reaches zero: after one load, the first call unloads and a
  // second one ends at the check above. The iterator is not used again, since erasing makes it
  // invalid.
  if (--held->second <= 0) abMapHeld_.erase(held);
  if (!proxyMap) return;
  if (auto name = proxyMap->GetAbName(assetPath)) AssetBundleManager::Instance().UnloadBundle(*name, true);
}

engine::IEnumerator CAssetBundleManager::CheckLevelScene(std::string, std::function<void(bool)> callback) {
  // The scene name is ignored: the answer is true for any scene, one frame later.
  co_yield nullptr;
  if (callback) callback(true);
}

void CAssetBundleManager::OnApplicationQuit() {
  // The order matters: running coroutines are stopped first so that none steps into what follows,
  // then the atlases let go, and the bundles they came from are disposed last.
  LoopRunner::CleanAll();
  SpriteAtlasExManager::Instance()->ClearInstance();
  AssetBundleManager::Instance().Dispose();
}

// ---- Scene loaders

std::shared_ptr<CAssetBundleManager::SceneLoader> CAssetBundleManager::GetSceneLoader() {
  return std::make_shared<SceneLoaderConcrete>(this);
}

const std::vector<std::string>& CAssetBundleManager::SceneLoaderConcrete::scenesInBuild() {
  if (!g_scenesInBuild) {
    std::vector<std::string> names;
    // Starts at 1, so the build's first scene is left out: with three scenes, those at index 1 and
    // 2 are listed. The names lose folder and extension, because LoadAsync compares them with
    // plain asset ids.
    for (int32_t i = 1; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
      names.push_back(FileNameWithoutExtension(engine::SceneManager::GetSceneNameByBuildIndex(i)));
    g_scenesInBuild = std::move(names);
  }
  return *g_scenesInBuild;
}

void CAssetBundleManager::SceneLoaderConcrete::ResetForTests() { g_scenesInBuild.reset(); }

engine::IEnumerator CAssetBundleManager::SceneLoaderConcrete::LoadAsync(std::string assetId, ELoadLevelType type) {
  // A scene of the build needs no bundle: it does not wait for the bundles, which a run without
  // a content network never initialises.
  const auto& built = scenesInBuild();
  if (std::find(built.begin(), built.end(), assetId) != built.end()) {
    auto op = engine::SceneManager::LoadSceneAsync(
        assetId, type == ELoadLevelType::ADDITIVE ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
    if (op) co_yield op;
    co_return;
  }
  while (!Manager || !Manager->IsInitialized()) {
    if (Manager && Manager->IsUnavailable()) {
      CLog::Error("The scene cannot be loaded: bundles are unavailable", "ABM");
      co_return;
    }
    co_yield nullptr;
  }
  // Holding the list through its own pointer keeps it alive should a new initialisation replace
  // the manager's.
  auto list = Manager->AssetBundleIdList;
  auto record = list ? list->GetAssetBundleName(assetId) : nullptr;
  CLog::Log(CompositeFormat::Format("[Zuvi.Scene] {0}, {1}, {2},", assetId, record == nullptr,
                                    record ? record->AssetName : std::string()));
  if (!record) {
    CLog::Error("assetBundleName is null!");
    co_return;
  }
  co_yield LoadAsync(record->AssetBundleName, record->AssetName, type);
}

engine::IEnumerator CAssetBundleManager::SceneLoaderConcrete::LoadAsync(std::string bundleName, std::string levelName,
                                                                        ELoadLevelType type) {
  // Needed here too because this overload can be called directly; coming from the one above, the
  // wait is normally over already.
  while (!Manager || !Manager->IsInitialized()) {
    if (Manager && Manager->IsUnavailable()) {
      CLog::Error("The scene cannot be loaded: bundles are unavailable", "ABM");
      co_return;
    }
    co_yield nullptr;
  }
  // Only the bundle name is lowered, so "UI" asks for "ui"; the level name is passed on with its
  // case unchanged.
  std::transform(bundleName.begin(), bundleName.end(), bundleName.begin(), [](unsigned char c) { return std::tolower(c); });
  const double start = engine::Time::realtimeSinceStartup();
  // The load type crosses over as its number, so the values of ELoadLevelType are part of the
  // agreement with LoadLevelAssetBundleAsync and must not be renumbered on one side.
  auto handle = AssetBundleManager::Instance().LoadLevelAssetBundleAsync(bundleName, levelName, static_cast<int32_t>(type));
  co_yield engine::IEnumerator(handle);
  CLog::Debug(CompositeFormat::Format("Finished loading scene {0} in {1} seconds {2} ; {3}", levelName,
                                      engine::Time::realtimeSinceStartup() - start, false, bundleName));
}

namespace {
// These objects register as the program starts. Both resets concern state outside any manager
// object, which would otherwise carry over from one test to the next.
const engine::ResetRegistry::Registration kReset_CAssetBundleManager{"CAssetBundleManager.SceneLoaderConcrete",
                                                 &CAssetBundleManager::SceneLoaderConcrete::ResetForTests};
const engine::ResetRegistry::Registration kReset_CAssetBundleManager_EventReporter{
    "CAssetBundleManager.EventReporter", [] { CAssetBundleManager::SetEventReporter(nullptr); }};
}  // namespace

engine::IEnumerator CAssetBundleManager::WarmUpShaderVars() {
  const double start = engine::Time::realtimeSinceStartupAsDouble();
  auto handle = AssetBundleManager::Instance().GetBundleAsync(kShaderVariantsBundle);
  co_yield engine::IEnumerator(handle);
  int32_t count = 0;
  // Emptied before refilling, so a second warm-up does not leave each collection in the list
  // twice.
  shaderVariants_.clear();
  if (const auto& bundle = handle->AssetBundle()) {
    // Kept in a member so that the bundle object lives on beside the collections made from it.
    shaderVariantsBundle_ = bundle;
    for (const std::string& name : bundle->GetAllAssetNames()) {
      auto asset = bundle->LoadAsset(name);
      // The bundle may hold other kinds of asset, which are passed over without an error. A
      // collection that cannot be read is logged, and the rest are still warmed up.
      if (!asset || !engine::ShaderVariantCollection::IsCollection(*asset)) continue;
      std::string error;
      auto collection = engine::ShaderVariantCollection::FromAsset(*asset, error);
      if (!collection) {
        CLog::Error("[WarmUpShaderVars] " + error);
        continue;
      }
      collection->WarmUp();
      shaderVariants_.push_back(std::move(collection));
      ++count;
    }
  } else {
    CLog::Error(std::string("[WarmUpShaderVars] the bundle cannot be loaded: ") + kShaderVariantsBundle);
  }
  CLog::Warn(CompositeFormat::Format("[WarmUpShaderVars] Over: {0}, {1}", count,
                                     engine::Time::realtimeSinceStartupAsDouble() - start));
}
