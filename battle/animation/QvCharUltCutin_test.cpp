/*
 * Checks the ultimate's opening at two levels: the camera size formula by itself, and the sample
 * sequence run frame by frame from its template. The fixture's Play sets the player's cinematic
 * preference and the step's parameters, starts the sequence, notes whether the picture is up and
 * then steps past its end. The tests compare the announced phase, the removal of the 2D copy and
 * the placing of the picture.
 */
#include "battle/animation/QvCharUltCutin.h"

#include <gtest/gtest.h>

#include "battle/animation/UnitPresentationTestSupport.h"
#include "battle/units/CB_UnitAssetResources.h"
#include "data/CB_UnitData.h"
#include "core/device/CPlayerPrefs.h"
#include "assets/loading/CSpriteAsset.h"
#include "graphics/blur/QvCameraPauseBlurRenderer.h"

namespace animtest {
namespace {

// Each expected size times its aspect is 960, as in 4/3 * 720 and 2 * 480. The zero aspect has to
// fall back to the 16:9 size.
TEST(UltCutinTest, TheCutinKeepsItsWidthOnEveryScreen) {
  struct Case {
    float aspect, size;
  } cases[] = {{4.0f / 3.0f, 720.0f}, {16.0f / 9.0f, 540.0f}, {2.0f, 480.0f}, {0.0f, 540.0f}};
  for (const auto& c : cases)
    EXPECT_NEAR(QvCharUlt2DHeadCutInPrefabController::OrthographicSizeFor(c.aspect), c.size, 1e-3f) << c.aspect;
}

class UltCutinRunTest : public UnitPresentationFixture {
 protected:
  // The sample ultimate's opening, run for the unit; what it announced.
  std::vector<std::string> Play(bool playerWantsCinematics, const std::string& param) {
    CPlayerPrefs::SetDevicePrefs("GameSetting", "PlayCharActiveAnim", playerWantsCinematics);
    driver->param = tabletest::Yaml(param);
    Recorder rec;
    CB_AnimationSequence* seq = Place("seq_Anim_Ult_cutin");
    EXPECT_TRUE(seq);
    if (!seq) return {};
    starter = engine::Ref<QvCharUltCutinSeqStarter>(seq->gameObject()->GetComponent<QvCharUltCutinSeqStarter>());
    RunSequence(seq);
    // Taken before the frames are stepped, because the step drops its own reference when it
    // removes the copy; this one still shows whether the copy is gone.
    cutin = starter ? starter->charUlt2DHeadPrefab : engine::Ref<QvCharUlt2DHeadCutInPrefabController>();
    shownAtStart = cutin && cutin->visual && cutin->visual->activeSelf();
    // The frames have to outlast the cut-in, since the phase is announced only after it ends.
    StepFrames(80);
    return rec.texts;
  }
  // A copy of the shipped template.
  static CB_AnimationSequence* Place(const std::string& id) {
    auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
    engine::GameObject* copy = tpl ? tpl->Instantiate() : nullptr;
    return copy ? copy->GetComponent<CB_AnimationSequence>() : nullptr;
  }
  engine::Ref<QvCharUltCutinSeqStarter> starter;
  engine::Ref<QvCharUlt2DHeadCutInPrefabController> cutin;
  bool shownAtStart = false;
};

TEST_F(UltCutinRunTest, TheCutinHandsOverToTheCinematicUnlessThePlayerSkipsItAndTheSkillAllowsIt) {
  // The fade-out check below reads this renderer's instance, so one has to exist before the cases
  // run.
  engine::GameObject::Create("Blur")->AddComponent<QvCameraPauseBlurRenderer>();
  ASSERT_TRUE(unit->unitData && unit->unitData->UnitAsset());
  ASSERT_TRUE(unitasset::FullSpriteAsset(*unit->unitData->UnitAsset())) << "the sample unit has its full picture";
  struct Case {
    bool player;
    const char* param;
    const char* phase;
  } cases[] = {
      {true, "{}", "phase CAMERA_CUTIN_ANIM_START"},
      {false, "{}", "phase START"},
      {false, "{AllowSkipCutinAnim: false}", "phase CAMERA_CUTIN_ANIM_START"},
  };
  for (const auto& c : cases) {
    const auto shown = Play(c.player, c.param);
    EXPECT_TRUE(shownAtStart) << c.param << ": the unit's picture shows";
    ASSERT_EQ(shown.size(), 1u) << c.param;
    EXPECT_EQ(shown[0], c.phase) << c.player << " " << c.param;
    EXPECT_FALSE(cutin) << "the 2D copy is gone in both branches";
    if (std::string(c.phase) == "phase START")
      EXPECT_FLOAT_EQ(QvCameraPauseBlurRenderer::instance()->fadeOutDuration, 0.0f) << "the battle view comes back at once";
    StepFrames(150);
  }
}

// The picture stands in the cut-in as its named point places it: moved, turned and scaled.
TEST_F(UltCutinRunTest, ThePictureTakesItsPointsPlaceTurnAndSize) {
  engine::GameObject::Create("Blur")->AddComponent<QvCameraPauseBlurRenderer>();
  auto picture = unitasset::FullSpriteAsset(*unit->unitData->UnitAsset());
  ASSERT_TRUE(picture);
  // A reference into the picture asset itself, so the step reads the values written below. The
  // authored ones are kept and put back at the end.
  CSpriteAsset::PointTransform& point = picture->GetPointTransform(QvCharUltCutinSeqStarter::CUTIN_POINT);
  const CSpriteAsset::PointTransform authored = point;
  point.Position = engine::Vector3(12.0f, -30.0f, 0.0f);
  point.Rotation = engine::Vector3(0.0f, 0.0f, 15.0f);
  point.Scale = engine::Vector3(1.5f, 1.5f, 1.0f);
  CPlayerPrefs::SetDevicePrefs("GameSetting", "PlayCharActiveAnim", true);
  CB_AnimationSequence* seq = Place("seq_Anim_Ult_cutin");
  ASSERT_TRUE(seq);
  auto* starter = seq->gameObject()->GetComponent<QvCharUltCutinSeqStarter>();
  ASSERT_TRUE(starter);
  RunSequence(seq);
  // Looked at right after the start, while the copy still exists; the step removes it once it
  // hands over.
  ASSERT_TRUE(starter->charUlt2DHeadPrefab);
  engine::Transform* placed = starter->charUlt2DHeadPrefab->charSpriteLocalTransformEdit.Get();
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->localPosition(), point.Position);
  // The angle goes through a quaternion and back, so it is compared with a tolerance, while
  // position and scale are passed on unchanged.
  EXPECT_NEAR(placed->localEulerAngles().z, 15.0f, 1e-3f);
  EXPECT_EQ(placed->localScale(), point.Scale);
  StepFrames(230);
  point = authored;
}

}  // namespace
}  // namespace animtest
