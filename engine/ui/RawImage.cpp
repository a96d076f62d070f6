/*
 * Registers the raw image component and defines its non-owning render texture setter.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT_AS(engine::RawImage, "RawImage");

void engine::RawImage::renderTexture(RenderTexture* t) { renderTexture_ = t; }
