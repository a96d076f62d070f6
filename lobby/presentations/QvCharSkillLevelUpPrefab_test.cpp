/*
 * Drives the announcement on a hand-built scene and steps time by hand to check what shows at
 * which moment. The base fixture makes the references the component uses, apart from the sound,
 * and Close finishes a play by waiting, tapping and waiting again. Tests with a unit that is not
 * in the inventory cover part selection, tweens, ray sway and timing without any picture loading.
 * A derived fixture adds sample content and an owned unit to cover the picture and the panels.
 */
#include "lobby/presentations/QvCharSkillLevelUpPrefab.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/CB_UnitAsset.h"
#include "assets/loading/CPerSceneCache.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CSaveManager.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using namespace announcetest;
using Type = QvCharSkillLevelUpPrefab::Data::Type;

class SkillLevelUpTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    frame = MakeFrame("SkillLevelUp");
    a = frame.root->AddComponent<QvCharSkillLevelUpPrefab>();
    a->abstractBase = frame.sequencer;
    content = engine::GameObject::CreateUI("Content", frame.root->transform());
    a->canvasGroup = content->AddComponent<engine::CanvasGroup>();
    a->mainAnimator = MakeAnimator(content, "Main");
    a->anticipationAnimator = MakeAnimator(content, "Anticipation");
    engine::GameObject* group = engine::GameObject::CreateUI("Char", content->transform());
    a->charAnimTransform = group->transform();
    auto image = [&](const char* name, engine::GameObject* parent) {
      return engine::GameObject::CreateUI(name, parent->transform())->AddComponent<engine::Image>();
    };
    a->charRealImageRenderer = image("Real", group);
    a->charOverlayImageRenderer = image("Overlay", group);
    a->charShadowImageRenderer = image("Shadow", group);
    // A sprite the tests can recognise: finding it still in place proves that a play without a
    // loaded picture left the image alone.
    templatePicture = std::make_shared<engine::Sprite>(engine::Sprite{"template", {}, {0.5f, 0.5f}, nullptr});
    a->charRealImageRenderer->sprite(templatePicture);
    // Two entries per list show that the whole list is switched, not just its first element.
    for (auto* list : {&a->AlEnableOnlyImageList, &a->PlEnableOnlyImageList, &a->P2EnableOnlyImageList,
                       &a->DefenseEnableOnlyImageList})
      for (int i = 0; i < 2; ++i) list->push_back(image("Only", content));
    for (auto* list : {&a->actionSkillBoxPart, &a->passive1SkillBoxPart, &a->passive2SkillBoxPart, &a->defenseSkillBoxPart})
      for (int i = 0; i < 2; ++i) list->push_back(engine::GameObject::CreateUI("Part", content->transform()));
    a->actionSkillShowOnlySeperateLine = engine::GameObject::CreateUI("Line", content->transform());
    a->skillBox = engine::GameObject::CreateUI("Box", content->transform())->AddComponent<CL_SkillBox>();
    a->skillBoxOld = engine::GameObject::CreateUI("BoxOld", content->transform())->AddComponent<CL_SkillBox>();
    // Different base angles, one of them negative, so the sway is measured against more than a
    // base of zero.
    for (float z : {0.0f, 30.0f, -20.0f}) {
      engine::Transform* ray = engine::GameObject::CreateUI("Ray", content->transform())->transform();
      ray->localEulerAngles({0, 0, z});
      a->allGodrays.push_back(ray);
    }
    NoHits(content);
  }
  void Close() {
    // The animation waits 1.0 + 2.5 = 3.5 seconds before it takes a tap; 4.5 leaves a second for
    // what runs ahead of it, and the second after the tap covers the half-second fade.
    Run(4.5f);
    TapScreen();
    Run(1.0f);
    // A fatal assertion leaves only this helper; the calling test goes on.
    ASSERT_FALSE(a->IsRunning());
  }
  Frame frame;
  QvCharSkillLevelUpPrefab* a = nullptr;
  engine::GameObject* content = nullptr;
  std::shared_ptr<engine::Sprite> templatePicture;
};

