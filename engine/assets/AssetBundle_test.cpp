/*
 * Tests the bundle container from packing to unloading. Most cases build a file in memory with
 * Pack, load it under a name and compare the decoded assets, or the exact error text, with what
 * went in. Others damage the bytes or the bodies, to show that a bad table refuses the whole
 * bundle while a bad body costs only its own asset. Queued loads need Step to run a frame before
 * their results can be read.
 */
#include "engine/assets/AssetBundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/ImageConversion.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Font.h"

namespace {

using namespace engine;
using Packed = AssetBundle::PackedAsset;

class AssetBundleTest : public engine::testing::EngineFixture {
 protected:
  // One asset of each kind the tests load, nine in all. The sprite ui/coin names the atlas ui,
  // whose asset name has no slash and so matches whole. The blob states its length because a
  // string built from the literal alone would end at its leading zero byte.
  static std::vector<Packed> Sample() {
    return {
        {"ui/box", AssetKind::Template, "name: Box\nchildren: [{name: Body}]\n"},
        {"Title", AssetKind::Scene, "objects: [{name: TitleRoot}]\n"},
        {"ui/coin", AssetKind::Sprite, "rect: [0, 0, 32, 16]\npivot: [0, 1]\natlas: ui\n"},
        {"ui", AssetKind::SpriteAtlas, "sprites: [{name: coin, rect: [0, 0, 32, 16]}, {name: gem, rect: [32, 0, 8, 8]}]\n"},
        {"fonts/main", AssetKind::Font, "size: 24\n"},
        {"texts/hello", AssetKind::Text, "你好"},
        {"data/blob", AssetKind::Binary, std::string("\0\1\2", 3)},
        {"sfx/click", AssetKind::AudioClip, "length: 0.5\nchannels: 1\n"},
        {"video/intro", AssetKind::Video, "length: 12.5\nwidth: 1280\nheight: 720\n"},
    };
  }
};

TEST_F(AssetBundleTest, CrcIsTheBundleVariantOfCrc32) {
  // The everyday CRC-32 of abc is 0x352441C2, so passing zlib's result straight through would fail
  // here.
  EXPECT_EQ(AssetBundle::Crc32("abc"), 0xCA6598D0u);
  // With a register that starts at 0 and no final inversion, empty input leaves 0.
  EXPECT_EQ(AssetBundle::Crc32(""), 0u);
}

TEST_F(AssetBundleTest, PackedBundleLoadsEveryKindOfAsset) {
  std::string file = AssetBundle::Pack({"shared", "fonts"}, Sample());
  std::string error;
  // Passing the file's own CRC turns the check on; with 0 it would be skipped.
  auto bundle = AssetBundle::LoadFromMemory("ui", file, AssetBundle::Crc32(file), error);
  ASSERT_TRUE(bundle) << error;
  EXPECT_EQ(bundle->crc(), AssetBundle::Crc32(file));
  EXPECT_EQ(bundle->dependencies(), (std::vector<std::string>{"shared", "fonts"}));
  EXPECT_EQ(bundle->GetAllAssetNames().size(), 9u);
  EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Title"});
  EXPECT_EQ(AssetBundle::Find("ui"), bundle);

  auto tpl = bundle->LoadAsset<ObjectTemplate>("ui/box");
  ASSERT_TRUE(tpl);
  // The second call returns the pointer kept in the bundle's slot, so both handles share one
  // object.
  EXPECT_EQ(bundle->LoadAsset("ui/box"), tpl) << "decoded once";
  // The asset is found, but the cast to the wrong type gives null; nothing is logged as malformed.
  EXPECT_FALSE(bundle->LoadAsset<SpriteAsset>("ui/box")) << "not a sprite";
  EXPECT_FALSE(bundle->LoadAsset("missing"));

  auto sprite = bundle->LoadAsset<SpriteAsset>("ui/coin");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->sprite()->name, "ui/coin");
  EXPECT_EQ(sprite->sprite()->rect.width, 32.0f);
  EXPECT_EQ(sprite->sprite()->pivot, Vector2(0, 1));
  EXPECT_EQ(sprite->atlas(), "ui");
  auto atlas = bundle->LoadAsset<SpriteAtlas>("ui");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->spriteNames(), (std::vector<std::string>{"coin", "gem"}));
  EXPECT_EQ(atlas->GetSprite("gem")->rect.x, 32.0f);
  EXPECT_FALSE(atlas->GetSprite("ruby"));
  auto font = bundle->LoadAsset<FontAsset>("fonts/main");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->font()->name(), "fonts/main");
  EXPECT_EQ(font->size(), 24);
  EXPECT_EQ(bundle->LoadAsset<TextFile>("texts/hello")->text(), "你好");
  EXPECT_EQ(bundle->LoadAsset<BinaryFile>("data/blob")->bytes(), std::string("\0\1\2", 3));
  auto clip = bundle->LoadAsset<AudioClipAsset>("sfx/click");
  EXPECT_FLOAT_EQ(clip->clip()->length, 0.5f);
  EXPECT_EQ(clip->channels(), 1);
  auto video = bundle->LoadAsset<VideoClip>("video/intro");
  EXPECT_EQ(video->width(), 1280);
  EXPECT_DOUBLE_EQ(video->length(), 12.5);
  // LoadAllAssets leaves out what fails to decode, so a full count of nine shows that every body
  // was accepted.
  EXPECT_EQ(bundle->LoadAllAssets().size(), 9u);
}

