#include "engine/particles/ParticleSystem.h"

#include "engine/assets/ComponentRegistry.h"

// Effect templates carry particle systems and their renderers by these names.
CLIENT_REGISTER_COMPONENT_AS(engine::ParticleSystem, "ParticleSystem");
CLIENT_REGISTER_COMPONENT_AS(engine::ParticleSystemRenderer, "ParticleSystemRenderer");
