#pragma once
// Components of the character viewer scenes: an orbit camera for phones and desktops, a spinner,
// a switch for the selection outline and the brightness control of a four-character turntable.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Renderer.h"

class Qv_CharGraphicsController;
namespace engine {
class Camera;
}

// Orbits Target: a left drag turns (pitch held within RotateYMin..RotateYMax), a right drag or two
// touches pan the target, the wheel zooms by a share of the distance.
class Debug_MobileCameraModelViewerControl : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> Target;
  int32_t ZoomRate = 40;
  float ZoomDampening = 5.0f;
  float RotateSpeed = 200.0f;
  int32_t RotateYMin = -80;
  int32_t RotateYMax = 80;
  float panSpeed = 0.3f;

  float mDistance = 0.0f;
  float mCurDistance = 0.0f;
  float mDesiredDistance = 0.0f;
  engine::Quaternion mCurrentRotation = engine::Quaternion::identity();
  engine::Quaternion mDesiredRotation = engine::Quaternion::identity();
  float mDegX = 0.0f;
  float mDegY = 0.0f;
  engine::Vector2 mLastMousePos;

  // Brought within one turn either way, then held within min..max.
  static float ClampAngle(float angle, float min, float max);
  // The pointer axes as the viewer reads them: a tenth of the pointer's move in pixels, and a
  // tenth of a wheel notch (120).
  static float MouseX();
  static float MouseY();
  static float MouseScrollWheel();

  static constexpr auto Fields() {
    using C = Debug_MobileCameraModelViewerControl;
    return record::FieldList{CLIENT_FIELD(C, Target),         CLIENT_FIELD(C, ZoomRate),  CLIENT_FIELD(C, ZoomDampening),
                             CLIENT_FIELD(C, RotateSpeed),    CLIENT_FIELD(C, RotateYMin), CLIENT_FIELD(C, RotateYMax),
                             CLIENT_FIELD(C, panSpeed)};
  }

 protected:
  void Start() override;
  void LateUpdate() override;
};

// Spins its object about an axis of its own.
class RotateAroundLocal : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> rotationCenter;
  engine::Vector3 rotationAxis{0.0f, 1.0f, 0.0f};
  float rotateSpeed = 10.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RotateAroundLocal, rotationAxis), CLIENT_FIELD(RotateAroundLocal, rotateSpeed)};
  }

 protected:
  void Update() override;
};

// Draws each bone of its object's first skinned renderer as a red line to the bone's parent, every
// late frame; without a skinned renderer it warns and removes itself.
class QvDebug_BoneViewer : public engine::MonoBehaviour {
 public:
  static constexpr const char* kNoRendererWarning = "No SkinnedMeshRenderer found, script removed";
  engine::Ref<engine::SkinnedMeshRenderer> m_Renderer;

 protected:
  void Awake() override;
  void LateUpdate() override;
};

// Stands every character template of the built-in assets (names holding "_PrefabChar") in rows of
// four, 0.5 apart, from the start point, and spins each about its own up axis.
class Debug_SpawnAllCharPrefab : public engine::MonoBehaviour {
 public:
  static constexpr const char* kNamePart = "_PrefabChar";
  engine::Ref<engine::Transform> startPos;
  float speed = 100.0f;
  std::vector<engine::Ref<engine::GameObject>> charList;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Debug_SpawnAllCharPrefab, startPos), CLIENT_FIELD(Debug_SpawnAllCharPrefab, speed)};
  }
  // Where the n-th template stands from the start point: x 0, 0.5, 1, 1.5 in a row, rows from
  // z = −1 onwards 0.5 apart.
  static engine::Vector3 Offset(int32_t index);

 protected:
  void Start() override;
  void Update() override;
};

// Key 1 or one touch shows the selection outline of every target; key 2 or two touches hide it.
class Debug_CharControllerAPIUSe : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<Qv_CharGraphicsController>> targets;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Debug_CharControllerAPIUSe, targets)}; }
  void activeSelectionEdge();
  void disableSelectionEdge();

 protected:
  void Update() override;
};

// Four characters on a turntable: the one in front lit, the others darkened toward black through
// their materials' colour blend.
class CharBrightnessControl : public engine::MonoBehaviour {
 public:
  static constexpr const char* kKeyword = "colorLerp_ON";
  static constexpr const char* kColor = "_ColorLerp";
  static constexpr const char* kRatio = "_ColorLerpRatio";
  float charAllRotationOffset = 0.0f;
  bool autoNextChar = true;
  engine::Ref<engine::Transform> targetToRotate90;
  std::vector<engine::Ref<engine::Renderer>> targets;
  int32_t lightenCharIndex = 0;
  float darkenTime = 1.0f;
  float darkenRatio = 0.5f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CharBrightnessControl, charAllRotationOffset), CLIENT_FIELD(CharBrightnessControl, autoNextChar),
                             CLIENT_FIELD(CharBrightnessControl, targetToRotate90),      CLIENT_FIELD(CharBrightnessControl, targets),
                             CLIENT_FIELD(CharBrightnessControl, lightenCharIndex),      CLIENT_FIELD(CharBrightnessControl, darkenTime),
                             CLIENT_FIELD(CharBrightnessControl, darkenRatio)};
  }

  void SetLightUpDuration(float duration) { darkenTime = duration; }
  void StartDarkenChar(int32_t index);
  void StartLightUpChar(int32_t index);
  // Turns the table to the character (offset + index × 90 + 90) and darkens every one.
  void ResetChar(int32_t index);
  void LightUpCharInstant(int32_t index);
  // 4 or more becomes 0, below 0 becomes 3.
  void correctLightenCharIndexInRange();

 protected:
  void Start() override;

 private:
  engine::Renderer* Target(int32_t index) const;
  void DarkenAll();
  engine::IEnumerator Blend(engine::Ref<engine::Renderer> renderer, float from, float to);
};

// Loads a character's template by asset id three frames after start, spins it on its spot and
// circles a camera that sees only the chosen layer around the focus point.
class QvExample_SpawnCharPrefabAndKeepRotate : public engine::MonoBehaviour {
 public:
  std::string charCAssetPackageID;
  int32_t targetLayer = 0;
  engine::Ref<engine::Transform> spawnParent;
  engine::Ref<engine::Transform> cameraFocusPos;
  engine::Ref<engine::Camera> renderCamera;
  float cameraRotateAroundDegree = 0.0f;
  float cameraLookDownAngle = 6.0f;
  float cameraDistanceToFocusPoint = 1.8f;
  float charPrefabSelfRotationDegreePerSecond = 45.0f;
  engine::Ref<engine::GameObject> spawnedGO;
  static constexpr auto Fields() {
    using C = QvExample_SpawnCharPrefabAndKeepRotate;
    return record::FieldList{CLIENT_FIELD(C, charCAssetPackageID),     CLIENT_FIELD(C, targetLayer),
                             CLIENT_FIELD(C, spawnParent),             CLIENT_FIELD(C, cameraFocusPos),
                             CLIENT_FIELD(C, renderCamera),            CLIENT_FIELD(C, cameraRotateAroundDegree),
                             CLIENT_FIELD(C, cameraLookDownAngle),     CLIENT_FIELD(C, cameraDistanceToFocusPoint),
                             CLIENT_FIELD(C, charPrefabSelfRotationDegreePerSecond)};
  }
  // Where the camera stands: the focus plus the distance along the normalised
  // (sin a, look-down ÷ 45, cos a).
  static engine::Vector3 CameraPosition(engine::Vector3 focus, float degrees, float lookDown, float distance);

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  engine::IEnumerator SpawnLater();
};
