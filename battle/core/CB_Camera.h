#pragma once
// The battle camera rig: a root that moves over the floor, an offset object inside it, and the
// engine camera on an arm whose length and height follow a zoom level. Input sets the zoom, the
// yaw offset and the rig's position; battle code moves the rig to a point in a smooth, capped
// focus move or lets it glide to a target. Camera modifiers run every frame after the rig moved.
// All timing is unscaled, so the camera keeps its speed when the battle runs faster or pauses.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

namespace engine {
class GameObject;
class Renderer;
}  // namespace engine

class CB_Camera : public CSingleton<CB_Camera> {
 public:
  class ICameraModifier {
   public:
    virtual ~ICameraModifier() = default;
    virtual void OnCameraUpdate(engine::Camera* camera, engine::Transform* cameraTransform) = 0;
    virtual void OnCameraLateUpdate(engine::Camera* camera, engine::Transform* cameraTransform) = 0;
    void OnSetup(CB_Camera* camera) { _camera = engine::Ref<CB_Camera>(camera); }
    // Leaves its camera.
    void Detach() {
      if (CB_Camera* c = _camera.Get()) c->RemoveCameraModifier(this);
    }
    engine::Ref<CB_Camera> _camera;
  };

  // The whole setting of the rig, saved and put back by screens that reuse the battle scene.
  struct CCameraSetting {
    float cameraZoomLevel = 0.0f, cameraRotOffset = 0.0f, cameraRotLimit = 0.0f;
    engine::Vector3 cameraPos0, cameraPosUp, cameraPosDown;
    engine::Vector3 cameraTrsPos, cameraTrsRot, cameraWrapTrsPos, cameraWrapTrsRot, offsetTrsPos, offsetTrsRot;
    bool shouldUpdate = true;
    CCameraSetting Clone() const { return *this; }
  };

  // Targets, kept within -1..1.
  float m_cameraZoomLevel = 0.0f;
  float m_cameraRotOffset = 0.0f;
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Transform> m_cameraTransfrom;
  engine::Ref<engine::Transform> m_cameraTarget;
  engine::Ref<engine::Transform> m_offsetTransfrom;
  // The yaw in degrees at a yaw offset of 1.
  float m_cameraRotLimit = 0.0f;
  // The camera's local position at zoom 0, 1 and -1 (y and z are used).
  engine::Vector3 m_cameraPos0, m_cameraPosUp, m_cameraPosDown;
  bool shouldUpdate = true;
  engine::Ref<engine::Transform> UIReduceWrap;
  engine::Vector3 UIReduceWrapPos;
  // The part of the picture (fractions of the viewport: x, y, width, height) in which the battle
  // keeps the body of every unit on the field, clear of the HUD's bars at the top and the bottom.
  engine::Rect m_framingArea = engine::Rect(0.0f, 0.0f, 1.0f, 1.0f);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // A focus move from the rig's position to position over min(distance / timeFactor + minTime, 5)
  // seconds; the rig keeps to the scene's camera bound. The camera stands as far out as keeps the
  // body of every unit on the field inside the framing area, from the start of the move to its end;
  // where no zoom does that from the position, the move stops short of it, toward the units, as
  // little as lets the farthest zoom show them all.
  void FocusCenterPoint(engine::Vector3 position, float timeFactor, float minTime);
  // The closest zoom level from which, the rig standing at centre, the body of every live unit on
  // the battle's field stands inside the framing area, and every floor area kept framed; the
  // farthest zoom level when none does. Empty outside a battle or when nothing is to be framed.
  std::optional<float> FramingZoom(engine::Vector3 centre);
  // Keeps a floor area (its corners) inside the framing area beside the units while its owner
  // shows it, as the placement's area while the player places the team; given again the owner's
  // area moves, and no corners let it go.
  void KeepFloorAreaFramed(const void* owner, std::vector<engine::Vector3> corners);
  // The zoom level the camera eases toward: the framing's, or the player's when that is a wish to
  // see more than the framing shows (a zoom out, an aimed card).
  float FramedZoomLevel() const;
  // The zoom level the battle starts at.
  static constexpr float kStartZoomLevel = 0.3f;
  // Waits for a running focus move, starts this one and waits until it has ended.
  engine::IEnumerator FocusCenterPointCoroutine(engine::Vector3 position, float timeFactor, float minTime);
  // Puts the rig there at once.
  void MoveCenterPoint(engine::Vector3 position);
  engine::Vector3 DampingCameraPosition() const { return m_dampingCameraPosition; }
  // Glides the rig to position over half a second (unless a focus move runs).
  void DampingCameraPosition(engine::Vector3 position);
  // Ends any focus move and damping; the rig stays.
  void _uStopCameraMovment();
  bool IsFocusing() const { return _focus_timer < _focus_time; }
  // A focus move or a damping runs, or the zoom still eases toward its level.
  bool IsMoving() const;

