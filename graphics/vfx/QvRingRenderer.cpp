/*
 * Looks the ring's renderer up anew on each call, so a changed reference takes effect at once.
 */
#include "graphics/vfx/QvRingRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

engine::Renderer* QvRingRenderer::Renderer() {
  if (engine::Renderer* r = meshRenderer.Get()) return r;
  return this;
}

CLIENT_REGISTER_COMPONENT(QvRingRenderer);
