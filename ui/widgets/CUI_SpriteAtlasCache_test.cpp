// The sprite atlas cache, the two sprite assigners and the atlas frame animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/GlobalTestSupport.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_FrameAnimation_Atlas.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_SpriteAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

namespace {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

// Builds an atlas of 64 by 64 sprites with centred pivots. Each call makes new sprite objects, so
// equal names from two atlases still differ by pointer; the tests use this to tell a stored sprite
// from one fetched again.
std::shared_ptr<engine::SpriteAtlas> MakeAtlas(const std::string& name, const std::vector<std::string>& sprites) {
  auto atlas = std::make_shared<engine::SpriteAtlas>(name);
  for (const std::string& s : sprites)
    atlas->Add(engine::Sprite{s, {0, 0, 64, 64}, {0.5f, 0.5f}, nullptr});
  return atlas;
}

// Adds a switch for bundle readiness to the global manager fixture, and a look into the set of
// registered caches.
class AtlasCacheTest : public client_testing::GlobalManagerFixture {
 protected:
  // The bundle front end's readiness decides whether a sprite that cannot be found clears a target.
  void SetBundlesReady(bool ready) {
    // Boots the manager only when there is none yet. Later calls just flip the flag, so a table of
    // cases can change it row by row.
    if (!CGlobalManager::Instance()) {
      ASSERT_NE(Boot(), nullptr);
    }
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(ready);
  }
  bool Registered(CUI_SpriteAtlasCache* cache) { return CUI_SpriteAtlasCache::caches().count(cache) != 0; }
};

TEST_F(AtlasCacheTest, GetSpriteRemembersEachNameUntilTheCleanUp) {
  auto cache = std::make_shared<CUI_SpriteAtlasCache>(MakeAtlas("MenuAtlas", {"Icon_A", "Icon_B"}));
  EXPECT_EQ(cache->GetSprite(""), nullptr);
  EXPECT_FALSE(Registered(cache.get())) << "an empty name registers nothing";
  // Default-constructed, so it has no atlas to ask. The lookup gives null and, as with the empty
  // name, leaves the cache unregistered.
  CUI_SpriteAtlasCache noAtlas;
  EXPECT_EQ(noAtlas.GetSprite("Icon_A"), nullptr);
  EXPECT_FALSE(Registered(&noAtlas));

  SpritePtr first = cache->GetSprite("Icon_A");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Registered(cache.get()));
  ASSERT_EQ(cache->spCache.count("Icon_A"), 1u);
  EXPECT_EQ(cache->spCache.at("Icon_A").refCount, 1);
  EXPECT_EQ(cache->GetSprite("Missing"), nullptr);
  EXPECT_EQ(cache->spCache.count("Missing"), 0u) << "nothing is stored for a sprite not found";

  // A replaced atlas with the same names shows whether the atlas is asked again.
  cache->Atlas = MakeAtlas("MenuAtlas", {"Icon_A"});
  EXPECT_EQ(cache->GetSprite("Icon_A"), first) << "the stored sprite, without asking the atlas";

  CUI_SpriteAtlasCache::Clean();
  EXPECT_TRUE(cache->spCache.empty());
  EXPECT_FALSE(Registered(cache.get()));
  SpritePtr again = cache->GetSprite("Icon_A");
  ASSERT_NE(again, nullptr);
  // The first pointer still owns the old sprite, so its address cannot have been reused and the
  // inequality proves a new object.
  EXPECT_NE(again, first) << "after the clean-up the atlas is asked again";
  EXPECT_EQ(cache->spriteCount(), 1);
}

