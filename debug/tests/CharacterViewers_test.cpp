/*
 * Drives the viewer components through small scenes built in code: the tests set public fields,
 * feed mouse and keyboard input, and step frames of a chosen length. Where start-up reads a field,
 * the field is set before the first Step, because Start runs in that Step. Results are read back
 * from transforms, material properties, the log or the frame's debug lines. The angle clamp and
 * the camera position are static functions, so tables of values check them without a running
 * scene. Fixed frame times let spins and blends be compared with exact numbers.
 */
#include "debug/tests/CharacterViewers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/object/GameObject.h"
#include "engine/base/Debug.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/render/Camera.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Reduces two positions to one length, so a whole vector can be held to a single tolerance.
float Distance(Vector3 a, Vector3 b) {
  const Vector3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class CharacterViewersTest : public engine::testing::EngineFixture {};

// Only one turn is added or taken off: -400 becomes -40 and passes, while -800 becomes -440 and is
// held at -80. 350 is already within one turn, so it is not read as -10 but cut to 80.
TEST(CharacterViewerAngles, ClampAngleWrapsOneTurnThenHoldsTheLimits) {
  const struct {
    float angle, expected;
  } cases[] = {{85, 80}, {-85, -80}, {-400, -40}, {400, 40}, {30, 30}, {-800, -80}, {350, 80}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Debug_MobileCameraModelViewerControl::ClampAngle(c.angle, -80, 80), c.expected) << c.angle;
}

TEST_F(CharacterViewersTest, TheOrbitCameraTurnsWithinItsPitchLimitsAndZoomsByAShareOfTheDistance) {
  GameObject* targetObject = GameObject::Create("Target");
  GameObject* camObject = GameObject::Create("Camera");
  camObject->transform()->position({0, 0, -4});
  auto* orbit = camObject->AddComponent<Debug_MobileCameraModelViewerControl>();
  orbit->Target = engine::Ref<engine::Transform>(targetObject->transform());
  // Start runs here and measures the distance from camera to target, 4 from (0, 0, -4) to the
  // origin, so Target has to be set by now.
  Step();
  EXPECT_FLOAT_EQ(orbit->mDistance, 4.0f);

  engine::Mouse& mouse = engine::InputSystem::mouse();
  // A press that does not move: no zoom even with the wheel turning, the camera stays.
  mouse.MoveTo({500, 500});
  // Lets the camera record 500, 500 as the last pointer position, so the press that follows counts
  // as no movement.
  Step();
  mouse.Press("leftButton");
  // Ten notches at once would show clearly in the desired distance if the wheel were read while
  // the button is held.
  mouse.Scroll({0, -1200});
  Step();
  EXPECT_FLOAT_EQ(orbit->mDesiredDistance, 4.0f);
  EXPECT_NEAR(Distance(camObject->transform()->position(), {0, 0, -4}), 0.0f, 1e-4f);

  // Dragging upwards a long way pitches down to the limit and no further.
  for (int i = 0; i < 30; ++i) {
    // Each pass lowers the pointer by 200 pixels, 20 on the MouseY axis; thirty passes give far
    // more travel than the limit needs.
    mouse.MoveTo({500, 500.0f - 200.0f * static_cast<float>(i + 1)});
    Step();
  }
  EXPECT_FLOAT_EQ(orbit->mDegY, 80.0f);
  mouse.Release("leftButton");
  Step();

  // The wheel zooms out by a share of the distance; from a distance of 0 nothing moves.
  const float before = orbit->mDesiredDistance;
  // One notch is 0.1 on the wheel axis; times the 0.1 s frame and ZoomRate 40 it makes 0.4 of the
  // distance, so 4 grows to 5.6.
  mouse.Scroll({0, -120});
  Step(0.1f);
  EXPECT_NEAR(orbit->mDesiredDistance, before + 0.1f * 0.1f * 40.0f * before, 1e-4f);
  // Both distances are cleared, so the easing from the current to the desired one has nothing left
  // to cover and the camera sits on the target.
  orbit->mDesiredDistance = orbit->mCurDistance = 0.0f;
  mouse.Scroll({0, -120});
  Step(0.1f);
  EXPECT_FLOAT_EQ(orbit->mDesiredDistance, 0.0f);
  EXPECT_NEAR(Distance(camObject->transform()->position(), targetObject->transform()->position()), 0.0f, 1e-5f);
}

TEST_F(CharacterViewersTest, TheSpinnerAndTheOutlineSwitch) {
  auto* spinner = GameObject::Create("Spin")->AddComponent<RotateAroundLocal>();
  spinner->rotateSpeed = 90.0f;
  // Four frames of 0.25 s at 90 degrees a second make 90 degrees only if the first frame turns the
  // object too.
  StepFrames(4, 0.25f);
  EXPECT_NEAR(spinner->transform()->localEulerAngles().y, 90.0f, 1e-3f);

  auto* a = GameObject::Create("A")->AddComponent<Qv_CharGraphicsController>();
  auto* b = GameObject::Create("B")->AddComponent<Qv_CharGraphicsController>();
  auto* outline = GameObject::Create("Switch")->AddComponent<Debug_CharControllerAPIUSe>();
  outline->targets = {engine::Ref<Qv_CharGraphicsController>(a), engine::Ref<Qv_CharGraphicsController>(b)};
  engine::Keyboard& keys = engine::InputSystem::keyboard();
  keys.Press("1");
  Step();
  // The key is let go before the other is pressed, so the two commands do not meet in one frame.
  keys.Release("1");
  EXPECT_TRUE(a->shouldEnableSelectionOutline && b->shouldEnableSelectionOutline);
  keys.Press("2");
  Step();
  keys.Release("2");
  EXPECT_FALSE(a->shouldEnableSelectionOutline || b->shouldEnableSelectionOutline);
}

TEST_F(CharacterViewersTest, TheTurntableDarkensLightsAndTurnsToACharacter) {
  GameObject* table = GameObject::Create("Table");
  auto* control = GameObject::Create("Control")->AddComponent<CharBrightnessControl>();
  control->targetToRotate90 = engine::Ref<engine::Transform>(table->transform());
  std::vector<engine::Renderer*> chars;
  for (int i = 0; i < 4; ++i) {
    auto* r = GameObject::Create("Char" + std::to_string(i))->AddComponent<engine::MeshRenderer>();
    // Two material slots, as a body and a face: the blend darkens both.
    r->sharedMaterials({std::make_shared<engine::Material>(), std::make_shared<engine::Material>()});
    chars.push_back(r);
    control->targets.emplace_back(r);
  }
  control->lightenCharIndex = 1;
  // Start runs in this Step and by itself turns the table, enables the keyword and writes the
  // default darkenRatio of 0.5 to both slots of the four characters.
  Step(0.25f);
  EXPECT_NEAR(table->transform()->localEulerAngles().y, 90.0f, 1e-3f);
  for (auto* r : chars)
    for (const auto& m : r->materials()) {
      EXPECT_TRUE(m->IsKeywordEnabled("colorLerp_ON"));
      EXPECT_FLOAT_EQ(m->GetFloat("_ColorLerpRatio"), 0.5f);
    }

  // Lighting up over 1 s at 0.25 s a frame writes 0.5, 0.375, 0.25, 0.125 and stops short of 0.
  control->StartLightUpChar(0);
  // The first reading comes before any Step. Three frames then cover 0.25, 0.5 and 0.75 of the way
  // from 0.5 to 0; at the fourth the time is used up and the blend ends without writing its end
  // value.
  std::vector<float> seen{chars[0]->material()->GetFloat("_ColorLerpRatio")};
  for (int i = 0; i < 5; ++i) {
    Step(0.25f);
    seen.push_back(chars[0]->material()->GetFloat("_ColorLerpRatio"));
  }
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.375f, 0.25f, 0.125f, 0.125f, 0.125f}));
  EXPECT_FLOAT_EQ(chars[0]->materials()[1]->GetFloat("_ColorLerpRatio"), 0.125f) << "the second slot follows";

  // With no time to take, the start value is written once and the task ends.
  control->SetLightUpDuration(0.0f);
  control->LightUpCharInstant(2);
  // Darkening uses the same darkenTime that SetLightUpDuration set to 0. The blend starts from 0
  // here, so the ratio stays at 0 and does not reach 0.5.
  control->StartDarkenChar(2);
  EXPECT_FLOAT_EQ(chars[2]->material()->GetFloat("_ColorLerpRatio"), 0.0f);
  StepFrames(3, 0.25f);
  EXPECT_FLOAT_EQ(chars[2]->material()->GetFloat("_ColorLerpRatio"), 0.0f);

  // Character 3 with no offset: the table turns a whole turn, and everyone is dark again.
  control->lightenCharIndex = 7;
  control->ResetChar(3);
  // A turn of 360 degrees gives w = cos(180°) = -1 and no turn gives 1, yet both are the same
  // rotation; hence the absolute value rather than an Euler angle.
  const engine::Quaternion q = table->transform()->localRotation();
  EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f) << "360 degrees";
  EXPECT_EQ(control->lightenCharIndex, 0);
  // Characters 0 and 2 were left at 0.125 and 0, and no frame has run since, so the reset itself
  // must have written the dark value.
  for (auto* r : chars) EXPECT_FLOAT_EQ(r->material()->GetFloat("_ColorLerpRatio"), 0.5f);
  control->StartLightUpChar(9);  // no such character: nothing happens
}

