/*
 * Holds the settings of a mesh effect and the values its last run measured. ModifyMesh changes the
 * vertices it is handed in place, altering their colours but not their number or positions.
 * gradientMapTo picks the area, remapDirection says at which side of it the gradient starts, and
 * meshBuildMode decides whether the element is touched at all. The settings are read afresh on
 * each call, so a change shows at the next one.
 */
#pragma once
// Fades a UI element along a direction: its vertex colours are multiplied by a colour gradient
// (opaque to transparent unless set) spread over the element's own extent or another rectangle.
#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/MeshEffect.h"

enum class RemapDirection : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToUp = 2, UpToBottom = 3 };
CLIENT_ENUM(RemapDirection, LeftToRight, RightToLeft, BottomToUp, UpToBottom);
enum class MappingAreaDefine : int32_t {
  SelfOriginalVerticesTightRect = 0,
  SelfRectTransformFullRect = 10,
  ExternalRectTransformFullRect = 20
};
CLIENT_ENUM(MappingAreaDefine, SelfOriginalVerticesTightRect, SelfRectTransformFullRect, ExternalRectTransformFullRect);
// Auto passes over elements that have an Image or RawImage; JustEditOriginalVerticesColor
// recolours whatever mesh it is given.
enum class MeshBuildMode : int32_t { Auto = 0, JustEditOriginalVerticesColor = 10, ClearAndRebuildFullRect = 20 };
CLIENT_ENUM(MeshBuildMode, Auto, JustEditOriginalVerticesColor, ClearAndRebuildFullRect);

class Qv_UGUIModifier_VertexSoftMask : public engine::BaseMeshEffect {
 public:
  Qv_UGUIModifier_VertexSoftMask();

  engine::Gradient gradient;
  // A fraction of the gradient span the mesh covers; a positive value samples the gradient
  // earlier.
  float gradientOffset = 0.0f;
  RemapDirection remapDirection = RemapDirection::LeftToRight;
  MappingAreaDefine gradientMapTo = MappingAreaDefine::SelfOriginalVerticesTightRect;
  // Read just for ExternalRectTransformFullRect; when it is unset, the tight bounds are used and a
  // warning is logged.
  engine::Ref<engine::RectTransform> externalRectTransformFullRectArea;
  MeshBuildMode meshBuildMode = MeshBuildMode::JustEditOriginalVerticesColor;

  // What the last rebuild measured, in the element's local space.
  engine::UIVertex calculatedOriginalVerticesTightMeshBottomLeftVertex;
  engine::UIVertex calculatedOriginalVerticesTightMeshTopRightVertex;
  // Corners of the area the gradient is spread over, which can be larger or smaller than the mesh.
  engine::Vector2 effectBottomLeftVertexPos;
  engine::Vector2 effectTopRightVertexPos;
  // Gradient times at the mesh's corners, below 0 or above 1 where the mesh reaches past the area.
  float effectT01AtCalculatedOriginalVerticesTightMeshBottomLeftVertex = 0.0f;
  float effectT01AtCalculatedOriginalVerticesTightMeshTopLeftVertex = 0.0f;
  float effectT01AtCalculatedOriginalVerticesTightMeshTopRightVertex = 0.0f;
  float effectT01AtCalculatedOriginalVerticesTightMeshBottomRightVertex = 0.0f;

  bool ShouldShowExternalRectTransformFullRectAreaInput() const {
    return gradientMapTo == MappingAreaDefine::ExternalRectTransformFullRect;
  }
  // The result is not clamped: from 0 to 100, a t of 150 gives 1.5. start may be the larger one,
  // which reverses the direction.
  static float InverseLerpUnClamp(float start, float end, float t) { return (t - start) / (end - start); }

  void ModifyMesh(std::vector<engine::UIVertex>& vertices) override;

  // Templates can set the fields listed here; the measured values are left out.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_UGUIModifier_VertexSoftMask, gradient),
                             CLIENT_FIELD(Qv_UGUIModifier_VertexSoftMask, gradientOffset),
                             CLIENT_FIELD(Qv_UGUIModifier_VertexSoftMask, remapDirection),
                             CLIENT_FIELD(Qv_UGUIModifier_VertexSoftMask, gradientMapTo),
                             CLIENT_FIELD(Qv_UGUIModifier_VertexSoftMask, externalRectTransformFullRectArea),
                             CLIENT_FIELD(Qv_UGUIModifier_VertexSoftMask, meshBuildMode)};
  }

 private:
  // A setting outside the known values is reported once; the mesh is then left as it was.
  void ReportUnknownOnce(const char* what);
  bool reportedUnknown_ = false;
};
