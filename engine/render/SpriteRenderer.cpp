#include "engine/render/SpriteRenderer.h"

#include "engine/assets/ComponentRegistry.h"

// Templates of scene objects (a cut-in's pictures) carry sprite renderers by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::SpriteRenderer, "SpriteRenderer");
