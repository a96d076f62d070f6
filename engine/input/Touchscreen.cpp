/*
 * Keeps the list of current touches and mirrors the primary one onto a position and a press
 * control. Begin, move and end only queue an event with InputSystem; the list changes when
 * ApplyTouch receives it. BeginFrame has to run before a frame's events are applied, because it
 * resets phases and deltas to their resting state.
 */
#include "engine/input/Touchscreen.h"

#include <algorithm>

#include "engine/input/InputSystem.h"

namespace engine {

Touchscreen::Touchscreen()
    : InputDevice("Touchscreen"),
      positionControl_(&AddControl("position", InputControl::Kind::Vector2, true)),
      pressControl_(&AddControl("press", InputControl::Kind::Button)) {}

void Touchscreen::BeginTouch(int32_t fingerId, Vector2 position) { InputSystem::QueueTouch(fingerId, position, TouchPhase::Began); }
void Touchscreen::MoveTouch(int32_t fingerId, Vector2 position) { InputSystem::QueueTouch(fingerId, position, TouchPhase::Moved); }
void Touchscreen::EndTouch(int32_t fingerId) { InputSystem::QueueTouch(fingerId, {}, TouchPhase::Ended); }

void Touchscreen::BeginFrame() {
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}

void Touchscreen::ApplyTouch(int32_t fingerId, Vector2 position, TouchPhase phase) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
  if (phase == TouchPhase::Began) {
    // A repeated begin replaces the finger's entry and moves it to the back, so an id is listed at
    // most once.
    if (it != touches_.end()) touches_.erase(it);
    touches_.push_back(Touch{fingerId, position, {}, TouchPhase::Began});
  } else if (it == touches_.end()) {
    return;  // a move or end of a touch that never began
  } else if (phase == TouchPhase::Moved) {
    // Moves within a frame add up: going from x 10 to 12 and then 15 leaves a delta of 5.
    it->deltaPosition = it->deltaPosition + (position - it->position);
    it->position = position;
    // A touch that begins and moves in one frame still reports Began.
    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
  } else {
    it->phase = phase;
  }
  // The device's own controls follow the primary touch: the first one still down.
  auto primary = std::find_if(touches_.begin(), touches_.end(), [](const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  });
  // With no touch down the position keeps its last value and only the press drops to 0.
  if (primary != touches_.end()) InputSystem::Apply(*positionControl_, primary->position);
  InputSystem::Apply(*pressControl_, {primary != touches_.end() ? 1.0f : 0.0f, 0.0f});
}

}  // namespace engine
