/*
 * Settles which mesh to use on waking, then gives it to the renderer.
 */
#include "graphics/scene/c0050_UltVFX_RandomAssignMesh.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/scene/Qv_RendererExtension.h"

CLIENT_REGISTER_COMPONENT(c0050_UltVFX_RandomAssignMesh);

void c0050_UltVFX_RandomAssignMesh::Awake() {
  // A mesh already set wins over the named shape.
  if (!meshB && !meshBPrimitive.empty()) meshB = engine::Mesh::CreatePrimitive(meshBPrimitive);
  Qv_RendererExtension::AssignSharedMesh(meshRenderer.Get(), meshB);
}
