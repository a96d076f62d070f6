/*
 * Runs the face controller on a small model built by hand and reads back what it wrote to the
 * renderer's material and to its own public state. Most tests build the model, set the
 * controller's fields, advance frames with Step and then look at textures, vectors and keywords.
 * Where a test needs an exact result at a frozen time, it calls UpdateNow, OverrideFace, ResetFace
 * or one blend step directly, without advancing a frame. Eye direction, mouth shift and mouth mode
 * changes also depend on the camera made in SetUp, so where it stands is part of those tests.
 */
#include "graphics/characters/Qv_CharFaceAnimationController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "graphics/characters/CB_HierarchyHelper.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"

namespace {

using QvFaceCtl = Qv_CharFaceAnimationController;
using FaceTestMouthPtr = std::shared_ptr<const Qv_FaceAnimation_MouthData>;

// The record's name is the same as its texture id, so a test can compare currentMouthDefine->name
// and the material's _MouthTex against the same word. The pixel size decides when a blend swaps
// textures; the normalized size and offset decide where the texture sits.
FaceTestMouthPtr FaceTestMouth(const std::string& texture, engine::Vector2 pixels, engine::Vector2 size = {1, 1},
               engine::Vector2 offset = {0, 0}) {
  auto m = std::make_shared<Qv_FaceAnimation_MouthData>();
  m->name = texture;
  m->generatedMouthTexture = texture;
  m->generatedMouthTextureSize = pixels;
  m->NormalizeRectSize = size;
  m->NormalizeRectOffset = offset;
  return m;
}

// A model as the spawner makes it: a view reference with its unit view asset and head bone on the
// root, and the body whose renderer draws the face with the face controller beside it; a camera
// 5 m in front of it.
class FaceTest : public engine::testing::EngineFixture {
 protected:
  // The fixed seed makes the random choices of waits, darts and mouth shapes the same on each run.
  // The camera keeps its default rotation and looks along +z, so from z = -5 it has the model in
  // view.
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Random::InitState(7);
    cameraGo = engine::GameObject::Create("Camera");
    cameraGo->transform()->position(engine::Vector3(0, 1, -5));
    camera = cameraGo->AddComponent<engine::Camera>();
  }
  // The two flags each take away one thing the controller needs when it is enabled: the unit view
  // asset with its list of faces, or the keyword that marks the material as a face. Each call
  // overwrites the fixture's pointers, so a test that builds in a loop destroys the previous root
  // first.
  QvFaceCtl* Build(bool withAsset = true, bool faceKeyword = true) {
    root = engine::GameObject::Create("Model");
    auto asset = std::make_shared<CB_UnitViewAsset>();
    asset->Faces = {{"CloseEye", "", "tex_close"}, {"SkinOnly", "", "tex_skin"}, {"Happy", "", "tex_happy"}};
    head = engine::GameObject::Create("Head")->transform();
    head->SetParent(root->transform());
    head->localPosition(engine::Vector3(0, 1, 0));
    auto* hierarchy = root->AddComponent<CB_HierarchyHelper>();
    hierarchy->parts.resize(CB_HierarchyHelper::kPartCount);
    hierarchy->parts[static_cast<size_t>(CB_HierarchyHelper::Part::Head)] = engine::Ref<engine::Transform>(head);
    view = root->AddComponent<CB_UnitViewRef>();
    if (withAsset) view->UnitViewAsset = asset;
    body = engine::GameObject::Create("Body");
    body->transform()->SetParent(root->transform());
    body->transform()->localPosition(engine::Vector3(0, 0.9f, 0));
    renderer = body->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>("face");
    if (faceKeyword) material->EnableKeyword("useFaceTex_ON");
    material->SetTexture("_FaceTex", "tex_base");
    material->SetTexture("_EyeMaskTex", "tex_mask");
    renderer->sharedMaterial(material);
    // Added last, because adding a component to an active object enables it at once, and enabling
    // already reads the view reference, the asset's faces and the material's textures and keyword.
    face = body->AddComponent<QvFaceCtl>();
    return face;
  }
  // The renderer's own copy of the first slot's material, which is where the controller writes;
  // the shared material passed in by Build stays as it was.
  engine::Material& M() { return *renderer->material(); }
  std::shared_ptr<Qv_FaceAnimation_EyeBlinkLoopPreset> Preset(float threshold = 0.275f) {
    auto p = std::make_shared<Qv_FaceAnimation_EyeBlinkLoopPreset>();
    p->fullCloseEyeThreshold = threshold;
    // Long waits: no blink starts while a test looks at the openness.
    p->triggerBlinkMinWait = p->triggerBlinkMaxWait = 100.0f;
    return p;
  }
  // The openness factor the face applies now (its noise at the time since the scene loaded).
  static float NoiseFactor() {
    // The factor lies between 0.925 and 1.075. It matches the face's value only while time stands
    // still, so tests compare it with an update made in the same frame.
    const float t = engine::Time::timeSinceLevelLoad();
    return 0.925f + 0.15f * QvFaceAnimation_PerlinNoise(t, t);
  }

