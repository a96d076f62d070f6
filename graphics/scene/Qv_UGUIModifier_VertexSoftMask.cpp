/*
 * Recolours a mesh in one pass: it takes the bounds of the vertices, chooses the area the gradient
 * covers, works out the gradient times at the mesh's corners, then samples the gradient for each
 * vertex. Vertex colours are written in the last loop alone, so an early return leaves the mesh as
 * it came. The measured fields are filled along the way and may already hold new values when a
 * later check returns.
 */
#include "graphics/scene/Qv_UGUIModifier_VertexSoftMask.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

CLIENT_REGISTER_COMPONENT(Qv_UGUIModifier_VertexSoftMask);

Qv_UGUIModifier_VertexSoftMask::Qv_UGUIModifier_VertexSoftMask() {
  // White at both ends, so the default changes alpha alone: 1 at time 0, down to 0 at time 1.
  gradient.colorKeys = {{engine::Color::white(), 0.0f}, {engine::Color::white(), 1.0f}};
  gradient.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
}

// The flag is shared by the area, direction and build mode checks, so one component logs at most
// one such error, even if another setting goes wrong later.
void Qv_UGUIModifier_VertexSoftMask::ReportUnknownOnce(const char* what) {
  if (reportedUnknown_) return;
  reportedUnknown_ = true;
  engine::Debug::LogError(std::string("soft mask: ") + what + " is not supported; the mesh is left as it is");
}

void Qv_UGUIModifier_VertexSoftMask::ModifyMesh(std::vector<engine::UIVertex>& vertices) {
  // The bounds below start from the first vertex, so an empty mesh has to leave here.
  if (!isActiveAndEnabled() || vertices.empty()) return;
  float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
  for (const engine::UIVertex& v : vertices) {
    minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
  }
  calculatedOriginalVerticesTightMeshBottomLeftVertex.position = {minX, minY, 0.0f};
  calculatedOriginalVerticesTightMeshTopRightVertex.position = {maxX, maxY, 0.0f};

  engine::Vector2 lo{minX, minY}, hi{maxX, maxY};
  switch (gradientMapTo) {
    case MappingAreaDefine::SelfOriginalVerticesTightRect:
      break;
    case MappingAreaDefine::SelfRectTransformFullRect:
      // Without a RectTransform the tight bounds set above stay in use.
      if (auto* rt = dynamic_cast<engine::RectTransform*>(transform())) {
        const engine::Rect r = rt->rect();
        lo = {r.x, r.y}, hi = {r.x + r.width, r.y + r.height};
      }
      break;
    case MappingAreaDefine::ExternalRectTransformFullRect:
      if (engine::RectTransform* ext = externalRectTransformFullRectArea.Get()) {
        const engine::Rect r = ext->rect();
        // The corners are in the other rectangle's space; they go through world space into this
        // element's space, where the vertex positions are.
        const engine::Vector3 a = transform()->InverseTransformPoint(ext->TransformPoint({r.x, r.y, 0.0f}));
        const engine::Vector3 b =
            transform()->InverseTransformPoint(ext->TransformPoint({r.x + r.width, r.y + r.height, 0.0f}));
        lo = {a.x, a.y}, hi = {b.x, b.y};
      } else {
        // lo and hi still hold the tight bounds here. Unlike the errors, this warning is logged on
        // each call.
        engine::Debug::LogWarning(
            "you must assign externalRectTransformFullRectArea usisng ExternalRectTransformFullRect mode! (now fallback "
            "to SelfTightRectToOriginalVertices)");
      }
      break;
    default:
      ReportUnknownOnce("this gradient area");
      return;
  }
  effectBottomLeftVertexPos = lo;
  effectTopRightVertexPos = hi;

  float& tBL = effectT01AtCalculatedOriginalVerticesTightMeshBottomLeftVertex;
  float& tTL = effectT01AtCalculatedOriginalVerticesTightMeshTopLeftVertex;
  float& tTR = effectT01AtCalculatedOriginalVerticesTightMeshTopRightVertex;
  float& tBR = effectT01AtCalculatedOriginalVerticesTightMeshBottomRightVertex;
  switch (remapDirection) {
    case RemapDirection::LeftToRight:
      // An area from -100 to 100 with a mesh from 0 to 100 gives 0.5 at the left and 1 at the
      // right, so the mesh shows just the second half of the gradient.
      tBL = tTL = InverseLerpUnClamp(lo.x, hi.x, minX);
      tTR = tBR = InverseLerpUnClamp(lo.x, hi.x, maxX);
      break;
    case RemapDirection::RightToLeft:
      // With the ends swapped, time grows leftwards: a mesh that fills the area gets 1 at its left
      // and 0 at its right.
      tBL = tTL = InverseLerpUnClamp(hi.x, lo.x, minX);
      tTR = tBR = InverseLerpUnClamp(hi.x, lo.x, maxX);
      break;
    case RemapDirection::BottomToUp:
      tBL = tBR = InverseLerpUnClamp(lo.y, hi.y, minY);
      tTL = tTR = InverseLerpUnClamp(lo.y, hi.y, maxY);
      break;
    case RemapDirection::UpToBottom:
      tBL = tBR = InverseLerpUnClamp(lo.y, hi.y, maxY);
      tTL = tTR = InverseLerpUnClamp(lo.y, hi.y, minY);
      break;
    default:
      ReportUnknownOnce("this direction");
      return;
  }

  if (meshBuildMode != MeshBuildMode::JustEditOriginalVerticesColor && meshBuildMode != MeshBuildMode::Auto) {
    ReportUnknownOnce("this mesh build mode");
    return;
  }
  // Left to itself the mask fades texts only: a raw image, and an image drawn as its rectangle
  // rather than its sprite's own mesh (the toolkit's images always are), keep their colour.
  if (meshBuildMode == MeshBuildMode::Auto && gameObject() &&
      (gameObject()->GetComponent<engine::RawImage>() || gameObject()->GetComponent<engine::Image>()))
    return;

  const bool horizontal = remapDirection == RemapDirection::LeftToRight || remapDirection == RemapDirection::RightToLeft;
  const float axisLo = horizontal ? minX : minY, axisHi = horizontal ? maxX : maxY;
  // Bottom left is at the low end and top right at the high end of either axis, so these two
  // corners serve all four directions.
  const float t0 = tBL, t1 = tTR;
  const auto scale = [](uint8_t c, float g) {
    // The cast drops the fraction: 255 times 0.5 is 127.5 and becomes 127.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(c / 255.0f * g * 255.0f), 0, 255));
  };
  for (engine::UIVertex& v : vertices) {
    const float coord = horizontal ? v.position.x : v.position.y;
    const float s = axisLo == axisHi ? 0.0f : std::clamp((coord - axisLo) / (axisHi - axisLo), 0.0f, 1.0f);
    // The offset is a share of the span the mesh covers, and the absolute value makes a positive
    // one lower the time in either direction. With t0 0, t1 1 and an offset of 0.5, the middle
    // vertex gets time 0 and the last one 0.5.
    const float time = t0 + (t1 - t0) * s - gradientOffset * std::fabs(t1 - t0);
    const engine::Color g = gradient.Evaluate(time);
    v.color = {scale(v.color.r, g.r), scale(v.color.g, g.g), scale(v.color.b, g.b), scale(v.color.a, g.a)};
  }
}
