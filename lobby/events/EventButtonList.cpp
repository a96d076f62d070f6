#include "lobby/events/EventButtonList.h"

#include "services/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(EventButtonListItem);
CLIENT_REGISTER_COMPONENT(EventButtonList);

void EventButtonListItem::OnSetData(const std::shared_ptr<EventButtonListModel>& model, int32_t) {
  _data = model;
  if (!model) return;
  const std::string name = CLocalizationManager::GetString("Event." + model->Id + ".Name");
  for (auto& text : _names)
    if (engine::Text* t = text.Get()) t->text(name);
  SetButtonActive(model->Selected);
}

void EventButtonListItem::SetButtonActive(bool active) {
  _active = active;
  if (engine::GameObject* on = _on.Get()) on->SetActive(active);
  if (engine::GameObject* off = _off.Get()) off->SetActive(!active);
}

void EventButtonListItem::Start() {
  if (IUI_Button* button = _button.Get(); button && !pressSubscription_)
    pressSubscription_ = button->OnPressed.Add([this](IUI_Button*) {
      SetButtonActive(true);
      if (_data && _data->OnSelectedPage) _data->OnSelectedPage();
    });
}

void EventButtonListItem::OnDestroy() {
  if (IUI_Button* button = _button.Get(); button && pressSubscription_) button->OnPressed.Remove(pressSubscription_);
}
