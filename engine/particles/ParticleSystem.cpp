#include "engine/particles/ParticleSystem.h"

#include <algorithm>

#include "engine/render/Mesh.h"

#include "engine/assets/ComponentRegistry.h"

// Effect templates carry particle systems and their renderers by these names.
CLIENT_REGISTER_COMPONENT_AS(engine::ParticleSystem, "ParticleSystem");
CLIENT_REGISTER_COMPONENT_AS(engine::ParticleSystemRenderer, "ParticleSystemRenderer");

#include <algorithm>
#include <cmath>

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace engine {

namespace detail {
namespace {
// Never destroyed: systems held by objects that outlive the exit handlers (kept templates, a
// scene's last objects) still take themselves off the list as they go.
std::vector<LiveParticleSystemMark*>& LiveParticleSystemMarks() {
  static auto* marks = new std::vector<LiveParticleSystemMark*>();
  return *marks;
}
}  // namespace

LiveParticleSystemMark::LiveParticleSystemMark() {
  liveSlot_ = LiveParticleSystemMarks().size();
  LiveParticleSystemMarks().push_back(this);
}

LiveParticleSystemMark::LiveParticleSystemMark(const LiveParticleSystemMark&) : LiveParticleSystemMark() {}

LiveParticleSystemMark::~LiveParticleSystemMark() {
  std::vector<LiveParticleSystemMark*>& marks = LiveParticleSystemMarks();
  if (liveSlot_ >= marks.size() || marks[liveSlot_] != this) return;
  marks[liveSlot_] = marks.back();
  marks[liveSlot_]->liveSlot_ = liveSlot_;
  marks.pop_back();
}
}  // namespace detail

void ParticleSystem::UpdateAll() {
  // Every system of the loaded scenes and the surviving objects, inactive ones too. Each steps
  // on its own (its own particles, its own seed), so the order they step in changes nothing.
  // A copy: a system's step may add or remove objects.
  std::vector<ParticleSystem*> all;
  all.reserve(detail::LiveParticleSystemMarks().size());
  for (detail::LiveParticleSystemMark* mark : detail::LiveParticleSystemMarks()) {
    auto* ps = static_cast<ParticleSystem*>(mark);
    if (ps->gameObject() && ps->gameObject()->scene().isLoaded()) all.push_back(ps);
  }
  for (ParticleSystem* ps : all) {
    if (!ps->isActiveAndEnabled()) {
      // An object switched off shows nothing, and starts a new cycle when it is on again.
      if (ps->wasOn_) {
        ps->particles_.clear();
        ps->time_ = 0.0f;
        ps->started_ = false;
        ps->wasOn_ = false;
      }
      continue;
    }
    ps->wasOn_ = true;
    ps->Simulate(ps->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
}

float ParticleSystem::NextRandom() {
  // xorshift32: the same sequence on every machine.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

Vector3 ParticleSystem::WorldPositionOf(const Particle& p) const {
  if (simulationSpace == SimulationSpace::World || !transform()) return p.position;
  return transform()->TransformPoint(p.position);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  Color c = p.color;
  if (colorOverLifetimeEnabled) {
    const Color k = colorOverLifetime.Evaluate(p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f);
    c = Color(c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a);
  }
  return Color(c.r * materialColor_.r, c.g * materialColor_.g, c.b * materialColor_.b, c.a * materialColor_.a);
}

bool ParticleSystem::MeshStart(Vector3& world) {
  if (shape.shapeType == ShapeType::Default || !shape.mesh) return false;
  Renderer* renderer = shape.renderer.Get();
  const std::vector<Vector3>& vertices = shape.mesh->vertices();
  if (!renderer || !renderer->transform() || vertices.empty()) return false;
  const auto pickIndex = [this](size_t n) { return std::min(n - 1, static_cast<size_t>(NextRandom() * static_cast<float>(n))); };
  const std::vector<int32_t>& triangles = shape.mesh->triangles();
  auto vertex = [&](int32_t index) { return vertices[static_cast<size_t>(index) % vertices.size()]; };
  Vector3 local;
  if (shape.meshShapeType == MeshShapeType::Vertex || triangles.size() < 3) {
    local = vertices[pickIndex(vertices.size())];
  } else {
    const size_t tri = pickIndex(triangles.size() / 3) * 3;
    const Vector3 a = vertex(triangles[tri]), b = vertex(triangles[tri + 1]), c = vertex(triangles[tri + 2]);
    if (shape.meshShapeType == MeshShapeType::Edge) {
      local = a + (b - a) * NextRandom();
    } else {
      float u = NextRandom(), v = NextRandom();
      if (u + v > 1.0f) {
        u = 1.0f - u;
        v = 1.0f - v;
      }
      local = a + (b - a) * u + (c - a) * v;
    }
  }
  world = renderer->transform()->TransformPoint(local);
  return true;
}

void ParticleSystem::Emit(int32_t count, Vector3 from, Vector3 to) {
  const Transform* t = transform();
  for (int32_t i = 0; i < count && static_cast<int32_t>(particles_.size()) < std::max(0, maxParticles); ++i) {
    // A trail spreads its particles over the way the emitter came this frame.
    const float along = count > 1 ? static_cast<float>(i + 1) / static_cast<float>(count) : 1.0f;
    const Vector3 at = from + (to - from) * along;
    const float angle = NextRandom() * 6.28318531f;
    const Vector3 out{std::cos(angle), std::sin(angle), 0.0f};
    Particle p;
    const Vector3 localStart = out * shapeRadius;
    const Vector3 localVelocity = out * (startSpeed * startSpeedMultiplier);
    Vector3 onMesh;
    if (MeshStart(onMesh)) {
      // Born on the renderer's surface, flying out as from the system's own place.
      if (simulationSpace == SimulationSpace::World && t) {
        p.position = onMesh;
        p.velocity = t->rotation() * Vector3(localVelocity.x * t->lossyScale().x, localVelocity.y * t->lossyScale().y, 0.0f);
      } else {
        p.position = t ? t->InverseTransformPoint(onMesh) : onMesh;
        p.velocity = localVelocity;
      }
    } else if (simulationSpace == SimulationSpace::World && t) {
      p.position = at + t->rotation() * Vector3(localStart.x * t->lossyScale().x, localStart.y * t->lossyScale().y, 0.0f);
      p.velocity = t->rotation() * Vector3(localVelocity.x * t->lossyScale().x, localVelocity.y * t->lossyScale().y, 0.0f);
    } else {
      p.position = (t ? t->InverseTransformPoint(at) : at) + localStart;
      p.velocity = localVelocity;
    }
    p.lifetime = std::max(0.0f, startLifetime_ * startLifetimeMultiplier_);
    p.size = startSize_;
    const float pick = NextRandom();
    if (startColor_.mode == MinMaxGradient::Mode::TwoColors) {
      const Color& a = startColor_.colorMin;
      const Color& b = startColor_.colorMax;
      p.color = Color(a.r + (b.r - a.r) * pick, a.g + (b.g - a.g) * pick, a.b + (b.b - a.b) * pick, a.a + (b.a - a.a) * pick);
    } else {
      p.color = startColor_.colorMin;
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  dt = std::max(0.0f, dt);
  // The living age first, so a particle born this step starts at age 0.
  for (Particle& p : particles_) {
    p.age += dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  const Vector3 here = transform() ? transform()->position() : Vector3();
  if (!started_) {
    lastPosition_ = here;
    owedParticles_ = 0.0f;
  }
  const bool emitting = isPlaying() && emissionEnabled && (looping || time_ < duration);
  if (!isPlaying()) {
    lastPosition_ = here;
    return;
  }
  const float from = time_;
  const float to = time_ + dt;
  if (emitting) {
    int32_t count = 0;
    for (const Burst& b : bursts) {
      // The burst at the start of a cycle fires in the step that starts it.
      const bool inStep = (!started_ && b.time <= 0.0f) || (b.time > from && b.time <= to);
      if (inStep && b.time < duration) count += std::max(0, b.count);
    }
    owedParticles_ += std::max(0.0f, rateOverTime_) * dt + std::max(0.0f, rateOverDistance * rateOverDistanceMultiplier) * (here - lastPosition_).magnitude();
    const int32_t steady = static_cast<int32_t>(std::floor(owedParticles_));
    owedParticles_ -= static_cast<float>(steady);
    Emit(count, here, here);
    Emit(steady, lastPosition_, here);
  }
  started_ = true;
  time_ = to;
  if (looping && duration > 0.0f && time_ >= duration) {
    time_ = std::fmod(time_, duration);
    // The bursts of the new cycle that fall inside what is left of this step.
    for (const Burst& b : bursts)
      if (b.time <= time_ && b.time < duration) Emit(std::max(0, b.count), here, here);
  }
  lastPosition_ = here;
}

}  // namespace engine
