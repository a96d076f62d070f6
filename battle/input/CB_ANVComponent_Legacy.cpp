/*
 * Builds three on-field previews: an arched ribbon between two points, a circle with lines around
 * its rim, and a movement arrow made of body, edge lines and head. Ribbon and arrow write their
 * vertices in world coordinates, so both first move their transform to the world origin. The
 * ribbon is rebuilt on each Update from its stored end points, while the arrow is rebuilt when Set
 * is called. Both shape their height with the same fitted cubic, and the arrow's three parts share
 * getWidth so that they meet at the same edges.
 */
#include "battle/input/CB_ANVComponent_Legacy.h"

#include <algorithm>
#include <cmath>

#include "battle/core/CB_Camera.h"
#include "battle/input/CB_ANVSupport.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionLineLegacy);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_CircleActionAreaLegacy);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_MovementArrow);

namespace {
using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr float kDegToRad = 3.14159265f / 180.0f;

// Returns an emptied mesh that is never null. An unset filter is looked up on the owner and
// remembered; if there is none, the caller fills a detached mesh that nothing draws. Since
// clearing happens here, calling this and then stopping leaves the part blank.
std::shared_ptr<engine::Mesh> MeshOf(engine::Ref<engine::MeshFilter>& filter, engine::GameObject* owner) {
  if (!filter && owner) filter = engine::Ref<engine::MeshFilter>(owner->GetComponent<engine::MeshFilter>());
  engine::MeshFilter* f = filter.Get();
  if (!f) return std::make_shared<engine::Mesh>();
  if (!f->mesh) f->mesh = std::make_shared<engine::Mesh>();
  f->mesh->Clear();
  return f->mesh;
}

Color Mix(Color a, Color b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// Vertices are computed in world space, so a position or rotation left on the transform would be
// applied on top of them.
void ToWorldOrigin(engine::Transform* t) {
  if (!t) return;
  t->position(Vector3::zero());
  t->rotation(engine::Quaternion::identity());
}
}  // namespace

namespace anv {
// Arch profile over 0 to 1: it starts at 0, peaks at about 1.02 near x = 0.43 and comes back to
// about 0.005 at 1.
float LegacyArch(float x) { return 2.57309f * x * x * x - 7.83835f * x * x + 5.26988f * x; }
// Scaled so that the value at 1 is 1 to within rounding.
float LegacyArc(float x) { return (4.46199f * x * x * x - 7.07094f * x * x + 4.99141f * x - 3.41758e-5f) / 2.3824255f; }
// Maps 0 to 1 onto nearly the same range with uneven steps: 0.1 becomes about 0.02 and 0.5 about
// 0.45. Samples therefore crowd near the start, where the arch climbs most steeply.
float LegacyReparam(float x) {
  return (-1.55699f * x * x * x + 2.53906f * x * x - 0.0212583f * x - 0.00230845f) / 0.95850337f;
}
}  // namespace anv

// ---- ribbon ----

void CB_ANVComponent_ActionLineLegacy::SetInner(Vector3 from, Vector3 to) {
  ToWorldOrigin(transform());
  start = from;
  end = to;
  const float L = anv::Magnitude(to - from);
  // Arch height is half the length, held between 0.6 and 1.4: a length of 2 gives 1, below 1.2 the
  // floor applies and above 2.8 the cap, all times the multiplier. A flat line uses the multiplier
  // alone.
  _height = _flat ? _heightMultipler : std::clamp(L / 2.0f, 0.6f, 1.4f) * _heightMultipler;
  // Ten segments per unit, with the height counted twice for the way up and down: length 2 and
  // height 1 give 40.
  _segment = static_cast<int32_t>(std::trunc((L + 2.0f * _height) * 10.0f));
  BuildMesh();
}

// The scroll offset is baked into the texture coordinates and the sides depend on the camera, so
// the mesh is built again on each update. Taking the fraction keeps the offset within one repeat.
void CB_ANVComponent_ActionLineLegacy::Update() {
  _offset = anv::Frac(_offsetSpeed * engine::Time::timeSinceLevelLoad());
  SetInner(start, end);
}

void CB_ANVComponent_ActionLineLegacy::BuildMesh() {
  const int32_t n = std::max(_segment, 0);
  const float L = anv::Magnitude(end - start);
  // Fetched before the early return because fetching also clears it: a ribbon without length must
  // not keep its former shape.
  std::shared_ptr<engine::Mesh> mesh = MeshOf(meshFilter, gameObject());
  if (n == 0 || L == 0.0f) return;
  // The buffers are resized only when the segment count changes. Each triangle list has six spare
  // entries, which an odd count needs: 41 segments split into 20 and 21 quads, and 21 quads take
  // 126 of the 129 entries. Unused entries stay 0 and form triangles without area.
  if (n != _segmentCache) {
    vertex.assign(static_cast<size_t>(4 * n + 4), Vector3::zero());
    colors.assign(vertex.size(), Color::clear());
    uvs.assign(vertex.size(), Vector2::zero());
    uvs2.assign(vertex.size(), Vector2::zero());
    triangles1.assign(static_cast<size_t>(3 * n + 6), 0);
    triangles2.assign(static_cast<size_t>(3 * n + 6), 0);
    _segmentCache = n;
  }
  const Vector3 d = (end - start) / L;
  const Vector3 C = anv::CameraPosition();
  // LegacyArc(1) is practically 1, so an arched ribbon repeats its texture about 8 * sqrt(L)
  // times, but at least 5.
  _uvtimes = _flat ? 4.0f * L : std::max(8.0f * std::sqrt(L * anv::LegacyArc(1.0f)), 5.0f);
  // A fifth of the segments fades at each end. With n = 40, f is 8: alpha is 0 at joint 0, 0.5 at
  // 4, 1 from 8 to 32 and back to 0 at 40.
  const int32_t f = static_cast<int32_t>(std::trunc(0.2f * static_cast<float>(n)));
  // Fewer than five segments leave no fade: the whole ribbon is opaque.
  auto alpha = [&](int32_t k) -> float {
    if (f == 0) return 1.0f;
    if (k < n - f) return k > f ? 1.0f : static_cast<float>(k) / static_cast<float>(f);
    return static_cast<float>(n - k) / static_cast<float>(f);
  };
  auto along = [&](float t) { return _flat ? t : anv::LegacyReparam(t); };
  auto centre = [&](float x) {
    const float h = _flat ? 0.0f : anv::LegacyArch(x) * _height;
    return start + d * (L * x) + Vector3(0.0f, h, 0.0f);
  };
  // Blends the side direction: at 0 the ribbon lies level, at 1 it turns its face to the camera.
  const float g = anv::Clamp01(_facecamfraction);
  const Vector3 flatSide(d.z, 0.0f, -d.x);
  Vector3 side = Vector3::zero();
  // Crossing the view direction with the direction of travel gives a side at right angles to both.
  // If two centres coincide there is no direction of travel, so the last side found is used again.
  auto sideAt = [&](Vector3 p, Vector3 next) {
    const Vector3 fw = anv::Normalized(next - p);
    if (fw == Vector3::zero()) return side;
    side = anv::Normalized(anv::Lerp(flatSide, anv::Normalized(Vector3::Cross(anv::Normalized(C - p), fw)), g));
    return side;
  };
  size_t q1 = 0, q2 = 0;
  for (int32_t i = 0; i < n; ++i) {
    // For the last segment t2 lies beyond 1; the curve is simply continued there, so that the
    // final edge also has a direction.
    const float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n, t2 = static_cast<float>(i + 2) / n;
    const Vector3 P0 = centre(along(t0)), P1 = centre(along(t1)), P2 = centre(along(t2));
    const float w = _tickness1 + anv::Clamp01(t0) * (_tickness2 - _tickness1);
    // The far side of one segment comes from the same two points as the near side of the next, so
    // neighbouring quads agree on direction at their joint.
    const Vector3 s0 = sideAt(P0, P1), s1 = sideAt(P1, P2);
    const size_t b = static_cast<size_t>(4 * i);
    vertex[b] = P0 + s0 * w;
    vertex[b + 1] = P0 - s0 * w;
    vertex[b + 2] = P1 + s1 * w;
    vertex[b + 3] = P1 - s1 * w;
    const float a0 = alpha(i), a1 = alpha(i + 1);
    const float g0 = 0.9f + 0.1f * t0, g1 = 0.9f + 0.1f * t1;
    colors[b] = colors[b + 1] = Color(g0, g0, g0, a0);
    colors[b + 2] = colors[b + 3] = Color(g1, g1, g1, a1);
    // Subtracting the offset makes the pattern travel towards the end as the offset grows.
    uvs[b] = {t0 * _uvtimes - _offset, 0.0f};
    uvs[b + 1] = {t0 * _uvtimes - _offset, 1.0f};
    uvs[b + 2] = {t1 * _uvtimes - _offset, 0.0f};
    uvs[b + 3] = {t1 * _uvtimes - _offset, 1.0f};
    uvs2[b] = {1.0f - a0, 0.0f};
    uvs2[b + 1] = {1.0f - a0, 1.0f};
    uvs2[b + 2] = {1.0f - a1, 0.0f};
    uvs2[b + 3] = {1.0f - a1, 1.0f};
    const int32_t o = 4 * i;
    const int32_t tri[6] = {o, o + 1, o + 2, o + 2, o + 1, o + 3};
    // The first half of the ribbon draws with the first material, the rest with the second.
    std::vector<int32_t>& list = i < n / 2 ? triangles1 : triangles2;
    size_t& at = i < n / 2 ? q1 : q2;
    for (int32_t k = 0; k < 6 && at < list.size(); ++k) list[at++] = tri[k];
  }
  mesh->SetVertices(vertex);
  mesh->SetColors(colors);
  mesh->SetUVs(0, uvs);
  mesh->SetUVs(1, uvs2);
  // Two submeshes must exist before the second triangle list can be assigned to index 1.
  mesh->subMeshCount(2);
  mesh->SetTriangles(triangles1, 0);
  mesh->SetTriangles(triangles2, 1);
}

// ---- circle ----

void CB_ANVComponent_CircleActionAreaLegacy::SetSize(float s) {
  _size = s;
  // Thickness equals radius, so the band reaches the centre and the ring becomes a full disc.
  if (CGeo2D_Cricle* c = m_circleMesh.Get()) c->Init(1.1f * s, 1.1f * s, 1.0f, Color::white());
  for (size_t k = 0; k < m_lines.size(); ++k) {
    engine::Transform* t = m_lines[k].Get();
    if (!t) continue;
    // Lines stand 30 degrees apart, so twelve close the circle. Index 3 is at 90 degrees, at (1.05
    // * s, 0, 0), just inside the disc's rim of 1.1 * s.
    const float a = 30.0f * static_cast<float>(k);
    t->localRotation(engine::Quaternion::Euler(0.0f, a, 0.0f));
    t->localPosition(Vector3(std::sin(a * kDegToRad) * 1.05f * s, 0.0f, std::cos(a * kDegToRad) * 1.05f * s));
    t->localScale(Vector3(0.5f * s, 0.0f, 0.5f * s));
  }
}

void CB_ANVComponent_CircleActionAreaLegacy::SetTeam(EB_Team team) {
  // Player1 alone counts as friendly; any other team value gets the enemy look.
  const bool friendly = team == EB_Team::Player1;
  anv::AssignMaterial(meshRend.Get(), friendly ? materialsFriendly : materialsEnemy);
  for (const auto& go : FriendlyGO)
    if (go) go->SetActive(friendly);
  for (const auto& go : EnemyGO)
    if (go) go->SetActive(!friendly);
}

void CB_ANVComponent_CircleActionAreaLegacy::FaceCamera() {
  engine::Transform* face = m_faceCamera.Get();
  CB_Camera* camera = CB_Camera::Instance();
  engine::Camera* main = camera ? camera->mainCamera.Get() : nullptr;
  if (!face || !main || !main->transform()) return;
  // The camera's world rotation is copied first and the local angles are read back afterwards, so
  // the parent's rotation is already accounted for when the tilt about x is removed.
  face->rotation(main->transform()->rotation());
  Vector3 e = face->localEulerAngles();
  e.x = 0.0f;
  face->localRotation(engine::Quaternion::Euler(e));
}

void CB_ANVComponent_CircleActionAreaLegacy::Start() { FaceCamera(); }

void CB_ANVComponent_CircleActionAreaLegacy::Update() {
  FaceCamera();
  // Dividing by the size keeps the rim's speed the same for large and small circles: size 3 turns
  // 1 degree per second, size 1 turns 3. A size of 0, as before SetSize, would divide by zero.
  if (engine::Transform* t = m_lineParents.Get(); t && _size != 0.0f)
    t->localRotation(t->localRotation() * engine::Quaternion::Euler(0.0f, -3.0f / _size * engine::Time::deltaTime(), 0.0f));
}

// ---- movement arrow ----

float CB_ANVComponent_MovementArrow::getWidth(int32_t i, int32_t n) const {
  // x falls from 1 at the unit to 0 at the head, so _tickness2 is the width at the unit and
  // _tickness1 the width at the head. n must not be 0, which Set ensures before it builds.
  const float x = 1.0f - static_cast<float>(i) / static_cast<float>(n);
  float w;
  // Short arrows widen towards the head and long ones narrow. Both factors are 1 at _length 0.5,
  // so the shape does not jump there. At 0.25 the head end is 1 + _ShortWidth / 2; from 1 upwards
  // it is 1 - _LongWidth.
  if (_length < 0.5f) {
    const float a = 1.0f + _ShortWidth * (1.0f - x);
    w = a + (1.0f - a) * anv::Clamp01(2.0f * _length);
  } else {
    w = 1.0f + anv::Clamp01(2.0f * (_length - 0.5f)) * _LongWidth * (x * x - 1.0f);
  }
  return w * (_tickness1 + anv::Clamp01(x) * (_tickness2 - _tickness1));
}

void CB_ANVComponent_MovementArrow::Set(Vector3 start, Vector3 end) {
  ToWorldOrigin(transform());
  _start = start;
  _end = end;
  const float D = anv::Magnitude(end - start);
  // getWidth reads _length, so it has to be set before the parts are built.
  _length = _LengthFactor != 0.0f ? D / _LengthFactor : 0.0f;
  if (D <= 1e-5f || _segment <= 0) {
    // No way to point: every part is empty.
    MeshOf(meshFilter, gameObject());
    MeshOf(meshFilterLine, gameObject());
    MeshOf(meshFilterArrow, gameObject());
    return;
  }
  const Vector3 dir = (end - start) / D;
  const float k = _LengthFactor != 0.0f ? anv::Clamp01(D / _LengthFactor) : 1.0f;
  const float a = ArrowLengthMin + k * (ArrowLengthMax - ArrowLengthMin);
  // The body stops at E, where the head begins. With D = 4 and a head length of 1, the body is 3
  // long and cp, the head base's share of the way, is 0.75.
  const Vector3 E = end - dir * a;
  const float cp = 1.0f - a / D;
  const float bodyLength = anv::Magnitude(E - start);
  BuildBody(bodyLength, dir);
  BuildLines(bodyLength, dir, cp);
  BuildHead(D, dir, E, cp);
}

void CB_ANVComponent_MovementArrow::BuildBody(float bl, Vector3 dir) {
  std::shared_ptr<engine::Mesh> mesh = MeshOf(meshFilter, gameObject());
  const int32_t n = _segment;
  std::vector<Vector3> v(static_cast<size_t>(4 * n + 4));
  std::vector<Color> c(v.size(), Color::clear());
  std::vector<Vector2> uv(v.size()), uv2(v.size());
  std::vector<int32_t> tri(static_cast<size_t>(6 * n + 6), 0);
  // Share of the body left transparent at the unit: 0.4 units on longer bodies, 1.6 * bl on short
  // ones, both giving 0.8 at length 0.5. A body of 2 gives 0.2, so with 20 segments joints 0 to 4
  // are transparent.
  const float q = bl < 0.5f ? 1.6f * bl : 0.4f / bl;
  const Vector3 side(dir.z, 0.0f, -dir.x);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t e = 0; e < 2; ++e) {
      const int32_t j = i + e;
      const float t = static_cast<float>(j) / n;
      const Vector3 P = _start + dir * (bl * t) + Vector3(0.0f, anv::LegacyArch(t) * _height, 0.0f);
      const float w = getWidth(j, n);
      const size_t b = static_cast<size_t>(4 * i + 2 * e);
      v[b] = P + side * w;
      v[b + 1] = P - side * w;
      const float alpha = static_cast<float>(j) <= q * n ? 0.0f : 1.0f;
      c[b] = c[b + 1] = Color(1.0f, 1.0f, 1.0f, alpha);
      uv[b] = {t, 0.0f};
      uv[b + 1] = {t, 1.0f};
      // Runs from 1 at the unit to 0 where the body becomes visible, and below 0 after that.
      const float u2 = q != 0.0f ? 1.0f - t / q : 1.0f;
      uv2[b] = {u2, 0.0f};
      uv2[b + 1] = {u2, 1.0f};
    }
    const int32_t o = 4 * i;
    const int32_t t6[6] = {o, o + 1, o + 2, o + 2, o + 1, o + 3};
    std::copy(t6, t6 + 6, tri.begin() + 6 * i);
  }
  mesh->SetVertices(v);
  mesh->SetColors(c);
  mesh->SetUVs(0, uv);
  mesh->SetUVs(1, uv2);
  mesh->SetTriangles(tri, 0);
}