  // Plain pointers to objects the engine owns. After the root is destroyed, the ones from root to
  // face dangle until the next Build; the camera outlives the model.
  engine::GameObject* cameraGo = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* root = nullptr;
  engine::GameObject* body = nullptr;
  engine::Transform* head = nullptr;
  CB_UnitViewRef* view = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  QvFaceCtl* face = nullptr;
};

TEST_F(FaceTest, EnableTakesTheFacesOfTheViewAssetOrSwitchesItselfOffWritingNothing) {
  struct Case {
    bool asset, keyword, enabled;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  // The override is called directly on a controller that may have switched itself off, since
  // disabling stops only the engine's own calls. The disabled cases therefore show that neither
  // the call nor the following frame touches the material.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "asset " << c.asset << " keyword " << c.keyword);
    Build(c.asset, c.keyword);
    EXPECT_EQ(face->enabled(), c.enabled);
    face->OverrideFace("tex_happy", false);
    Step();
    if (c.enabled) {
      EXPECT_EQ(face->FullCloseEyeTex, "tex_close");
      EXPECT_EQ(M().GetTexture("_RemoveFaceTex"), "tex_skin");
      EXPECT_EQ(face->originalFaceTex, "tex_base");
      EXPECT_EQ(face->originalFaceWithDynamicEyeGroupData->_EyeMaskTex, "tex_mask");
      EXPECT_EQ(M().GetTexture("_FaceTex"), "tex_happy");
      face->ResetFace();
      EXPECT_EQ(M().GetTexture("_FaceTex"), "tex_base");
    } else {
      EXPECT_EQ(M().GetTexture("_FaceTex"), "tex_base") << "a face switched off writes nothing";
      EXPECT_TRUE(M().GetTexture("_RemoveFaceTex").empty());
    }
    engine::Object::DestroyImmediate(root);
  }
}

TEST_F(FaceTest, TheFaceIsTheRenderersOwnCopyOfTheMaterialInItsSlotAndASlotPastTheListSwitchesItOff) {
  for (int32_t index : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "slot " << index);
    Build();
    // The controller from Build was enabled with slot 0, so it is replaced. The new one is added
    // while the body is inactive, which delays enabling until targetMaterialIndex is set. With two
    // materials, index 1 is the last valid slot and index 2 is one past the end.
    engine::Object::DestroyImmediate(face);
    // The body's skin in slot 0, the face in slot 1.
    auto skin = std::make_shared<engine::Material>("skin");
    auto faceMaterial = std::make_shared<engine::Material>("face");
    faceMaterial->EnableKeyword("useFaceTex_ON");
    faceMaterial->SetTexture("_FaceTex", "tex_base");
    renderer->sharedMaterials({skin, faceMaterial});
    body->SetActive(false);
    face = body->AddComponent<QvFaceCtl>();
    face->targetMaterialIndex = index;
    body->SetActive(true);
    EXPECT_EQ(face->enabled(), index == 1);
    Step();
    if (index == 1) {
      ASSERT_NE(face->TargetMaterial(), nullptr);
      EXPECT_EQ(face->TargetMaterial(), renderer->materials()[1].get());
      EXPECT_NE(face->TargetMaterial(), faceMaterial.get()) << "a copy of the renderer's own";
      EXPECT_EQ(face->TargetMaterial()->GetTexture("_RemoveFaceTex"), "tex_skin");
      EXPECT_TRUE(faceMaterial->GetTexture("_RemoveFaceTex").empty()) << "the shared face is untouched";
      EXPECT_TRUE(renderer->materials()[0]->GetTexture("_RemoveFaceTex").empty()) << "the skin is not the face";
    } else {
      EXPECT_EQ(face->TargetMaterial(), nullptr);
    }
    engine::Object::DestroyImmediate(root);
  }
}

