/*
 * Binds pooled list rows to their models. A row holds both a title part and a setting part and
 * shows the one its model asks for; a setting row reads its switch through the model's getter and
 * writes changes back through the setter.
 */
#include "lobby/settings/GameSettingScrollViewItem.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(GameSettingScrollViewItem);
CLIENT_REGISTER_COMPONENT(GameSettingScrollViewLayout);

namespace {
template <class F>
bool SameTarget(const std::function<F>& a, const std::function<F>& b) {
  if (!a || !b) return !a && !b;
  return a.target_type() == b.target_type();
}
}  // namespace

bool GameSettingScrollViewModel::GameSettingItem::operator==(const GameSettingItem& other) const {
  return Name == other.Name && Group == other.Group && SameTarget(Setter, other.Setter) &&
         SameTarget(Getter, other.Getter);
}

void GameSettingScrollViewItem::OnSetData(const std::shared_ptr<GameSettingScrollViewModel>& bound, int32_t) {
  if (!bound) return;
  const GameSettingScrollViewModel& model = *bound;
  IsTitle = model.IsTitle;
  if (Title) Title->SetActive(IsTitle);
  if (Setting) Setting->SetActive(!IsTitle);
  if (IsTitle) {
    if (TitleText) TitleText->SetLocalizationKey({"GameSetting", model.TitleName});
    return;
  }
  const GameSettingScrollViewModel::GameSettingItem& item = model.GameSettingItem_;
  if (GameSettingText) GameSettingText->SetLocalizationKey({"GameSetting", item.Name});
  engine::Toggle* toggle = Toggle.Get();
  if (!toggle) return;
  // The old listener goes before isOn changes the switch; otherwise the new row's value could be
  // written into the setting shown before.
  if (onValueChanged_) toggle->onValueChanged.Remove(onValueChanged_);
  onValueChanged_ = 0;
  // A setting without a getter shows as off.
  toggle->isOn(item.Getter ? item.Getter() : false);
  // The listener owns a copy of the setter, so it does not depend on the model staying alive.
  auto setter = item.Setter;
  if (setter) onValueChanged_ = toggle->onValueChanged.Add([setter](bool on) { setter(on); });
}

void GameSettingScrollViewItem::OnDestroy() {
  if (engine::Toggle* toggle = Toggle.Get(); toggle && onValueChanged_) toggle->onValueChanged.Remove(onValueChanged_);
  onValueChanged_ = 0;
}