TEST_F(SkillLevelUpTest, OnlyThePartsOfTheRaisedKindShow) {
  // The order differs from the enum's, and the plays share one component, so each one must undo
  // what the one before switched on.
  const Type types[] = {Type::P2, Type::Active, Type::P1, Type::Defense};
  for (Type type : types) {
    SCOPED_TRACE(enumnames::Text(type));
    // A unit that is not owned needs no loading, so the preparation is through when PlayNow
    // returns and the checks need no frame in between.
    a->PlayNow({"_Unit_NotOwned", type});
    auto parts = [&](Type t) {
      switch (t) {
        case Type::Active: return &a->actionSkillBoxPart;
        case Type::P1: return &a->passive1SkillBoxPart;
        case Type::P2: return &a->passive2SkillBoxPart;
        default: return &a->defenseSkillBoxPart;
      }
    };
    auto images = [&](Type t) {
      switch (t) {
        case Type::Active: return &a->AlEnableOnlyImageList;
        case Type::P1: return &a->PlEnableOnlyImageList;
        case Type::P2: return &a->P2EnableOnlyImageList;
        default: return &a->DefenseEnableOnlyImageList;
      }
    };
    for (Type t : types) {
      for (auto& p : *parts(t)) EXPECT_EQ(p->activeSelf(), t == type) << enumnames::Text(t);
      for (auto& i : *images(t)) EXPECT_EQ(i->enabled(), t == type) << enumnames::Text(t);
    }
    EXPECT_EQ(a->actionSkillShowOnlySeperateLine->activeSelf(), type == Type::Active);
    Close();
  }
}

TEST_F(SkillLevelUpTest, AUnitNotOwnedStillPlaysWithThePictureAndPanelsItHad) {
  int finished = 0;
  a->OnAllFinished.Add([&] { ++finished; });
  a->PlayNow({"_Unit_NotOwned", Type::Active});
  EXPECT_TRUE(a->IsRunning());
  EXPECT_EQ(QvCharSkillLevelUpPrefab::Instance(), a);
  // The times below count from this state, in which the one-second anticipation is still running.
  ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  // Past the one-second anticipation, so the images are on; the further second below also gets
  // past the half-second flash and the one-second scale tween.
  Run(1.2f);
  EXPECT_TRUE(a->charRealImageRenderer->enabled());
  EXPECT_EQ(a->charRealImageRenderer->sprite(), templatePicture);
  EXPECT_EQ(a->skillBox->UnitObject(), nullptr);
  Run(1.0f);
  EXPECT_FLOAT_EQ(a->charOverlayImageRenderer->color().a, 0.0f) << "the flash has faded";
  EXPECT_NEAR(a->charAnimTransform->localScale().x, 1.0f, 1e-4f) << "the picture is back at its own scale";
  // No picture moved the shadow first, so it started at x 0 and slid 40 to the left.
  EXPECT_NEAR(a->charShadowImageRenderer->transform()->localPosition().x, -40.0f, 1e-3f);
  Close();
  EXPECT_EQ(finished, 1);
}

// Adds the sample content and an owned unit whose levels are not all the same, so that a mix-up
// between kinds can show up.
class OwnedUnitSkillLevelUpTest : public SkillLevelUpTest {
 protected:
  void SetUp() override {
    SkillLevelUpTest::SetUp();
    LoadSampleContent();
    CSaveManager::UnitInventory_SaveFile::Unit unit;
    unit.InvId = "inv-aria";
    unit.UnitId = "_Unit_Aria";
    unit.SkillLevel = 3;
    unit.Passive1Level = 2;
    unit.Passive2Level = 2;
    unit.DefenseLevel = 4;
    CGlobalManager::PlayerInfo()->UnitInventory()->CacheUnit(unit);
  }
};

TEST_F(OwnedUnitSkillLevelUpTest, AnOwnedUnitWithoutAPictureFillsThePanelsAndPlays) {
  engine::LogCapture capture;
  // Bram is one of the sample game's units; here its presentation record names a full picture that
  // the content does not carry.
  auto asset = CDatabase::Unit().GetData("_Unit_Bram")->UnitAsset();
  ASSERT_TRUE(asset);
  const std::string picture = asset->FullImageAssetId;
  asset->FullImageAssetId = "full_Unit_Bram_Missing";
  // The asset record is shared with the database, so the name must go back even when an assertion
  // leaves the test early; the destructor does that.
  struct Restore {
    std::shared_ptr<CB_UnitAsset> asset;
    std::string picture;
    ~Restore() { asset->FullImageAssetId = picture; }
  } restore{asset, picture};
  CSaveManager::UnitInventory_SaveFile::Unit unit;
  unit.InvId = "inv-bram";
  unit.UnitId = "_Unit_Bram";
  unit.SkillLevel = 3;
  CGlobalManager::PlayerInfo()->UnitInventory()->CacheUnit(unit);
  int finished = 0;
  a->OnAllFinished.Add([&] { ++finished; });
  a->PlayNow({"_Unit_Bram", Type::P1});
  // The picture is looked for over a few frames before the miss is reported.
  const char* miss = "The full picture of unit _Unit_Bram could not be loaded";
  ASSERT_GE(RunUntil([&] { return capture.Count(engine::LogType::Error, miss) > 0; }), 0.0f);
  EXPECT_EQ(capture.Count(engine::LogType::Error, miss), 1u);
  EXPECT_NE(a->skillBox->UnitObject(), nullptr);
  EXPECT_NE(a->skillBoxOld->UnitObject(), nullptr);
  // Before and after must be two objects; a shared one would show the same levels in both panels.
  EXPECT_NE(a->skillBox->UnitObject(), a->skillBoxOld->UnitObject());
  EXPECT_EQ(a->charRealImageRenderer->sprite(), templatePicture);
  Close();
  EXPECT_EQ(finished, 1);
}

