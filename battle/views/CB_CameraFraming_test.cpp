// The battle camera over real unit views: a focus lands on the point it was sent to, and the
// camera stands as far out as keeps every unit's body inside its framing area and no farther,
// unless the player placed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "battle/core/CB_Camera.h"
#include "battle/views/ViewTestSupport.h"
#include "core/device/CPlayerSetting.h"
#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "graphics/geo/CGeo2D_Cricle.h"

namespace viewtest {
namespace {

using engine::Vector3;

// The framing search's own steps, reached from the tests to replay a search without the hold it
// keeps between its zoom tests: naming a private member in an explicit instantiation is allowed,
// and the friend hands it out.
template <class Tag, typename Tag::type Member>
struct Reach {
  friend typename Tag::type Reached(Tag) { return Member; }
};
struct FitsAtStep {
  using type = bool (CB_Camera::*)(Vector3, float, const std::vector<Vector3>&);
  friend type Reached(FitsAtStep);
};
struct CornersStep {
  using type = std::vector<Vector3> (CB_Camera::*)() const;
  friend type Reached(CornersStep);
};
struct ZoomsStep {
  using type = const std::vector<float>& (CB_Camera::*)();
  friend type Reached(ZoomsStep);
};
template struct Reach<FitsAtStep, &CB_Camera::FitsAt>;
template struct Reach<CornersStep, &CB_Camera::FramedCorners>;
template struct Reach<ZoomsStep, &CB_Camera::ZoomsNearestFirst>;

// How the drawn bodies stand in the camera's framing area: whether every vertex is inside, and
// the least clearance to its edges (a share of its width or height).
struct Framed {
  bool inside = true;
  float clearance = 1e9f;
};

class CameraFramingTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    engine::Screen::SetResolution(720, 1280);
    engine::GameObject* rigGo = engine::GameObject::Create("Rig");
    engine::GameObject* offset = engine::GameObject::Create("Offset");
    offset->transform()->SetParent(rigGo->transform(), false);
    engine::GameObject* arm = engine::GameObject::Create("Camera");
    arm->transform()->SetParent(offset->transform(), false);
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetParent(offset->transform(), false);
    rig = rigGo->AddComponent<CB_Camera>();
    rig->mainCamera = engine::Ref<engine::Camera>(arm->AddComponent<engine::Camera>());
    rig->m_cameraTransfrom = engine::Ref<engine::Transform>(arm->transform());
    rig->m_cameraTarget = engine::Ref<engine::Transform>(target->transform());
    rig->m_offsetTransfrom = engine::Ref<engine::Transform>(offset->transform());
    // Steeply down at every zoom, as the shipped rig looks.
    rig->m_cameraPos0 = Vector3(0, 4.83f, -1.29f);
    rig->m_cameraPosUp = Vector3(0, 27.05f, -7.25f);
    rig->m_cameraPosDown = Vector3(0, 3.86f, -1.03f);
    rig->m_framingArea = engine::Rect(0.06f, 0.07f, 0.88f, 0.75f);
    autoCameraBefore = CPlayerSetting::GameSetting::AutoCameraInPlayerTurn();
  }
  void TearDown() override {
    CPlayerSetting::GameSetting::AutoCameraInPlayerTurn(autoCameraBefore);
    ViewFixture::TearDown();
  }
  // The unit stands at the floor point, its view too.
  void Place(const CB_UnitObject::UnitPtr& unit, float x, float z) {
    unit->m_position = CGridVector(x, z);
    ViewOf(unit)->transform()->position(unit->m_position.ToVector3());
  }
  // Every vertex of every model mesh of the units' views (not the rings on the floor) as the
  // camera draws it now.
  Framed Measure(const std::vector<CB_UnitObject::UnitPtr>& units) const {
    Framed out;
    engine::Camera* eye = rig->mainCamera.Get();
    const engine::Rect area = rig->m_framingArea;
    for (const auto& unit : units)
      for (engine::MeshFilter* f : ViewOf(unit)->gameObject()->GetComponentsInChildren<engine::MeshFilter>(false)) {
        if (!f->sharedMesh() || f->gameObject()->GetComponent<CGeo2D_Cricle>()) continue;
        for (const Vector3& v : f->sharedMesh()->vertices()) {
          const Vector3 p = eye->WorldToViewportPoint(f->transform()->TransformPoint(v));
          if (p.z <= 0 || p.x < area.xMin() || p.x > area.xMax() || p.y < area.yMin() || p.y > area.yMax()) out.inside = false;
          out.clearance = std::min({out.clearance, (p.x - area.xMin()) / area.width, (area.xMax() - p.x) / area.width,
                                    (p.y - area.yMin()) / area.height, (area.yMax() - p.y) / area.height});
        }
      }
    return out;
  }
  float ArmLength() const { return rig->m_cameraTransfrom.Get()->localPosition().magnitude(); }
  // One unit standing alone at (0, 4) under the camera resting over it, and the arm's length the
  // camera comes to there.
  CB_UnitObject::UnitPtr AloneUnderTheCamera(float& near) {
    auto unit = Spawn("Aria", EB_Team::Player1);
    if (!unit || !ViewOf(unit)) return nullptr;
    Place(unit, 0, 4);
    rig->MoveCenterPoint(Vector3(0, 0, 4));
    StepFrames(120, 0.02f);
    near = ArmLength();
    return unit;
  }
  // Aria of the player's team at (0, 0) and Bram of the enemy's at (3, 7), each with its view.
  bool SpawnTwoApart(CB_UnitObject::UnitPtr& acting, CB_UnitObject::UnitPtr& other) {
    acting = Spawn("Aria", EB_Team::Player1);
    other = Spawn("Bram", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, "_Unit_Bram");
    if (!acting || !other || !ViewOf(acting) || !ViewOf(other)) return false;
    Place(acting, 0, 0);
    Place(other, 3, 7);
    return true;
  }
  Vector3 RigAt() const { return rig->transform()->position(); }
  CB_Camera* rig = nullptr;
  bool autoCameraBefore = true;
};

