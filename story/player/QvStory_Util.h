#pragma once
// Small helpers the story's stage managers share: waiting for a tween, the story's tint colour
// reading, and the story stage's own coordinates (the story canvas's reference units, in which
// the stage is 1920 by 1080 and the speaking position, slots and boxes are placed).
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/loop/IEnumerator.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

namespace qvstory {

// Ends once the tween is complete or killed (at once for none).
engine::IEnumerator WaitTween(std::shared_ptr<engine::Tween> tween);
// The colour of a tint or overlay id: "#" and the id first, the id alone when that reads as
// white, exactly white when neither reads as anything else.
engine::Color ReadTintColor(const std::string& id);
// A node's position in the stage's coordinates (the story root's local space), and back.
engine::Vector3 StagePosition(const engine::Transform* node);
void StagePosition(engine::Transform* node, engine::Vector3 stage);
float Clamp01(float v);
float Lerp(float a, float b, float t);
engine::Color LerpColor(engine::Color a, engine::Color b, float t);

}  // namespace qvstory
