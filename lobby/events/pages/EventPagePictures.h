#pragma once
// The pictures the hub's event pages share: a sprite loaded into an image that stays transparent
// until the sprite arrives and then fades in, and the title picture of the player's language.
#include <memory>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/Ref.h"
#include "engine/ui/Image.h"
#include "lobby/events/EventPageView.h"
#include "net/GameEvent.h"

namespace eventpages {

using SpriteLoader = std::shared_ptr<CLoadHelper<engine::SpriteAsset>>;

// Gives the loader's sprite back and forgets it.
void Release(SpriteLoader& loader);
void SetAlpha(engine::Image* image, float alpha);
// Loads the sprite into the image and fades the image in over 0.3 s once it is there, while the
// page and the image still exist.
SpriteLoader LoadInto(const std::string& spriteId, engine::Ref<engine::Image> image, engine::Ref<EventPageView> page);
// The title picture: the event's "TitleSpriteId" with the language code as its {0}. The image is
// made transparent at once; an event without the parameter shows none.
SpriteLoader LoadTitle(const std::shared_ptr<EventPageEvent>& event, engine::Ref<engine::Image> image,
                       engine::Ref<EventPageView> page);

}  // namespace eventpages
