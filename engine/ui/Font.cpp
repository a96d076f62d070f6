#include "engine/ui/Font.h"

#include "engine/app/Resources.h"

namespace engine {

std::shared_ptr<Font> Font::FromDataAsset(const DataAsset& asset) { return std::make_shared<Font>(asset.name); }

}  // namespace engine
