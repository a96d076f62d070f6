#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"

// The mesh holder of scene objects: a built-in shape by name, or a mesh made at run time.
CLIENT_REGISTER_COMPONENT_AS(engine::MeshFilter, "MeshFilter");

namespace engine {
namespace {

constexpr float kMeshPi = 3.14159265358979f;

// Adds a quad a b c d (counter-clockwise seen from its front) with its own four vertices, so
// each face keeps its own edges; its texture coordinates run over the whole texture, a at (0, 0)
// and c at (1, 1).
void MeshAddQuad(std::vector<Vector3>& v, std::vector<Vector2>& uv, std::vector<int32_t>& t, Vector3 a, Vector3 b, Vector3 c,
                 Vector3 d) {
  const int32_t i = static_cast<int32_t>(v.size());
  v.insert(v.end(), {a, b, c, d});
  uv.insert(uv.end(), {Vector2{0.0f, 0.0f}, Vector2{0.0f, 1.0f}, Vector2{1.0f, 1.0f}, Vector2{1.0f, 0.0f}});
  t.insert(t.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

std::shared_ptr<Mesh> MeshCube() {
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<int32_t> t;
  const float h = 0.5f;
  MeshAddQuad(v, uv, t, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});
  MeshAddQuad(v, uv, t, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});
  MeshAddQuad(v, uv, t, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});
  MeshAddQuad(v, uv, t, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
  MeshAddQuad(v, uv, t, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});
  MeshAddQuad(v, uv, t, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});
  auto m = std::make_shared<Mesh>();
  m->SetVertices(v);
  m->SetUVs(uv);
  m->SetTriangles(t);
  return m;
}

// A surface of revolution around y through the profile's (radius, height) points, with the
// given number of sides; a profile point of radius 0 is a pole. Its texture coordinates wrap
// once around (u from the +x side, a quarter turn at +z) and run up the height (v from the
// lowest profile point to the highest), so each ring has a seam vertex that closes it at u = 1.
std::shared_ptr<Mesh> MeshLathe(const std::vector<Vector2>& profile, int32_t sides) {
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<int32_t> t;
  float low = profile.front().y, high = profile.front().y;
  for (const Vector2& p : profile) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  const float span = high > low ? high - low : 1.0f;
  const int32_t ring = sides + 1;
  for (const Vector2& p : profile) {
    for (int32_t s = 0; s <= sides; ++s) {
      const float a = 2.0f * kMeshPi * static_cast<float>(s % sides) / static_cast<float>(sides);
      v.push_back({p.x * std::cos(a), p.y, p.x * std::sin(a)});
      uv.push_back({static_cast<float>(s) / static_cast<float>(sides), (p.y - low) / span});
    }
  }
  for (size_t r = 0; r + 1 < profile.size(); ++r) {
    for (int32_t s = 0; s < sides; ++s) {
      const int32_t a = static_cast<int32_t>(r) * ring + s, b = a + 1;
      const int32_t c = a + ring, d = b + ring;
      t.insert(t.end(), {a, c, d, a, d, b});
    }
  }
  // Flat caps where the profile ends off the axis.
  auto cap = [&](size_t r, bool top) {
    if (profile[r].x <= 0.0f) return;
    const int32_t centre = static_cast<int32_t>(v.size());
    v.push_back({0.0f, profile[r].y, 0.0f});
    uv.push_back({0.5f, (profile[r].y - low) / span});
    for (int32_t s = 0; s < sides; ++s) {
      const int32_t a = static_cast<int32_t>(r) * ring + s, b = a + 1;
      if (top)
        t.insert(t.end(), {centre, b, a});
      else
        t.insert(t.end(), {centre, a, b});
    }
  };
  cap(0, false);
  cap(profile.size() - 1, true);
  auto m = std::make_shared<Mesh>();
  m->SetVertices(v);
  m->SetUVs(uv);
  m->SetTriangles(t);
  return m;
}

std::vector<Vector2> MeshArc(float radius, float centreY, float fromDeg, float toDeg, int32_t steps) {
  std::vector<Vector2> out;
  for (int32_t i = 0; i <= steps; ++i) {
    const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * kMeshPi / 180.0f;
    out.push_back({std::max(0.0f, radius * std::cos(a)), centreY + radius * std::sin(a)});
  }
  return out;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::CreatePrimitive(const std::string& name) {
  if (name == "Cube") return MeshCube();
  if (name == "Quad" || name == "Plane") {
    const float h = name == "Quad" ? 0.5f : 5.0f;
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<int32_t> t;
    if (name == "Quad")
      MeshAddQuad(v, uv, t, {-h, -h, 0.0f}, {-h, h, 0.0f}, {h, h, 0.0f}, {h, -h, 0.0f});
    else
      MeshAddQuad(v, uv, t, {-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h});
    auto m = std::make_shared<Mesh>();
    m->SetVertices(v);
    m->SetUVs(uv);
    m->SetTriangles(t);
    return m;
  }
  if (name == "Cylinder") return MeshLathe({{0.5f, -1.0f}, {0.5f, 1.0f}}, 16);
  if (name == "Sphere") return MeshLathe(MeshArc(0.5f, 0.0f, -90.0f, 90.0f, 8), 16);
  if (name == "Capsule") {
    std::vector<Vector2> profile = MeshArc(0.5f, -0.5f, -90.0f, 0.0f, 4);
    const std::vector<Vector2> top = MeshArc(0.5f, 0.5f, 0.0f, 90.0f, 4);
    profile.insert(profile.end(), top.begin(), top.end());
    return MeshLathe(profile, 16);
  }
  return nullptr;
}

Bounds Mesh::BoundsOf(const std::vector<Vector3>& vertices) {
  if (vertices.empty()) return {};
  Vector3 lo = vertices.front(), hi = vertices.front();
  for (const Vector3& p : vertices) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return {(lo + hi) * 0.5f, hi - lo};
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> sum(vertices_.size());
  const int64_t count = static_cast<int64_t>(vertices_.size());
  for (const std::vector<int32_t>& triangles : submeshes_)
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const int32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
      if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
      // The cross product's length is twice the triangle's area, so larger faces weigh more.
      const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      for (int32_t v : {a, b, c}) sum[static_cast<size_t>(v)] = sum[static_cast<size_t>(v)] + face;
    }
  for (Vector3& n : sum) {
    const float m = n.magnitude();
    n = m > 1e-12f ? n * (1.0f / m) : Vector3();
  }
  normals_ = std::move(sum);
}

}  // namespace engine
