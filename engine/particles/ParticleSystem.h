#pragma once
// A particle effect as state: the start colour its particles are born with (one colour, or a
// random pick between two per particle) and the colour of the material it draws with. No
// particles are simulated; whether it shows is its object's active state.
#include <cstdint>

#include "engine/base/Math.h"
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
  // Starts an emission; the count of emissions started is what there is to observe.
  void Play() { ++plays_; }
  int32_t PlayCount() const { return plays_; }

 private:
  MinMaxGradient startColor_;
  Color materialColor_ = Color::white();
  int32_t plays_ = 0;
  float startSize_ = 1.0f;
  float rateOverTime_ = 10.0f;
};

}  // namespace engine
