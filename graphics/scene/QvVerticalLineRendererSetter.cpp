/*
 * Start keeps the line's points as offsets, and each Update writes the object's position plus
 * those offsets back to the line. Rotation and scale of the object play no part.
 */
#include "graphics/scene/QvVerticalLineRendererSetter.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvVerticalLineRendererSetter);

void QvVerticalLineRendererSetter::Start() {
  engine::LineRenderer* line = gameObject()->GetComponent<engine::LineRenderer>();
  lineRenderer = engine::Ref<engine::LineRenderer>(line);
  thisTransform = engine::Ref<engine::Transform>(transform());
  if (!line) return;
  // Copied before Update first overwrites the line's points; adding to the line's current points
  // instead would pile up the position frame after frame.
  originalPosArray = line->positions;
  applyPosArray.assign(originalPosArray.size(), engine::Vector3());
  if (!line->useWorldSpace) {
    engine::Debug::LogWarning("QvVerticalLineRendererSetter's lineRenderer not using world space, switch to use worldspace now");
    // Update writes world positions, which a local-space line would shift by its object's
    // transform once more.
    line->useWorldSpace = true;
  }
}

void QvVerticalLineRendererSetter::Update() {
  engine::LineRenderer* line = lineRenderer.Get();
  engine::Transform* t = thisTransform.Get();
  if (!line || !t) return;
  const engine::Vector3 at = t->position();
  for (size_t i = 0; i < originalPosArray.size() && i < applyPosArray.size(); ++i) applyPosArray[i] = at + originalPosArray[i];
  line->positions = applyPosArray;
}
