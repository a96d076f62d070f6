#pragma once
// A particle effect as state: the start colour its particles are born with (one colour, or a
// random pick between two per particle), the colour of the material it draws with and whether it
// plays. No particles are simulated; whether it shows is its object's active state.
#include <cstdint>

#include "engine/anim/Gradient.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/object/Behaviour.h"

namespace engine {

class ParticleSystem : public Cloneable<ParticleSystem, Behaviour> {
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
  // Whether its particles age in real time rather than game time (a paused game keeps them going).
  bool useUnscaledTime = false;
  // Where particles start: the system's own shape, or the surface of a renderer's mesh.
  enum class ShapeType : int32_t { Default = 0, MeshRenderer = 1, SkinnedMeshRenderer = 2 };
  enum class MeshShapeType : int32_t { Vertex = 0, Edge = 1, Triangle = 2 };
  struct Shape {
    ShapeType shapeType = ShapeType::Default;
    Ref<Renderer> renderer;
    MeshShapeType meshShapeType = MeshShapeType::Vertex;
    // The emitter's size (an edge or box emitter's width is its x).
    Vector3 scale{1.0f, 1.0f, 1.0f};
  };
  Shape shape;
  // Starts an emission; the count of emissions started is what there is to observe.
  void Play() {
    ++plays_;
    stopped_ = false;
  }
  int32_t PlayCount() const { return plays_; }
  // Stops the emission until the next Play.
  void Stop() { stopped_ = true; }
  // Removes the particles alive now; the count of clears is what there is to observe.
  void Clear() { ++clears_; }
  int32_t ClearCount() const { return clears_; }
  // Whether it plays as soon as its object is on (the engines' default), rather than on Play.
  bool playOnAwake = true;
  // Playing: on while its object is, from the start (playing on awake) or from Play, until Stop.
  bool isPlaying() const { return isActiveAndEnabled() && !stopped_ && (playOnAwake || plays_ > 0); }

 private:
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
class ParticleSystemRenderer : public Cloneable<ParticleSystemRenderer, Renderer> {};

}  // namespace engine
