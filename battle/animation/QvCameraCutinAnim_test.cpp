/*
 * Plays whole cut-in cinematics, built from template text, against a scene holding a caster, an
 * enemy, a spring bone, a UI camera and the graphics managers a run touches. Ledger flattens that
 * shared state into one string, which the first two tests read before a run, while it plays and
 * after its object is destroyed, so a setting left changed shows up as a text difference. The
 * remaining tests count the phase texts an early exit sends out, and call the bow string
 * controller and the wind function directly without any run.
 */
#include "battle/animation/QvCameraCutinAnim.h"

#include <gtest/gtest.h>

#include "battle/animation/CB_AnimationSequence_CharFaceRemoteController.h"
#include "battle/animation/UnitPresentationTestSupport.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/app/Application.h"
#include "engine/object/LayerMask.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "graphics/characters/SpringManager.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/vfx/QvCommandBufferAdditionalRender.h"

namespace animtest {
namespace {

// A cinematic whose timeline lasts `duration` seconds and switches its finish marker off at its end.
std::string Cinematic(double duration, const std::string& rootFields = "") {
  // rootFields is spliced in after a trailing comma inside the root's field braces, so it has to
  // be a comma separated list of "name: value" pairs, or empty. The activation clip spans 0 to
  // duration, the same length as the timeline, so Finish is on for the whole play and goes off
  // just as it ends.
  return R"(
name: fx_cinematic
components:
  - type: QvCameraCutinAnimContentPrefabRoot
    fields: {isFinishIndicator: Timeline/Finish, isEarlyExitIndicator: Timeline/Stay, outlineZOffset: 0.5, )" +
         rootFields + R"(}
  - {type: CB_AnimationSequence_CharFaceRemoteController, fields: {overrideWholeFaceTex: UltCutin, eyeOpenPercentage: 0.5, leftEyeExtraMulOpenPercentage: 2}}
children:
  - name: Timeline
    components:
      - type: PlayableDirector
        fields:
          hasTimeline: true
          duration: )" + std::to_string(duration) + R"(
          outputs: [{streamName: CharAnimatorOverride}, {streamName: WeaponAnimatorOverride}]
          activationTargets: [Timeline/Finish]
          activationClips: [{start: 0, end: )" + std::to_string(duration) + R"(}]
    children:
      - {name: Finish}
      - {name: Stay}
)";
}

// Holds the scene every test here shares. The pointers are plain views of components that belong
// to their game objects, so they must not be used after those objects are destroyed.
class CameraCutinTest : public UnitPresentationFixture {
 protected:
  void SetUp() override {
    // The base set-up goes first because the lines below already dereference what is inherited
    // from it, such as reference.
    UnitPresentationFixture::SetUp();
    // 4000 lies above the 2500 MB limit the first test mentions, so the branch that forces MSAA on
    // is the one taken.
    engine::SystemInfo::SetSystemMemorySize(4000);
    auto* scene = engine::GameObject::Create("SceneGraphics");
    chars = scene->AddComponent<Qv_CharGraphicsManager>();
    env = scene->AddComponent<Qv_EnviromentGraphicsManager>();
    msaa = scene->AddComponent<Qv_MSAA_Manager>();
    extra = scene->AddComponent<QvCommandBufferAdditionalRender>();
    visualRoot = engine::GameObject::Create("Visual")->AddComponent<Qv_SceneVisualRoot>();
    // The enemy takes no part in the skill; its renderer stands for everyone a cinematic has to
    // hide.
    other = Spawn("B", EB_Team::Enemy);
    spring = reference->gameObject()->AddComponent<SpringManager>();
    bone = reference->gameObject()->AddComponent<SpringBone>();
    // The cinematic hands its bones back with no force at all, so they start without one here.
    bone->springForce = engine::Vector3();
    // The bone is listed in the manager and the manager is hung on the caster's view, which links
    // the caster to both.
    spring->springBones.emplace_back(bone);
    reference->springManager = engine::Ref<SpringManager>(spring);
    // The face draws with a face material; the sample model's body has none, so it gets one here
    // and the face is set up again.
    Qv_CharFaceAnimationController* face = reference->faceController();
    auto faceMaterial = std::make_shared<engine::Material>("face");
    faceMaterial->EnableKeyword("useFaceTex_ON");
    face->gameObject()->GetComponent<engine::Renderer>()->sharedMaterial(faceMaterial);
    if (!reference->UnitViewAsset) reference->UnitViewAsset = std::make_shared<CB_UnitViewAsset>();
    // Switching the component off and on is what sets the face up again, so it has to follow the
    // keyword and the view asset above.
    face->enabled(false);
    face->enabled(true);
    auto* uiGo = engine::GameObject::Create("UICamera");
    uiCamera = uiGo->AddComponent<engine::Camera>();
    uiGo->AddComponent<CBUI_Camera>();
  }
  // Everything a cinematic changes, as one text.
  std::string Ledger() const {
    // Numbers go through std::to_string: a bool prints as 0 or 1, and a float keeps six decimals,
    // so 0.5 becomes 0.500000. Two equal ledgers therefore agree to six places, not bit for bit. A
    // new setting changed by a cinematic has to be added here before the tests can notice that it
    // was not put back.
    std::string s;
    auto* look = reference->graphicController.Get();
    s += std::to_string(look->shouldApplyVertexLight) + std::to_string(look->shouldApplyLightProbe) +
         std::to_string(look->shouldEnableSelectionOutlineControlByCameraCutin) +
         std::to_string(look->shouldIgnoreDisableRenderingInShader) +
         std::to_string(look->shouldReduceCharFaceAreaEdgeOutlineArtifact) + " " + std::to_string(look->edgeZOffset);
    s += " env" + std::to_string(env->globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal) +
         std::to_string(env->globalShouldAllowRenderEnviRelatedShader);
    s += " msaa" + std::to_string(msaa->ShouldSystemForceAtLeast4XMSAA());
    s += " bias" + std::to_string(chars->SystemCharShaderTex2DBiasValue) + "/" +
         std::to_string(chars->globalOutlineWidthOffsetExtraAdd);
    s += " skin" + std::to_string(static_cast<int>(engine::QualitySettings::skinWeights()));
    s += " extra" + std::to_string(extra->AllowRender);
    // Only the y part of the force is recorded. It starts at zero, so wind with an upward part
    // shows up here.
    s += " spring" + std::to_string(spring->shouldUpdate) + std::to_string(bone->springForce.y);
    s += " ui3d" + std::to_string(QvCameraCullingMaskManager::shouldMainCameraRender3DUI());
    s += " uiMask" + std::to_string(uiCamera->cullingMask());
    s += " visual" + std::to_string(visualRoot->gameObject()->activeSelf());
    auto* otherRenderer = ViewOf(other)->reference()->rendererComponent.Get();
    s += " other" + std::to_string(otherRenderer->enabled());
    auto* face = reference->faceController();
    s += " face" + face->overrrideFaceTex + "/" + std::to_string(face->leftEyeOpenPercentage);
    return s;
  }
  Qv_CharGraphicsManager* chars = nullptr;
  Qv_EnviromentGraphicsManager* env = nullptr;
  Qv_MSAA_Manager* msaa = nullptr;
  QvCommandBufferAdditionalRender* extra = nullptr;
  Qv_SceneVisualRoot* visualRoot = nullptr;
  CB_UnitObject::UnitPtr other;
  SpringManager* spring = nullptr;
  SpringBone* bone = nullptr;
  engine::Camera* uiCamera = nullptr;
};

TEST_F(CameraCutinTest, AShortTimelineStillRunsElevenFrameBodiesAndEveryChangeIsPutBack) {
  reference->UnitViewAsset = std::make_shared<CB_UnitViewAsset>();
  // The key matches overrideWholeFaceTex in the template; the asset turns it into the texture name
  // expected further down.
  reference->UnitViewAsset->SetFaceData("UltCutin", "tex_Ult");
  const std::string before = Ledger();
  // Shorter than eleven frames of 16 ms.
  engine::Ref<engine::GameObject> root(PlaceText(Cinematic(0.05)));
  auto* cinematic = root->GetComponent<QvCameraCutinAnimContentPrefabRoot>();
  auto* director = root->transform()->Find("Timeline")->gameObject()->GetComponent<engine::PlayableDirector>();
  auto run = CB_Coroutine::StartNewCoroutine(cinematic->Run(driver));
  // No step lies between starting the coroutine and this check, so the binding has to happen in
  // the part of Run that executes at once. Output 0 is CharAnimatorOverride, the first stream in
  // the template.
  EXPECT_EQ(director->outputs[0].binding.Get(), static_cast<engine::Object*>(reference->animator.Get()))
      << "the character output is bound to the caster's animator";
  Step();
  EXPECT_FALSE(ViewOf(other)->reference()->rendererComponent->enabled()) << "everyone else is hidden";
  Step();
  const std::string during = Ledger();
  EXPECT_NE(during, before);
  EXPECT_FLOAT_EQ(chars->SystemCharShaderTex2DBiasValue, -2.0f);
  EXPECT_TRUE(msaa->ShouldSystemForceAtLeast4XMSAA()) << "a device of more than 2500 MB";
  EXPECT_FALSE(extra->AllowRender);
  // Compares the whole mask, so one extra layer left on would fail too.
  EXPECT_EQ(uiCamera->cullingMask(), engine::LayerMask::GetMask({"UIDamageNumber"}))
      << "only the floating numbers are drawn over the cinematic";
  EXPECT_EQ(reference->faceController()->overrrideFaceTex, "tex_Ult") << "the cut-in steers the face";
  // The template gives eyeOpenPercentage 0.5 and a left multiplier of 2, so left is 0.5 × 2 = 1.0.
  // No right multiplier is set, and the right eye stays at 0.5.
  EXPECT_FLOAT_EQ(reference->faceController()->leftEyeOpenPercentage, 1.0f) << "0.5 × 2";
  EXPECT_FLOAT_EQ(reference->faceController()->rightEyeOpenPercentage, 0.5f);
  StepFrames(20);
  // 0.05 s is just over three frames of 16 ms, so the finish marker alone would end the run at
  // about the fourth. Exactly 11 bodies after 22 steps shows both the lower bound on frames and
  // that the body stops once it is reached.
  EXPECT_EQ(cinematic->FrameBodyRuns(), 11);
  engine::Object::Destroy(root.Get());
  Step();
  EXPECT_EQ(Ledger(), before);
  // This texture is not part of the ledger, so it is checked on its own.
  EXPECT_TRUE(reference->faceController()->overrideLeftEyeTex.empty()) << "no fixed eye once the face is handed back";
}

// Five frames are about 0.08 s of a 5 s timeline, so the finish marker is still on when the object
// goes. The restoring must then come from the removal itself and not from the normal end of the
// run.
TEST_F(CameraCutinTest, ACinematicRemovedWhileItPlaysStillPutsEverythingBack) {
  const std::string before = Ledger();
  engine::Ref<engine::GameObject> root(PlaceText(Cinematic(5.0)));
  CB_Coroutine::StartNewCoroutine(root->GetComponent<QvCameraCutinAnimContentPrefabRoot>()->Run(driver));
  StepFrames(5);
  // Without this guard a cinematic that never changed anything would pass the comparison below.
  ASSERT_NE(Ledger(), before);
  engine::Object::Destroy(root.Get());
  Step();
  EXPECT_EQ(Ledger(), before);
}

// The Stay object is the template's early exit indicator: while it is active the early exit is
// held back, and once inactive it may happen after 1 s. Counting the texts, instead of looking for
// one, also catches a START sent twice.
TEST_F(CameraCutinTest, TheEarlyExitAnnouncesStartOnceAndOnlyWhenTheTimelineLetsIt) {
  struct Case {
    bool stay;
    int starts;
  } cases[] = {{false, 1}, {true, 0}};
  for (const auto& c : cases) {
    Recorder rec;
    engine::Ref<engine::GameObject> root(
        PlaceText(Cinematic(3.0, "shouldAllowCinematicEarlyExit: true, allowCinematicEarlyExitAfterTimePassed: 1")));
    root->transform()->Find("Timeline/Stay")->gameObject()->SetActive(c.stay);
    CB_Coroutine::StartNewCoroutine(root->GetComponent<QvCameraCutinAnimContentPrefabRoot>()->Run(driver));
    // 250 frames of 16 ms are 4 s, past both the 1 s threshold and the 3 s timeline, so the count
    // of 0 also covers the timeline's own end.
    StepFrames(250);
    int starts = 0;
    for (const auto& t : rec.texts) starts += t == "phase START";
    EXPECT_EQ(starts, c.starts) << c.stay;
    // The run may already have removed its object, in which case the reference tests false.
    if (root) engine::Object::Destroy(root.Get());
    Step();
  }
}

TEST_F(CameraCutinTest, TheBowStringIsPulledToTheHandAndStraightenedBetweenItsEnds) {
  auto* go = engine::GameObject::Create("Bow");
  go->transform()->position(engine::Vector3(1, 0, 0));
  auto* line = go->AddComponent<engine::LineRenderer>();
  line->positions = {engine::Vector3(0, 0, 0), engine::Vector3(0, 2, 0)};
  auto* bow = go->AddComponent<QvBowWeaponStringLineController>();
  bow->originalLineRenderer = engine::Ref<engine::LineRenderer>(line);
  // The bow stands at (1, 0, 0), so the world point (1, 1, -1) becomes (0, 1, -1) in its own
  // space.
  bow->UpdatePullWorldPos(engine::Vector3(1, 1, -1));
  // Fatal on failure, because the reads of points 1 and 2 below need three points.
  ASSERT_EQ(line->positionCount(), 3) << "a two-point string gets its middle point";
  EXPECT_EQ(line->GetPosition(1), engine::Vector3(0, 1, -1)) << "in the string's own space";
  EXPECT_EQ(line->GetPosition(2), engine::Vector3(0, 2, 0));
  bow->ReSetStringPos();
  // Halfway between the ends (0, 0, 0) and (0, 2, 0).
  EXPECT_EQ(line->GetPosition(1), engine::Vector3(0, 1, 0));
  // At time zero the wind is at the middle of its range, not at rest; the loop below samples later
  // times to check that it stays within 0 and 1.
  EXPECT_NEAR(QvCameraCutinAnimContentPrefabRoot::WindFactor(30.0f, 0.0f), 0.5f, 1e-6f);
  for (float t : {0.1f, 0.37f, 2.0f, 10.0f}) {
    const float f = QvCameraCutinAnimContentPrefabRoot::WindFactor(30.0f, t);
    EXPECT_TRUE(f >= 0.0f && f <= 1.0f) << t;
  }
}

}  // namespace
}  // namespace animtest
