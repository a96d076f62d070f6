/*
 * Loads sprites for event pages and fades them in on arrival. LoadTitle makes the image
 * transparent, builds the sprite id from the event's format and the language, and hands it to
 * LoadInto; the caller keeps the returned loader and later passes it to Release.
 */
#include "lobby/events/pages/EventPagePictures.h"

#include <optional>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "engine/tween/TweenShortcuts.h"
#include "services/localization/CLanguageManager.h"

namespace eventpages {

// The loader is null afterwards, so a second call does nothing.
void Release(SpriteLoader& loader) {
  if (loader) loader->Unload();
  loader.reset();
}

void SetAlpha(engine::Image* image, float alpha) {
  if (!image) return;
  engine::Color c = image->color();
  c.a = alpha;
  image->color(c);
}

SpriteLoader LoadInto(const std::string& spriteId, engine::Ref<engine::Image> image, engine::Ref<EventPageView> page) {
  auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(spriteId, [image, page](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* target = image.Get();
    // The sprite may arrive after the page or image is gone.
    if (!page || !target || !asset) return;
    target->sprite(asset->sprite());
    engine::DOFade(target, 1.0f, 0.3f);
  });
  loader->Load();
  return loader;
}

SpriteLoader LoadTitle(const std::shared_ptr<EventPageEvent>& event, engine::Ref<engine::Image> image,
                       engine::Ref<EventPageView> page) {
  SetAlpha(image.Get(), 0.0f);
  const std::shared_ptr<CSON> param = event ? event->param : nullptr;
  const std::string format = param ? param->GetString("TitleSpriteId", "") : std::string();
  if (format.empty()) return nullptr;
  CLanguageManager* language = CGlobalManager::Language();
  const std::string code = language ? language->CurrentLanguage() : std::string();
  // A format of "title_{0}" with the code "en" gives "title_en". Without a language manager the
  // code is empty.
  const std::optional<std::string> id = CompositeFormat::TryFormat(format, std::vector<CompositeFormat::Value>{code});
  if (!id) {
    CLog::L(CLog::LogLevel::Warn, "The event page's title sprite id cannot be formatted: " + format, "GameEvent");
    return nullptr;
  }
  return LoadInto(*id, std::move(image), std::move(page));
}

}  // namespace eventpages
