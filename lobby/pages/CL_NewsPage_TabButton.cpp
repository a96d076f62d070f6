/*
 * Paints one tab button from the values handed in and keeps the id for the press handler.
 */
#include "lobby/pages/CL_NewsPage_TabButton.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_NewsPage_TabButton);

void CL_NewsPage_TabButton::Setup(const std::string& id, const std::string& title, bool showBubble, bool active) {
  _id = id;
  // The id decides visibility, not the title: an empty one hides the whole button.
  if (engine::GameObject* go = gameObject()) go->SetActive(!id.empty());
  if (_text) {
    _text->text(title);
    _text->color(active ? _activeTextColor : _inactiveTextColor);
  }
  if (_background) _background->color(active ? _activeBackgroundColor : _inactiveBackgroundColor);
  if (_bubble) _bubble->SetActive(showBubble);
}
