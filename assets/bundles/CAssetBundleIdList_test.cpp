/*
 * Checks the bundle id list and the packed sample content it describes, from stored text through
 * to a download. The list's own reader is held against the general record reader, and the packed
 * files are followed from the crc map, manifest and id list to the assets inside the bundles. The
 * packing tool is run through the shell on good and bad sources in a fresh temporary folder, and
 * judged by its exit status, its log and what it wrote. One test fetches a bundle from a local
 * content server through the engine's coroutines. The sample content and the tool are found
 * through CLIENT_ macros, so both must be built before these tests run.
 */
#include "assets/bundles/CAssetBundleIdList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "assets/bundles/Utility.h"
#include "assets/loading/SpriteAtlasObject.h"
#include "assets/loading/SpriteAtlasObjectMap.h"
#include "assets/transfer/AbCrcMap.h"
#include "assets/transfer/CAbMap.h"
#include "assets/transfer/CManifest.h"
#include "assets/transfer/RetryableRequest.h"
#include "assets/transfer/Utility.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/DataNode.h"
#include "engine/assets/RecordText.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "server/ContentServer.h"

namespace {

using Data = CAssetBundleIdList::AssetBundleData;

// A file that cannot be opened gives an empty string, not an error, so a missing file shows up at
// the check that uses its bytes. Binary mode keeps the bytes unchanged, which the size and crc
// comparisons need.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The span borrows the string's memory. A temporary, as in Read(Bytes(ReadFile(...))), lives until
// the end of that whole statement, so the span may be used during the call but must not be kept
// after it.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The platform name serves twice: as the last folder of kNetwork, and as the name of the manifest
// file inside that folder.
const std::string kPlatform = AssetBundles::Utility::GetPlatformName();
const std::string kNetwork = std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" + kPlatform + "/";

// Has no behaviour of its own; it gives the download test a component on which to start a
// coroutine.
class Host : public engine::MonoBehaviour {};

class CAssetBundleIdListTest : public engine::testing::EngineFixture {};

TEST_F(CAssetBundleIdListTest, StoredTextKeepsEveryRecordSortedById) {
  // The values follow the order in which the struct declares its members (bundle, asset name,
  // size, id and so on), which differs from the order in Fields().
  Data b{"ui", "b", 20, "ui/b", CAssetBundleIdList::EAssetBundleDataType::SCENE, 7, 1, true, "x"};
  Data a{"ui", "a", 10, "ui/a"};
  std::string text = CAssetBundleIdList::ToText({b, a});
  // The records were handed over as b, then a, so finding "ui/a" first shows that ToText sorts
  // rather than keeping the order it was given.
  EXPECT_LT(text.find("ui/a"), text.find("ui/b"));
  CAssetBundleIdList list;
  std::string error;
  ASSERT_TRUE(list.FromText(text, error)) << error;
  EXPECT_EQ(list.Count(), 2u);
  auto got = list.GetAssetBundleName("ui/b");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->AssetName, "b");
  EXPECT_EQ(got->AssetSize, 20);
  EXPECT_EQ(got->AssetType, CAssetBundleIdList::EAssetBundleDataType::SCENE);
  EXPECT_EQ(got->CRC, 7u);
  EXPECT_TRUE(got->IsTopLevel);
  EXPECT_EQ(got->Tags, "x");
  EXPECT_FALSE(list.GetAssetBundleName(""));

  // The same list is reused on purpose: it already holds two records, so the count below shows
  // whether a refused text cleared or partly replaced them. The error names the record's index and
  // the field.
  EXPECT_FALSE(list.FromText(R"({"AssetBundleMap": [{"AssetSize": "big"}]})", error));
  EXPECT_EQ(error, "AssetBundleMap[0].AssetSize: expected a whole number in range");
  EXPECT_EQ(list.Count(), 2u) << "a refused text leaves the list as it was";
}

// The build packs the sample bundles; the client's readers take all of them.
auto Fields(const Data& d) {
  // std::tie builds a tuple of references into the record, so nine fields compare in one step
  // without copies, and the record must outlive the tuple. A field added to AssetBundleData must
  // be added here too, or the comparison passes over it.
  return std::tie(d.AssetId, d.AssetBundleName, d.AssetName, d.AssetType, d.AssetSize, d.CRC, d.ReferenceCount,
                  d.IsTopLevel, d.Tags);
}

