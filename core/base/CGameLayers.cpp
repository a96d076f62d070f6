#include "core/base/CGameLayers.h"

#include "engine/object/LayerMask.h"

namespace {
// Named before any template is read: templates and masks refer to the layers by these names.
const bool kNamed = engine::LayerMask::Define(CGameLayers::UIDamageNumber, "UIDamageNumber");
const bool kNamedBloom = engine::LayerMask::Define(CGameLayers::ContributeToBloomBufferOnly, "ContributeToBloomBufferOnly");
const bool kNamedScreenCopy = engine::LayerMask::Define(CGameLayers::NeedScreenRenderTexture, "NeedScreenRenderTexture");
}  // namespace
