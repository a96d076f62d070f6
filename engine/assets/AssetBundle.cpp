/*
 * Packs, validates and serves asset bundles: one byte string holding a table of contents followed
 * by the bodies. Loads by either route, at once or queued, end in Open, which runs ReadTable and
 * the CRC check before it builds a bundle and enters it in the shared State. An asset is decoded
 * when LoadAsset first asks for it, out of the bytes the bundle keeps. Queued requests wait in
 * State until UpdateLoads completes them. Scenes are tied to bundles by name alone, so the bundle
 * is looked up when the scene is loaded, and Unload cuts both the name and its scenes loose.
 */
#include "engine/assets/AssetBundle.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <unordered_set>

#include "engine/assets/SceneAsset.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

struct Loaded {
  // The transparent comparator lets Find look up a string_view without building a std::string. The
  // map owns its bundles, so a bundle stays loaded even when no caller keeps the pointer.
  std::map<std::string, std::shared_ptr<AssetBundle>, std::less<>> bundles;
  // The bundle each scene name came from last.
  std::map<std::string, std::string, std::less<>> sceneBundles;
  // Both queues share ownership of their requests, so a request still completes when the caller
  // has dropped its handle.
  std::vector<std::shared_ptr<AssetBundleCreateRequest>> creates;
  std::vector<std::shared_ptr<AssetBundleRequest>> assets;
};

// A function-local static is built on first use, so it is ready whichever code asks for it first.
Loaded& State() {
  static Loaded state;
  return state;
}

// Drops the maps' references without calling Unload: a bundle that a caller still holds does not
// become unloaded by this, and requests still queued are dropped without being completed.
void ResetState() { State() = Loaded(); }

const ResetRegistry::Registration kReset_AssetBundle{"AssetBundle", &ResetState};

// Low byte first whatever the machine's own byte order: 0x0102 is written as 02 01.
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The length goes in 16 bits, which is why names are limited to 65535 bytes; a longer one would
// have its length cut while all its bytes were still appended.
void PutName(std::string& out, std::string_view name) {
  PutU16(out, static_cast<uint16_t>(name.size()));
  out.append(name);
}

// Reads from the bytes, refusing every read past their end.
struct Cursor {
  std::string_view bytes;
  size_t at = 0;
  // Subtracting from the size avoids the overflow that at + n could have with a huge n. It relies
  // on at never passing the end, which holds because the reads move it only after Has has agreed.
  bool Has(size_t n) const { return n <= bytes.size() - at; }
  bool U16(uint16_t& v) {
    if (!Has(2)) return false;
    // The cast to uint8_t comes first because char may be signed: a byte FF would otherwise widen
    // to -1 and set all the higher bits of the result.
    v = static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    at += 2;
    return true;
  }
  // A failed read leaves both v and the position as they were; ReadTable relies on that to tell a
  // short header from a count that is too large.
  bool U32(uint32_t& v) {
    if (!Has(4)) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    at += 4;
    return true;
  }
  bool U64(uint64_t& v) {
    if (!Has(8)) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    at += 8;
    return true;
  }
  // When the length can be read but the bytes are missing, the position stays behind the length,
  // so a caller has to stop at the first false.
  bool Name(std::string& out) {
    uint16_t n = 0;
    if (!U16(n) || !Has(n)) return false;
    out.assign(bytes.substr(at, n));
    at += n;
    return true;
  }
};

bool ReadFile(const std::string& path, std::string& out, std::string& error) {
  // Opening at the end makes tellg give the file's size, which is checked before memory of that
  // size is taken.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > AssetBundle::kMaxFileSize) {
    error = path + " is larger than a bundle may be";
    return false;
  }
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(out.data(), size)) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace

uint32_t AssetBundle::Crc32(std::string_view bytes) {
  // zlib's CRC-32 inverts the register on the way in and out; starting from the inverted 0 and
  // inverting the result gives the plain register.
  uLong crc = 0xFFFFFFFFu;
  // zlib takes the length as a uInt, so long input goes in pieces of at most 1 GiB. The inverted
  // value is carried from piece to piece and inverted back once at the end; empty input skips the
  // loop and gives 0.
  while (!bytes.empty()) {
    size_t n = std::min<size_t>(bytes.size(), size_t{1} << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n));
    bytes.remove_prefix(n);
  }
  return static_cast<uint32_t>(~crc & 0xFFFFFFFFu);
}