TEST_F(FaceTest, EyeOpennessClosesBelowTheThresholdAndAWholeFaceOverrideStopsBlinkingUnlessAllowed) {
  Build();
  face->eyeBlinkLoopPreset = Preset();
  face->overrideRightEyeTex = "tex_eye_r";
  face->leftEyeOpenPercentage = 0.1f;  // shut: below 0.275 for any noise
  struct Case {
    const char* faceTex;
    bool allowBlinkOverFace;
    bool leftClosed;
  } cases[] = {{"", false, true}, {"tex_happy", false, false}, {"tex_happy", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "override '" << c.faceTex << "' allowed " << c.allowBlinkOverFace);
    // Cleared because the texture written by the case before would otherwise still be there, and
    // the case that expects no closed eye could not tell an old value from a new one.
    M().SetTexture("_LeftEyeTex", "");
    if (*c.faceTex)
      face->OverrideFace(c.faceTex, c.allowBlinkOverFace);
    else
      face->ResetFace();
    EXPECT_EQ(face->isLeftBlinkEyeNeedToCloseNow, c.leftClosed);
    EXPECT_EQ(M().IsKeywordEnabled("LeftEyeOverride"), c.leftClosed);
    EXPECT_EQ(M().GetTexture("_LeftEyeTex"), c.leftClosed ? "tex_close" : "");
    // Here x belongs to the left eye and y to the right. The right eye is fully open, so its
    // openness is the noise factor alone: with a factor of 1.075 the scale is 1 / 1.075, about
    // 0.930.
    const engine::Vector4 scale = M().GetVector("_CloseEyeUVScaleTransform");
    if (c.leftClosed) {
      EXPECT_FLOAT_EQ(scale.x, 1.0f) << "a shut eye counts as open for the squash";
      EXPECT_NEAR(scale.y, 1.0f / NoiseFactor(), 1e-4f);
    } else {
      EXPECT_EQ(scale.x, 1.0f);
      EXPECT_EQ(scale.y, 1.0f);
    }
    EXPECT_TRUE(M().IsKeywordEnabled("RightEyeOverride")) << "an eye override shows in every case";
    EXPECT_EQ(M().GetTexture("_RightEyeTex"), "tex_eye_r");
  }
  // The eyes stop following the camera while a whole face is shown.
  face->eyeLookAtMode = QvFaceCtl::EyeLookAtMode::Camera;
  // Mode and percentage together would make the eyes follow the camera, so the whole-face override
  // is the one thing left that can keep the keyword off.
  face->eyeLookAtPercentage = 1.0f;
  face->OverrideFace("tex_happy", false);
  face->OnCameraWillRender(*camera);
  EXPECT_FALSE(M().IsKeywordEnabled("faceEyeDynamic_ON"));
}

TEST_F(FaceTest, OpennessEqualToTheThresholdStaysOpenAndJustBelowCloses) {
  Build();
  // With automatic blinks off, the openness is just 0.5 times the noise factor.
  face->shouldAllowAutoEyeBlinkEffect = false;
  face->leftEyeOpenPercentage = face->rightEyeOpenPercentage = 0.5f;
  for (bool below : {false, true}) {
    const float threshold = 0.5f * NoiseFactor();
    // std::nextafter gives the smallest float above the openness, so the two passes differ by one
    // float step: equal stays open, one step under the threshold closes. The product has to round
    // exactly as the face's own does, so regrouping the noise formula can break this test.
    face->eyeBlinkLoopPreset = Preset(below ? std::nextafter(threshold, 1.0f) : threshold);
    face->UpdateNow();
    EXPECT_EQ(face->isLeftBlinkEyeNeedToCloseNow, below);
    EXPECT_EQ(face->isRightBlinkEyeNeedToCloseNow, below);
  }
}

