// The bundle packer: packs the sample game's templates, scenes, sprites, atlases and texts into
// bundles and writes them in the content network's layout, with the client's own writers:
//
//   bundlec --source content/bundles --out DIR [--version 1android] [--platform StandaloneLinux]
//   bundlec --builtin content/builtin --out DIR
//
// The second form writes the client's built-in assets (the fonts it has before any bundle comes,
// the lobby's page templates, pictures, sound boards and sprite boards) instead: each file as the data asset
// "DIR/<id>.asset", its one part holding the file's body (a picture's part is "points", a sound board's "entries", a sprite board's "board").
//   DIR/patch_version.json          {"version": ..., "bundleUrl": "", "manifest": "sbp"}
//   DIR/<version>/<platform>/<bundle name>
//                                   each bundle, and the id-list bundle "_assetbundleidlist" with
//                                   the asset-id list, the atlas maps and the proxy map as stored text
//   DIR/<version>/<platform>/AbCrcMap
//                                   the gzip CRC map of every bundle and the manifest
//   DIR/<version>/<platform>/<platform>
//                                   the dependency manifest (the client reads it in sbp mode,
//                                   which the patch document selects)
//
// Each folder of the source is one bundle; an optional bundle.yaml names it (name: atlas/common)
// and lists its dependencies. A file's kind comes from its suffix (.template.yaml, .scene.yaml,
// .sprite.yaml, .sprite.png, .atlas.yaml, .font.yaml, .audio.yaml, .video.yaml, .texture.yaml, .png, .txt,
// .bytes; a .sprite.png is a sprite with the image's pixels); its asset id
// is its path inside the folder without the suffix. Every asset is read back as the client
// reads it before anything is written, so a malformed one stops the packer with its place named;
// a battle scene's field and formation sets and a decision graph's states, actions and variables
// are checked too.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleIdList.h"
#include "assets/bundles/Utility.h"
#include "assets/loading/SpriteAtlasObject.h"
#include "assets/loading/SpriteAtlasObjectMap.h"
#include "assets/transfer/AbCrcMap.h"
#include "assets/transfer/CAbMap.h"
#include "assets/transfer/CManifest.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "assets/CAssetPackage.h"
#include "graphics/characters/CB_UnitViewAsset.h"
#include "graphics/characters/QvCharFaceMouthData.h"
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_StageData.h"
#include "ui/presentations/QvGetCharPrefab_SSRRendererPerCharDataSO.h"
#include "ui/widgets/CLocalization_Switchers.h"
#include "ui/widgets/CUI_TextViewAsset.h"
#include "ui/widgets/CUI_UGUITextViewAsset.h"
#include "engine/anim/AnimatorController.h"
#include "graphics/accessories/AccessoryView.h"
#include "lobby/weapons/accessories/SocketDataCache.h"
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab_PerChapterDataSO.h"
#include "graphics/boards/CSpriteBoard.h"
#include "graphics/characters/CSpringBoneSetting.h"
#include "graphics/naming/Qv_GeneralSharedGraphicsResources.h"
#include "battle/field/CBS_FieldContent.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/DataNode.h"
#include "engine/base/JsonUtility.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/fsm/FsmTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/base/Debug.h"
#include "assets/loading/CSpriteAsset.h"
#include "story/player/QvStory_BGImageController.h"
#include "engine/app/Resources.h"
#include "engine/assets/RecordText.h"
#include "engine/render/MaterialResource.h"

namespace fs = std::filesystem;

namespace {

struct BundleSource {
  std::string name;
  std::vector<std::string> dependencies;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BundleSource, name), CLIENT_FIELD(BundleSource, dependencies)};
  }
};