std::string AssetBundle::Pack(const std::vector<std::string>& dependencies, const std::vector<PackedAsset>& assets) {
  std::string out(kMagic);
  PutU32(out, kVersion);
  PutU32(out, static_cast<uint32_t>(dependencies.size()));
  for (const auto& d : dependencies) PutName(out, d);
  PutU32(out, static_cast<uint32_t>(assets.size()));
  // Offsets count from the end of the table, so they can be written before the table's own length
  // is known. Bodies of 5 and 3 bytes get the offsets 0 and 5, and the loop below must append them
  // in the same order.
  uint64_t offset = 0;
  for (const auto& a : assets) {
    PutName(out, a.name);
    PutU32(out, static_cast<uint32_t>(a.kind));
    PutU64(out, offset);
    PutU64(out, a.body.size());
    offset += a.body.size();
  }
  for (const auto& a : assets) out.append(a.body);
  return out;
}

bool AssetBundle::ReadTable(std::string_view bytes, std::vector<std::string>& dependencies, std::vector<Entry>& entries,
                            uint64_t& bodiesStart, std::string& error) {
  dependencies.clear();
  entries.clear();
  if (bytes.size() > kMaxFileSize) {
    error = "larger than a bundle may be";
    return false;
  }
  Cursor c{bytes};
  if (bytes.substr(0, 4) != kMagic) {
    error = "not a bundle (no \"CABF\" header)";
    return false;
  }
  // The comparison above has shown that at least 4 bytes exist, so the cursor may skip the magic
  // without asking Has.
  c.at = 4;
  uint32_t version = 0, depCount = 0, count = 0;
  if (!c.U32(version)) {
    error = "truncated header";
    return false;
  }
  if (version != kVersion) {
    error = "bundle format version " + std::to_string(version) + ", expected " + std::to_string(kVersion);
    return false;
  }
  if (!c.U32(depCount) || depCount > kMaxDependencies) {
    // A failed read leaves depCount at 0, so a value above the limit can only have come from the
    // file.
    error = depCount > kMaxDependencies ? "too many dependencies" : "truncated header";
    return false;
  }
  for (uint32_t i = 0; i < depCount; ++i) {
    std::string d;
    if (!c.Name(d)) {
      error = "truncated dependency list";
      return false;
    }
    dependencies.push_back(std::move(d));
  }
  if (!c.U32(count) || count > kMaxEntries) {
    error = count > kMaxEntries ? "too many assets" : "truncated table of contents";
    return false;
  }
  // Each entry takes at least 22 bytes: refuse a count the bytes cannot hold before reserving.
  if (!c.Has(uint64_t{count} * 22)) {
    error = "truncated table of contents";
    return false;
  }
  entries.reserve(count);
  std::unordered_set<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    Entry e;
    uint32_t kind = 0;
    if (!c.Name(e.name) || !c.U32(kind) || !c.U64(e.offset) || !c.U64(e.size)) {
      error = "truncated table of contents";
      return false;
    }
    // Refused here so that no entry reaches Asset::Decode with a value that AssetKind does not
    // name.
    if (!enumnames::NameOf(static_cast<AssetKind>(kind))) {
      error = "asset " + e.name + " has an unknown kind " + std::to_string(kind);
      return false;
    }
    e.kind = static_cast<AssetKind>(kind);
    // Unique names let the constructor's index give every entry its own slot; of two equal names
    // the index would keep just the first.
    if (!names.insert(e.name).second) {
      error = "asset " + e.name + " is listed twice";
      return false;
    }
    entries.push_back(std::move(e));
  }
  bodiesStart = c.at;
  // What follows the table is the room for bodies. With 4 bytes left, a body at offset 0 with size
  // 5 is refused. The offset is tested first, so that room - e.offset cannot wrap around, and
  // LoadAsset can later cut out bodies without checking again.
  const uint64_t room = bytes.size() - c.at;
  for (const Entry& e : entries) {
    if (e.offset > room || e.size > room - e.offset) {
      error = "asset " + e.name + " points past the end of the bundle";
      return false;
    }
  }
  return true;
}

