#include "lobby/settings/CL_SettingPage_SettingBtnListItem.h"

#include "engine/assets/ComponentRegistry.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_SettingPage_SettingBtnListItem);

void CL_SettingPage_SettingBtnListItem::SetUp(const SettingBtn& entry, std::shared_ptr<const engine::Sprite> icon) {
  param_ = entry;
  bound_ = true;
  if (!entry.LocalizationId.empty()) {
    const std::string text = CLocalizationManager::GetString(entry.LocalizationId);
    for (engine::Text* label : {LabelOn.Get(), LabelOff.Get()})
      if (label) label->text(text);
    // The components follow later language changes.
    for (CLocalization_UIText* localized : {LocalizationUiTextOn.Get(), LocalizationUiTextOff.Get()})
      if (localized) {
        localized->enabled(true);
        localized->DoNotAutoSetText = false;
        localized->SetLocalizationKey(entry.LocalizationId);
      }
  } else {
    // The fallback text stays in every language: the components leave the labels alone.
    for (CLocalization_UIText* localized : {LocalizationUiTextOn.Get(), LocalizationUiTextOff.Get()})
      if (localized) {
        localized->enabled(false);
        localized->DoNotAutoSetText = true;
      }
    for (engine::Text* label : {LabelOn.Get(), LabelOff.Get()})
      if (label) label->text(entry.FallBackText);
  }
  if (icon)
    for (engine::Image* image : {iconOn.Get(), iconOff.Get()})
      if (image) image->sprite(icon);
  if (BubbleGo) BubbleGo->SetActive(entry.isRead);
}

std::string CL_SettingPage_SettingBtnListItem::Label() const {
  if (LabelOff) return LabelOff->text();
  return LabelOn ? LabelOn->text() : std::string();
}

void CL_SettingPage_SettingBtnListItem::Start() {
  if (subscribed_ || !Button) return;
  subscribed_ = true;
  engine::Ref<CL_SettingPage_SettingBtnListItem> self(this);
  Button->OnPressed.Add([self](IUI_Button*) {
    if (!self || !self->bound_ || !self->param_.OnPressed) return;
    // A copy: the press may rebuild the list and rebind this item.
    auto pressed = self->param_.OnPressed;
    pressed();
  });
}
