/*
 * Rebuilds a ribbon mesh along a single spline on every update and can place another object on the
 * same curve. Rebuild samples the curve, sums two tables over the steps between samples, then lays
 * two vertices per sample and fills the mesh. The tables stay in the component afterwards, and the
 * two convert methods read them, so they answer for the last rebuild.
 */
#include "graphics/geo/QvSplineTester.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "graphics/geo/QvFloatArraySampleExtension.h"

CLIENT_REGISTER_COMPONENT(QvSplineTester);

namespace {

uint8_t RibbonByte(float v) {
  v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  // NaN passes through the clamp above, and converting it to an integer is undefined, so it
  // becomes 0 here.
  if (std::isnan(v)) v = 0.0f;
  return static_cast<uint8_t>(std::nearbyint(v * 255.0f));
}

engine::Vector3 RibbonLocal(const engine::Ref<engine::Transform>& t) {
  const engine::Transform* tr = t.Get();
  return tr ? tr->localPosition() : engine::Vector3::zero();
}

engine::Vector3 RibbonWorld(const engine::Ref<engine::Transform>& t) {
  const engine::Transform* tr = t.Get();
  return tr ? tr->position() : engine::Vector3::zero();
}

// Divides every entry from the second on by the last, so the table runs from 0 to 1. A table
// whose total is zero (all samples at one place) is laid by sample index instead.
void RibbonNormaliseTable(std::vector<float>& table) {
  if (table.size() < 2) return;
  const float total = table.back();
  // A table of 0, 2, 3, 8 becomes 0, 0.25, 0.375, 1. A NaN or infinite total also falls back to
  // the index, which gives five entries 0, 0.25, 0.5, 0.75, 1.
  const bool usable = total > 0.0f && std::isfinite(total);
  for (size_t i = 1; i < table.size(); ++i)
    table[i] = usable ? table[i] / total : static_cast<float>(i) / static_cast<float>(table.size() - 1);
}

}  // namespace

void QvSplineTester::Update() { Rebuild(); }

