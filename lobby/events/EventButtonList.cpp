/*
 * Fills one button of the event list from its model and keeps its look in step with presses.
 * OnSetData writes the name, blanks the banner and starts a load whose callback fades the picture
 * in. Start hooks the press, and OnDestroy gives back both the subscription and the load.
 */
#include "lobby/events/EventButtonList.h"

#include <optional>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "data/CLocalizationManager.h"
#include "services/localization/CLanguageManager.h"

CLIENT_REGISTER_COMPONENT(EventButtonListItem);
CLIENT_REGISTER_COMPONENT(EventButtonList);

void EventButtonListItem::OnSetData(const std::shared_ptr<EventButtonListModel>& model, int32_t) {
  _data = model;
  if (!model) return;
  // An Id of "Spring" looks up the key "Event.Spring.Name".
  const std::string name = CLocalizationManager::GetString("Event." + model->Id + ".Name");
  for (auto& text : _names)
    if (engine::Text* t = text.Get()) t->text(name);

  CLanguageManager* language = CGlobalManager::Language();
  const std::string bannerId = BannerId(model->SpriteId, language ? language->CurrentLanguage() : std::string());
  // The last banner's loader is let go first: its callback knows the item but not the model, so a
  // late arrival would be drawn for the wrong event.
  if (bannerLoader) bannerLoader->Unload();
  bannerLoader.reset();
  for (auto& assigner : _spriteAssigners)
    if (CUI_UGUIAtlasSpriteAssigner* a = assigner.Get())
      if (engine::Image* image = a->Target()) {
        // A fade still running for the previous banner would raise the alpha again after it is
        // zeroed here.
        engine::TweenManager::Kill(image);
        engine::Color c = image->color();
        c.a = 0.0f;
        image->color(c);
      }
  if (!bannerId.empty()) {
    engine::Ref<EventButtonListItem> self(this);
    bannerLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(bannerId, [self](std::shared_ptr<engine::SpriteAsset> asset) {
      EventButtonListItem* item = self.Get();
      if (!item || !asset) return;
      for (auto& assigner : item->_spriteAssigners)
        if (CUI_UGUIAtlasSpriteAssigner* a = assigner.Get()) {
          a->SetSprite(asset->sprite());
          if (engine::Image* image = a->Target()) engine::DOFade(image, 1.0f, 0.3f);
        }
    });
    bannerLoader->Load();
  }
  SetButtonActive(model->Selected);
}

std::string EventButtonListItem::BannerId(const std::string& spriteId, const std::string& languageCode) {
  if (spriteId.empty()) return {};
  // With "banner_{0}" and "en" this gives "banner_en".
  const std::optional<std::string> id = CompositeFormat::TryFormat(spriteId, std::vector<CompositeFormat::Value>{languageCode});
  if (!id) CLog::L(CLog::LogLevel::Warn, "The event button's sprite id cannot be formatted: " + spriteId, "GameEvent");
  return id ? *id : std::string();
}

void EventButtonListItem::SetButtonActive(bool active) {
  _active = active;
  if (engine::GameObject* on = _on.Get()) on->SetActive(active);
  if (engine::GameObject* off = _off.Get()) off->SetActive(!active);
}

void EventButtonListItem::Start() {
  if (IUI_Button* button = _button.Get(); button && !pressSubscription_)
    pressSubscription_ = button->OnPressed.Add([this](IUI_Button*) {
      // The button lights up before the model hears of the press, so whatever OnSelectedPage does
      // to the look comes last and wins.
      SetButtonActive(true);
      if (_data && _data->OnSelectedPage) _data->OnSelectedPage();
    });
}

void EventButtonListItem::OnDestroy() {
  // The handler holds a bare this, so it has to leave the button before the item goes.
  if (IUI_Button* button = _button.Get(); button && pressSubscription_) button->OnPressed.Remove(pressSubscription_);
  if (bannerLoader) bannerLoader->Unload();
  bannerLoader.reset();
}
