#pragma once
// A particle effect: while it plays it emits particles (a steady rate over time, a rate over the
// distance its object moves, and bursts at set times of each cycle), each born at the emitter's
// place with the start colour (one colour, or a pick between two), size, speed and lifetime, flying
// out in the emitter's x-y plane and ageing until its life ends. The simulation runs once a frame
// after the late updates, in game time (or real time), from a fixed seed, so the same frames give
// the same particles. Particles live in world space, or move with the object in local space.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/object/Behaviour.h"

namespace engine {

class Mesh;
class ParticleSystem;

namespace detail {
// Marks every particle system in memory on a list the frame's step reads, so that it need not
// walk the scenes for them each time the hierarchy changed. Objects live on the main thread.
class LiveParticleSystemMark {
 protected:
  LiveParticleSystemMark();
  LiveParticleSystemMark(const LiveParticleSystemMark&);
  LiveParticleSystemMark& operator=(const LiveParticleSystemMark&) { return *this; }
  ~LiveParticleSystemMark();

 private:
  friend class engine::ParticleSystem;
  size_t liveSlot_ = 0;
};
}  // namespace detail

class ParticleSystem : public Cloneable<ParticleSystem, Behaviour>, private detail::LiveParticleSystemMark {
 public:
  struct MinMaxGradient {
    enum class Mode : int32_t { Color = 0, TwoColors = 1 };
    Mode mode = Mode::Color;
    Color colorMin = Color::white();
    Color colorMax = Color::white();
    MinMaxGradient() = default;
    explicit MinMaxGradient(Color c) : mode(Mode::Color), colorMin(c), colorMax(c) {}
    // Each particle picks a colour between the two.
    MinMaxGradient(Color min, Color max) : mode(Mode::TwoColors), colorMin(min), colorMax(max) {}
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(MinMaxGradient, mode), CLIENT_FIELD(MinMaxGradient, colorMin),
                               CLIENT_FIELD(MinMaxGradient, colorMax)};
    }
  };
  // `count` particles at once, `time` seconds into each cycle.
  struct Burst {
    float time = 0.0f;
    int32_t count = 30;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Burst, time), CLIENT_FIELD(Burst, count)}; }
  };
  enum class SimulationSpace : int32_t { Local = 0, World = 1 };
  struct Particle {
    Vector3 position;  // world space, or the object's space when simulated locally
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color = Color::white();
  };

  const MinMaxGradient& startColor() const { return startColor_; }
  void startColor(const MinMaxGradient& value) { startColor_ = value; }
  // The colour of the renderer's material.
  Color materialColor() const { return materialColor_; }
  void materialColor(Color value) { materialColor_ = value; }
  // The size particles are born with and how many are emitted per second (as constants).
  float startSize() const { return startSize_; }
  void startSize(float value) { startSize_ = value; }
  float rateOverTime() const { return rateOverTime_; }
  void rateOverTime(float value) { rateOverTime_ = value; }
  // How long particles live: the authored start lifetime (seconds) and its multiplier.
  float startLifetime() const { return startLifetime_; }
  void startLifetime(float value) { startLifetime_ = value; }
  float startLifetimeMultiplier() const { return startLifetimeMultiplier_; }
  void startLifetimeMultiplier(float value) { startLifetimeMultiplier_ = value; }
  // The colour over each particle's life (used while its module is on).
  bool colorOverLifetimeEnabled = false;
  Gradient colorOverLifetime;
  // Whether the system emits.
  bool emissionEnabled = true;
  // Particles per unit the emitter moves (a trail), on top of the rate over time.
  float rateOverDistance = 0.0f;
  // Scales the rate over distance (0 stops a trail without losing its authored rate).
  float rateOverDistanceMultiplier = 1.0f;
  std::vector<Burst> bursts;
  // The length of one cycle; a looping system starts the next (with its bursts) at its end,
  // another stops emitting.
  float duration = 5.0f;
  bool looping = true;
  // How fast particles fly out (the authored speed times its multiplier), and the radius of the
  // circle they start on.
  float startSpeed = 5.0f;
  float startSpeedMultiplier = 1.0f;
  float shapeRadius = 0.0f;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  // The most particles alive at once.
  int32_t maxParticles = 1000;
  // Advances every playing system (and clears those whose objects are off): the frame loop's pass.
  static void UpdateAll();
  // Advances this system by dt seconds.
  void Simulate(float dt);
  // The particles alive now, and the seconds into the current cycle.
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }
  // Removes every particle; the count of clears is what there is to observe.
  void Clear() {
    particles_.clear();
    ++clears_;
  }
  int32_t ClearCount() const { return clears_; }
  // The colour a particle is drawn in now: its own, times the colour over its life while that
  // module is on, times the material's.
  Color ColorOf(const Particle& p) const;
  // The world position of a particle.
  Vector3 WorldPositionOf(const Particle& p) const;
  // Whether its particles age in real time rather than game time (a paused game keeps them going).
  bool useUnscaledTime = false;
  // Where particles start: the system's own shape, or the surface of a renderer's mesh.
  enum class ShapeType : int32_t { Default = 0, MeshRenderer = 1, SkinnedMeshRenderer = 2 };
  enum class MeshShapeType : int32_t { Vertex = 0, Edge = 1, Triangle = 2 };
  // With a renderer's shape and its mesh, particles start on the mesh where the renderer draws it:
  // at a vertex, on an edge or on a triangle; without a mesh the system's own shape is used.
  struct Shape {
    ShapeType shapeType = ShapeType::Default;
    Ref<Renderer> renderer;
    std::shared_ptr<Mesh> mesh;
    MeshShapeType meshShapeType = MeshShapeType::Vertex;
    // The emitter's size (an edge or box emitter's width is its x).
    Vector3 scale{1.0f, 1.0f, 1.0f};
  };
  Shape shape;
  // Starts an emission; the count of emissions started is what there is to observe.
  // Play restarts the cycle, so its bursts fire again.
  void Play() {
    ++plays_;
    stopped_ = false;
    time_ = 0.0f;
    started_ = false;
  }
  int32_t PlayCount() const { return plays_; }
  // Stops the emission until the next Play.
  void Stop() { stopped_ = true; }
  // Whether it plays as soon as its object is on (the engines' default), rather than on Play.
  bool playOnAwake = true;
  // Playing: on while its object is, from the start (playing on awake) or from Play, until Stop.
  bool isPlaying() const { return isActiveAndEnabled() && !stopped_ && (playOnAwake || plays_ > 0); }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(ParticleSystem, startColor_).Key("startColor"),
                             CLIENT_FIELD(ParticleSystem, materialColor_).Key("materialColor"),
                             CLIENT_FIELD(ParticleSystem, startSize_).Key("startSize"),
                             CLIENT_FIELD(ParticleSystem, rateOverTime_).Key("rateOverTime"),
                             CLIENT_FIELD(ParticleSystem, startLifetime_).Key("startLifetime"),
                             CLIENT_FIELD(ParticleSystem, colorOverLifetimeEnabled),
                             CLIENT_FIELD(ParticleSystem, colorOverLifetime),
                             CLIENT_FIELD(ParticleSystem, emissionEnabled),
                             CLIENT_FIELD(ParticleSystem, useUnscaledTime),
                             CLIENT_FIELD(ParticleSystem, playOnAwake),
                             CLIENT_FIELD(ParticleSystem, rateOverDistance),
                             CLIENT_FIELD(ParticleSystem, rateOverDistanceMultiplier),
                             CLIENT_FIELD(ParticleSystem, bursts),
                             CLIENT_FIELD(ParticleSystem, duration),
                             CLIENT_FIELD(ParticleSystem, looping),
                             CLIENT_FIELD(ParticleSystem, startSpeed),
                             CLIENT_FIELD(ParticleSystem, startSpeedMultiplier),
                             CLIENT_FIELD(ParticleSystem, shapeRadius),
                             CLIENT_FIELD(ParticleSystem, simulationSpace),
                             CLIENT_FIELD(ParticleSystem, maxParticles)};
  }

 private:
  void Emit(int32_t count, Vector3 from, Vector3 to);
  float NextRandom();
  // A start point on the shape's mesh in world space; false when the shape has no usable mesh.
  bool MeshStart(Vector3& world);
  std::vector<Particle> particles_;
  float time_ = 0.0f;
  float owedParticles_ = 0.0f;
  bool started_ = false;
  bool wasOn_ = false;
  Vector3 lastPosition_;
  uint32_t seed_ = 0x9E3779B9u;
  MinMaxGradient startColor_;
  Color materialColor_ = Color::white();
  int32_t plays_ = 0;
  int32_t clears_ = 0;
  bool stopped_ = false;
  float startSize_ = 1.0f;
  float rateOverTime_ = 10.0f;
  float startLifetime_ = 5.0f;
  float startLifetimeMultiplier_ = 1.0f;
};

// The renderer that draws a particle system's particles, with its material.
class ParticleSystemRenderer : public Cloneable<ParticleSystemRenderer, Renderer> {
 public:
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(ParticleSystemRenderer, sortingOrder_).Key("sortingOrder")};
  }
};

}  // namespace engine

CLIENT_ENUM(engine::ParticleSystem::MinMaxGradient::Mode, Color, TwoColors);
CLIENT_ENUM(engine::ParticleSystem::SimulationSpace, Local, World);