TEST_F(OwnedUnitSkillLevelUpTest, ThePictureStandsAtItsPointAndThePanelsShowTheUnitBeforeAndAfter) {
  a->PlayNow({"_Unit_Aria", Type::P2});
  ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  ASSERT_NE(a->charSpriteAsset, nullptr);
  // The position and scale come from the sample picture's UnitDetailTransform point, which the
  // preparation applies before the animation starts.
  for (engine::Image* image : {a->charRealImageRenderer.Get(), a->charOverlayImageRenderer.Get()}) {
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->name, "full_Unit_Aria");
    EXPECT_FLOAT_EQ(image->transform()->localPosition().y, -34.0f);
    EXPECT_FLOAT_EQ(image->transform()->localScale().x, 1.25f);
    EXPECT_FALSE(image->enabled()) << "shown by the animation";
  }
  ASSERT_NE(a->skillBox->UnitData(), nullptr);
  ASSERT_NE(a->skillBoxOld->UnitData(), nullptr);
  const CUnitLevel& after = a->skillBox->UnitData()->m_level;
  const CUnitLevel& before = a->skillBoxOld->UnitData()->m_level;
  // Lowering by one and raising by one cancel out, so the new panel equals the cached unit.
  EXPECT_EQ(after.m_SkillLevel, 3);
  EXPECT_EQ(after.m_Passive2Level, 2);
  EXPECT_EQ(after.m_DefenseLevel, 4);
  // Every kind is one lower before, whichever was raised.
  EXPECT_EQ(before.m_SkillLevel, 2);
  EXPECT_EQ(before.m_Passive1Level, 1);
  EXPECT_EQ(before.m_Passive2Level, 1);
  EXPECT_EQ(before.m_DefenseLevel, 3);
  EXPECT_EQ(a->skillBox->UnitObject()->unitData, a->skillBox->UnitData());
  Run(1.2f);
  EXPECT_TRUE(a->charShadowImageRenderer->enabled());
  Close();
}

TEST_F(SkillLevelUpTest, GodRaysSwayWithinFiveDegreesOfTheirBase) {
  // A fixed seed gives the same swings and frequencies in each run.
  engine::Random::InitState(7);
  a->PlayNow({"_Unit_NotOwned", Type::Active});
  ASSERT_EQ(a->randomGodrayRotateMaxAngleList.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_LE(std::fabs(a->randomGodrayRotateMaxAngleList[i]), 5.0f);
    EXPECT_GE(a->randomGodrayRotateMaxFrequencyList[i], 0.5f);
    EXPECT_LE(a->randomGodrayRotateMaxFrequencyList[i], 2.0f);
  }
  const std::vector<float> base = a->originalGodrayRotateZList;
  float largest = 0.0f;
  for (int f = 0; f < 200; ++f) {
    Step(kDt);
    for (size_t i = 0; i < 3; ++i) {
      // The angle may come back wrapped to another turn; remainder gives the shortest difference,
      // so 359 against a base of 2 counts as -3, not 357.
      float d = std::remainder(a->allGodrays[i]->localEulerAngles().z - base[i], 360.0f);
      EXPECT_LE(std::fabs(d), std::fabs(a->randomGodrayRotateMaxAngleList[i]) + 1e-3f);
      largest = std::max(largest, std::fabs(d));
    }
    // The tap comes midway, so the remaining steps check that the swing keeps its limit during and
    // after the close.
    if (f == 100) {
      TapScreen();
    }
  }
  // Rays at rest would pass the limit check above, so some movement is required as well.
  EXPECT_GT(largest, 0.5f) << "the rays move";
  EXPECT_FALSE(a->IsRunning());
  EXPECT_FALSE(a->rotateGodRayCoro.IsDone()) << "the end of a play does not stop the sway";
}

TEST_F(SkillLevelUpTest, TheEarliestCloseIsThreeAndAHalfSeconds) {
  a->PlayNow({"_Unit_NotOwned", Type::Defense});
  // One second of anticipation plus the 2.5 seconds after it.
  ExpectEarliestClose(frame, a->OnAllFinished, 3.5f);
  EXPECT_FALSE(a->mainAnimator->enabled());
}

}  // namespace
