#include "engine/render/Renderer.h"

#include "engine/assets/ComponentRegistry.h"

// Templates of scene objects carry line renderers by this name; the mesh renderers and the mesh
// filter register beside the code that draws and makes their meshes (MeshRasterizer.cpp, Mesh.cpp).
CLIENT_REGISTER_COMPONENT_AS(engine::LineRenderer, "LineRenderer");