TEST_F(AssetBundleTest, ASpriteMadeOfAnImageCarriesItsPixels) {
  // Red marks the column x = 2 and blue the row y = 1, so a picture that came back mirrored or
  // upside down would fail the pixel checks below. Channels of 0 and 1 are the ends of the range
  // and pass through the PNG without rounding.
  Texture2D image(3, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) image.SetPixel(x, y, Color(x == 2 ? 1.0f : 0.0f, 0.0f, y == 1 ? 1.0f : 0.0f, 1.0f));
  const std::vector<uint8_t> png = ImageConversion::EncodeToPNG(image);
  const std::string bytes(png.begin(), png.end());
  // Only the second body is cut in half. The table describes the shortened body correctly, so the
  // bundle itself loads and the fault shows when that asset is decoded.
  std::string file = AssetBundle::Pack({}, {{"ui/picture", AssetKind::Sprite, bytes},
                                            {"ui/broken", AssetKind::Sprite, bytes.substr(0, bytes.size() / 2)}});
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory("pictures", file, 0, error);
  ASSERT_TRUE(bundle) << error;
  auto sprite = bundle->LoadAsset<SpriteAsset>("ui/picture");
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(sprite->sprite()->texture) << "a sprite with pixels of its own";
  EXPECT_EQ(sprite->sprite()->rect.width, 3.0f) << "the whole image";
  EXPECT_EQ(sprite->sprite()->rect.height, 2.0f);
  // The corner where the marked column and row meet: red from x = 2 and blue from y = 1.
  EXPECT_EQ(sprite->sprite()->texture->GetPixel(2, 1), Color(1, 0, 1, 1));
  EXPECT_EQ(sprite->sprite()->texture->GetPixel(0, 0), Color(0, 0, 0, 1));
  // A cut image is refused with the reason, as any malformed body.
  std::vector<std::string> logged;
  int id = Debug::AddHandler([&](const LogEntry& e) { logged.push_back(e.message); });
  EXPECT_FALSE(bundle->LoadAsset("ui/broken"));
  // The handler refers to the local vector, so it is removed before an ASSERT can leave the test
  // early.
  Debug::RemoveHandler(id);
  ASSERT_EQ(logged.size(), 1u);
  // Finding the text at position 0 means the message starts with it; the rest is the decoder's own
  // reason and is left open.
  EXPECT_EQ(logged[0].rfind("bundle pictures: ui/broken: ", 0), 0u) << logged[0];
}

