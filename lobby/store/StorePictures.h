#pragma once
// The pictures the store's cards and sale pages show behind their products: a background sprite,
// and a unit's picture placed by one of the picture's own points. Both fade in once loaded.
#include <functional>
#include <memory>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "engine/base/Ref.h"
#include "engine/ui/Image.h"

class CSpriteAsset;

namespace storepictures {

// Loads the sprite into the image, clear until it arrives; the caller keeps the loader (and
// unloads it when the picture changes or the view goes).
std::shared_ptr<CLoadHelper<engine::SpriteAsset>> LoadBackground(engine::Ref<engine::Image> image, const std::string& spriteId);

// Loads the picture asset into the image and places the image by the picture's point `pointKey`
// (a picture without that point keeps the layout's place). The returned flag, set to false, drops
// an answer still on its way. `loaded` sees the asset before it is shown, `shown` after the image
// was placed and enabled.
std::shared_ptr<bool> ShowPlacedPicture(engine::Ref<engine::Image> image, const std::string& assetId, const std::string& pointKey,
                                        std::function<void(const std::shared_ptr<CSpriteAsset>&)> loaded = {},
                                        std::function<void(const std::shared_ptr<CSpriteAsset>&)> shown = {});

}  // namespace storepictures
