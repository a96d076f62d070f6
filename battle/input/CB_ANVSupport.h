#pragma once
// What the preview pieces of planned actions share: their materials by name (the templates name
// them; one material per name for the whole battle, as with shared material assets), the small
// vector arithmetic of their meshes, the texture offset that animates them, and where the battle
// camera stands.
#include <memory>
#include <string>

#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "engine/base/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace anv {

// The shared material of a name; null for an empty name.
std::shared_ptr<engine::Material> MaterialNamed(const std::string& name);
// Gives the renderer the named material; nothing without a renderer.
void AssignMaterial(engine::Renderer* renderer, const std::string& name);
// The name of the renderer's material; empty without one.
std::string MaterialName(const engine::Renderer* renderer);

inline float Magnitude(engine::Vector3 v) { return std::sqrt(engine::Vector3::Dot(v, v)); }
inline float SqrMagnitude(engine::Vector3 v) { return engine::Vector3::Dot(v, v); }
// The unit vector, zero for a vector too short to have a direction.
inline engine::Vector3 Normalized(engine::Vector3 v) {
  const float m = Magnitude(v);
  return m > 1e-5f ? v / m : engine::Vector3::zero();
}
inline engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }
inline float Clamp01(float t) { return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t; }
inline float Frac(float v) { return v - std::floor(v); }

// World point and length of grid values.
engine::Vector3 World(const CGridVector& grid);
float World(const CGridUnit& length);
// The battle camera's position, the origin without a battle camera.
engine::Vector3 CameraPosition();
// Sets the "_MainTex" (or another texture's) offset of a material; nothing without one.
void SetTextureOffset(const std::shared_ptr<engine::Material>& material, engine::Vector2 offset,
                      const std::string& texture = "_MainTex");
engine::Vector2 TextureOffset(const std::shared_ptr<engine::Material>& material, const std::string& texture = "_MainTex");

}  // namespace anv