TEST_F(FaceTest, TheBlinkLoopDipsTheEyesAndReturnsAndAMissingPresetIsLoggedOnce) {
  engine::LogCapture logs;
  Build();
  StepFrames(3);
  EXPECT_EQ(logs.Count(engine::LogType::Error, "eyeBlinkLoopPreset is null"), 1u);
  auto preset = Preset();
  // One cycle is 0.1 s of waiting and 0.2 s of blinking, and 40 frames of 0.016 s cover 0.64 s,
  // enough for two. The curve gives openness, so the linear one starts shut at 0 and ends open at
  // 1; one frame into the blink it is at 0.016 / 0.2 = 0.08, still under the 0.1 checked below.
  preset->triggerBlinkMinWait = preset->triggerBlinkMaxWait = 0.1f;
  preset->blinkDurationMin = preset->blinkDurationMax = 0.2f;
  preset->normalizedCloseEye = engine::AnimationCurve::Linear(0, 0, 1, 1);
  face->eyeBlinkLoopPreset = preset;
  float lowest = 1.0f;
  bool closedSeen = false, reopened = false;
  for (int i = 0; i < 40; ++i) {
    Step();
    lowest = std::min(lowest, face->autoEyeBlinkOpenPercentage);
    closedSeen = closedSeen || face->isLeftBlinkEyeNeedToCloseNow;
    // Openness is 1 before the first blink as well, so a value of 1 counts as reopened only once a
    // dip has been seen.
    reopened = reopened || (lowest < 0.1f && face->autoEyeBlinkOpenPercentage == 1.0f);
  }
  EXPECT_LT(lowest, 0.1f);
  EXPECT_TRUE(closedSeen) << "a blink shuts the eyes with the closed-eye face";
  EXPECT_TRUE(reopened) << "after a blink the curve's end holds until the next";
  EXPECT_EQ(M().GetTexture("_LeftEyeTex"), "tex_close");
}

TEST_F(FaceTest, AMouthBlendSwitchesTexturesLateTowardASmallerOneAndEarlyTowardALargerOne) {
  Build();
  auto preset = std::make_shared<Qv_FaceAnimation_MouthTransformCurvePreset>();
  // A linear curve passes t through unchanged, so the times in the cases can be read directly
  // against the switch points: 0.9 toward a smaller texture, 0.1 toward a larger one or one of
  // equal size. Each pair of cases sits 0.01 to either side.
  preset->normalizedMouthTransform = engine::AnimationCurve::Linear(0, 0, 1, 1);
  face->mouthTransformCurvePrest = preset;
  const FaceTestMouthPtr big = FaceTestMouth("big", {64, 64}), small = FaceTestMouth("small", {32, 32}), same = FaceTestMouth("same", {64, 64});
  struct Case {
    FaceTestMouthPtr from, to;
    float t;
    const char* shown;
  } cases[] = {{big, small, 0.89f, "big"}, {big, small, 0.91f, "small"}, {small, big, 0.09f, "small"},
               {small, big, 0.11f, "big"}, {big, same, 0.11f, "same"},  {big, same, 0.09f, "big"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from->name << " to " << c.to->name << " at " << c.t);
    face->UpdateMouthDataToMaterial(c.t, *c.from, *c.to);
    EXPECT_EQ(M().GetTexture("_MouthTex"), c.shown);
  }
  // At the end the texture sits where the target shape says: scale 1 / size, offset moved up 0.2.
  const FaceTestMouthPtr from = FaceTestMouth("a", {8, 8}, {0.5f, 0.25f}, {0.1f, 0.1f});
  // The two sizes are swapped between the shapes, so a blend that still used the starting shape
  // would give scales 2 and 4 instead of 4 and 2.
  const FaceTestMouthPtr to = FaceTestMouth("b", {8, 8}, {0.25f, 0.5f}, {0.2f, 0.3f});
  face->UpdateMouthDataToMaterial(1.0f, *from, *to);
  const engine::Vector4 st = M().GetVector("_MouthTex_ST");
  EXPECT_FLOAT_EQ(st.x, 4.0f);
  EXPECT_FLOAT_EQ(st.y, 2.0f);
  // The 0.8 is 0.2 / 0.25 and the 0.6 below is 0.3 / 0.5, each the offset divided by the size. The
  // results are -0.6 for x and, with the 0.2 added, -0.1 for y.
  EXPECT_NEAR(st.z, 0.2f - 0.8f, 1e-6f);
  EXPECT_NEAR(st.w, 0.3f - 0.6f + 0.2f, 1e-6f);
}

