/*
 * Checks the house picture at two levels: the first fixture builds a house with images and walker
 * templates in memory and steps frames, the second writes looks and sprites as assets and lets the
 * real loading chain run. In both, the tests set the public fields and let LateUpdate notice the
 * change, as the running game does. Fixed steps and a seeded random generator keep the walkers
 * repeatable.
 */
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab.h"

#include <gtest/gtest.h>

#include "assets/loading/CPerSceneCache.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/ui/Image.h"
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab_PerChapterDataSO.h"
#include "ui/presentations/AnnouncementTestSupport.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::GameObject;
using Walker = CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic;

// Builds a house with seven level images and two walker templates but no background or road, so
// these tests do not depend on pictures being loaded.
class ExpeditionHouseTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A fixed seed makes the drawn templates, directions and hop lengths the same on every run.
    engine::Random::InitState(3);
    GameObject* root = GameObject::CreateUI("House");
    // The root stays inactive while the references are filled in, so the component wakes only once
    // it is complete.
    root->SetActive(false);
    house = root->AddComponent<CL_ExpeditionHouseUIPrefab>();
    for (int i = 0; i < 7; ++i)
      house->houseImages.emplace_back(GameObject::CreateUI("Level", root->transform())->AddComponent<engine::Image>());
    GameObject* templates = GameObject::CreateUI("Templates", root->transform());
    // The templates sit under an inactive parent, so they do not walk themselves; their copies go
    // under People, where they can run.
    templates->SetActive(false);
    for (int i = 0; i < 2; ++i)
      house->peopleImages.emplace_back(GameObject::CreateUI("Walker", templates->transform())->AddComponent<Walker>());
    house->CharRenderRoot =
        engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(GameObject::CreateUI("People", root->transform())->transform()));
    root->SetActive(true);
  }
  // Gives the one-based level of the single active image, 0 when none is active and -1 when
  // several are, so a forgotten image cannot pass for the right level.
  int ShownLevel() const {
    int shown = 0;
    for (size_t i = 0; i < house->houseImages.size(); ++i)
      if (house->houseImages[i]->gameObject()->activeSelf()) shown = shown ? -1 : static_cast<int>(i) + 1;
    return shown;
  }
  CL_ExpeditionHouseUIPrefab* house = nullptr;
};

TEST_F(ExpeditionHouseTest, TheLevelPicksTheHouseImageAndOneWalkerMoreThanTheLevel) {
  struct Case {
    int level;
    int image;  // 0: none
    int walkers;
  };
  // The order matters, because the same house goes through all the rows: 3 to 0 must clear four
  // walkers, 0 to 7 must build eight, and 7 to 1 must shrink again.
  const Case cases[] = {{3, 3, 4}, {0, 0, 0}, {7, 7, 8}, {1, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    house->HouseLevel_0to7 = c.level;
    Step();
    Step();  // the walkers replaced go at the end of the frame
    EXPECT_EQ(ShownLevel(), c.image);
    EXPECT_EQ(house->CharRenderRoot->childCount(), c.walkers);
  }
  // The same level again rebuilds nothing.
  const int first = house->CharRenderRoot->GetChild(0)->gameObject()->GetInstanceID();
  // Calls the setter directly with the level already shown; an unchanged instance id proves that
  // the walker was kept and not replaced by an equal one.
  house->SetHouseLevel(1);
  Step();
  EXPECT_EQ(house->CharRenderRoot->GetChild(0)->gameObject()->GetInstanceID(), first);
}

// First checks the turning rule alone at fixed positions, then lets the coroutine run and watches
// the height and the mirroring.
TEST_F(ExpeditionHouseTest, WalkersTurnBackNearTheEdgesAndHopWithinTheirRange) {
  house->HouseLevel_0to7 = 5;
  Step();
  auto* walker = house->CharRenderRoot->GetChild(0)->gameObject()->GetComponent<Walker>();
  auto* rect = dynamic_cast<engine::RectTransform*>(walker->transform());
  struct Case {
    float x;
    bool facingLeftBefore;
    bool facingLeftAfter;
  };
  // Both positions lie beyond the limit of 300, where no random draw takes part, so the result
  // must be the same for either facing before the call.
  const Case edges[] = {{-320, true, false}, {-320, false, false}, {320, false, true}, {320, true, true}};
  for (const Case& c : edges) {
    rect->anchoredPosition({c.x, 0});
    walker->isFacingLeft = c.facingLeftBefore;
    walker->SwitchDirectionRandom();
    EXPECT_EQ(walker->isFacingLeft, c.facingLeftAfter) << c.x;
  }
  rect->anchoredPosition({0, 0});
  float lowest = 0, highest = 0;
  // 600 steps of 0.02 make 12 seconds, enough for several hops, since one lasts at most 0.375
  // seconds.
  for (int i = 0; i < 600; ++i) {
    Step(0.02f);
    const engine::Vector2 at = rect->anchoredPosition();
    lowest = std::min(lowest, at.y);
    highest = std::max(highest, at.y);
    // Holds in every frame because LateUpdate writes the scale from the flag after the walk had
    // its turn.
    EXPECT_EQ(walker->transform()->localScale().x, walker->isFacingLeft ? 1.0f : -1.0f);
  }
  EXPECT_GE(lowest, -1e-3f) << "a hop never dips below the ground line";
  EXPECT_LE(highest, 20.0f + 1e-3f);
  EXPECT_GT(highest, 5.0f) << "the walker hopped";
}

// The chapter's look, loaded by id through the per-scene cache from data assets as the content
// stores them.
class ExpeditionHouseLookTest : public announcetest::AnnouncementFixture {
 protected:
  // Prepares two complete looks and one without parts, then a house that is still inactive, so
  // that each test decides when loading begins.
  void SetUp() override {
    AnnouncementFixture::SetUp();
    WriteLook("Look_Harbour", "bg_harbour", "road_harbour");
    WriteLook("Look_Forest", "bg_forest", "road_forest");
    // Without a "chapter" part FromDataAsset returns null, which reaches the house as a failed
    // look.
    WriteAsset(engine::DataAsset{"Look_Broken", {}});
    // The pictures the looks name, as the bundles carry them.
    for (const char* picture : {"bg_harbour", "road_harbour", "bg_forest", "road_forest"})
      WriteAsset(CAssetPackage::ToDataAsset(picture, engine::AssetKind::Sprite, "rect: [0, 0, 64, 64]\n"));
    // Cleared after the writes, so that the loads find the assets just written and not earlier
    // results.
    engine::Resources::ClearCache();
    GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
    GameObject* root = GameObject::CreateUI("House", canvas->transform());
    root->SetActive(false);
    house = root->AddComponent<CL_ExpeditionHouseUIPrefab>();
    // At level 0 no house image or walker is needed, so none is set up here.
    house->HouseLevel_0to7 = 0;
    bg = GameObject::CreateUI("Bg", root->transform())->AddComponent<engine::Image>();
    road = GameObject::CreateUI("Road", root->transform())->AddComponent<engine::Image>();
    house->bgImage = engine::Ref<engine::Image>(bg);
    house->roadImage = engine::Ref<engine::Image>(road);
  }
  void WriteLook(const std::string& id, const std::string& bgName, const std::string& roadName) {
    engine::DataAsset asset{id, {}};
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
        "chapter", "BGImage: {name: " + bgName + ", width: 1280, height: 720}\nRoadImage: {name: " + roadName +
                       ", width: 1280, height: 160}\n"}));
    WriteAsset(asset);
  }
  static std::string Shown(const engine::Image* image) { return image->sprite() ? image->sprite()->name : "none"; }

  CL_ExpeditionHouseUIPrefab* house = nullptr;
  engine::Image* bg = nullptr;
  engine::Image* road = nullptr;
};