// Each row starts with a new image showing "Old", which separates three outcomes: the named
// sprite, no sprite, or "Old" left alone. A failed lookup clears the image only when the bundles
// are ready; before that a missing sprite may still arrive, so "Old" stays.
TEST_F(AtlasCacheTest, AnImageAssignerClearsAMissingSpriteOnlyOnceTheContentIsReady) {
  struct Case {
    const char* what;
    bool ready;
    bool withCache;
    const char* name;
    const char* shown;  // the sprite the image shows afterwards; "" for none
  } cases[] = {
      {"found", true, true, "Icon_A", "Icon_A"},
      {"found before the content is ready", false, true, "Icon_A", "Icon_A"},
      {"missing once ready", true, true, "Missing", ""},
      {"missing before ready", false, true, "Missing", "Old"},
      {"no cache", true, false, "Icon_A", "Old"},
      {"empty name", true, true, "", "Old"},
  };
  auto cache = std::make_shared<CUI_SpriteAtlasCache>(MakeAtlas("MenuAtlas", {"Icon_A"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetBundlesReady(c.ready);
    auto* go = engine::GameObject::CreateUI("Icon");
    auto* image = go->AddComponent<engine::Image>();
    image->sprite(std::make_shared<engine::Sprite>(engine::Sprite{"Old", {}, {0.5f, 0.5f}, nullptr}));
    auto* assigner = go->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
    if (c.withCache) assigner->AtlasCache = cache;
    // No Step has run on this object, so the result comes from the call itself and not from Start.
    assigner->SetSpriteByName(c.name);
    // The requested name is kept in every row, even where no sprite was found, so it stays
    // available for a later fetch.
    EXPECT_EQ(assigner->SelectedSpriteName, c.name);
    EXPECT_EQ(image->sprite() ? image->sprite()->name : "", c.shown);
  }
}

TEST_F(AtlasCacheTest, AnImageAssignerSizesTheImageAndTakesThePivotOfTheSprite) {
  auto atlas = std::make_shared<engine::SpriteAtlas>("MenuAtlas");
  // The two sides and the two pivot values differ, so swapped axes or a pivot left at the centre
  // would show.
  atlas->Add(engine::Sprite{"Banner", {0, 0, 200, 100}, {0.2f, 0.8f}, nullptr});
  auto* go = engine::GameObject::CreateUI("Banner");
  auto* image = go->AddComponent<engine::Image>();
  auto* assigner = go->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
  assigner->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(atlas);
  assigner->SetNativeSizeForImage = true;
  assigner->UseSpritePivot = true;
  assigner->SetSpriteByName("Banner");
  ASSERT_NE(image->sprite(), nullptr);
  auto* rect = dynamic_cast<engine::RectTransform*>(go->transform());
  // The sprite's 200 by 100 pixels become 2 by 1, so the native size here is the pixel size
  // divided by 100.
  EXPECT_FLOAT_EQ(rect->sizeDelta().x, 2.0f);
  EXPECT_FLOAT_EQ(rect->sizeDelta().y, 1.0f);
  EXPECT_FLOAT_EQ(rect->pivot().x, 0.2f);
  EXPECT_FLOAT_EQ(rect->pivot().y, 0.8f);
  EXPECT_EQ(assigner->GetSpriteName(), "Banner");
  assigner->SetColor({1, 0, 0, 0.5f});
  EXPECT_FLOAT_EQ(image->color().a, 0.5f);
}

TEST_F(AtlasCacheTest, AssignersFetchOnStartAndAgainWhenTheCleanUpReleasedTheirSprite) {
  SetBundlesReady(true);
  auto cache = std::make_shared<CUI_SpriteAtlasCache>(MakeAtlas("MenuAtlas", {"Icon_A"}));
  auto* go = engine::GameObject::CreateUI("Icon");
  auto* image = go->AddComponent<engine::Image>();
  auto* assigner = go->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
  assigner->AtlasCache = cache;
  // Writing the field only records the name and fetches nothing. The Step below runs the start,
  // which does the fetch.
  assigner->SelectedSpriteName = "Icon_A";
  EXPECT_EQ(image->sprite(), nullptr) << "a start-time assigner waits for its start";
  Step();
  ASSERT_NE(image->sprite(), nullptr);
  // Holding the old sprite keeps it alive past the clean-up, so the later inequality cannot come
  // from a reused address. It also means the release has to be noticed through Clean, not through
  // the sprite being freed.
  SpritePtr before = image->sprite();

  assigner->ValidateSprite();
  EXPECT_EQ(image->sprite(), before) << "a live sprite is kept";

  CUI_SpriteAtlasCache::Clean();  // the scene changed: the atlas may be gone
  cache->Atlas = MakeAtlas("MenuAtlas", {"Icon_A"});
  assigner->ValidateSprite();
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_NE(image->sprite(), before) << "fetched again by its stored name";
  EXPECT_TRUE(Registered(cache.get()));
}

TEST_F(AtlasCacheTest, ARendererAssignerKeepsItsSpriteWhenTheAtlasLacksTheName) {
  // With the bundles ready an image assigner clears its target for a missing name; the renderer
  // assigner is expected to keep its sprite even then.
  SetBundlesReady(true);
  auto cache = std::make_shared<CUI_SpriteAtlasCache>(MakeAtlas("FieldAtlas", {"Shield"}));
  auto* go = engine::GameObject::Create("Shield");
  auto* renderer = go->AddComponent<engine::SpriteRenderer>();
  auto* assigner = go->AddComponent<CUI_SpriteAtlasSpriteAssigner>();
  assigner->AtlasCache = cache;
  assigner->AssignSpriteSize = true;
  assigner->SpriteSize = {3.0f, 4.0f};

  assigner->SetSpriteByName("Shield");
  ASSERT_NE(renderer->sprite(), nullptr);
  EXPECT_FLOAT_EQ(renderer->size().x, 3.0f);
  SpritePtr shield = renderer->sprite();
  assigner->SetSpriteByName("Missing");
  EXPECT_EQ(renderer->sprite(), shield) << "a name the atlas lacks keeps the sprite shown";
  // The name is stored before the lookup, so the assigner reports "Missing" while the renderer
  // still shows the shield.
  EXPECT_EQ(assigner->GetSpriteName(), "Missing");
  assigner->SetSpriteByName("");
  EXPECT_EQ(renderer->sprite(), nullptr) << "an empty name clears it";
  // Puts a sprite back first, so that the null checked below comes from the missing cache and not
  // from the empty name before it.
  assigner->SetSpriteByName("Shield");
  assigner->AtlasCache = nullptr;
  assigner->SetSpriteByName("Shield");
  EXPECT_EQ(renderer->sprite(), nullptr) << "without a cache the sprite is cleared";
}

TEST_F(AtlasCacheTest, TheFrameAnimationCarriesTheFractionOfAFrameOver) {
  auto cache = std::make_shared<CUI_SpriteAtlasCache>(MakeAtlas("FxAtlas", {"f0", "f1", "f2", "f3"}));
  auto* go = engine::GameObject::CreateUI("Fx");
  auto* image = go->AddComponent<engine::Image>();
  auto* assigner = go->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
  assigner->AtlasCache = cache;
  auto* anim = go->AddComponent<CUI_FrameAnimation_Atlas>();
  anim->SpriteAssigner = assigner;
  anim->SpriteAtlas = cache;
  anim->spriteIds = {"f0", "f1", "f2", "f3"};
  Step(0.01f);  // start: frame 0
  ASSERT_EQ(anim->currentFrame, 0);
  EXPECT_EQ(image->sprite()->name, "f0");
  // Taken after the start, so the difference checked below covers only the frames played since.
  const float started = anim->lastUpdateTime;

  Step(0.3f);  // 2.4 frames at 8 per second
  EXPECT_EQ(anim->currentFrame, 2);
  EXPECT_EQ(image->sprite()->name, "f2");
  // Only whole frames are charged to lastUpdateTime: two frames of 0.125 s use 0.25 s of the 0.3
  // s, and the rest counts towards the next frame instead of being lost.
  EXPECT_NEAR(engine::Time::timeSinceLevelLoad() - anim->lastUpdateTime, 0.05f, 1e-4f) << "0.05 s towards the next frame";
  EXPECT_NEAR(anim->lastUpdateTime - started, 0.25f, 1e-4f);

  // On its own 0.1 s is shorter than a frame of 0.125 s. The 0.05 s carried over makes it enough,
  // and 0.025 s is left.
  Step(0.1f);  // 0.15 s since: one frame more
  EXPECT_EQ(anim->currentFrame, 3);
  // The 0.025 s left over plus 0.125 s again makes one whole frame, which leads from 3, the last
  // of four, back to 0.
  Step(0.125f);  // wraps to the first frame
  EXPECT_EQ(anim->currentFrame, 0);
}

}  // namespace