// loaded_ takes its size from the member entries_, which is declared before it and so already
// filled; the parameter has been moved from by then.
AssetBundle::AssetBundle(std::string name, std::string bytes, uint32_t crc, std::vector<std::string> dependencies,
                         std::vector<Entry> entries, uint64_t bodiesStart)
    : name_(std::move(name)), bytes_(std::move(bytes)), crc_(crc), dependencies_(std::move(dependencies)),
      entries_(std::move(entries)), bodiesStart_(bodiesStart), loaded_(entries_.size()) {
  index_.reserve(entries_.size());
  // The keys are views into the names in entries_, so entries_ must not be changed or reordered
  // once the index is built.
  for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].name, i);
}

// Nothing enters State until the name, the table and the CRC have passed, so a refused bundle
// leaves no trace and its name can be tried again.
std::shared_ptr<AssetBundle> AssetBundle::Open(std::string name, std::string bytes, uint32_t crc, std::string& error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AssetBundle> {
    error = "bundle " + name + ": " + why;
    Debug::LogError(error);
    return nullptr;
  };
  if (State().bundles.count(name)) return fail("a bundle of that name is loaded already");
  std::vector<std::string> deps;
  std::vector<Entry> entries;
  uint64_t start = 0;
  std::string why;
  if (!ReadTable(bytes, deps, entries, start, why)) return fail(why);
  // Computed even when no CRC is expected, since crc() reports it, and before the bytes are moved
  // into the bundle.
  const uint32_t actual = Crc32(bytes);
  if (crc != 0 && actual != crc)
    return fail("CRC " + std::to_string(actual) + " does not match the expected " + std::to_string(crc));
  auto bundle = std::make_shared<AssetBundle>(name, std::move(bytes), actual, std::move(deps), std::move(entries), start);
  State().bundles.emplace(name, bundle);
  bundle->RegisterScenes();
  return bundle;
}