// Follows one look from transparent to fully shown, then changes the id step by step on the same
// house.
TEST_F(ExpeditionHouseLookTest, TheChaptersBackgroundAndRoadFadeInAndAFailedLookKeepsThePrevious) {
  engine::LogCapture log;
  house->ChapterVisualAssetPackageID = "Look_Harbour";
  house->gameObject()->SetActive(true);
  EXPECT_EQ(bg->color().a, 0.0f) << "both pictures start transparent";
  EXPECT_EQ(road->color().a, 0.0f);
  // Until its picture arrived an image shows nothing, neither the look's bare named stand-in
  // (which has no pixels to draw) nor a fade over an empty image.
  for (int frame = 0; frame < 60 && Shown(bg) == "none"; ++frame) {
    EXPECT_EQ(bg->color().a, 0.0f);
    StepFrames(1, kDt);
  }
  for (const engine::Image* image : {bg, road}) {
    ASSERT_NE(image->sprite(), nullptr);
    // A width of 1280 here would mean that the sprite made from the look's record was shown in
    // place of the loaded one.
    EXPECT_EQ(image->sprite()->rect.width, 64.0f) << "the bundle's picture, not the look's stand-in of 1280";
  }
  // After 0.05 of the 0.5 seconds the fade must be under way but not finished.
  Run(0.05f);
  EXPECT_EQ(Shown(bg), "bg_harbour");
  EXPECT_EQ(Shown(road), "road_harbour");
  EXPECT_GT(bg->color().a, 0.0f);
  EXPECT_LT(bg->color().a, 1.0f) << "fading in over half a second";
  Run(0.5f);
  EXPECT_EQ(bg->color().a, 1.0f);
  EXPECT_EQ(road->color().a, 1.0f);

  struct Case {
    const char* id;
    const char* bg;
    const char* road;
  };
  // Each row starts from what the row before left behind: the broken, missing and empty ids must
  // keep the forest, and the last row shows that a failure does not block a later good look.
  for (const Case& c : {Case{"Look_Forest", "bg_forest", "road_forest"}, Case{"Look_Broken", "bg_forest", "road_forest"},
                        Case{"Look_Missing", "bg_forest", "road_forest"}, Case{"", "bg_forest", "road_forest"},
                        Case{"Look_Harbour", "bg_harbour", "road_harbour"}}) {
    SCOPED_TRACE(c.id);
    house->ChapterVisualAssetPackageID = c.id;
    Run(1.0f);  // the look, then its pictures
    EXPECT_EQ(Shown(bg), c.bg);
    EXPECT_EQ(Shown(road), c.road);
  }
  // The missing id stays set for a whole second of frames, so a count of one proves that the
  // cached id stops repeated requests.
  EXPECT_EQ(log.Count(engine::LogType::Error, "Load CL_ExpeditionHouseUIPrefab_PerChapterDataSO failed, incorrect ID - Look_Missing, abort envi graphics update"), 1u)
      << "looked at every frame, loaded once";
  EXPECT_EQ(log.Count(engine::LogType::Error, "incorrect ID - Look_Broken"), 1u);
}

}  // namespace