struct Suffix {
  const char* text;
  engine::AssetKind kind;
};
constexpr Suffix kSuffixes[] = {
    {".template.yaml", engine::AssetKind::Template}, {".scene.yaml", engine::AssetKind::Scene},
    {".sprite.yaml", engine::AssetKind::Sprite},     {".atlas.yaml", engine::AssetKind::SpriteAtlas},
    {".font.yaml", engine::AssetKind::Font},         {".audio.yaml", engine::AssetKind::AudioClip},
    {".video.yaml", engine::AssetKind::Video},       {".txt", engine::AssetKind::Text},
    {".bytes", engine::AssetKind::Binary},           {".texture.yaml", engine::AssetKind::Texture},
    {".sprite.png", engine::AssetKind::Sprite},      {".png", engine::AssetKind::Texture},
};

// Built-in data assets that a typed view reads, each body kept as the one part the view reads:
// a picture with its named points (the story and the login events load one by id), a story's
// background (its picture and resting zoom), a unit's
// sound board, a sprite board (a buff's icons), a per-language sprite asset, a sprite text's glyph
// asset (on the canvas or in the scene), a top-rarity unit's cut-in placement, a face with its eye mask, a chapter's quick-clear
// scenery, an exploration house's chapter look and a
// model's spring-bone set, each read back
// as the client reads it.
struct DataKind {
  const char* suffix;
  const char* part;
  const char* what;
  bool (*reads)(const engine::DataAsset&);
};
constexpr DataKind kDataKinds[] = {
    {".picture.yaml", "points", "the picture's points",
     [](const engine::DataAsset& d) { return CSpriteAsset::FromDataAsset(d) != nullptr; }},
    {".soundboard.yaml", "entries", "the sound board",
     [](const engine::DataAsset& d) { return CB_UnitSoundboard::FromDataAsset(d) != nullptr; }},
    {".board.yaml", "board", "the sprite board",
     [](const engine::DataAsset& d) { return CSpriteBoard::FromDataAsset(d) != nullptr; }},
    {".controller.yaml", "controller", "the animator controller",
     [](const engine::DataAsset& d) { return engine::AnimatorController::FromDataAsset(d) != nullptr; }},
    {".clip.yaml", "clip", "the animation clip",
     [](const engine::DataAsset& d) { return engine::AnimationClip::FromDataAsset(d) != nullptr; }},
    {".viewasset.yaml", "asset", "the unit view asset",
     [](const engine::DataAsset& d) { return CB_UnitViewAsset::FromDataAsset(d) != nullptr; }},
    {".faceeyes.yaml", "asset", "the face with its eye mask",
     [](const engine::DataAsset& d) { return Qv_FaceAnimation_FaceWithDynamicEyeGroupData::FromDataAsset(d) != nullptr; }},
    {".sockets.yaml", "sockets", "the socket configuration",
     [](const engine::DataAsset& d) { return SocketConfig::FromDataAsset(d) != nullptr; }},
    {".locsprite.yaml", "sprites", "the per-language sprite asset",
     [](const engine::DataAsset& d) { return CLocalizationSprite::FromDataAsset(d) != nullptr; }},
    {".textview.yaml", "textview", "the sprite text's glyph asset",
     [](const engine::DataAsset& d) { return CUI_UGUITextViewAsset::FromDataAsset(d) != nullptr; }},
    {".spritetext.yaml", "spritetext", "the scene sprite text's glyph asset",
     [](const engine::DataAsset& d) { return CUI_TextViewAsset::FromDataAsset(d) != nullptr; }},
    {".offset.yaml", "offset", "the accessory offset",
     [](const engine::DataAsset& d) { return AccessoryOffset::FromDataAsset(d) != nullptr; }},
    {".quickclear.yaml", "stage", "the quick-clear scenery",
     [](const engine::DataAsset& d) { return CL_StageQuickClearFullScreenUGUI_StageData::FromDataAsset(d) != nullptr; }},
    {".bgdata.yaml", "bgdata", "the story background",
     [](const engine::DataAsset& d) { return QvStory_BGDataSO::FromDataAsset(d) != nullptr; }},
    {".cutin.yaml", "cutin", "the top-rarity cut-in data",
     [](const engine::DataAsset& d) { return QvGetCharPrefab_SSRRendererPerCharDataSO::FromDataAsset(d) != nullptr; }},
    {".houselook.yaml", "chapter", "the exploration house's chapter look",
     [](const engine::DataAsset& d) { return CL_ExpeditionHouseUIPrefab_PerChapterDataSO::FromDataAsset(d) != nullptr; }},
    {".springbone.yaml", "setting", "the spring-bone set",
     [](const engine::DataAsset& d) { return CSpringBoneSetting::FromDataAsset(d) != nullptr; }},
    {".material.yaml", engine::MaterialResource::kPart, "the material",
     [](const engine::DataAsset& d) { return engine::MaterialResource::FromDataAsset(d) != nullptr; }},
    {".sharedgraphics.yaml", "resources", "the shared graphics resources",
     [](const engine::DataAsset& d) { return Qv_GeneralSharedGraphicsResources::FromDataAsset(d) != nullptr; }},
};