// Sent to one unit while another stands away on the field, the camera centres on the unit and
// draws back until both bodies stand inside the framing area; sent there when the two stand
// together it lands closer, though the player holds the camera from then on; when they stand too
// far apart for any zoom, it keeps the centre and stands as far out as it goes.
TEST_F(CameraFramingTest, AFocusLandsOnItsPointAndTheZoomKeepsEveryBodyInTheFramingArea) {
  auto acting = Spawn("Aria", EB_Team::Player1);
  auto other = Spawn("Bram", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, "_Unit_Bram");
  ASSERT_TRUE(acting && other && ViewOf(acting) && ViewOf(other));
  struct Case {
    const char* what;
    Vector3 actingAt, otherAt;
    bool fits;
  } cases[] = {
      {"the other ahead", {1, 0, 1}, {3, 0, 7}, true},
      {"the other behind, to the side", {2, 0, 6}, {-3, 0, 0}, true},
      {"side by side", {0, 0, 0}, {1.5f, 0, 0}, true},
      {"beyond any zoom", {0, 0, 0}, {0, 0, 400}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(acting, c.actingAt.x, c.actingAt.z);
    Place(other, c.otherAt.x, c.otherAt.z);
    rig->FocusCenterPoint(acting->m_position.ToVector3(), 6, 0.1f);
    // Once it has landed the player's choice (a move, an aim) holds the camera frame by frame.
    for (int frame = 0; frame < 300; ++frame) {
      Step(0.02f);
      if (!rig->IsFocusing()) rig->_uStopCameraMovment();
    }
    const Vector3 to = acting->m_position.ToVector3();
    EXPECT_NEAR(RigAt().x, to.x, 1e-3f) << "the focus lands on its unit";
    EXPECT_NEAR(RigAt().z, to.z, 1e-3f);
    const Framed framed = Measure({acting, other});
    if (!c.fits) {
      EXPECT_NEAR(ArmLength(), rig->ArmPosition(1).magnitude(), 1e-2f) << "as far out as the camera goes";
      continue;
    }
    EXPECT_TRUE(framed.inside);
    EXPECT_LT(framed.clearance, 0.15f) << "no farther out than keeps them inside";
  }
}

// The camera draws back for a unit that walks away while it rests, and comes closer once they
// stand together again; at the turn of a unit the player steers with the camera left to the
// player, it stays as the player placed it.
TEST_F(CameraFramingTest, TheZoomFollowsTheUnitsUnlessThePlayerPlacesTheCamera) {
  auto acting = Spawn("Aria", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL);
  auto other = Spawn("Bram", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, "_Unit_Bram");
  ASSERT_TRUE(acting && other && ViewOf(acting) && ViewOf(other));
  manager->TrueWorldData()->m_currentUnitId = acting->m_id;
  for (const bool autoCamera : {true, false}) {
    SCOPED_TRACE(autoCamera ? "the camera follows the turns" : "the player places the camera");
    CPlayerSetting::GameSetting::AutoCameraInPlayerTurn(true);
    Place(acting, 0, 0);
    Place(other, 1.5f, 1);
    rig->MoveCenterPoint(Vector3());
    StepFrames(120, 0.02f);
    const float near = ArmLength();
    ASSERT_TRUE(Measure({acting, other}).inside);

    CPlayerSetting::GameSetting::AutoCameraInPlayerTurn(autoCamera);
    Place(other, 2, 8);
    StepFrames(120, 0.02f);
    EXPECT_EQ(RigAt(), Vector3()) << "the camera's place is not the framing's to choose";
    if (!autoCamera) {
      EXPECT_NEAR(ArmLength(), near, 1e-4f);
      continue;
    }
    EXPECT_GT(ArmLength(), near * 1.2f);
    EXPECT_TRUE(Measure({acting, other}).inside);
    Place(other, 1.5f, 1);
    StepFrames(120, 0.02f);
    EXPECT_NEAR(ArmLength(), near, near * 0.1f) << "closer again";
    EXPECT_TRUE(Measure({acting, other}).inside);
  }
}

// A floor area kept framed (the placement's area while the player places the team) is drawn
// inside the framing area with the units, the camera drawing back for it at once when it shows
// off the picture, and a focus sent too far for it stops short; let go, the camera comes as
// close as the units alone allow.
TEST_F(CameraFramingTest, AFloorAreaKeptFramedStandsInTheFramingAreaUntilItIsLetGo) {
  float near = 0.0f;
  auto unit = AloneUnderTheCamera(near);
  ASSERT_TRUE(unit);
  const std::vector<Vector3> area = {{-3, 0, -6}, {3, 0, -6}, {-3, 0, -2}, {3, 0, -2}};
  auto areaInside = [&] {
    engine::Camera* eye = rig->mainCamera.Get();
    const engine::Rect r = rig->m_framingArea;
    for (const Vector3& c : area) {
      const Vector3 p = eye->WorldToViewportPoint(c);
      if (p.z <= 0 || p.x < r.xMin() - 1e-3f || p.x > r.xMax() + 1e-3f || p.y < r.yMin() - 1e-3f || p.y > r.yMax() + 1e-3f)
        return false;
    }
    return true;
  };
  ASSERT_FALSE(areaInside()) << "the area starts outside the picture the unit alone needs";
  int owner = 0;
  rig->KeepFloorAreaFramed(&owner, area);
  Step(0.02f);
  EXPECT_TRUE(areaInside()) << "drawn in from its first frame";
  StepFrames(120, 0.02f);
  EXPECT_TRUE(areaInside());
  EXPECT_TRUE(Measure({unit}).inside);
  EXPECT_EQ(RigAt(), Vector3(0, 0, 4)) << "the camera's place is not the framing's to choose";
  // Sent where not even the farthest zoom shows the area, a focus stops short of its point.
  rig->FocusCenterPoint(Vector3(0, 0, 16), 6, 0.1f);
  StepFrames(200, 0.02f);
  EXPECT_TRUE(areaInside());
  EXPECT_GT(RigAt().z, 4.5f) << "it still goes toward its point";
  EXPECT_LT(RigAt().z, 15.0f);
  rig->MoveCenterPoint(Vector3(0, 0, 4));
  rig->KeepFloorAreaFramed(&owner, {});
  StepFrames(120, 0.02f);
  EXPECT_NEAR(ArmLength(), near, near * 0.1f) << "closer again once the area is let go";
}

// What a unit's view draws may change after the camera has framed it for a while: a part put on
// it (a banner raised high), switched off and on again, taken off, or become a ring on the floor,
// moves the camera out for it or lets it come closer again on the frames that follow.
TEST_F(CameraFramingTest, TheFramingFollowsThePartsAUnitsViewDrawsAsTheyChange) {
  float near = 0.0f;
  auto unit = AloneUnderTheCamera(near);
  ASSERT_TRUE(unit);
  engine::GameObject* banner = engine::GameObject::Create("Banner");
  banner->transform()->SetParent(ViewOf(unit)->transform(), false);
  banner->AddComponent<engine::MeshRenderer>()->localBounds(engine::Bounds{Vector3(0, 6, 0), Vector3(1, 12, 1)});
  struct Change {
    const char* what;
    std::function<void()> make;
    bool farther;
  } changes[] = {
      {"a banner put on", [] {}, true},
      {"the banner switched off", [&] { banner->SetActive(false); }, false},
      {"the banner switched on again", [&] { banner->SetActive(true); }, true},
      {"the banner made a ring on the floor", [&] { banner->AddComponent<CGeo2D_Cricle>(); }, false},
      {"the banner taken off", [&] { engine::Object::Destroy(banner); }, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    StepFrames(120, 0.02f);
    if (change.farther)
      EXPECT_GT(ArmLength(), near * 1.5f) << "drawn back for the banner";
    else
      EXPECT_NEAR(ArmLength(), near, near * 0.1f) << "as close as the unit alone allows";
  }
}

// The arm's curve set anew after the camera has framed on the old one (a scene's own rig, the
// far and near ends exchanged): the framing measures its zoom levels on the new curve, so the
// bodies stand inside the framing area with the camera no farther out than keeps them there.
TEST_F(CameraFramingTest, TheFramingTakesTheArmsCurveAsItStandsNow) {
  CB_UnitObject::UnitPtr acting, other;
  ASSERT_TRUE(SpawnTwoApart(acting, other));
  rig->MoveCenterPoint(Vector3());
  StepFrames(120, 0.02f);
  ASSERT_TRUE(Measure({acting, other}).inside);
  std::swap(rig->m_cameraPosUp, rig->m_cameraPosDown);
  StepFrames(120, 0.02f);
  const Framed framed = Measure({acting, other});
  EXPECT_TRUE(framed.inside);
  EXPECT_LT(framed.clearance, 0.15f) << "no farther out than keeps them inside";
}

// A framing search tries many poses of the camera and puts back the one it found (the turn as
// the world saw it), whether the rig's target stands beside the arm, hangs from it (its place
// then follows each pose's turn) or is not there, and whether some zoom fits or none does. Each
// of its tests sees the camera as it was found: it comes to the zoom of a walk over every level
// that starts each test from the pose found.
TEST_F(CameraFramingTest, AFramingSearchPutsTheCameraBackAsItFoundIt) {
  CB_UnitObject::UnitPtr acting, other;
  ASSERT_TRUE(SpawnTwoApart(acting, other));
  rig->MoveCenterPoint(Vector3(0.5f, 0, 1));
  StepFrames(60, 0.02f);
  engine::Transform* arm = rig->m_cameraTransfrom.Get();
  engine::Transform* target = rig->m_cameraTarget.Get();
  engine::Transform* offset = rig->m_offsetTransfrom.Get();
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  auto near = [](const engine::Quaternion& a, const engine::Quaternion& b) {
    return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) > 1.0f - 1e-6f;
  };
  struct Case {
    const char* what;
    std::function<void()> layout;
    Vector3 centre;
    bool fits;
  } cases[] = {
      {"the target beside the arm", [] {}, Vector3(1, 0, 2), true},
      {"the target beside the arm, no zoom fits", [] {}, Vector3(0, 0, 300), false},
      {"the target hanging from the arm", [&] { target->SetParent(arm, true); }, Vector3(1, 0, 2), true},
      {"the target hanging from the arm, no zoom fits", [] {}, Vector3(0, 0, 300), false},
      // Off the line of sight each turn toward it swings it farther round with the arm.
      {"the target hanging from the arm off its line of sight",
       [&] { target->localPosition(target->localPosition() + Vector3(2, 0, 0)); }, Vector3(1, 0, 2), true},
      {"no target", [&] { rig->m_cameraTarget = engine::Ref<engine::Transform>(); }, Vector3(1, 0, 2), true},
  };
  // The nearest level whose test fits, each test left to put the pose back itself (nothing held),
  // or the farthest when none fits.
  auto walked = [&](Vector3 centre) {
    const std::vector<Vector3> corners = (rig->*Reached(CornersStep{}))();
    const std::vector<float> zooms = (rig->*Reached(ZoomsStep{}))();
    for (float z : zooms)
      if ((rig->*Reached(FitsAtStep{}))(centre, z, corners)) return z;
    return zooms.back();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.layout();
    const Vector3 rigWas = rig->transform()->localPosition(), armWas = arm->localPosition();
    const engine::Quaternion turnWas = arm->rotation(), offsetTurnWas = offset->localRotation();
    const std::optional<float> zoom = rig->FramingZoom(c.centre);
    ASSERT_TRUE(zoom);
    if (!c.fits)
      EXPECT_EQ(*zoom, rig->ArmPosition(1).magnitude() >= rig->ArmPosition(-1).magnitude() ? 1.0f : -1.0f) << "as far out as it goes";
    EXPECT_TRUE(same(rig->transform()->localPosition(), rigWas));
    EXPECT_TRUE(same(arm->localPosition(), armWas));
    EXPECT_TRUE(near(arm->rotation(), turnWas));
    EXPECT_TRUE(same(offset->localRotation(), offsetTurnWas));
    EXPECT_EQ(*zoom, walked(c.centre)) << "as each test on its own finds it";
    EXPECT_EQ(rig->FramingZoom(c.centre), zoom) << "the same answer asked again";
  }
}

}  // namespace
}  // namespace viewtest