void QvSplineTester::Rebuild() {
  if (!mesh_) mesh_ = std::make_shared<engine::Mesh>();
  if (!meshFilter_) {
    engine::MeshFilter* filter = gameObject()->GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
    meshFilter_ = engine::Ref<engine::MeshFilter>(filter);
    // Set only when the filter is looked up; later updates refill this same mesh object.
    filter->mesh = mesh_;
  }
  if (!meshRenderer_) {
    engine::MeshRenderer* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<engine::MeshRenderer>();
    meshRenderer_ = engine::Ref<engine::MeshRenderer>(renderer);
  }
  meshRenderer_.Get()->sharedMaterial(material);

  // A negative count is taken as 0, which leaves one sample, two vertices and no triangles.
  const int32_t segments = segmentCount < 0 ? 0 : segmentCount;
  const size_t n = static_cast<size_t>(segments) + 1;
  if (vertices_.size() != 2 * n) vertices_.assign(2 * n, {});
  if (uvs_.size() != 2 * n) uvs_.assign(2 * n, {});
  if (colors_.size() != 2 * n) colors_.assign(2 * n, {});
  if (samples_.size() != n) samples_.assign(n, {});
  if (rawSplineCumulativeDistances.size() != n) rawSplineCumulativeDistances.assign(n, 0.0f);
  if (allSplineCumulativeDistancesFlipXY.size() != n) allSplineCumulativeDistancesFlipXY.assign(n, 0.0f);
  if (indices_.size() != 6 * static_cast<size_t>(segments)) indices_.assign(6 * static_cast<size_t>(segments), 0);

  // Local positions, because mesh vertices are in the object's own space; the curve meets the
  // points when they are direct children of this object.
  const engine::Vector3 p0 = RibbonLocal(startPoint), p1 = RibbonLocal(startPointHandle);
  const engine::Vector3 p3 = RibbonLocal(endPoint), p2 = RibbonLocal(endPointHandle);
  const float span = std::fabs(startT - endT);
  for (size_t i = 0; i < n; ++i) {
    const float t = (1.0f - startT) + (static_cast<float>(i) / static_cast<float>(n)) * span;
    samples_[i] = QvSplineUtility::EvaluateSingleSpline(p0, p1, p3, p2, t);
  }

  rawSplineCumulativeDistances[0] = 0.0f;
  allSplineCumulativeDistancesFlipXY[0] = 0.0f;
  for (size_t i = 1; i < n; ++i) {
    const float d = (samples_[i].position - samples_[i - 1].position).magnitude();
    // The second table adds 1 / sqrt(d), so long steps weigh less: a step of 4 adds 0.5, a step of
    // 0.25 adds 2.
    rawSplineCumulativeDistances[i] = rawSplineCumulativeDistances[i - 1] + d;
    // Coincident samples add nothing rather than an infinity.
    allSplineCumulativeDistancesFlipXY[i] = allSplineCumulativeDistancesFlipXY[i - 1] + (d > 0.0f ? 1.0f / std::sqrt(d) : 0.0f);
  }
  RibbonNormaliseTable(rawSplineCumulativeDistances);
  RibbonNormaliseTable(allSplineCumulativeDistancesFlipXY);

  mesh_->Clear();
  const engine::Vector3 up{0.0f, 1.0f, 0.0f};
  std::vector<engine::Color> meshColors(2 * n);
  for (size_t i = 0; i < n; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(n);
    const QvSplineUtility::SplineOutput& s = samples_[i];
    // A cross product with a direction parallel to up is zero, which brings both edges together at
    // that sample.
    const engine::Vector3 side = useNormalInsteadOfBinormal ? QvSplineUtility::CalculateNormal(s.direction, up)
                                                            : engine::Vector3::Cross(s.direction, up);
    const float w = widthCurve.Evaluate(u) * width;
    // Each edge moves by w, so a side vector of length 1 makes the ribbon 2 * w across.
    vertices_[2 * i] = s.position + side * w;
    vertices_[2 * i + 1] = s.position - side * w;
    const engine::Color g = colorCurve.Evaluate(u);
    const engine::Color32 c{RibbonByte(g.r * color.r), RibbonByte(g.g * color.g), RibbonByte(g.b * color.b),
                            RibbonByte(g.a * color.a)};
    colors_[2 * i] = colors_[2 * i + 1] = c;
    // The mesh gets the colour back from its bytes, so it carries the same 8-bit steps as colors_.
    meshColors[2 * i] = meshColors[2 * i + 1] = c.ToColor();
    // Texture follows distance rather than sample number: stretches with longer steps get more of
    // it.
    const float along = QvFloatArraySampleExtension::Sample(rawSplineCumulativeDistances, u);
    uvs_[2 * i] = uvRotate90 ? engine::Vector2(along, 0.0f) : engine::Vector2(0.0f, along);
    uvs_[2 * i + 1] = uvRotate90 ? engine::Vector2(along, 1.0f) : engine::Vector2(1.0f, along);
  }
  for (int32_t k = 0; k < segments; ++k) {
    int32_t* tri = &indices_[6 * static_cast<size_t>(k)];
    const int32_t a = 2 * k, b = 2 * k + 1, c = 2 * k + 2, d = 2 * k + 3;
    // Both branches cover the same quad with opposite winding: segment 0 is 0, 1, 2 and 1, 3, 2
    // here, and 2, 1, 0 and 2, 3, 1 below.
    if (flipTriangle) {
      tri[0] = a, tri[1] = b, tri[2] = c, tri[3] = b, tri[4] = d, tri[5] = c;
    } else {
      tri[0] = c, tri[1] = b, tri[2] = a, tri[3] = c, tri[4] = d, tri[5] = b;
    }
  }
  mesh_->SetVertices(vertices_);
  mesh_->SetUVs(uvs_);
  mesh_->SetColors(meshColors);
  mesh_->SetTriangles(indices_);

  if (engine::GameObject* follower = additionalGOFollow.Get()) {
    // World positions this time, since the result is written to the follower's world transform.
    // The parameter goes in directly, untouched by startT, endT or the distance tables.
    const QvSplineUtility::SplineOutput at =
        QvSplineUtility::EvaluateSingleSpline(RibbonWorld(startPoint), RibbonWorld(startPointHandle),
                                              RibbonWorld(endPoint), RibbonWorld(endPointHandle), additionalGOFollowT01);
    follower->transform()->position(at.position);
    follower->transform()->rotation(QvSplineUtility::CalculateOrientation(at.direction, up));
  }
}

// Gives the share of the distance covered at a sample position. Steps of 1 and 3 make the table 0,
// 0.25, 1, so 0.5 returns 0.25. An empty table logs an error and returns 0.
float QvSplineTester::convertNaiveT01ToUniformT01(float naiveT01) const {
  return QvFloatArraySampleExtension::Sample(rawSplineCumulativeDistances, naiveT01);
}

// The same lookup in the inverse root table: steps of 1 and 3 add 1 and 0.577, so 0.5 returns
// about 0.634.
float QvSplineTester::convertNaiveT01ToUniformReverseT01(float naiveT01) const {
  return QvFloatArraySampleExtension::Sample(allSplineCumulativeDistancesFlipXY, naiveT01);
}