constexpr const char* kIdListBundle = "_assetbundleidlist";
constexpr const char* kIdListAsset = "Assets/Tarnwick/_AssetBundleIdList.asset";
// The map from asset paths to the bundles that hold them, which loads by path go through (a unit's
// own victory pose, the object proxies): every template, by its id.
constexpr const char* kProxyMapAsset = "Assets/Tarnwick/CAbMap.asset";
constexpr const char* kAtlasMapAsset = "Assets/Res/SpriteAtlasMap.asset";
constexpr const char* kSingleMapAsset = "Assets/Res/SpriteAtlasMapSingle.asset";
constexpr const char* kItemMapAsset = "Assets/Res/ItemAtlasMap.asset";
// The shared item atlas: its sprites are listed in the item atlas map.
constexpr const char* kItemAtlasName = "__atlas_Item";

std::string FileName(const std::string& id) {
  size_t slash = id.rfind('/');
  return slash == std::string::npos ? id : id.substr(slash + 1);
}

// A document tree as compact JSON text: every scalar a string of its text, null for the empty
// node, keys in their order.
void WriteJson(const engine::DataNode& node, std::string& out) {
  const auto text = [&out](const std::string& t) {
    out += '"';
    for (const char ch : t) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += ch;
      } else if (c == '\n') {
        out += "\\n";
      } else if (c == '\t') {
        out += "\\t";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        out += escaped;
      } else {
        out += ch;
      }
    }
    out += '"';
  };
  switch (node.type()) {
    case engine::DataNode::Type::Null:
      out += "null";
      break;
    case engine::DataNode::Type::Scalar:
      text(node.text());
      break;
    case engine::DataNode::Type::List:
      out += '[';
      for (size_t i = 0; i < node.items().size(); ++i) {
        if (i) out += ',';
        WriteJson(node.items()[i], out);
      }
      out += ']';
      break;
    case engine::DataNode::Type::Map:
      out += '{';
      for (size_t i = 0; i < node.entries().size(); ++i) {
        if (i) out += ',';
        text(node.entries()[i].first);
        out += ':';
        WriteJson(node.entries()[i].second, out);
      }
      out += '}';
      break;
  }
}

// A template's or scene's text as the client reads it fastest: the same tree written as JSON, which
// the client's strict JSON reader takes without the YAML parser (the YAML text is several times
// slower to read, and the built-in templates are read at every start). The text is kept as it is
// when its JSON would not read back as the same tree.
std::string AsJsonWhereSame(const std::string& yaml) {
  engine::DataNode tree, back;
  std::string error;
  if (!engine::DataNode::ParseYaml(yaml, tree, error)) return yaml;
  std::string json;
  WriteJson(tree, json);
  if (!engine::DataNode::ParseYaml(json, back, error) || !engine::DataNode::SameTree(tree, back)) return yaml;
  return json;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

bool WriteAll(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "bundlec: %s\n", message.c_str());
  return 1;
}