// However the list is read, it holds what the general record reader makes of the text, or refuses
// it as that reader does: the shipped list, the writer's text, and texts at and just past the edges
// of the plain form the boot reads directly.
TEST_F(CAssetBundleIdListTest, EveryTextReadsAsTheGeneralRecordReaderReadsIt) {
  std::string error;
  auto idBundle = engine::AssetBundle::LoadFromMemory("_assetbundleidlist", ReadFile(kNetwork + "_assetbundleidlist"), 0, error);
  ASSERT_TRUE(idBundle) << error;
  auto shipped = idBundle->LoadAsset<engine::TextFile>("Assets/Tarnwick/_AssetBundleIdList.asset");
  ASSERT_TRUE(shipped);
  // These are the largest values the fields can hold: 4294967295 for the unsigned 32-bit CRC,
  // 2147483647 for ReferenceCount and 9223372036854775807 for AssetSize. The texts below go one
  // past each of them, for example 4294967296 for CRC.
  const std::string written = CAssetBundleIdList::ToText(
      {Data{"ui", "b", 20, "ui/b", CAssetBundleIdList::EAssetBundleDataType::SCENE, 4294967295u, 2147483647, true, "x y"},
       Data{"ui", "a", 9223372036854775807, "ui/a"}});
  // Wraps the given fields in a list of one record with id "a": the fields "CRC":-1 become
  // {"AssetBundleMap":[{"AssetId":"a","CRC":-1}]}.
  const auto one = [](const std::string& fields) { return R"({"AssetBundleMap":[{"AssetId":"a",)" + fields + "}]}"; };
  // No expected outcome is written beside a text. The general reader decides whether it is
  // accepted and what it holds, so a new edge case needs only another line here.
  const std::string texts[] = {
      shipped->text(),
      written,
      R"({"AssetBundleMap":[]})",
      " {\r\n \"AssetBundleMap\" : [ { } , {\"AssetId\" : \"x\"} ] }\n",
      R"({"AssetBundleMap":[{"AssetId":"same","Tags":"1"},{"AssetId":"same","Tags":"2"}]})",
      one(R"("AssetType":1)"),
      one(R"("AssetType":2)"),
      one(R"("AssetType":"SCENE")"),
      one(R"("CRC":4294967296)"),
      one(R"("CRC":-1)"),
      one(R"("AssetSize":9223372036854775808)"),
      one(R"("AssetSize":1e3)"),
      one(R"("AssetSize":1.5)"),
      one(R"("AssetSize":007)"),
      one(R"("ReferenceCount":-3)"),
      one(R"("ReferenceCount":2147483648)"),
      one(R"("IsTopLevel":"true")"),
      one(R"("IsTopLevel":True)"),
      one(R"("IsTopLevel":1)"),
      one(R"("Tags":null)"),
      one(R"("Tags":7)"),
      one(R"("Tags":"a\"b\u00e9")"),
      one("\"Tags\":\"中文\""),
      one(R"("Tags":"x","Tags":"y")"),
      one(R"("Unknown":"x")"),
      one("\t\"Tags\":\"x\""),
      R"({"AssetBundleMap":[{"AssetId":"a"}],"Other":1})",
      R"({"AssetBundleMap":[{"AssetId":"a"},]})",
      R"({"AssetBundleMap":[{"AssetId":"a"}]} trailing)",
      R"({"AssetBundleMap":[{"AssetId":"a")",
      R"({"AssetBundleMap":{}})",
      R"({})",
      "",
  };
  for (const std::string& text : texts) {
    const std::string shown = text.substr(0, 80);
    CAssetBundleIdList::Document general;
    std::string generalError;
    const bool generalRead = engine::ReadRecordText(text, general, generalError);
    CAssetBundleIdList list;
    // The earlier record tests both outcomes. A refused text must leave it in place, and an
    // accepted text must remove it, since the expected list below never had it and the sizes would
    // differ.
    list.Set("before", Data{"kept"});
    std::string listError;
    const bool listRead = list.FromText(text, listError);
    // This has to stop the test on a mismatch: if only one of the readers accepted the text, there
    // are no two results to compare.
    ASSERT_EQ(listRead, generalRead) << shown;
    if (!listRead) {
      EXPECT_EQ(listError, generalError) << shown;
      EXPECT_TRUE(list.GetAssetBundleName("before")) << shown;
      continue;
    }
    // The general reading's records, the last of each id kept, in id order.
    CAssetBundleIdList expected;
    // Setting the records one by one in document order settles repeated ids: of the two records
    // "same" with tags "1" and "2", one remains, with tags "2".
    for (const Data& d : general.AssetBundleMap) expected.Set(d.AssetId, d);
    const auto got = list.Records(), want = expected.Records();
    ASSERT_EQ(got.size(), want.size()) << shown;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(Fields(*got[i]), Fields(*want[i])) << shown << " #" << i;
  }
}

