#pragma once
// The data records of character faces: mouth shapes (a generated mouth texture and where it sits on
// the face), a character's talking group (the closed mouth and the open ones), blink timing, the
// curves that blend one mouth shape into the next, a face with its eye mask, and the game's list of
// mouth shapes, found by 1-based id or by name. Textures are named by their asset id.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/app/Resources.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

struct Qv_FaceAnimation_MouthData {
  std::string name;
  std::string generatedMouthTexture;
  // The generated texture's width and height in pixels: a blend toward a smaller texture keeps the
  // larger one on screen longer (textures are named by id, so the record carries their size).
  engine::Vector2 generatedMouthTextureSize{1.0f, 1.0f};
  engine::Vector2 NormalizeRectSize{1.0f, 1.0f};
  engine::Vector2 NormalizeRectOffset;
  double TexturePixels() const {
    return static_cast<double>(generatedMouthTextureSize.x) * static_cast<double>(generatedMouthTextureSize.y);
  }
  static constexpr auto Fields() {
    using M = Qv_FaceAnimation_MouthData;
    return record::FieldList{CLIENT_FIELD(M, name), CLIENT_FIELD(M, generatedMouthTexture),
                             CLIENT_FIELD(M, generatedMouthTextureSize), CLIENT_FIELD(M, NormalizeRectSize),
                             CLIENT_FIELD(M, NormalizeRectOffset)};
  }
};

struct Qv_FaceAnimation_TalkingMouthGroupData {
  std::shared_ptr<const Qv_FaceAnimation_MouthData> closeMouth;
  std::vector<std::shared_ptr<const Qv_FaceAnimation_MouthData>> allOpenMouths;
  bool operator==(const Qv_FaceAnimation_TalkingMouthGroupData&) const = default;
  // The group of the shapes of these names in the global list (names not found are left out).
  static std::shared_ptr<Qv_FaceAnimation_TalkingMouthGroupData> FromNames(const std::string& closeMouth,
                                                                           const std::vector<std::string>& openMouths);
};

// An ease-in-out curve (flat tangents) from (0, v0) to (1, v1).
engine::AnimationCurve QvFaceAnimation_EaseInOut(float v0, float v1);

struct Qv_FaceAnimation_EyeBlinkLoopPreset {
  float triggerBlinkMinWait = 0.2f;
  float triggerBlinkMaxWait = 1.0f;
  float blinkDurationMin = 0.2f;
  float blinkDurationMax = 1.0f;
  // Blink progress 0..1 to eye openness.
  engine::AnimationCurve normalizedCloseEye = QvFaceAnimation_EaseInOut(1.0f, 1.0f);
  float fullCloseEyeThreshold = 0.275f;
  static constexpr auto Fields() {
    using P = Qv_FaceAnimation_EyeBlinkLoopPreset;
    return record::FieldList{CLIENT_FIELD(P, triggerBlinkMinWait), CLIENT_FIELD(P, triggerBlinkMaxWait),
                             CLIENT_FIELD(P, blinkDurationMin), CLIENT_FIELD(P, blinkDurationMax),
                             CLIENT_FIELD(P, normalizedCloseEye), CLIENT_FIELD(P, fullCloseEyeThreshold)};
  }
};

struct Qv_FaceAnimation_FaceWithDynamicEyeGroupData {
  std::string _FaceTex;
  std::string _EyeMaskTex;
  std::string _EyeHiddenColor;
  static constexpr auto Fields() {
    using F = Qv_FaceAnimation_FaceWithDynamicEyeGroupData;
    return record::FieldList{CLIENT_FIELD(F, _FaceTex), CLIENT_FIELD(F, _EyeMaskTex), CLIENT_FIELD(F, _EyeHiddenColor)};
  }
  // Stored as a data asset whose part "asset" holds the record as text.
  static std::shared_ptr<Qv_FaceAnimation_FaceWithDynamicEyeGroupData> FromDataAsset(const engine::DataAsset& data);
  // The record of that asset id through the asset loader; none (logged by the loader) when missing.
  static std::shared_ptr<const Qv_FaceAnimation_FaceWithDynamicEyeGroupData> Find(const std::string& id);
};

struct Qv_FaceAnimation_MouthTransformCurvePreset {
  // Blend time 0..1 to blend progress.
  engine::AnimationCurve normalizedMouthTransform = QvFaceAnimation_EaseInOut(0.0f, 1.0f);
  float switchFromSmallToLargeMouthTextureT01Point = 0.1f;
  float switchFromLargeToSmallMouthTextureT01Point = 0.9f;
  engine::AnimationCurve finalMouthTexOffsetLerpCurve = QvFaceAnimation_EaseInOut(0.0f, 1.0f);
  engine::AnimationCurve finalMouthTexScaleLerpCurve = QvFaceAnimation_EaseInOut(0.0f, 1.0f);
  static constexpr auto Fields() {
    using C = Qv_FaceAnimation_MouthTransformCurvePreset;
    return record::FieldList{CLIENT_FIELD(C, normalizedMouthTransform),
                             CLIENT_FIELD(C, switchFromSmallToLargeMouthTextureT01Point),
                             CLIENT_FIELD(C, switchFromLargeToSmallMouthTextureT01Point),
                             CLIENT_FIELD(C, finalMouthTexOffsetLerpCurve), CLIENT_FIELD(C, finalMouthTexScaleLerpCurve)};
  }
};

// The game's list of mouth shapes, a component of the persistent scene object: battle sequences
// name a shape by its 1-based place in the list, a unit's talking group by its name.
class QvCharFaceMouthDataContainer : public CSingleton<QvCharFaceMouthDataContainer> {
 public:
  std::vector<std::shared_ptr<Qv_FaceAnimation_MouthData>> allMouthData;

  // The shape of the 1-based id in the current list: none for 0 or below; none, with the error
  // "Error", beyond the list (or without a list).
  static std::shared_ptr<const Qv_FaceAnimation_MouthData> GetMouthData(int32_t id);
  // The first shape of that name in the current list, or none.
  static std::shared_ptr<const Qv_FaceAnimation_MouthData> FindByName(const std::string& name);

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvCharFaceMouthDataContainer, allMouthData)}; }
};