// Why a battle scene's field or formation sets cannot stand; empty when they can (or the asset
// holds none).
std::string CheckBattleField(const engine::Asset& asset) {
  if (const auto* tpl = dynamic_cast<const engine::ObjectTemplate*>(&asset)) return CBS_FieldContent::Check(*tpl);
  if (const auto* scene = dynamic_cast<const engine::SceneAsset*>(&asset))
    for (const auto& root : scene->roots())
      if (std::string error = root ? CBS_FieldContent::Check(*root) : std::string(); !error.empty()) return error;
  return {};
}

// Why a decision graph a template carries cannot run; empty when it can (or it carries none).
std::string CheckDecisionGraph(const engine::Asset& asset) {
  const auto* tpl = dynamic_cast<const engine::ObjectTemplate*>(&asset);
  const engine::FsmTemplate* graph = tpl ? engine::FsmTemplate::Of(*tpl) : nullptr;
  if (!graph) return {};
  std::string error = graph->Check();
  return error.empty() ? error : "decision graph: " + error;
}

const Suffix* SuffixOf(const std::string& rel) {
  for (const Suffix& s : kSuffixes) {
    std::string_view t = s.text;
    if (rel.size() > t.size() && rel.compare(rel.size() - t.size(), t.size(), t) == 0) return &s;
  }
  return nullptr;
}

// A sound board's clips that name a WAV file carry its bytes as the part "wav:<clip>"; the file
// is named plainly beside the board (no folder), so a board cannot reach outside its folder.
std::string AttachSounds(const DataKind& kind, const fs::path& file, engine::DataAsset& asset) {
  if (std::string_view(kind.suffix) != ".soundboard.yaml") return {};
  CB_UnitSoundboard::StoredBoard board;
  std::string error;
  if (!engine::ReadRecordText(asset.parts.front()->bytes, board, error)) return {};  // the read-back names it
  for (const CB_UnitSoundboard::StoredEntry& e : board.Entries) {
    if (e.Wav.empty()) continue;
    if (e.Wav.find_first_of("/\\") != std::string::npos || e.Wav == "." || e.Wav == ".." ||
        fs::path(e.Wav).extension() != ".wav")
      return "the sound " + e.Wav + " is not a plain .wav file name";
    const fs::path sound = file.parent_path() / e.Wav;
    if (!fs::is_regular_file(sound)) return "the sound " + e.Wav + " is missing";
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"wav:" + e.Clip, ReadAll(sound)}));
  }
  return {};
}

// A picture's pixels are the PNG image of the same name beside it ("full_Unit_Aria.png" beside
// "full_Unit_Aria.picture.yaml"), carried inside the picture as its part "png".
constexpr std::string_view kPictureSuffix = ".picture.yaml";

void AttachPicture(const DataKind& kind, const fs::path& file, engine::DataAsset& asset) {
  if (std::string_view(kind.suffix) != kPictureSuffix) return;
  const std::string name = file.filename().string();
  const fs::path image = file.parent_path() / (name.substr(0, name.size() - kPictureSuffix.size()) + ".png");
  if (fs::is_regular_file(image))
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{CSpriteAsset::PICTURE_PART, ReadAll(image)}));
}

// True for a PNG image that a picture beside it carries (so it is no texture asset of its own).
bool IsPictureImage(const fs::path& file) {
  if (file.extension() != ".png") return false;
  return fs::is_regular_file(file.parent_path() / (file.stem().string() + std::string(kPictureSuffix)));
}

// An atlas's picture is the PNG image of the same name beside it ("common.png" beside
// "common.atlas.yaml"): it travels inside the atlas, after its sprite table and a NUL byte.
constexpr std::string_view kAtlasSuffix = ".atlas.yaml";