TEST_F(CAssetBundleIdListTest, SampleBundlesAreListedInTheCrcMapManifestAndIdList) {
  AbCrcMap crcMap;
  crcMap.Read(Bytes(ReadFile(kNetwork + "AbCrcMap")));
  // Guards the loop below, which would pass without checking anything if the map had been read as
  // empty.
  ASSERT_TRUE(crcMap.Has("ui_common"));
  for (const auto& [name, info] : crcMap.Map) {
    std::string bytes = ReadFile(kNetwork + name);
    // The transfer code and the engine each compute the crc in their own function. Both must give
    // the packed value, because a file hashed by one may be checked by the other.
    EXPECT_EQ(OldAssetBundles::Utility::CalcCrc32(Bytes(bytes)), info.crc) << name;
    EXPECT_EQ(engine::AssetBundle::Crc32(bytes), info.crc) << name;
    EXPECT_EQ(static_cast<int32_t>(bytes.size()), info.size) << name;
  }
  CManifest manifest;
  manifest.Read(Bytes(ReadFile(kNetwork + kPlatform)));
  EXPECT_EQ(manifest.GetDeps("ui_common").Names(), std::vector<std::string>{"atlas/common"});

  std::string error;
  auto idBundle = engine::AssetBundle::LoadFromMemory("_assetbundleidlist", ReadFile(kNetwork + "_assetbundleidlist"),
                                                      crcMap.Get("_assetbundleidlist"), error);
  ASSERT_TRUE(idBundle) << error;
  auto idText = idBundle->LoadAsset<engine::TextFile>("Assets/Tarnwick/_AssetBundleIdList.asset");
  ASSERT_TRUE(idText);
  CAssetBundleIdList ids;
  ASSERT_TRUE(ids.FromText(idText->text(), error)) << error;

  SpriteAtlasObject atlasMap;
  SpriteAtlasObjectMap singleMap;
  ASSERT_TRUE(atlasMap.FromText(idBundle->LoadAsset<engine::TextFile>("Assets/Res/SpriteAtlasMap.asset")->text(), error))
      << error;
  EXPECT_EQ(atlasMap.SpriteNameToSinglePath.at("common"), "Assets/Res/Atlas/common");
  ASSERT_TRUE(singleMap.FromText(idBundle->LoadAsset<engine::TextFile>("Assets/Res/SpriteAtlasMapSingle.asset")->text(),
                                 error))
      << error;
  // The common atlas, the unit detail's and the two photos' piece atlases of the photo collection.
  EXPECT_EQ(singleMap.Count, 4);
  // The outer key is the atlas name and the inner key the sprite name within it; the value is the
  // sprite's own path. The sprite "01" of evPhoto01_Garden thus leads to "Garden/01".
  EXPECT_EQ(singleMap.Map.at("UnitDetail").Map.at("UI_SkillUpgrade_Icon_Active"), "ui/UI_SkillUpgrade_Icon_Active");
  EXPECT_EQ(singleMap.Map.at("common").Map.at("icon_gold"), "ui/icon_gold");
  EXPECT_EQ(singleMap.Map.at("evPhoto01_Garden").Map.at("01"), "Garden/01");
  EXPECT_EQ(singleMap.Map.at("evPhoto01_Harbor").Map.at("20"), "Harbor/20");
  // Item icons come from the shared item atlas, which the item atlas map lists by icon id: the
  // wanted boss's ticket, which the resources bar shows during its event, is there.
  SpriteAtlasObject itemMap;
  ASSERT_TRUE(itemMap.FromText(idBundle->LoadAsset<engine::TextFile>("Assets/Res/ItemAtlasMap.asset")->text(), error))
      << error;
  ASSERT_EQ(itemMap.SpriteNameToSinglePath.count("_Item_WantedBossTicketFree"), 1u);
  // The lookup goes in steps: the icon id gives the atlas path through the item atlas map, the
  // path gives a record in the id list, and the record names the bundle file, its crc and the
  // asset to load from it.
  auto itemAtlasRecord = ids.GetAssetBundleName(itemMap.SpriteNameToSinglePath.at("_Item_WantedBossTicketFree"));
  ASSERT_TRUE(itemAtlasRecord);
  auto itemBundle = engine::AssetBundle::LoadFromMemory(itemAtlasRecord->AssetBundleName,
                                                        ReadFile(kNetwork + itemAtlasRecord->AssetBundleName),
                                                        itemAtlasRecord->CRC, error);
  ASSERT_TRUE(itemBundle) << error;
  auto itemAtlas = itemBundle->LoadAsset<engine::SpriteAtlas>(itemAtlasRecord->AssetName);
  ASSERT_TRUE(itemAtlas);
  EXPECT_TRUE(itemAtlas->GetSprite("_Item_WantedBossTicketFree"));
  // Every item of the sample tables shows an icon from that atlas.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  const auto& items = CDatabase::Item().GetAllData();
  ASSERT_FALSE(items.empty());
  for (const auto& item : items) {
    const std::string icon = item->m_iconId();
    EXPECT_EQ(itemMap.SpriteNameToSinglePath.count(icon), 1u) << item->m_id << " (icon " << icon << ")";
    EXPECT_TRUE(itemAtlas->GetSprite(icon)) << item->m_id << " (icon " << icon << ")";
  }
  // The table and the resource root are shared by the whole process, so both are put back here and
  // later tests do not start with this test's data.
  CDatabase::Item().Unload();
  engine::Resources::SetRoot("");

  // The proxy map sends loads by path to the bundle that holds the template: Cael's own victory
  // pose among them. Pictures and texts are not loaded by path.
  CAbMap proxyMap;
  auto proxyText = idBundle->LoadAsset<engine::TextFile>("Assets/Tarnwick/CAbMap.asset");
  ASSERT_TRUE(proxyText);
  ASSERT_TRUE(engine::ReadRecordText(proxyText->text(), proxyMap, error)) << error;
  // Init runs once the record is filled and before the first GetAbName, the same order that
  // CAssetBundleManager::Initialize keeps.
  proxyMap.Init();
  EXPECT_EQ(proxyMap.GetAbName("_prefab_VictoryPose_Cael"), std::optional<std::string>("units/models"));
  EXPECT_EQ(proxyMap.GetAbName("ui/MessageBox"), std::optional<std::string>("ui_common"));
  // The atlas path does have a record in the id list, as the lookup further down shows, but the
  // proxy map must not offer it.
  EXPECT_EQ(proxyMap.GetAbName("Assets/Res/Atlas/common"), std::nullopt);

  auto box = ids.GetAssetBundleName("ui/MessageBox");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->AssetBundleName, "ui_common");
  // The crc is stored twice, in the id-list record and in the crc map. They must agree, since
  // loads here take it from the record while the files are checked against the map.
  EXPECT_EQ(box->CRC, crcMap.Get("ui_common"));
  auto ui = engine::AssetBundle::LoadFromMemory("ui_common", ReadFile(kNetwork + "ui_common"), box->CRC, error);
  ASSERT_TRUE(ui) << error;
  auto tpl = ui->LoadAsset<engine::ObjectTemplate>(box->AssetName);
  ASSERT_TRUE(tpl);
  engine::GameObject* made = tpl->Instantiate();
  ASSERT_TRUE(made);
  // A path of child names, two levels deep, shows that the template's nested children were built
  // and not just its root.
  EXPECT_TRUE(made->transform()->Find("Frame/Ok"));

  auto title = ids.GetAssetBundleName("Title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->AssetType, CAssetBundleIdList::EAssetBundleDataType::SCENE);
  auto atlasRecord = ids.GetAssetBundleName("Assets/Res/Atlas/common");
  ASSERT_TRUE(atlasRecord);
  auto atlasBundle =
      engine::AssetBundle::LoadFromMemory("atlas/common", ReadFile(kNetwork + "atlas/common"), atlasRecord->CRC, error);
  ASSERT_TRUE(atlasBundle) << error;
  auto atlas = atlasBundle->LoadAsset<engine::SpriteAtlas>(atlasRecord->AssetName);
  ASSERT_TRUE(atlas);
  EXPECT_TRUE(atlas->GetSprite("icon_gold"));
}