  // Where the ray through the screen position meets the floor y = 0.
  engine::Vector3 ToFloorPosition(engine::Vector2 screenPosition) const;
  void SetUIReduceWrapPos(bool uiReduce);

  void AddCameraModifier(ICameraModifier* modifier) { cameraModifiers.push_back(modifier); }
  void RemoveCameraModifier(ICameraModifier* modifier);

  void GetCameraSetting(CCameraSetting& setting) const;
  void SetCameraSetting(const CCameraSetting& setting, bool anim);

  // The camera's local position on the arm at zoom z.
  engine::Vector3 ArmPosition(float z) const;
  float SmoothedZoom() const { return _cameraZoomLevelBuff; }
  float SmoothedRotOffset() const { return _cameraRotOffsetBuff; }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_Camera, mainCamera),      CLIENT_FIELD(CB_Camera, m_cameraTransfrom),
                      CLIENT_FIELD(CB_Camera, m_cameraTarget),  CLIENT_FIELD(CB_Camera, m_offsetTransfrom),
                      CLIENT_FIELD(CB_Camera, m_cameraRotLimit), CLIENT_FIELD(CB_Camera, m_cameraPos0),
                      CLIENT_FIELD(CB_Camera, m_cameraPosUp),   CLIENT_FIELD(CB_Camera, m_cameraPosDown),
                      CLIENT_FIELD(CB_Camera, UIReduceWrap),    CLIENT_FIELD(CB_Camera, UIReduceWrapPos),
                      CLIENT_FIELD(CB_Camera, m_framingArea)};
  }

 private:
  void ApplyZoomAndYaw(float frame);
  void UpdatePosition(float frame);
  engine::Transform* Rig() const { return trs ? trs : transform(); }
  // Whether, the rig at centre and the camera at zoom, every corner stands inside the framing area.
  bool FitsAt(engine::Vector3 centre, float zoom, const std::vector<engine::Vector3>& corners);
  std::optional<float> FramingZoom(engine::Vector3 centre, const std::vector<engine::Vector3>& corners);
  // The corners of the units' bodies and of the floor areas kept framed.
  std::vector<engine::Vector3> FramedCorners() const;
  // The corners of the bodies of the live units standing on the battle's field.
  std::vector<engine::Vector3> FieldBodyCorners() const;
  // The renderers of a unit's view that draw its body (not the rings its HUD lays on the floor),
  // active or not, in the order a walk of the view finds them. Kept while no object is made,
  // moved or destroyed and no component added or removed anywhere.
  const std::vector<engine::Renderer*>& BodyRenderers(const engine::GameObject& shown) const;
  // The zoom levels of the framing, nearest first, for the arm's curve as it stands.
  const std::vector<float>& ZoomsNearestFirst();
  // Each frame the camera draws back as far as keeps every unit's body inside the framing area
  // where the rig stands (and where a focus move takes it), and comes closer again once it rests.
  // The rig's place is never its to choose.
  void KeepUnitsFramed();
  // The player placed the camera: a drag, a pan or an aim holds it, or at the turn of a unit the
  // player steers the player's setting keeps the camera off the turns.
  bool PlayerPlacesCamera() const;
  void TakeFramingZoom(std::optional<float> zoom);
  // What stands outside the framing area as the camera stands now (the battle's first frame, a
  // unit set down far away, an area that comes up, a focus move outrunning the zoom's easing) is
  // drawn in at once: the camera jumps out to the framing's level rather than easing there.
  void DrawInAtOnce(const std::vector<engine::Vector3>& corners);
  // The point itself when the farthest zoom from it keeps every corner framed; else the nearest
  // point toward the middle of the framed corners from which it does (the point again when not
  // even the middle does).
  engine::Vector3 ReachableFramedPoint(engine::Vector3 point);
  // The player's zoom level is farther than the start level.
  bool WishesFarther() const;
  float ArmLength(float zoom) const { return ArmPosition(zoom).magnitude(); }

  engine::Vector3 m_dampingCameraPosition;
  float _cameraZoomLevelBuff = 0.0f, _cameraRotOffsetBuff = 0.0f;
  engine::Transform* trs = nullptr;
  float _rotOriginY = 0.0f;
  engine::Vector3 _focus_pos0, _focus_pos1;
  float _focus_timer = 1.0f, _focus_time = 1.0f;
  float _damping_timer = 1.0f, _damping_time = 1.0f;
  std::vector<ICameraModifier*> cameraModifiers;
  // The zoom the last framing came to.
  std::optional<float> _framingZoom;
  std::vector<std::pair<const void*, std::vector<engine::Vector3>>> _framedAreas;
  // The last frame the player held the camera (a drag, a pan, an aim): no framing meanwhile.
  int64_t _heldFrame = -2;
  int32_t _framingWait = 0;
  bool _wasFocusing = false;
  mutable std::vector<std::pair<const engine::GameObject*, std::vector<engine::Renderer*>>> _bodyRenderers;
  mutable uint64_t _bodyRenderersAt = 0;
  mutable bool _bodyRenderersKept = false;
  std::vector<float> _zoomsNearestFirst;
  engine::Vector3 _zoomsOrderedFor[3];
  // The corner that last stood outside the framing area: looked at first, since the next pose
  // tried is most often left by the same one.
  size_t _lastOutside = 0;
  // The pose a framing search found the camera in, while the search holds it: each test sets
  // the rig's place, the arm's and its turn afresh, so it is put back once, after the last test.
  struct HeldPose {
    engine::Vector3 rig, arm;
    engine::Quaternion turn;
    int32_t tests = 0;
  };
  std::optional<HeldPose> _heldPose;
  // Holds the pose for the tests of one search when no test reads what an earlier one left:
  // not when the target or the rig hangs from the arm, as their places follow the arm's turn.
  // Returns whether it holds it; PutBackPose ends the hold.
  bool HoldPose();
  void PutBackPose();
};

// One battle scene's start position and rotation of the rig, and the floor rectangle (centre x,
// centre y, width, height; x is world x, y world z) within which the view control keeps it.
class CB_CameraPerSceneSetting : public CSingleton<CB_CameraPerSceneSetting> {
 public:
  engine::Rect CameraBound;
  engine::Vector3 CameraPosition;
  engine::Vector3 CameraRotation;

  // The nearest point to position whose x and z lie within bound (upper edge first, then lower,
  // so a bound of negative size holds its lower edge); the height is kept.
  static engine::Vector3 KeepInside(const engine::Rect& bound, engine::Vector3 position);
  // Within the current scene's bound; unchanged in a scene that has none.
  static engine::Vector3 KeepInsideSceneBound(engine::Vector3 position);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_CameraPerSceneSetting, CameraBound),
                      CLIENT_FIELD(CB_CameraPerSceneSetting, CameraPosition),
                      CLIENT_FIELD(CB_CameraPerSceneSetting, CameraRotation)};
  }
};