// An atlas packed with its picture: every sprite of the table, and a sprite stored singly for the
// atlas, shows the picture's pixels at its rectangle (counted from the bottom left); a table whose
// rectangle leaves the picture is refused.
TEST_F(AssetBundleTest, AnAtlasWithItsPictureGivesItsSpritesPixels) {
  // The left two columns are red and the right two blue, matching the two rectangles in the table.
  Texture2D picture(4, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x) picture.SetPixel(x, y, x < 2 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
  const std::vector<uint8_t> png = ImageConversion::EncodeToPNG(picture);
  const std::string image(png.begin(), png.end());
  const std::string table = "sprites: [{name: red, rect: [0, 0, 2, 2]}, {name: blue, rect: [2, 0, 2, 2]}]\n";
  // An atlas body with a picture is its text table, a zero byte and the PNG. For Atlas/outside the
  // zero is a string of its own, since adding a char to a literal would only move a pointer. Its
  // rectangle starts at x = 2 and is 4 wide, so it would end at 6 in a picture 4 wide.
  std::string file = AssetBundle::Pack(
      {}, {{"Atlas/icons", AssetKind::SpriteAtlas, table + '\0' + image},
           {"ui/blue", AssetKind::Sprite, "rect: [2, 0, 2, 2]\natlas: icons\n"},
           {"ui/elsewhere", AssetKind::Sprite, "rect: [0, 0, 2, 2]\natlas: other\n"},
           {"Atlas/outside", AssetKind::SpriteAtlas, "sprites: [{name: wide, rect: [2, 0, 4, 2]}]\n" + std::string(1, '\0') + image},
           {"Atlas/notpng", AssetKind::SpriteAtlas, table + '\0' + "plain bytes"}});
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory("icons", file, 0, error);
  ASSERT_TRUE(bundle) << error;

  auto atlas = bundle->LoadAsset<SpriteAtlas>("Atlas/icons");
  ASSERT_TRUE(atlas);
  ASSERT_TRUE(atlas->texture());
  for (const auto& [name, colour] : {std::pair{"red", Color(1, 0, 0, 1)}, std::pair{"blue", Color(0, 0, 1, 1)}}) {
    auto sprite = atlas->GetSprite(name);
    ASSERT_TRUE(sprite && sprite->texture) << name;
    // One pixel in from the rectangle's left edge: x = 1 for red and x = 3 for blue. Ignoring the
    // rectangle's x would read red for both.
    EXPECT_EQ(sprite->texture->GetPixel(static_cast<int32_t>(sprite->rect.x) + 1, 1), colour) << name;
  }
  // The sprite gives its atlas as icons, which matches Atlas/icons by the part after the slash.
  auto single = bundle->LoadAsset<SpriteAsset>("ui/blue");
  ASSERT_TRUE(single && single->sprite()->texture) << "the atlas's picture, found by the atlas's name";
  // The same texture object and not a copy, so the sprite's rectangle still counts within the
  // whole picture.
  EXPECT_EQ(single->sprite()->texture, atlas->texture());
  EXPECT_EQ(single->sprite()->rect.x, 2.0f);
  auto stray = bundle->LoadAsset<SpriteAsset>("ui/elsewhere");
  ASSERT_TRUE(stray);
  EXPECT_FALSE(stray->sprite()->texture) << "its atlas is not in this bundle";

  std::vector<std::string> logged;
  int id = Debug::AddHandler([&](const LogEntry& e) { logged.push_back(e.message); });
  EXPECT_FALSE(bundle->LoadAsset("Atlas/outside"));
  EXPECT_FALSE(bundle->LoadAsset("Atlas/notpng"));
  Debug::RemoveHandler(id);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("wide's rectangle is not inside the atlas's 4 x 2 picture"), std::string::npos) << logged[0];
  EXPECT_NE(logged[1].find("the atlas's picture is not a PNG image"), std::string::npos) << logged[1];
}

