// The battle as the graphics see it, through the graphics components that ask: the path line over
// the field's named areas and a camera that follows the battle UI's camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/field/CBS_Manager.h"
#include "battle/field/FieldTestSupport.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/math/CGridVector.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "graphics/postprocess/QvCameraSyncView.h"
#include "graphics/scene/CSE_PathLinePositionFiller.h"

namespace {

using engine::Vector3;

// Places real graphics components in a scene beside the battle objects they ask about, advances
// with Step, then reads what the components wrote. The battle view is never called directly, so
// the tests cover the whole way from the battle's singletons to the line or camera. Each test has
// to set up the singleton its query depends on before the first Step.
class BattleGraphicsViewTest : public fieldtest::FieldTest {
 protected:
  // A path line over the areas of those ids, with its end markers.
  CSE_PathLinePositionFiller* PathLine(std::vector<std::string> ids) {
    engine::GameObject* go = engine::GameObject::Create("Path");
    auto* filler = go->AddComponent<CSE_PathLinePositionFiller>();
    filler->lineRenderer = engine::Ref<engine::LineRenderer>(go->AddComponent<engine::LineRenderer>());
    filler->startPointGO = engine::Ref<engine::GameObject>(engine::GameObject::Create("Start"));
    filler->endPointGO = engine::Ref<engine::GameObject>(engine::GameObject::Create("End"));
    // The order of the ids matters, as the line is expected to visit the areas in this order.
    filler->SceneObjIds = std::move(ids);
    return filler;
  }
  // An area's place as the path takes it: on the floor, a little below the ground.
  static Vector3 Below(float x, float y) {
    Vector3 p = CGridVector(x, y).ToVector3();
    // Results are compared with this point through EXPECT_EQ, so the drop has to match the one the
    // filler applies.
    p.y -= 0.15f;
    return p;
  }
};

TEST_F(BattleGraphicsViewTest, ThePathLineRunsThroughTheBattleFieldsNamedAreasInTheOrderItNamesThem) {
  // Bridge is named by neither path, so a line that took in every area of the field would fail the
  // count of points below.
  CBS_FieldMarker* marker = Field("[{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]},"
                                  " {Id: Gate, AreaUsage: GAME, Position: [0, 0], Size: [2, 2]},"
                                  " {Id: Bridge, AreaUsage: GAME, Position: [4, 2], Size: [2, 2]}]",
                                  "[{Id: Tower, AreaUsage: GAME, Position: [8, -2], radius: 1}]");
  ASSERT_NE(marker, nullptr);
  // The view reaches the marker through the CBS_Manager instance; without this component and its
  // m_fieldMarker every area lookup would give nullopt.
  engine::GameObject::Create("Field")->AddComponent<CBS_Manager>()->m_fieldMarker = engine::Ref<CBS_FieldMarker>(marker);

  // Nowhere stands between two real ids to show that an unknown one is skipped without ending the
  // path.
  CSE_PathLinePositionFiller* path = PathLine({"Tower", "Nowhere", "Gate"});
  CSE_PathLinePositionFiller* unknown = PathLine({"Nowhere"});
  // Capturing starts before the only Step, during which both fillers do their work.
  engine::LogCapture logs;
  Step();

  const std::vector<Vector3>& drawn = path->lineRenderer->positions;
  // Tower and Gate give two points and the easing adds one at each end, 2 + 2 = 4; Nowhere adds
  // none.
  ASSERT_EQ(drawn.size(), 4u) << "the two areas found, eased at both ends";
  EXPECT_EQ(drawn.front(), Below(8, -2)) << "a circle area of the field";
  EXPECT_EQ(drawn.back(), Below(0, 0)) << "a box area, after the id that names no area";
  EXPECT_EQ(path->startPointGO->transform()->position(), Below(8, -2));
  EXPECT_EQ(path->endPointGO->transform()->position(), Below(0, 0));
  // The filler switches itself off once its line is filled.
  EXPECT_FALSE(path->enabled());

  EXPECT_TRUE(unknown->lineRenderer->positions.empty());
  // A count of exactly one covers both paths: the first lacks Nowhere yet stays silent because it
  // found other areas.
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "Path: no field area of the path was found"), 1u)
      << "only the path whose areas the field lacks";
}

TEST_F(BattleGraphicsViewTest, ACameraSetToFollowTheBattleUICameraTakesItsPlaceAndWaitsWhileThereIsNone) {
  engine::Camera* ui = engine::GameObject::Create("BattleUICamera")->AddComponent<engine::Camera>();
  ui->orthographic(true);
  ui->orthographicSize(7.0f);
  ui->transform()->position({3, 4, -10});
  // The test does not assign mainCamera itself, so the component has to arrive at the camera on
  // its own object.
  ui->gameObject()->AddComponent<CBUI_Camera>();
  engine::Camera* other = engine::GameObject::Create("Main")->AddComponent<engine::Camera>();
  other->transform()->position({-5, 1, 2});
  engine::Camera* follower = engine::GameObject::Create("Follower")->AddComponent<engine::Camera>();
  auto* sync = follower->gameObject()->AddComponent<QvCameraSyncView>();
  // A second camera at a different place is assigned on purpose, so following the wrong one would
  // show in the position.
  sync->cameraToFollow = engine::Ref<engine::Camera>(other);
  sync->ignoreOther_followExactlyTo2DUICam = true;

  Step();
  EXPECT_EQ(follower->transform()->position(), Vector3(3, 4, -10)) << "the battle UI's camera, not the one set";
  EXPECT_TRUE(follower->orthographic());
  EXPECT_EQ(follower->orthographicSize(), 7.0f);

  // Immediate destruction means the next Step already runs without a battle UI camera.
  engine::Object::DestroyImmediate(ui->gameObject());
  engine::LogCapture logs;
  Step();
  // The other camera is still assigned, so an unchanged position also proves there is no falling
  // back to it.
  EXPECT_EQ(follower->transform()->position(), Vector3(3, 4, -10)) << "left where it was";
  // A missing battle UI camera is treated as a wait, not as an unassigned target, so no warning is
  // logged.
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "camera to follow not assigned, abort sync"), 0u);
}

}  // namespace
