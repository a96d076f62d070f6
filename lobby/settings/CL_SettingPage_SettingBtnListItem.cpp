#include "lobby/settings/CL_SettingPage_SettingBtnListItem.h"

#include "assets/loading/SpriteAtlasExManager.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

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
  // An entry with an icon of its own replaces the template's; the template's picture (assigned as
  // the row starts) stays only on rows without one.
  if (icon)
    for (engine::Image* image : {iconOn.Get(), iconOff.Get()})
      if (image) {
        if (auto* assigner = image->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>()) assigner->AssignOnStart = false;
        image->sprite(icon);
      }
  if (BubbleGo) {
    BubbleGo->SetActive(entry.isRead);
    if (entry.isRead) ShowBubbleSprite();
  }
}

// The bubble takes its look from the menu atlas, when that atlas's bundle is already loaded (it is
// kept for the run once the bundles are up); otherwise the template's own look stays.
void CL_SettingPage_SettingBtnListItem::ShowBubbleSprite() {
  const auto& manager = SpriteAtlasExManager::Instance();
  auto bundle = manager ? manager->GetAb(kBubbleAtlas) : nullptr;
  auto* image = BubbleGo->GetComponent<engine::Image>();
  if (!bundle || !image) return;
  const auto& atlases = manager->SpriteAtlasObjectMapOfAtlases();
  if (!atlases) return;
  auto path = atlases->SpriteNameToSinglePath.find(kBubbleAtlas);
  if (path == atlases->SpriteNameToSinglePath.end()) return;
  auto atlas = bundle->LoadAsset<engine::SpriteAtlas>(path->second);
  if (auto sprite = atlas ? atlas->GetSprite(kBubbleSprite) : nullptr) image->sprite(sprite);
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
