// Every sprite the sample content holds, read as the client reads it (the atlases through the
// sprite atlas manager, the sprites stored singly for an atlas, the item icons and the sprites of
// their own through the load helper, the built-in atlases from the client's resources), carries a
// picture: pixels of its own, inside its rectangle, that are not one flat colour.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "assets/CAssetPackage.h"
#include "assets/bundles/AssetBundleAsync.h"
#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/BundleTestFixture.h"
#include "assets/loading/CLoadHelper.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"

namespace {

// Why the sprite shows no picture; empty when it shows one.
std::string WhyBlank(const std::shared_ptr<const engine::Sprite>& sprite) {
  if (!sprite) return "not found";
  if (!sprite->texture) return "no pixels";
  const engine::Texture2D& t = *sprite->texture;
  const engine::Rect& r = sprite->rect;
  // Checked before the pixel loop, which reads the texture at every position of the rectangle and
  // relies on it lying inside.
  if (!engine::RectInsideTexture(r, t.width(), t.height())) return "its rectangle is outside its picture";
  std::set<uint32_t> colours;
  int32_t drawn = 0;
  for (int32_t y = static_cast<int32_t>(r.y); y < static_cast<int32_t>(r.y + r.height); ++y)
    for (int32_t x = static_cast<int32_t>(r.x); x < static_cast<int32_t>(r.x + r.width); ++x) {
      const engine::Color c = t.GetPixel(x, y);
      // Fully transparent pixels count neither as drawn nor as a colour, so a hidden colour cannot
      // make a flat sprite look varied.
      if (c.a <= 0.0f) continue;
      ++drawn;
      // Packs the colour into one number, eight bits a channel: red 1, green 0.5, blue 0 gives
      // 255, 127, 0, which is 0xFF7F00. Alpha is left out, so one colour at several opacities is
      // still one flat colour.
      colours.insert(static_cast<uint32_t>(c.r * 255.0f) << 16 | static_cast<uint32_t>(c.g * 255.0f) << 8 | static_cast<uint32_t>(c.b * 255.0f));
    }
  const int32_t area = static_cast<int32_t>(r.width * r.height);
  // Multiplying instead of dividing keeps this in whole numbers: a 32 by 32 sprite has an area of
  // 1024, so 102 drawn pixels (1020) are too few and 103 (1030) are enough.
  if (drawn * 10 < area) return "less than a tenth of it is drawn";
  if (colours.size() < 2) return "one flat colour";
  return {};
}

// Serves the sample content folder through the bundle front end and waits until it is initialized.
// The three atlas maps are asserted because the tests dereference them without further checks.
class SampleSpritesTest : public bundletest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    ASSERT_TRUE(Run(abm->Initialize(true)));
    atlases = SpriteAtlasExManager::Instance();
    ASSERT_TRUE(atlases->Single() && atlases->ItemAtlas() && atlases->SpriteAtlasObjectMapOfAtlases());
  }
  std::shared_ptr<engine::SpriteAsset> LoadSprite(const std::string& id) {
    std::shared_ptr<engine::SpriteAsset> sprite;
    bool done = false;
    // The flag is kept apart from the sprite so that a load ending with nothing also ends the
    // wait; the caller then gets null, which WhyBlank reports as "not found".
    CLoadHelper<engine::SpriteAsset> helper(id, [&](auto s) {
      sprite = s;
      done = true;
    });
    helper.Load();
    EXPECT_TRUE(RunUntil([&] { return done; })) << id;
    return sprite;
  }
  std::shared_ptr<SpriteAtlasExManager> atlases;
};

TEST_F(SampleSpritesTest, EveryAtlasSpriteAndItemIconHasAPicture) {
  engine::LogCapture log;
  int32_t checked = 0;
  for (const auto& [name, path] : atlases->SpriteAtlasObjectMapOfAtlases()->SpriteNameToSinglePath) {
    // The bundle has to be recorded before GetAb can return it, and a failed load records nothing,
    // so the next line stops the test rather than dereferencing null.
    ASSERT_TRUE(Run(atlases->LoadAtlas(name))) << name;
    ASSERT_TRUE(atlases->GetAb(name)) << name;
    auto atlas = atlases->GetAb(name)->LoadAsset<engine::SpriteAtlas>(path);
    ASSERT_TRUE(atlas) << name;
    for (const std::string& sprite : atlas->spriteNames()) {
      EXPECT_EQ(WhyBlank(atlas->GetSprite(sprite)), "") << name << ": " << sprite;
      ++checked;
    }
  }
  for (const auto& [atlas, record] : atlases->Single()->Map) {
    ASSERT_TRUE(Run(atlases->LoadAtlas(atlas))) << atlas;
    for (const std::string& sprite : record.fns) {
      SpriteAtlasExManager::SpritePtr found;
      // True only says that the map lists the sprite for this atlas; the picture may still be
      // null, so it is checked separately below.
      EXPECT_TRUE(atlases->GetSingleSprite(atlas, sprite, found)) << atlas << ": " << sprite;
      EXPECT_EQ(WhyBlank(found), "") << atlas << ": " << sprite << " (stored singly)";
      ++checked;
    }
  }
  for (const auto& [sprite, path] : atlases->ItemAtlas()->SpriteNameToSinglePath) {
    auto asset = LoadSprite(sprite);
    EXPECT_EQ(WhyBlank(asset ? asset->sprite() : nullptr), "") << sprite << " (item icon)";
    ++checked;
  }
  // Without this the test would pass when the maps list nothing and no sprite was ever looked at.
  EXPECT_GT(checked, 0);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "Sprite "), 0u);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(SampleSpritesTest, EverySpriteOfItsOwnHasAPicture) {
  engine::LogCapture log;
  std::set<std::string> bundles;
  // Several asset records can name the same bundle; the set has each bundle loaded and searched
  // once.
  for (const auto& record : abm->AssetBundleIdList->Records()) bundles.insert(record->AssetBundleName);
  int32_t checked = 0;
  for (const std::string& name : bundles) {
    auto load = AssetBundleManager::Instance().GetBundleAsync(name);
    ASSERT_TRUE(Run(engine::IEnumerator(load))) << name;
    ASSERT_TRUE(load->AssetBundle()) << name;
    std::vector<std::string> sprites;
    for (const auto& entry : load->AssetBundle()->entries())
      if (entry.kind == engine::AssetKind::Sprite) sprites.push_back(entry.name);
    // The names are gathered from the bundle's entries, but each sprite is then loaded by its id
    // through the load helper, so the id lookup is tested along with the picture.
    for (const std::string& id : sprites) {
      auto asset = LoadSprite(id);
      EXPECT_EQ(WhyBlank(asset ? asset->sprite() : nullptr), "") << name << ": " << id;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "Sprite "), 0u);
}