TEST(CharacterViewerCamera, TheCameraCirclesTheFocusAtItsDistanceSlightlyAbove) {
  const struct {
    float degrees;
    Vector3 expected;
  } cases[] = {{0, {0, 0.23794f, 1.78421f}}, {90, {1.78421f, 0.23794f, 0}}, {180, {0, 0.23794f, -1.78421f}}};
  for (const auto& c : cases) {
    // At 0 degrees the direction is (0, 6 ÷ 45, 1) = (0, 0.1333, 1) with length 1.00885; scaled to
    // 1.8 it gives about (0, 0.238, 1.784).
    const Vector3 p = QvExample_SpawnCharPrefabAndKeepRotate::CameraPosition({0, 0, 0}, c.degrees, 6.0f, 1.8f);
    EXPECT_NEAR(Distance(p, c.expected), 0.0f, 1e-4f) << c.degrees;
  }
  // Moving the focus shifts the camera by the same amount: 2 + 0.23794 and 3 + 1.78421.
  const Vector3 moved = QvExample_SpawnCharPrefabAndKeepRotate::CameraPosition({1, 2, 3}, 0, 6.0f, 1.8f);
  EXPECT_NEAR(Distance(moved, {1, 2.23794f, 4.78421f}), 0.0f, 1e-4f);
}