// The packer reads every asset back as the client does and stops at the first bad one, naming it.
TEST_F(CAssetBundleIdListTest, ThePackerRefusesBadSourcesWithTheirPlaceNamed) {
  // The file is relative to the bundle's folder, src/b. The message is searched for as part of the
  // log, so it need not be the whole line printed.
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  } cases[] = {
      {"ui/Box.template.yaml", "name: Box\ncomponents: [{type: NoSuchView}]\n",
       "ui/Box.template.yaml: ui/Box: Box: unknown component type \"NoSuchView\""},
      {"ui/x.sprite.yaml", "rect: [0, 0]\n", "ui/x.sprite.yaml: ui/x: rect: expected a list of 4 numbers"},
      {"ui/notes.md", "text", "ui/notes.md: no known kind for this file's suffix"},
      {"bundle.yaml", "dependencies: [missing]\n", "bundle b depends on missing, which is not made"},
  };
  for (const auto& c : cases) {
    // A new folder for each case keeps the output of one run from deciding the check of another.
    engine::TempDir work;
    std::filesystem::create_directories(work.path() + "/src/b/ui");
    std::ofstream(work.path() + "/src/b/" + c.file) << c.text;
    const std::string log = work.path() + "/log";
    // Error output goes to a file inside the temporary folder, where it can be read once the tool
    // has ended.
    std::string cmd = std::string(CLIENT_BUNDLEC) + " --source " + work.path() + "/src --out " + work.path() + "/out 2> " + log;
    // std::system returns the status of the whole command, and a status other than zero covers any
    // way of failing; the log check below tells whether it failed for the expected reason.
    EXPECT_NE(std::system(cmd.c_str()), 0) << c.file;
    std::string printed = ReadFile(log);
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    EXPECT_FALSE(std::filesystem::exists(work.path() + "/out/1android/" + kPlatform + "/AbCrcMap")) << "nothing is written";
  }
}