TEST_F(SampleSpritesTest, EveryBuiltInAtlasSpriteHasAPicture) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  // Loads after the change of root must read the new folder, not answer from what was cached under
  // the earlier one.
  engine::Resources::ClearCache();
  int32_t checked = 0;
  for (const auto& file : std::filesystem::directory_iterator(CLIENT_RESOURCES_DIR)) {
    if (file.path().extension() != ".asset") continue;
    // Resources are loaded by name without extension, so "x.asset" is asked for as "x".
    auto package = engine::Resources::Load<CAssetPackage>(file.path().stem().string());
    auto atlas = package ? std::dynamic_pointer_cast<engine::SpriteAtlas>(package->m_object) : nullptr;
    // Other kinds of asset share the folder; a file that is no package, or whose package holds
    // something other than an atlas, is passed over.
    if (!atlas) continue;
    for (const std::string& sprite : atlas->spriteNames()) {
      EXPECT_EQ(WhyBlank(atlas->GetSprite(sprite)), "") << atlas->name() << ": " << sprite;
      ++checked;
    }
  }
  // The resource root and cache are global, so both are put back for the tests that run
  // afterwards.
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
  EXPECT_GT(checked, 0);
}


// The pixels a sprite draws, row by row inside its rectangle.
std::vector<engine::Color> PixelsOf(const std::shared_ptr<const engine::Sprite>& sprite) {
  std::vector<engine::Color> pixels;
  // A missing sprite gives an empty list, which SamePicture never accepts as equal to anything.
  if (!sprite || !sprite->texture) return pixels;
  const engine::Rect& r = sprite->rect;
  for (int32_t y = static_cast<int32_t>(r.y); y < static_cast<int32_t>(r.y + r.height); ++y)
    for (int32_t x = static_cast<int32_t>(r.x); x < static_cast<int32_t>(r.x + r.width); ++x)
      pixels.push_back(sprite->texture->GetPixel(x, y));
  return pixels;
}

// Compares pixel by pixel with a tolerance of 0.02 a channel, about 5 steps of 255, so small
// differences in stored colour do not count. Two empty lists are not the same picture; otherwise
// two missing sprites would pass as a match.
bool SamePicture(const std::vector<engine::Color>& a, const std::vector<engine::Color>& b) {
  if (a.empty() || a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i].r - b[i].r) > 0.02f || std::fabs(a[i].g - b[i].g) > 0.02f || std::fabs(a[i].b - b[i].b) > 0.02f ||
        std::fabs(a[i].a - b[i].a) > 0.02f)
      return false;
  return true;
}

// A player knows a currency by its picture: the magic bar draws one picture wherever it stands
// (the resources bar's gem, the prices' gem of the common atlas, the item icons of its free and
// bought counts), and the paid tokens a money product adds, counted apart, draw another.
TEST_F(SampleSpritesTest, TheMagicBarIsOnePictureWhereverItStands) {
  auto gem = LoadSprite("ui/icon_gem");
  const auto bar = PixelsOf(gem ? gem->sprite() : nullptr);
  // This is the reference for all the comparisons below, so the test stops here when it is
  // missing.
  ASSERT_FALSE(bar.empty()) << "the resources bar's magic-bar gem";
  ASSERT_TRUE(Run(atlases->LoadAtlas("common")));
  SpriteAtlasExManager::SpritePtr price;
  // The map is searched for the asset path of the common atlas; when the entry or the atlas is
  // missing, price stays null and the comparison after the loop fails.
  for (const auto& [name, path] : atlases->SpriteAtlasObjectMapOfAtlases()->SpriteNameToSinglePath)
    if (name == "common")
      if (auto atlas = atlases->GetAb(name)->LoadAsset<engine::SpriteAtlas>(path)) price = atlas->GetSprite("icon_gem");
  EXPECT_TRUE(SamePicture(PixelsOf(price), bar)) << "the prices' gem";
  for (const char* item : {"_Item_Bar_MagicAny", "_Item_Bar_MagicFree"}) {
    auto icon = LoadSprite(item);
    EXPECT_TRUE(SamePicture(PixelsOf(icon ? icon->sprite() : nullptr), bar)) << item;
  }
  auto token = LoadSprite("_Item_PaidToken");
  const auto tokenPixels = PixelsOf(token ? token->sprite() : nullptr);
  // Needed beside the next check: a missing token would also differ from the bar and pass
  // unnoticed.
  EXPECT_FALSE(tokenPixels.empty());
  EXPECT_FALSE(SamePicture(tokenPixels, bar)) << "paid tokens drawn as magic bars";
}

}  // namespace
