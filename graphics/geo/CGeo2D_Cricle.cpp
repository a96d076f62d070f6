/*
 * Builds a flat ring, or an arc of one, in the XZ plane from a radius, a thickness and a fraction
 * of the full turn. Init is the full rebuild: it picks the side count, fills positions, colours,
 * texture coordinates and triangles, then hands them to the mesh. The fraction and colour setters
 * skip unchanged values and otherwise go through Init, except that a zero fraction only hides the
 * renderer. Positions and triangles rely on the same vertex layout, so they must change together.
 */
#include "graphics/geo/CGeo2D_Cricle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CGeo2D_Cricle);

namespace {
constexpr float kTwoPi = 6.28318530718f;
// Far beyond any field marker; keeps a runaway radius from allocating without end.
constexpr int32_t kMostSides = 1 << 16;

int32_t BuiltSegments(int32_t ofCircle, float fraction) {
  // The negated test also sends NaN to 0. Otherwise a partly covered segment counts as a whole
  // one: 125 sides at fraction 0.5 give ceil(62.5) = 63.
  if (!(fraction > 0.0f)) return 0;
  const float n = std::ceil(static_cast<float>(ofCircle) * std::min(fraction, 1.0f));
  return std::clamp(static_cast<int32_t>(n), 0, ofCircle);
}
}  // namespace

int32_t CGeo2D_Cricle::SidesFor(int32_t given, float radius, bool odd) {
  if (given > 0) return std::min(given, kMostSides);
  // Below 0.05 the chord rule has no answer: the smallest ring.
  if (!(radius >= 0.05f)) return 3;
  // Radius 1 gives 2π / asin(0.05) ≈ 125.6, so 125 sides. The cap is tested on the float, before
  // the cast, because a huge or infinite value would not fit an int32_t.
  const float s = std::floor(kTwoPi / std::asin(0.05f / radius));
  int32_t count = s >= static_cast<float>(kMostSides) ? kMostSides : std::max(3, static_cast<int32_t>(s));
  if (odd && count % 2 == 0) ++count;
  return count;
}

void CGeo2D_Cricle::RingPositions(std::vector<engine::Vector3>& p, int32_t n, int32_t s, float r, float t,
                                  float fraction, bool mirrored) {
  // Indices 0..n hold the inner rim and n+1..2n+1 the outer one; n segments need n+1 points per
  // rim.
  const size_t count = static_cast<size_t>(2 * n + 2);
  if (p.size() != count) p.resize(count);
  const float inner = r - t;
  for (int32_t i = 0; i <= n; ++i) {
    float a = static_cast<float>(i) * kTwoPi / static_cast<float>(s);
    // Replacing a by π - a keeps x and negates z.
    if (mirrored) a = 3.14159265359f - a;
    const float sn = std::sin(a), cs = std::cos(a);
    p[static_cast<size_t>(i)] = {inner * sn, 0.0f, inner * cs};
    p[static_cast<size_t>(n + 1 + i)] = {r * sn, 0.0f, r * cs};
  }
  if (n < 1) return;
  const float share = 1.0f / static_cast<float>(s);
  // The share of the last segment that the fraction covers. With 125 sides a segment is 0.008 of
  // the turn, so fraction 0.5 leaves 0.004, half a segment. A full ring bypasses fmod, whose
  // rounding could leave a false remainder; 0 means the last segment is already complete.
  float part = fraction == 1.0f ? 1.0f : std::fmod(fraction, share) / share;
  if (part == 0.0f || std::isnan(part)) return;
  part = std::clamp(part, 0.0f, 1.0f);
  const auto pull = [&p, part](size_t from, size_t to) {
    const engine::Vector3 a = p[from], b = p[to];
    p[to] = {a.x + (b.x - a.x) * part, a.y + (b.y - a.y) * part, a.z + (b.z - a.z) * part};
  };
  // Only the end point of each rim moves, back towards its neighbour, so the arc stops at the
  // exact fraction.
  pull(static_cast<size_t>(n - 1), static_cast<size_t>(n));
  pull(static_cast<size_t>(2 * n), static_cast<size_t>(2 * n + 1));
}