void AssetBundle::RegisterScenes() {
  for (const Entry& e : entries_) {
    if (e.kind != AssetKind::Scene) continue;
    // The bundle loaded last owns the scene name. If A and then B both hold Title, loading Title
    // builds B's scene.
    auto& owner = State().sceneBundles[e.name];
    owner = name_;
    // A scene joins the build list once; later bundles with the same scene take it over.
    bool listed = false;
    for (int32_t i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i)
      if (SceneManager::GetSceneNameByBuildIndex(i) == e.name) listed = true;
    if (listed) continue;
    std::string sceneName = e.name;
    // The callback captures the scene's name and not the bundle, so it keeps no bundle alive and
    // follows a change of owner without being registered again.
    SceneManager::RegisterScene(sceneName, [sceneName](Scene) {
      auto it = State().sceneBundles.find(sceneName);
      auto bundle = it == State().sceneBundles.end() ? nullptr : Find(it->second);
      auto scene = bundle ? bundle->LoadAsset<SceneAsset>(sceneName) : nullptr;
      if (!scene) {
        Debug::LogError("scene " + sceneName + ": its bundle is not loaded");
        return;
      }
      scene->Build();
    });
  }
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string name, std::string bytes, uint32_t crc,
                                                         std::string& error) {
  return Open(std::move(name), std::move(bytes), crc, error);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(std::string name, const std::string& path, uint32_t crc,
                                                       std::string& error) {
  std::string bytes;
  if (!ReadFile(path, bytes, error)) {
    // Open adds this prefix to its own errors, but a file that cannot be read never gets that far.
    error = "bundle " + name + ": " + error;
    Debug::LogError(error);
    return nullptr;
  }
  return Open(std::move(name), std::move(bytes), crc, error);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::string name, std::string bytes,
                                                                           uint32_t crc) {
  auto req = std::make_shared<AssetBundleCreateRequest>();
  req->name_ = std::move(name);
  req->bytes_ = std::move(bytes);
  req->crc_ = crc;
  State().creates.push_back(req);
  return req;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string name, std::string path,
                                                                         uint32_t crc) {
  auto req = std::make_shared<AssetBundleCreateRequest>();
  req->name_ = std::move(name);
  req->path_ = std::move(path);
  req->crc_ = crc;
  State().creates.push_back(req);
  return req;
}

void AssetBundle::UpdateLoads() {
  // Requests made by completion handlers wait for the next frame.
  auto creates = std::move(State().creates);
  State().creates.clear();
  auto assets = std::move(State().assets);
  State().assets.clear();
  for (auto& req : creates) {
    // An empty path marks a request made from memory. Requests run in the order they were made, so
    // of two with the same name in one frame the first wins and the second is refused.
    if (req->path_.empty())
      req->bundle_ = LoadFromMemory(req->name_, std::move(req->bytes_), req->crc_, req->error_);
    else
      req->bundle_ = LoadFromFile(req->name_, req->path_, req->crc_, req->error_);
    req->bytes_.clear();
    req->Complete();
  }
  for (auto& req : assets) {
    // If the bundle is gone or unloaded, the asset stays null, yet the request still completes and
    // its waiter is not left hanging.
    if (auto bundle = req->bundle_.lock()) req->asset_ = bundle->LoadAsset(req->name_);
    req->Complete();
  }
}

std::shared_ptr<AssetBundle> AssetBundle::Find(std::string_view name) {
  auto it = State().bundles.find(name);
  return it == State().bundles.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<std::shared_ptr<AssetBundle>> out;
  for (auto& [name, b] : State().bundles) out.push_back(b);
  return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // Unload erases from the map, so the loop runs over a copy; the strong pointers in it also keep
  // each bundle alive during its own Unload.
  for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

bool AssetBundle::Contains(std::string_view assetName) const { return !unloaded_ && index_.count(assetName) != 0; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (unloaded_) return out;
  for (const Entry& e : entries_) out.push_back(e.name);
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> out;
  if (unloaded_) return out;
  for (const Entry& e : entries_)
    if (e.kind == AssetKind::Scene) out.push_back(e.name);
  return out;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view assetName) {
  if (unloaded_) return nullptr;
  auto it = index_.find(assetName);
  if (it == index_.end()) return nullptr;
  // The reference stays valid through the nested LoadAsset below, because loaded_ keeps its size
  // after construction.
  std::shared_ptr<Asset>& slot = loaded_[it->second];
  if (slot) return slot;
  const Entry& e = entries_[it->second];
  std::string_view body = std::string_view(bytes_).substr(bodiesStart_ + e.offset, e.size);
  std::string error;
  // A body that fails to decode leaves the slot null, so the next request decodes it and logs the
  // error again.
  slot = Asset::Decode(e.kind, e.name, body, error);
  if (!slot) Debug::LogError("bundle " + name_ + ": " + error);
  // A sprite stored singly for an atlas of this bundle shows the atlas's picture; the atlas is
  // the one whose asset's file name is the atlas name the sprite gives.
  if (auto* sprite = dynamic_cast<SpriteAsset*>(slot.get()); sprite && !sprite->atlas().empty() && !sprite->sprite()->texture) {
    for (const Entry& other : entries_) {
      if (other.kind != AssetKind::SpriteAtlas) continue;
      // Only the part after the last slash counts: Atlas/icons answers to icons, and a name
      // without a slash is compared whole. The first match ends the search, even when that atlas
      // has no picture.
      const size_t slash = other.name.rfind('/');
      if (std::string_view(other.name).substr(slash == std::string::npos ? 0 : slash + 1) != sprite->atlas()) continue;
      if (auto atlas = LoadAsset<SpriteAtlas>(other.name); atlas && atlas->texture()) sprite->TakeAtlasTexture(atlas->texture());
      break;
    }
  }
  return slot;
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets() {
  std::vector<std::shared_ptr<Asset>> out;
  if (unloaded_) return out;
  for (const Entry& e : entries_)
    if (auto a = LoadAsset(e.name)) out.push_back(std::move(a));
  return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string assetName) {
  auto req = std::make_shared<AssetBundleRequest>();
  // Held weakly, so a queued request does not keep the bundle alive.
  req->bundle_ = weak_from_this();
  req->name_ = std::move(assetName);
  State().assets.push_back(req);
  return req;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloaded_) return;
  unloaded_ = true;
  if (unloadAllLoadedObjects)
    for (auto& a : loaded_)
      if (a) a->MarkUnloaded();
  // The size is kept so that the indices stay in step with entries_; assets that callers hold live
  // on through their own pointers.
  loaded_.assign(loaded_.size(), nullptr);
  auto it = State().bundles.find(name_);
  // After a reset another bundle may be loaded under this name while a caller still holds this
  // one; that newer bundle must stay in the map.
  if (it != State().bundles.end() && it->second.get() == this) State().bundles.erase(it);
  for (auto s = State().sceneBundles.begin(); s != State().sceneBundles.end();)
    s = s->second == name_ ? State().sceneBundles.erase(s) : std::next(s);
}

}  // namespace engine