// Built-in assets are found by plain name and read back as their kind before they are written.
TEST_F(CAssetBundleIdListTest, TheBuiltInWriterRefusesWhatTheClientCouldNotRead) {
  // The first message stops after the file name, so that case fixes which file is blamed but
  // leaves the reader's wording free.
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  } cases[] = {
      {"fonts/en_Black.font.yaml", "size: big\n", "fonts/en_Black.font.yaml: "},
      {"fonts/notes.md", "text", "fonts/notes.md: no known kind for this file's suffix"},
      {"fonts/SSRCutinPerCharRenderData_Unit_X.cutin.yaml", "charPosTo: [1, 2]\n",
       "fonts/SSRCutinPerCharRenderData_Unit_X.cutin.yaml: the top-rarity cut-in data does not read"},
  };
  for (const auto& c : cases) {
    engine::TempDir work;
    std::filesystem::create_directories(work.path() + "/src/fonts");
    std::ofstream(work.path() + "/src/" + c.file) << c.text;
    const std::string log = work.path() + "/log";
    std::string cmd = std::string(CLIENT_BUNDLEC) + " --builtin " + work.path() + "/src --out " + work.path() + "/out 2> " + log;
    EXPECT_NE(std::system(cmd.c_str()), 0) << c.file;
    std::string printed = ReadFile(log);
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    // Stricter than the check for packed bundles: the output folder itself must not exist, so the
    // refusal has to come before anything is created.
    EXPECT_FALSE(std::filesystem::exists(work.path() + "/out")) << "nothing is written";
  }
}