void CB_ANVComponent_MovementArrow::BuildLines(float bl, Vector3 dir, float cp) {
  std::shared_ptr<engine::Mesh> mesh = MeshOf(meshFilterLine, gameObject());
  const int32_t n = _segment;
  std::vector<Vector3> v(static_cast<size_t>(8 * n + 8));
  std::vector<Color> c(v.size(), Color::clear());
  std::vector<Vector2> uv(v.size());
  std::vector<int32_t> tri;
  tri.reserve(static_cast<size_t>(12 * n));
  const Vector3 side(dir.z, 0.0f, -dir.x);
  // The remainder keeps the sign of its first operand, so the shift lies between -1 and 0: length
  // 1 gives -0.5.
  const float u0 = std::fmod(-0.5f * bl * bl, 1.0f);
  for (int32_t s = 0; s < 2; ++s) {
    const float sign = s == 0 ? 1.0f : -1.0f;
    const float hidden = (s == 0 ? 0.25f : 0.3f) / bl;
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t e = 0; e < 2; ++e) {
        const int32_t j = i + e;
        const float t = static_cast<float>(j) / n;
        const Vector3 P = _start + dir * (bl * t) + Vector3(0.0f, anv::LegacyArch(t) * _height, 0.0f);
        const float w = getWidth(j, n);
        // The second edge's vertices start at 4 * n, behind those of the first, and its indices
        // use the same shift.
        const size_t b = static_cast<size_t>(4 * n * s + 4 * i + 2 * e);
        v[b] = P + side * (sign * (w + _smallLineWidth));
        v[b + 1] = P + side * (sign * (w - _smallLineWidth));
        // Scaling by cp makes the gradient span the whole arrow: the lines end on the colour with
        // which the head's base begins.
        Color col = Mix(ColorStart, ColorEnd, anv::Clamp01(t * cp));
        // The edge starts a little after the unit.
        if (static_cast<float>(i) / n < hidden && e == 0) col.a = 0.0f;
        c[b] = c[b + 1] = col;
        const float u = u0 + static_cast<float>(s) / 3.0f + bl * t;
        uv[b] = {u, 1.0f};
        uv[b + 1] = {u, 0.0f};
      }
      const int32_t o = 4 * n * s + 4 * i;
      // The second edge is mirrored, which would flip its triangles; listing them in reverse order
      // keeps both edges facing the same way.
      if (s == 0) tri.insert(tri.end(), {o, o + 1, o + 2, o + 2, o + 1, o + 3});
      else tri.insert(tri.end(), {o, o + 2, o + 1, o + 2, o + 3, o + 1});
    }
  }
  mesh->SetVertices(v);
  mesh->SetColors(c);
  mesh->SetUVs(uv);
  mesh->SetTriangles(tri, 0);
}

