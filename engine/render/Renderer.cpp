#include "engine/render/Renderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Mesh.h"

// Templates of scene objects carry mesh renderers by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::MeshRenderer, "MeshRenderer");
CLIENT_REGISTER_COMPONENT_AS(engine::SkinnedMeshRenderer, "SkinnedMeshRenderer");
CLIENT_REGISTER_COMPONENT_AS(engine::LineRenderer, "LineRenderer");
// The mesh holder of procedural meshes; the mesh itself is made at run time.
CLIENT_REGISTER_COMPONENT_AS(engine::MeshFilter, "MeshFilter");