// The built-in templates and scenes are written as JSON of the same tree, which the client reads
// without the YAML parser: each shipped one, and texts with what a JSON writer easily gets wrong
// (quotes, backslashes, line breaks and tabs in block text, control characters, a null value,
// numbers and words that stay text, characters beyond ASCII).
TEST_F(CAssetBundleIdListTest, TheBuiltInTemplatesAreStoredAsJsonOfTheSameTree) {
  // Decodes a stored asset and returns the bytes of its only part. With no part, or more than one,
  // it returns an empty string, which fails the "{" check in expectSame at the latest.
  const auto shippedText = [](const std::string& folder, const std::string& id) {
    engine::DataAsset asset;
    std::string error;
    EXPECT_TRUE(engine::Resources::Decode(ReadFile(folder + "/" + id + ".asset"), asset, error)) << id << ": " << error;
    return asset.parts.size() == 1 && asset.parts[0] ? asset.parts[0]->bytes : std::string();
  };
  // Both texts go through the YAML parser, which takes the stored JSON as well, so the comparison
  // is between trees and not spellings. An ASSERT in here leaves only this lambda, so the loop
  // goes on to the next template.
  const auto expectSame = [&](const std::string& source, const std::string& folder, const std::string& id) {
    SCOPED_TRACE(id);
    const std::string stored = shippedText(folder, id);
    engine::DataNode written, read;
    std::string error;
    ASSERT_TRUE(engine::DataNode::ParseYaml(source, written, error)) << error;
    ASSERT_TRUE(engine::DataNode::ParseYaml(stored, read, error)) << error;
    EXPECT_TRUE(engine::DataNode::SameTree(written, read));
    EXPECT_EQ(stored.substr(0, 1), "{") << "stored as JSON";
  };
  int shipped = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(CLIENT_CONTENT_DIR) + "/builtin")) {
    const std::string name = entry.path().filename().string();
    for (const std::string suffix : {".template.yaml", ".scene.yaml"})
      if (name.size() > suffix.size() && name.ends_with(suffix)) {
        // The id is the file name without its suffix: "Tricky.template.yaml" has 20 characters,
        // the suffix 14, which leaves "Tricky". Subfolders play no part in it, so names must be
        // unique across the whole builtin folder.
        expectSame(ReadFile(entry.path().string()), CLIENT_RESOURCES_DIR, name.substr(0, name.size() - suffix.size()));
        ++shipped;
      }
  }
  // Without this, a folder with no templates or scenes would pass with nothing compared.
  EXPECT_GT(shipped, 0);
  // The tab after "two lines," is a tab character.
  const std::string tricky = R"yaml(# a comment that goes
name: 'say "hi" \ back\slash'
rect: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [1e3, -0.50]}
components:
  - type: Text
    fields:
      text: |
        two lines,	a tab
        and ünïcöde 字 "\
      fontSize: 012
      raycastTarget: false
children:
  - name: "\a\x01\r"
    children:
  - name: '~'
  - name: yes
    active: true
)yaml";
  engine::TempDir work;
  std::filesystem::create_directories(work.path() + "/src");
  std::ofstream(work.path() + "/src/Tricky.template.yaml") << tricky;
  // Only the tool's normal output is dropped; its errors still appear among the test's own, which
  // helps when the status check fails.
  const std::string cmd = std::string(CLIENT_BUNDLEC) + " --builtin " + work.path() + "/src --out " + work.path() + "/out > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  expectSame(tricky, work.path() + "/out", "Tricky");
}

TEST_F(CAssetBundleIdListTest, TheLocalServerServesThePackedBundles) {
  server::ContentServer srv;
  srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
  ASSERT_TRUE(srv.Start(1));
  // The request goes to this server's own certificate, so its authority has to be known to the
  // client before the request starts.
  engine::WebRequest::SetTrustedCaFile(srv.Tls().caCert);
  auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
  const std::string expected = ReadFile(kNetwork + "ui_common");
  auto req = RetryableRequest::Get(srv.BaseUrl(0) + "1android/" + kPlatform + "/ui_common?crc=" +
                                       std::to_string(engine::AssetBundle::Crc32(expected)),
                                   3, 5.0f);
  bool completed = false;
  // The callback sets a local variable by reference, and the loop below watches that variable to
  // learn that the request has ended.
  host->StartCoroutine(req->Start([&] { completed = true; }));
  // The coroutine moves on only when Step runs a frame, so the loop has to step and not merely
  // wait. The short sleep leaves time for the server, and the 20-second limit turns a stuck
  // download into a failure.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!completed && std::chrono::steady_clock::now() < until) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(completed);
  EXPECT_FALSE(req->isHttpError());
  EXPECT_EQ(req->getText(), expected);
  // GetPatchVersion reads a document of this form: "1android" gives number 1 and platform
  // "android", the empty bundleUrl leaves the kit's address alone, and the word "sbp" switches
  // useSbp on.
  EXPECT_EQ(ReadFile(std::string(CLIENT_CONTENT_NETWORK_DIR) + "/patch_version.json"),
            "{\"version\":\"1android\",\"bundleUrl\":\"\",\"manifest\":\"sbp\"}");
}

}  // namespace