TEST_F(AssetBundleTest, MalformedBodiesAreLoggedAndYieldNothing) {
  // Both bodies are well placed in the file and wrong only inside. ReadTable does not look into
  // bodies, so the load succeeds and each asset fails by itself.
  std::string file = AssetBundle::Pack({}, {{"bad/tpl", AssetKind::Template, "name: X\ncomponents: [{type: Nope}]"},
                                            {"bad/sprite", AssetKind::Sprite, "rect: [1, 2]"}});
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory("bad", file, 0, error);
  ASSERT_TRUE(bundle) << error;
  std::vector<std::string> logged;
  int id = Debug::AddHandler([&](const LogEntry& e) { logged.push_back(e.message); });
  EXPECT_FALSE(bundle->LoadAsset("bad/tpl"));
  EXPECT_FALSE(bundle->LoadAsset("bad/sprite"));
  Debug::RemoveHandler(id);
  ASSERT_EQ(logged.size(), 2u);
  // LoadAsset puts the bundle's name in front; the rest is the reason that Decode gave.
  EXPECT_EQ(logged[0], "bundle bad: bad/tpl: X: unknown component type \"Nope\"");
  EXPECT_EQ(logged[1], "bundle bad: bad/sprite: rect: expected a list of 4 numbers");
}

TEST_F(AssetBundleTest, RefusesBytesThatAreNotAWholeBundle) {
  // The last body in the sample is not empty, so even the cut that lacks a single byte leaves it
  // reaching past the end.
  const std::string good = AssetBundle::Pack({"dep"}, Sample());
  // Every cut of the file is refused: the table of contents or a body would lie past the end.
  for (size_t n = 0; n < good.size(); ++n) {
    std::string error;
    std::vector<std::string> deps;
    std::vector<AssetBundle::Entry> entries;
    uint64_t start = 0;
    EXPECT_FALSE(AssetBundle::ReadTable(std::string_view(good).substr(0, n), deps, entries, start, error)) << n;
    EXPECT_FALSE(error.empty());
  }

  // The table still promises 5 bytes for hello while only 4 remain.
  std::string pastEnd = AssetBundle::Pack({}, {{"a", AssetKind::Text, "hello"}});
  pastEnd.resize(pastEnd.size() - 1);
  std::string wrongVersion = good;
  // Byte 4 is the low byte of the version, right after the magic.
  wrongVersion[4] = 9;
  // An empty bundle is 16 bytes, with the asset count at byte 12. Setting its two low bytes gives
  // 65535, just inside the limit of 65536, so the refusal comes from the room check: 65535 entries
  // need at least 1441770 bytes and none follow.
  std::string hugeCount = AssetBundle::Pack({}, {});
  hugeCount[12] = '\xff';
  hugeCount[13] = '\xff';
  std::string badKind = AssetBundle::Pack({}, {{"a", AssetKind::Text, "x"}});
  // The kind follows 12 bytes of header, the 4-byte asset count, the 2-byte name length and the
  // 1-byte name, so its low byte is at 19.
  badKind[12 + 4 + 2 + 1] = 77;
  struct Case {
    std::string bytes;
    uint32_t crc;
    std::string error;
  } cases[] = {
      {pastEnd, 0, "bundle b: asset a points past the end of the bundle"},
      {"PK\3\4 not ours", 0, "bundle b: not a bundle (no \"CABF\" header)"},
      {wrongVersion, 0, "bundle b: bundle format version 9, expected 1"},
      {hugeCount, 0, "bundle b: truncated table of contents"},
      {badKind, 0, "bundle b: asset a has an unknown kind 77"},
      {good, AssetBundle::Crc32(good) ^ 1, "bundle b: CRC " + std::to_string(AssetBundle::Crc32(good)) +
                                               " does not match the expected " +
                                               std::to_string(AssetBundle::Crc32(good) ^ 1)},
  };
  for (const auto& c : cases) {
    std::string error;
    // LoadFromMemory takes its bytes by value, so the case keeps its own for the next use.
    EXPECT_FALSE(AssetBundle::LoadFromMemory("b", c.bytes, c.crc, error));
    EXPECT_EQ(error, c.error);
  }
  // None of the refused loads may have claimed the name.
  EXPECT_FALSE(AssetBundle::Find("b"));
}

