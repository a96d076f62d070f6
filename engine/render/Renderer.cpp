#include "engine/render/Renderer.h"

#include "engine/assets/ComponentRegistry.h"

// Templates of scene objects carry mesh renderers by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::MeshRenderer, "MeshRenderer");
#include "engine/render/Mesh.h"
// The mesh holder of procedural meshes; the mesh itself is made at run time.
CLIENT_REGISTER_COMPONENT_AS(engine::MeshFilter, "MeshFilter");