class CharacterSpawnViewerTest : public announcetest::AnnouncementFixture {};

TEST_F(CharacterSpawnViewerTest, TheCharacterComesThreeFramesLaterOnItsLayerAndSpins) {
  engine::DataAsset model{"_prefab_Viewer_Char", {}};
  model.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
      "template", "name: ViewerChar\ncomponents:\n  - type: Qv_CharGraphicsController\n  - type: CB_UnitViewRef\n"
                  "children:\n  - name: Body\n  - name: Hair\n"}));
  WriteAsset(model);
  // Drops earlier load results, so the id is looked up again after the asset has been written.
  engine::Resources::ClearCache();
  GameObject* parent = GameObject::Create("Stage");
  GameObject* focus = GameObject::Create("Focus");
  auto* cam = GameObject::Create("Cam")->AddComponent<engine::Camera>();
  auto* viewer = GameObject::Create("Viewer")->AddComponent<QvExample_SpawnCharPrefabAndKeepRotate>();
  viewer->charCAssetPackageID = "_prefab_Viewer_Char";
  // The field is a bit mask, as the camera's culling mask needs, while an object's layer is the
  // bit's number: 1 << 9 here, 9 in the checks below.
  viewer->targetLayer = 1 << 9;
  viewer->spawnParent = engine::Ref<engine::Transform>(parent->transform());
  viewer->cameraFocusPos = engine::Ref<engine::Transform>(focus->transform());
  viewer->renderCamera = engine::Ref<engine::Camera>(cam);
  Step(kDt);
  Step(kDt);
  EXPECT_EQ(viewer->spawnedGO.Get(), nullptr) << "not before the third frame";
  // RunUntil has to return a time of 0 or more before the spawned object may be used below.
  ASSERT_GE(RunUntil([&] { return viewer->spawnedGO.Get() != nullptr; }, 2.0f), 0.0f);
  GameObject* spawned = viewer->spawnedGO.Get();
  EXPECT_EQ(spawned->transform()->parent(), parent->transform());
  EXPECT_EQ(cam->cullingMask(), 1 << 9);
  EXPECT_EQ(spawned->layer(), 0) << "the root keeps its layer";
  ASSERT_EQ(spawned->transform()->childCount(), 2);
  EXPECT_EQ(spawned->transform()->GetChild(0)->gameObject()->layer(), 9);
  EXPECT_EQ(spawned->transform()->GetChild(1)->gameObject()->layer(), 9);
  auto* g = spawned->GetComponent<Qv_CharGraphicsController>();
  ASSERT_NE(g, nullptr);
  auto* view = spawned->GetComponent<CB_UnitViewRef>();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->graphicController.Get(), g) << "the view finds the model's controller";
  EXPECT_FLOAT_EQ(g->ignoreLightProbePercentage, 1.0f);
  EXPECT_TRUE(g->shouldReduceCharFaceAreaEdgeOutlineArtifact);
  EXPECT_TRUE(g->shouldFixCharOutlineByVertexTextureRead);
  // Spinning at 45 degrees a second; the camera stands 1.8 from the focus.
  const float before = spawned->transform()->localEulerAngles().y;
  // Euler angles wrap at 360, so a spin from 350 to 35 reads as -315 and needs a turn added to
  // give 45.
  Run(1.0f);
  float turned = spawned->transform()->localEulerAngles().y - before;
  if (turned < 0) turned += 360.0f;
  EXPECT_NEAR(turned, 45.0f, 0.5f);
  EXPECT_NEAR(Distance(cam->transform()->position(), focus->transform()->position()), 1.8f, 1e-4f);
}

}  // namespace