std::string AtlasBody(const fs::path& file, std::string body) {
  const std::string name = file.filename().string();
  if (name.size() <= kAtlasSuffix.size() || name.compare(name.size() - kAtlasSuffix.size(), std::string::npos, kAtlasSuffix) != 0)
    return body;
  const fs::path image = file.parent_path() / (name.substr(0, name.size() - kAtlasSuffix.size()) + ".png");
  if (!fs::is_regular_file(image)) return body;
  body.push_back('\0');
  return body + ReadAll(image);
}

// True for a PNG image that an atlas beside it carries.
bool IsAtlasImage(const fs::path& file) {
  if (file.extension() != ".png") return false;
  return fs::is_regular_file(file.parent_path() / (file.stem().string() + std::string(kAtlasSuffix)));
}

// Each file of source as a built-in data asset under out, read back as the client reads it.
int WriteBuiltIn(const fs::path& source, const fs::path& out) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(source))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::set<std::string> seen;
  for (const fs::path& file : files) {
    const std::string rel = fs::relative(file, source).generic_string();
    const DataKind* dataKind = nullptr;
    for (const DataKind& k : kDataKinds) {
      const std::string_view suffix(k.suffix);
      if (rel.size() > suffix.size() && rel.compare(rel.size() - suffix.size(), std::string::npos, suffix) == 0) dataKind = &k;
    }
    if (dataKind) {
      const std::string id = FileName(rel.substr(0, rel.size() - std::string_view(dataKind->suffix).size()));
      if (!engine::Resources::IsPlainName(id)) return Fail(file.string() + ": not a plain asset name");
      if (!seen.insert(id).second) return Fail(file.string() + ": asset id " + id + " is used twice");
      engine::DataAsset asset{id, {std::make_shared<engine::TextAsset>(engine::TextAsset{dataKind->part, ReadAll(file)})}};
      if (std::string refused = AttachSounds(*dataKind, file, asset); !refused.empty()) return Fail(file.string() + ": " + refused);
      AttachPicture(*dataKind, file, asset);
      const std::string bytes = engine::Resources::Encode(asset);
      engine::DataAsset back;
      std::string error;
      if (!engine::Resources::Decode(bytes, back, error)) return Fail(file.string() + ": " + error);
      engine::LogCapture log;
      if (!dataKind->reads(back) || log.Count(engine::LogType::Error) > 0)
        return Fail(file.string() + ": " + dataKind->what + " does not read" +
                    (log.Entries().empty() ? std::string() : ": " + log.Entries().front().message));
      if (!WriteAll(out / (id + ".asset"), bytes)) return Fail("cannot write " + (out / (id + ".asset")).string());
      continue;
    }
    // Sound files travel inside the sound board that names them.
    if (file.extension() == ".wav") continue;
    if (IsPictureImage(file) || IsAtlasImage(file)) continue;
    const Suffix* suffix = SuffixOf(rel);
    if (!suffix) return Fail(file.string() + ": no known kind for this file's suffix");
    // Built-in assets are found by plain name, so the folder a file sits in is not part of it.
    const std::string id = FileName(rel.substr(0, rel.size() - std::string_view(suffix->text).size()));
    if (!engine::Resources::IsPlainName(id)) return Fail(file.string() + ": not a plain asset name");
    if (!seen.insert(id).second) return Fail(file.string() + ": asset id " + id + " is used twice");
    const bool tree = suffix->kind == engine::AssetKind::Template || suffix->kind == engine::AssetKind::Scene;
    const std::string body = tree ? AsJsonWhereSame(ReadAll(file)) : AtlasBody(file, ReadAll(file));
    std::string error;
    auto decodedAsset = engine::Asset::Decode(suffix->kind, id, body, error);
    if (!decodedAsset) return Fail(file.string() + ": " + error);
    if (std::string refused = CheckDecisionGraph(*decodedAsset); !refused.empty())
      return Fail(file.string() + ": " + refused);
    // Templates and texts have readers of their own; the other kinds (sprites, atlases, fonts) are
    // written as the built-in package the asset loader reads, which names the part by its kind.
    const bool package = suffix->kind != engine::AssetKind::Template && suffix->kind != engine::AssetKind::Scene &&
                         suffix->kind != engine::AssetKind::Text;
    engine::DataAsset asset = package ? CAssetPackage::ToDataAsset(id, suffix->kind, body)
                                      : engine::DataAsset{id, {std::make_shared<engine::TextAsset>(engine::TextAsset{id, body})}};
    const std::string bytes = engine::Resources::Encode(asset);
    engine::DataAsset back;
    if (!engine::Resources::Decode(bytes, back, error) || back.name != id || back.parts.size() != 1 ||
        !back.parts[0] || back.parts[0]->bytes != body)
      return Fail(file.string() + ": the written asset does not read back: " + error);
    if (package && !CAssetPackage::FromDataAsset(back)) return Fail(file.string() + ": the built-in package does not read back");
    if (!WriteAll(out / (id + ".asset"), bytes)) return Fail("cannot write " + (out / (id + ".asset")).string());
  }
  std::printf("bundlec: %zu built-in assets\n", seen.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, builtin, out, version = "1android", platform = AssetBundles::Utility::GetPlatformName();
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--source") source = argv[i + 1];
    else if (key == "--builtin") builtin = argv[i + 1];
    else if (key == "--out") out = argv[i + 1];
    else if (key == "--version") version = argv[i + 1];
    else if (key == "--platform") platform = argv[i + 1];
    else return Fail("unknown option " + key);
  }
  if (!builtin.empty() && source.empty() && !out.empty()) return WriteBuiltIn(builtin, out);
  if (source.empty() || out.empty() || !builtin.empty())
    return Fail("usage: bundlec --source DIR --out DIR [--version V] | bundlec --builtin DIR --out DIR");

  struct Packed {
    std::vector<std::string> dependencies;
    std::string bytes;
  };
  std::map<std::string, Packed> bundles;
  std::vector<CAssetBundleIdList::AssetBundleData> ids;
  CAbMap proxyMap;
  std::set<std::string> seenIds;
  std::vector<std::shared_ptr<engine::Asset>> decoded;
  // Per decoded asset, the atlas its bundle holds ("" for a bundle of no atlas): a picture sprite
  // carries no atlas of its own and is stored singly for the atlas of its bundle.
  std::vector<std::string> bundleAtlas;

  std::vector<fs::path> folders;
  for (const auto& e : fs::directory_iterator(source))
    if (e.is_directory()) folders.push_back(e.path());
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    BundleSource declared;
    declared.name = folder.filename().string();
    if (fs::exists(folder / "bundle.yaml")) {
      std::string error;
      if (!engine::ReadRecordText(ReadAll(folder / "bundle.yaml"), declared, error))
        return Fail((folder / "bundle.yaml").string() + ": " + error);
    }
    if (bundles.count(declared.name) || declared.name == kIdListBundle) return Fail("bundle " + declared.name + " is made twice");
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file() && e.path().filename() != "bundle.yaml" && !IsAtlasImage(e.path())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<engine::AssetBundle::PackedAsset> assets;
    std::vector<std::pair<std::string, engine::AssetKind>> kinds;
    const size_t firstOfBundle = decoded.size();
    for (const fs::path& file : files) {
      std::string rel = fs::relative(file, folder).generic_string();
      const Suffix* suffix = SuffixOf(rel);
      if (!suffix) return Fail(file.string() + ": no known kind for this file's suffix");
      std::string id = rel.substr(0, rel.size() - std::string_view(suffix->text).size());
      std::string body = AtlasBody(file, ReadAll(file));
      std::string error;
      auto asset = engine::Asset::Decode(suffix->kind, id, body, error);
      if (!asset) return Fail(file.string() + ": " + error);
      if (std::string refused = CheckBattleField(*asset); !refused.empty()) return Fail(file.string() + ": " + refused);
      if (std::string refused = CheckDecisionGraph(*asset); !refused.empty()) return Fail(file.string() + ": " + refused);
      decoded.push_back(asset);
      if (!seenIds.insert(id).second) return Fail(file.string() + ": asset id " + id + " is used twice");
      assets.push_back({id, suffix->kind, std::move(body)});
      kinds.emplace_back(id, suffix->kind);
    }
    std::string atlasOfBundle;
    for (size_t i = firstOfBundle; i < decoded.size(); ++i)
      if (auto atlas = std::dynamic_pointer_cast<engine::SpriteAtlas>(decoded[i])) atlasOfBundle = FileName(atlas->name());
    bundleAtlas.resize(decoded.size(), atlasOfBundle);
    // A sprite stored singly for an atlas of this bundle is cut from the atlas's picture.
    const size_t first = decoded.size() - assets.size();  // this bundle's assets
    for (size_t i = first; i < decoded.size(); ++i) {
      auto sprite = std::dynamic_pointer_cast<engine::SpriteAsset>(decoded[i]);
      if (!sprite || sprite->atlas().empty()) continue;
      for (size_t j = first; j < decoded.size(); ++j) {
        auto atlas = std::dynamic_pointer_cast<engine::SpriteAtlas>(decoded[j]);
        if (!atlas || FileName(atlas->name()) != sprite->atlas() || !atlas->texture()) continue;
        if (!engine::RectInsideTexture(sprite->sprite()->rect, atlas->texture()->width(), atlas->texture()->height()))
          return Fail((folder / sprite->name()).string() + ".sprite.yaml: its rectangle is not inside the picture of the atlas " +
                      sprite->atlas());
      }
    }
    std::string bytes = engine::AssetBundle::Pack(declared.dependencies, assets);
    const uint32_t crc = engine::AssetBundle::Crc32(bytes);
    for (size_t i = 0; i < assets.size(); ++i) {
      CAssetBundleIdList::AssetBundleData d;
      d.AssetId = assets[i].name;
      d.AssetBundleName = declared.name;
      d.AssetName = assets[i].name;
      d.AssetType = kinds[i].second == engine::AssetKind::Scene ? CAssetBundleIdList::EAssetBundleDataType::SCENE
                                                                : CAssetBundleIdList::EAssetBundleDataType::ASSET;
      d.AssetSize = static_cast<int64_t>(assets[i].body.size());
      d.CRC = crc;
      d.IsTopLevel = true;
      ids.push_back(std::move(d));
      if (kinds[i].second == engine::AssetKind::Template) proxyMap.Set(assets[i].name, declared.name);
    }
    bundles[declared.name] = Packed{declared.dependencies, std::move(bytes)};
  }
  for (const auto& [name, b] : bundles)
    for (const auto& dep : b.dependencies)
      if (!bundles.count(dep)) return Fail("bundle " + name + " depends on " + dep + ", which is not made");

  // The atlas maps: each atlas by its name (the file name of its asset), the sprites stored singly
  // for it, the assets whose fields name those sprites, and the item atlas's sprites.
  SpriteAtlasObject atlasMap, itemMap;
  SpriteAtlasObjectMap singleMap;
  std::map<std::string, std::string> spriteAtlas;  // sprite id to atlas name
  for (const auto& a : decoded) {
    if (auto atlas = std::dynamic_pointer_cast<engine::SpriteAtlas>(a)) {
      const std::string atlasName = FileName(atlas->name());
      atlasMap.Set(atlasName, atlas->name());
      if (atlasName == kItemAtlasName)
        for (const auto& sprite : atlas->spriteNames()) itemMap.Set(sprite, atlas->name());
    }
  }
  for (size_t i = 0; i < decoded.size(); ++i) {
    auto sprite = std::dynamic_pointer_cast<engine::SpriteAsset>(decoded[i]);
    if (!sprite) continue;
    const std::string atlasName = sprite->atlas().empty() && sprite->sprite() && sprite->sprite()->texture ? bundleAtlas[i] : sprite->atlas();
    if (atlasName.empty()) continue;
    spriteAtlas[sprite->name()] = atlasName;
    if (!singleMap.Set(atlasName, FileName(sprite->name()), sprite->name()))
      return Fail("the atlas " + atlasName + " holds two single sprites named " + FileName(sprite->name()) + " (" + sprite->name() + ")");
  }
  for (const auto& a : decoded) {
    auto tpl = std::dynamic_pointer_cast<engine::ObjectTemplate>(a);
    if (!tpl) continue;
    std::set<std::string> atlases;
    for (const auto& id : tpl->assetIds())
      if (auto s = spriteAtlas.find(id); s != spriteAtlas.end()) atlases.insert(s->second);
    for (const auto& atlas : atlases) singleMap.AddDeps(atlas, tpl->name());
  }
  atlasMap.OnBeforeSerialize();
  itemMap.OnBeforeSerialize();
  singleMap.OnBeforeSerialize();
  atlasMap.SpriteCount = static_cast<int32_t>(atlasMap._SingleKeys.size());
  itemMap.SpriteCount = static_cast<int32_t>(itemMap._SingleKeys.size());
  singleMap.Count = static_cast<int32_t>(singleMap._SingleKeys.size());

  // The proxy map as the client reads it back.
  const std::string proxyMapText = engine::JsonUtility::ToJson(proxyMap);
  {
    CAbMap readBack;
    std::string error;
    if (!engine::ReadRecordText(proxyMapText, readBack, error)) return Fail(std::string(kProxyMapAsset) + ": " + error);
    readBack.Init();
    for (const CAbMap::Pair& pair : proxyMap.list)
      if (readBack.GetAbName(pair.path) != pair.abName) return Fail(std::string(kProxyMapAsset) + ": " + pair.path + " does not read back");
  }
  bundles[kIdListBundle] = Packed{{}, engine::AssetBundle::Pack({}, {{kIdListAsset, engine::AssetKind::Text, CAssetBundleIdList::ToText(ids)},
                                                                     {kProxyMapAsset, engine::AssetKind::Text, proxyMapText},
                                                                     {kAtlasMapAsset, engine::AssetKind::Text, atlasMap.ToText()},
                                                                     {kSingleMapAsset, engine::AssetKind::Text, singleMap.ToText()},
                                                                     {kItemMapAsset, engine::AssetKind::Text, itemMap.ToText()}})};

  const fs::path dir = fs::path(out) / version / platform;
  CManifest manifest;
  AbCrcMap crcMap;
  for (const auto& [name, b] : bundles) {
    manifest.Add(name, b.dependencies);
    crcMap.Set(name, engine::AssetBundle::Crc32(b.bytes), static_cast<int32_t>(b.bytes.size()));
    if (!WriteAll(dir / name, b.bytes)) return Fail("cannot write " + (dir / name).string());
  }
  auto manifestBytes = manifest.GetData();
  std::string_view manifestView(reinterpret_cast<const char*>(manifestBytes.data()), manifestBytes.size());
  crcMap.Set(platform, engine::AssetBundle::Crc32(manifestView), static_cast<int32_t>(manifestBytes.size()));
  auto crcBytes = crcMap.GetData();
  if (!WriteAll(dir / platform, manifestView) ||
      !WriteAll(dir / "AbCrcMap", std::string_view(reinterpret_cast<const char*>(crcBytes.data()), crcBytes.size())) ||
      !WriteAll(fs::path(out) / "patch_version.json",
                "{\"version\":\"" + version + "\",\"bundleUrl\":\"\",\"manifest\":\"sbp\"}"))
    return Fail("cannot write the documents under " + out);
  std::printf("bundlec: %zu bundles, %zu assets\n", bundles.size(), ids.size());
  return 0;
}