TEST_F(AssetBundleTest, LoadsOverFramesAndFromFiles) {
  engine::TempDir dir;
  const std::string file = AssetBundle::Pack({}, Sample());
  const std::string path = dir.path() + "/ui.bundle";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(path, std::ios::binary) << file;

  auto req = AssetBundle::LoadFromFileAsync("ui", path, AssetBundle::Crc32(file));
  EXPECT_FALSE(req->isDone());
  // Asking only queues the request; the name is not taken until a frame runs.
  EXPECT_FALSE(AssetBundle::Find("ui"));
  Step();
  ASSERT_TRUE(req->isDone());
  ASSERT_TRUE(req->assetBundle()) << req->error();
  // This request is made after the frame's loads have run, so it needs a Step of its own.
  auto assetReq = req->assetBundle()->LoadAssetAsync("texts/hello");
  EXPECT_FALSE(assetReq->isDone());
  Step();
  ASSERT_TRUE(assetReq->isDone());
  EXPECT_EQ(std::dynamic_pointer_cast<TextFile>(assetReq->asset())->text(), "你好");

  // The bundle's scene loads by name through the scene manager.
  auto op = SceneManager::LoadSceneAsync("Title");
  ASSERT_TRUE(op);
  StepFrames(3);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(GameObject::Find("TitleRoot"));

  std::string error;
  // A direct load reports a missing file at once. Only part of the message is compared, as the
  // path lies in a temporary directory.
  EXPECT_FALSE(AssetBundle::LoadFromFile("other", dir.path() + "/none.bundle", 0, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  // The clash with the loaded ui is found when the frame runs. The request still ends as done,
  // with a null bundle and the reason in error().
  auto dup = AssetBundle::LoadFromMemoryAsync("ui", file);
  Step();
  EXPECT_TRUE(dup->isDone());
  EXPECT_FALSE(dup->assetBundle());
  EXPECT_EQ(dup->error(), "bundle ui: a bundle of that name is loaded already");
}

TEST_F(AssetBundleTest, UnloadKeepsOrDropsWhatItHandedOut) {
  const std::string file = AssetBundle::Pack({}, Sample());
  std::string error;
  auto keep = AssetBundle::LoadFromMemory("keep", file, 0, error);
  auto kept = keep->LoadAsset<ObjectTemplate>("ui/box");
  keep->Unload(false);
  EXPECT_TRUE(keep->isUnloaded());
  EXPECT_FALSE(AssetBundle::Find("keep"));
  // The bundle object lives on through keep, but after Unload it hands out nothing, not even an
  // asset it had decoded before.
  EXPECT_FALSE(keep->LoadAsset("ui/box"));
  EXPECT_TRUE(kept->Instantiate()) << "objects stay usable";

  // The old bundle is still held by keep, which shows that Unload frees the name and not the end
  // of the object's life.
  auto drop = AssetBundle::LoadFromMemory("keep", file, 0, error);
  ASSERT_TRUE(drop) << "the name is free again";
  auto dropped = drop->LoadAsset<ObjectTemplate>("ui/box");
  drop->Unload(true);
  // Marking reaches the template through the caller's own pointer, so the holder sees the change.
  EXPECT_TRUE(dropped->unloaded());
  EXPECT_FALSE(dropped->Instantiate());

  // Unload removes the bundle as owner of Title. Loading the scene then finds no bundle to build
  // from, so TitleRoot never appears.
  auto scenes = AssetBundle::LoadFromMemory("scenes", file, 0, error);
  scenes->Unload(true);
  SceneManager::LoadScene("Title");
  Step();
  EXPECT_FALSE(GameObject::Find("TitleRoot"));
}

}  // namespace