TEST_F(FaceTest, TheTalkingLoopNeedsTwoOpenMouthsAndNeverRepeatsAnOpenShapeInARun) {
  Build();
  face->mouthTransformCurvePrest = std::make_shared<Qv_FaceAnimation_MouthTransformCurvePreset>();
  auto group = std::make_shared<Qv_FaceAnimation_TalkingMouthGroupData>();
  group->closeMouth = FaceTestMouth("closed", {8, 8});
  group->allOpenMouths = {FaceTestMouth("open_a", {16, 16})};
  face->mouthDefines = group;
  face->currentMouthMode = QvFaceCtl::MouthMode::RandomLoop;
  StepFrames(30);
  EXPECT_FALSE(M().IsKeywordEnabled("MouthOverride")) << "one open mouth: the loop does not start";
  EXPECT_EQ(face->currentMouthDefine, nullptr);

  // One frame in None makes the later RandomLoop a new change of mode, so the loop gets another
  // chance to start now that the group has a second open mouth. The controller holds the same
  // group object, so the added shape reaches it without assigning the group again.
  face->currentMouthMode = QvFaceCtl::MouthMode::None;
  Step();
  group->allOpenMouths.push_back(FaceTestMouth("open_b", {16, 16}));
  face->currentMouthMode = QvFaceCtl::MouthMode::RandomLoop;
  std::vector<std::string> shapes;
  // 600 frames are 9.6 s, long against single blends of 0.2875 to 0.5625 s, so both open shapes
  // and the closed one have time to appear.
  for (int i = 0; i < 600; ++i) {
    Step();
    const std::string shown = face->currentMouthDefine ? face->currentMouthDefine->name : "";
    if (shapes.empty() || shapes.back() != shown) shapes.push_back(shown);
  }
  EXPECT_TRUE(M().IsKeywordEnabled("MouthOverride"));
  std::set<std::string> seen(shapes.begin(), shapes.end());
  EXPECT_TRUE(seen.count("open_a") && seen.count("open_b") && seen.count("closed"));
  // Two open shapes in a row are always different ones: a run alternates between them.
  for (size_t i = 1; i < shapes.size(); ++i)
    if (shapes[i] != "closed") EXPECT_NE(shapes[i], shapes[i - 1]) << "at change " << i;

  face->currentMouthMode = QvFaceCtl::MouthMode::None;
  Step();
  EXPECT_FALSE(M().IsKeywordEnabled("MouthOverride"));
  EXPECT_EQ(face->currentMouthDefine, nullptr);
}

TEST_F(FaceTest, AModeChangedOffScreenTakesEffectAtTheFirstVisibleFrame) {
  Build();
  face->mouthTransformCurvePrest = std::make_shared<Qv_FaceAnimation_MouthTransformCurvePreset>();
  face->singleModeMouthData = FaceTestMouth("smile", {8, 8});
  cameraGo->transform()->position(engine::Vector3(0, 1, 5));  // the model is behind the camera
  face->currentMouthMode = QvFaceCtl::MouthMode::Single;
  StepFrames(5);
  // The cached mode stays at None while the model is out of view. That keeps the change pending,
  // and the first visible frame still sees a difference between the two modes and starts the
  // blend.
  EXPECT_EQ(face->lastFrameMouthModeCache, QvFaceCtl::MouthMode::None);
  EXPECT_FALSE(M().IsKeywordEnabled("MouthOverride"));
  cameraGo->transform()->position(engine::Vector3(0, 1, -5));
  Step();
  EXPECT_EQ(face->lastFrameMouthModeCache, QvFaceCtl::MouthMode::Single);
  EXPECT_TRUE(M().IsKeywordEnabled("MouthOverride"));
  StepFrames(40);  // 0.5 s of blend
  EXPECT_EQ(M().GetTexture("_MouthTex"), "smile");
  EXPECT_NE(M().GetFloat("_MouthUV_X_Offset"), 0.0f) << "the mouth shifts toward the camera";
}

