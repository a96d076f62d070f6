/*
 * Start stores the local position once and each Update writes that stored position plus posZ, so
 * the shift never adds up over frames.
 */
#include "graphics/postprocess/ModifyCameraPosZ.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(ModifyCameraPosZ);

void ModifyCameraPosZ::Start() {
  if (engine::Transform* t = transform()) originalLocalPos = t->localPosition();
}

void ModifyCameraPosZ::Update() {
  if (engine::Transform* t = transform()) t->localPosition(originalLocalPos + engine::Vector3{0.0f, 0.0f, posZ});
}