void CB_ANVComponent_MovementArrow::BuildHead(float D, Vector3 dir, Vector3 E, float cp) {
  std::shared_ptr<engine::Mesh> mesh = MeshOf(meshFilterArrow, gameObject());
  const int32_t n = _segment;
  // The body's width at its last joint, so that the head's base corners meet the body's edges.
  const float w0 = getWidth(n, n);
  const Vector3 s(-dir.z, dir.y, dir.x);
  const float kwRaw = _LengthFactor != 0.0f ? D / _LengthFactor : 1.0f;
  const float kw = anv::Clamp01(kwRaw);
  const float b = ArrowWidthMin + kw * (ArrowWidthMax - ArrowWidthMin);
  const float u = anv::Magnitude(_end - E);
  // Sweep of the barbs as a share of the head's length: -0.5 puts them ahead of the base on the
  // shortest arrows, 0.3 behind it at full length, and 0 is reached at kw = 0.625.
  const float m = 0.8f * kw - 0.5f;
  std::vector<Vector3> v(19);
  // Vertex 0 is the tip, 1 and 4 are the barbs, 2 and 3 the base corners. Vertices 5 to 18 belong
  // to the outline.
  v[0] = _end;
  v[2] = E + s * w0;
  v[3] = E - s * w0;
  v[1] = v[2] + s * b - dir * (u * m);
  v[4] = v[3] - s * b - dir * (u * m);
  // The outline: pairs around the base corners, barbs and tip, pushed out from the head's middle
  // by its half-width (wider at the tip and the barbs).
  const Vector3 middle = (v[0] + v[1] + v[2] + v[3] + v[4]) / 5.0f;
  // A sign of 1 moves a point away from the middle, -1 towards it, and 0 returns the point itself.
  auto ring = [&](Vector3 p, float half, float sign) { return p + anv::Normalized(p - middle) * (half * sign); };
  const float tipHalf = 1.5f * _smallLineWidth, barbHalf = 1.3f * (kwRaw + 1.0f) * _smallLineWidth, baseHalf = _smallLineWidth;
  const Vector3 points[14] = {ring(v[2], baseHalf, 1), ring(v[2], baseHalf, -1), ring(v[1], barbHalf, 1),
                              ring(v[1], barbHalf, -1), ring(v[0], tipHalf, 1),   ring(v[0], tipHalf, -1),
                              v[0],                     ring(v[4], barbHalf, 1), ring(v[4], barbHalf, -1),
                              ring(v[3], baseHalf, 1),  ring(v[3], baseHalf, -1), ring(v[2], baseHalf, 0),
                              ring(v[3], baseHalf, 0),  ring(v[4], barbHalf, 0)};
  for (size_t i = 0; i < 14; ++i) v[5 + i] = points[i];
  const Vector2 uv[19] = {{1, 0.5f}, {1, 1},    {1, 1},      {1, 0},    {1, 0},   {0, 0},   {0, 1},
                          {0.2f, 0}, {0.2f, 1}, {0.8f, 0},   {0.8f, 1}, {1.4f, 0}, {1.4f, 1}, {1.6f, 0},
                          {1.6f, 1}, {-0.1f, 0}, {0, 0.5f},  {1.5f, 0}, {1.4f, 0.5f}};
  const Color base = Mix(ColorStart, ColorEnd, cp);
  // At kwRaw = 1 or more the barbs take ColorEnd; shorter arrows keep them closer to the base
  // colour.
  const Color barb = Mix(ColorStart, ColorEnd, anv::Clamp01((1.0f - cp) * kwRaw + cp));
  std::vector<Color> c(19, Color::white());
  const Color looks[14] = {Color::white(), base, barb, barb, ColorEnd, ColorEnd, ColorEnd,
                           barb,           barb, base, base, base,     base,     barb};
  for (size_t i = 1; i < 14; ++i) c[5 + i] = looks[i];
  mesh->SetVertices(v);
  mesh->SetColors(c);
  mesh->SetUVs(std::vector<Vector2>(uv, uv + 19));
  mesh->subMeshCount(2);
  // Three triangles sharing the tip fill the head; the outline goes into the second submesh so
  // that it can have its own material.
  mesh->SetTriangles({2, 1, 0, 3, 2, 0, 4, 3, 0}, 0);
  mesh->SetTriangles({6, 7, 5, 8, 7, 6, 8, 10, 9, 9, 7, 8, 9, 10, 11, 10, 12, 11, 12, 14, 11, 11, 14, 13, 16, 5, 15, 17, 13, 18}, 1);
}