void CGeo2D_Cricle::RingTriangles(std::vector<int32_t>& t, int32_t n) {
  t.resize(static_cast<size_t>(6 * n));
  for (int32_t k = 0; k < n; ++k) {
    int32_t* q = t.data() + 6 * k;
    // Two triangles per segment share the diagonal from inner k to outer k+1. For n = 2 the first
    // segment gives 0, 3, 4 and 1, 0, 4.
    q[0] = k;
    q[1] = n + 1 + k;
    q[2] = n + 2 + k;
    q[3] = k + 1;
    q[4] = k;
    q[5] = n + 2 + k;
  }
}

void CGeo2D_Cricle::setRadius(std::vector<engine::Vector3>& positions) const {
  RingPositions(positions, _sidesGenerated, _sidesOfCircle, _radius, _thickness, _fraction, mirrorMesh180Degrees);
}

void CGeo2D_Cricle::Init(float radius, float thickness, float fraction, engine::Color color) {
  _radius = _radiusOld = radius;
  _thickness = _thicknessOld = thickness;
  _fraction = _fractionOld = fraction;
  _color = color;
  _sidesOfCircle = SidesFor(sides, radius, true);
  _sidesGenerated = BuiltSegments(_sidesOfCircle, fraction);
  engine::Mesh* mesh = FreshMesh();
  if (!mesh) return;
  const int32_t n = _sidesGenerated;
  // Buffers are resized only when the segment count changes; the code below overwrites their
  // contents on every build.
  if (n != _sidesGeneratedCache) {
    _sidesGeneratedCache = n;
    const size_t count = static_cast<size_t>(2 * n + 2);
    vertices.assign(count, {});
    uv.assign(count, {});
    colors.assign(count, {});
    tri.assign(static_cast<size_t>(6 * n), 0);
  }
  setRadius(vertices);
  std::fill(colors.begin(), colors.end(), color);
  for (int32_t j = 0; j <= n; ++j) {
    // u runs from 0 to 1 over the built arc, not the whole circle; the guard avoids 0 / 0 when no
    // segment is built.
    const float u = n > 0 ? static_cast<float>(j) / static_cast<float>(n) : 0.0f;
    uv[static_cast<size_t>(j)] = {u, 1.0f};
    uv[static_cast<size_t>(n + 1 + j)] = {u, 0.0f};
  }
  overrideDefaultUVToAtlaUVIfNeeded(uv);
  RingTriangles(tri, n);
  mesh->SetVertices(vertices);
  mesh->SetUVs(uv);
  mesh->SetTriangles(tri);
  mesh->SetColors(colors);
}


void CGeo2D_Cricle::m_radius(float value) {
  _radius = value;
  ResizeRing(*this, _radiusOld, value);
}

void CGeo2D_Cricle::m_thickness(float value) {
  _thickness = value;
  ResizeRing(*this, _thicknessOld, value);
}

void CGeo2D_Cricle::m_fraction(float value) {
  // NaN has to be caught first, as clamp would let it through.
  value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  if (value == _fractionOld) return;
  _fraction = _fractionOld = value;
  engine::Renderer* renderer = MeshRenderer();
  if (value == 0.0f) {
    if (renderer) renderer->enabled(false);
    return;
  }
  if (renderer) renderer->enabled(true);
  Init(_radius, _thickness, _fraction, _color);
}

void CGeo2D_Cricle::m_color(engine::Color value) {
  if (SameColor(value, _colorOld)) return;
  _color = _colorOld = value;
  Init(_radius, _thickness, _fraction, value);
}

engine::Renderer* CGeo2D_Cricle::MeshRenderer() {
  if (!_meshRenderer && gameObject()) _meshRenderer = engine::Ref<engine::Renderer>(gameObject()->GetComponent<engine::Renderer>());
  return _meshRenderer.Get();
}

void CGeo2D_Cricle::OnEnable() {
  // A filter that is already set leaves the build to Start or to an earlier call.
  if (meshFilter) return;
  Filter();
  Init(_radius, _thickness, _fraction, _color);
}

void CGeo2D_Cricle::Start() { Init(_radius, _thickness, _fraction, _color); }