namespace {

TEST_F(CharacterViewersTest, TheBoneViewerLinesEveryBoneThatHasAParentEachFrame) {
  // A rig: hip at the root of the model, spine above it, a head above the spine; a bone that
  // went missing stays in the list as null, and the root bone has no parent to draw to.
  GameObject* model = GameObject::Create("Model");
  GameObject* body = GameObject::Create("Body");
  body->transform()->SetParent(model->transform());
  auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
  GameObject* hip = GameObject::Create("Hip");
  GameObject* spine = GameObject::Create("Spine");
  GameObject* head = GameObject::Create("Head");
  spine->transform()->SetParent(hip->transform());
  head->transform()->SetParent(spine->transform());
  // These are world positions, set from the hip outwards, because moving a parent later would
  // carry its children along.
  hip->transform()->position({0, 1, 0});
  spine->transform()->position({0, 1.5f, 0});
  head->transform()->position({0, 2, 0.25f});
  GameObject* gone = GameObject::Create("Gone");
  gone->transform()->SetParent(hip->transform());
  skin->bones = {engine::Ref<engine::Transform>(hip->transform()), engine::Ref<engine::Transform>(spine->transform()),
                 engine::Ref<engine::Transform>(gone->transform()), engine::Ref<engine::Transform>(head->transform())};
  // Destroyed before the viewer exists, so its entry is already null on the first frame that
  // draws.
  engine::Object::DestroyImmediate(gone);

  auto* viewer = model->AddComponent<QvDebug_BoneViewer>();
  // The reference is filled before any Step, by Awake during AddComponent, and the renderer is
  // found on a child of the viewer's object.
  EXPECT_EQ(viewer->m_Renderer.Get(), skin);
  Step();
  const auto& lines = engine::DebugLines::ThisFrame();
  // Four entries give two lines, in list order: spine to hip, then head to spine. The hip has no
  // parent and the destroyed bone is passed over.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].start, Vector3(0, 1.5f, 0));
  EXPECT_EQ(lines[0].end, Vector3(0, 1, 0));
  EXPECT_EQ(lines[1].start, Vector3(0, 2, 0.25f));
  EXPECT_EQ(lines[1].end, Vector3(0, 1.5f, 0));
  EXPECT_EQ(lines[0].color, engine::Color(1, 0, 0, 1));

  // The lines follow the rig and belong to their frame only.
  head->transform()->position({0, 3, 0});
  Step();
  ASSERT_EQ(engine::DebugLines::ThisFrame().size(), 2u);
  EXPECT_EQ(engine::DebugLines::ThisFrame()[1].start, Vector3(0, 3, 0));
  // With the viewer gone, the next frame must hold no lines, which shows that they are drawn anew
  // each frame.
  engine::Object::DestroyImmediate(viewer);
  Step();
  EXPECT_TRUE(engine::DebugLines::ThisFrame().empty());
}

TEST_F(CharacterViewersTest, TheBoneViewerWithoutASkinnedRendererWarnsAndRemovesItself) {
  // The capture starts before the component is added, so a warning raised while adding it is
  // counted as well.
  engine::LogCapture log;
  GameObject* model = GameObject::Create("Model");
  model->AddComponent<engine::MeshRenderer>();
  model->AddComponent<QvDebug_BoneViewer>();
  Step();
  EXPECT_EQ(log.Count(engine::LogType::Warning, QvDebug_BoneViewer::kNoRendererWarning), 1u);
  EXPECT_EQ(model->GetComponent<QvDebug_BoneViewer>(), nullptr);
  EXPECT_NE(model->GetComponent<engine::MeshRenderer>(), nullptr);
}

}  // namespace
