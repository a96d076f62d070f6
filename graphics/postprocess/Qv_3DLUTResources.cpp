/*
 * Registers the component and resolves its strip reference through CAssetResolver on each call.
 */
#include "graphics/postprocess/Qv_3DLUTResources.h"

#include "assets/CAssetResolver.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(Qv_3DLUTResources);

std::shared_ptr<const engine::Texture2D> Qv_3DLUTResources::Identity3DLutTex() const { return CAssetResolver::Get(identity3DLutTex); }
