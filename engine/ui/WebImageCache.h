#pragma once
// Pictures loaded by address into a UI image: a placeholder while the picture comes, then the
// picture, from a copy kept on disk under the persistent data path when there is one, else
// downloaded (and kept). Only PNG pictures are taken; a copy on disk is named by a digest of its
// address, never by the address itself, and copies older than the expiry are deleted on request.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace engine {

class WebImageCache {
 public:
  // Pictures wider or higher are refused before any pixel is allocated.
  static constexpr int32_t kMaxSide = 4096;
  // How long a copy on disk is kept after it was written.
  static constexpr std::chrono::hours kExpiry{24 * 7};

  // The folder of the copies on disk.
  static std::string CacheFolder();
  // Where the copy of an address lies (whether or not it exists).
  static std::string CachePath(const std::string& url);

  // Shows the placeholder (when given) on the image, then the picture of the address once it is
  // there. done (when given) hears whether the picture was shown; an image destroyed meanwhile
  // shows nothing. Run it as a step task.
  static IEnumerator Load(std::string url, Ref<Image> image, std::shared_ptr<const Sprite> placeholder, bool useDiskCache,
                          std::function<void(bool)> done = nullptr);
  // Deletes the copies written longer than maxAge before now; the number deleted.
  static int32_t DeleteOutdated(std::chrono::seconds maxAge = kExpiry);
  // Deletes every copy on disk, whatever its age (a player's "clear cache"); the number deleted.
  // A load under way writes its copy again once its download ends.
  static int32_t ClearAll();
  // The picture of PNG bytes as a sprite over the whole texture; null (with the reason) when the
  // bytes are no picture.
  static std::shared_ptr<const Sprite> SpriteOf(const std::string& name, std::string_view bytes, std::string& error);
};

}  // namespace engine