TEST_F(FaceTest, TheFirstDartIsDrawnAtTheSecondEyeUpdateAndTheEyesFollowTheCamera) {
  Build();
  cameraGo->transform()->position(engine::Vector3(2, 1, -5));
  face->eyeLookAtMode = QvFaceCtl::EyeLookAtMode::Camera;
  face->eyeLookAtPercentage = 1.0f;
  Step();
  // A new dart is drawn only once the hold time is below 0. It starts at exactly 0, so the first
  // update merely subtracts the frame's 0.016 s, and the second finds it negative and draws.
  EXPECT_FLOAT_EQ(face->eyeDartHoldTimeRemain, -0.016f) << "the hold starts at 0 and only falls";
  EXPECT_EQ(face->lastestEyeDart3DPosOffsetNormalized.magnitude(), 0.0f);
  Step();
  // The new hold comes from the default range of 0.5 to 3 s, and the lower bound leaves room for
  // one frame already taken off. The dart's length is limited by the default intensity of 0.1.
  EXPECT_GE(face->eyeDartHoldTimeRemain, 0.5f - 0.016f);
  EXPECT_LE(face->eyeDartHoldTimeRemain, 3.0f);
  EXPECT_GT(face->lastestEyeDart3DPosOffsetNormalized.magnitude(), 0.0f);
  EXPECT_LE(face->lastestEyeDart3DPosOffsetNormalized.magnitude(), 0.1f + 1e-6f);
  EXPECT_TRUE(M().IsKeywordEnabled("faceEyeDynamic_ON"));
  EXPECT_NE(M().GetVector("_LeftEyePosScale").x, 0.0f);
  face->eyeLookAtMode = QvFaceCtl::EyeLookAtMode::None;
  Step();
  EXPECT_FALSE(M().IsKeywordEnabled("faceEyeDynamic_ON"));
}

TEST_F(FaceTest, TheRuntimeSetterPushesItsFaceRecordAndTheBaseRecordComesBack) {
  Build();
  auto record = std::make_shared<Qv_FaceAnimation_FaceWithDynamicEyeGroupData>();
  record->_FaceTex = "tex_rec";
  record->_EyeMaskTex = "tex_rec_mask";
  // The setter sits on an object of its own and pushes in Update, while the face writes its
  // material in LateUpdate, so one Step is enough for a change in the setter to show.
  auto* setter = engine::GameObject::Create("Setter")->AddComponent<Qv_CharFaceAnimationController_DynamicEyeDataRuntimeSetter>();
  setter->targetController = engine::Ref<QvFaceCtl>(face);
  setter->faceDataList = {record};
  setter->activeFaceDataIndex = 0;
  setter->eyeLookAtPercentage = 0.7f;
  Step();
  EXPECT_EQ(M().GetTexture("_FaceTex"), "tex_rec");
  EXPECT_EQ(M().GetTexture("_EyeMaskTex"), "tex_rec_mask");
  EXPECT_FLOAT_EQ(face->eyeLookAtPercentage, 0.7f);
  // An index of -1 selects no record. Both the face texture and the eye mask must then return to
  // the values the controller took from the material when it was enabled.
  setter->activeFaceDataIndex = -1;
  Step();
  EXPECT_EQ(M().GetTexture("_FaceTex"), "tex_base");
  EXPECT_EQ(M().GetTexture("_EyeMaskTex"), "tex_mask");
}

}  // namespace
