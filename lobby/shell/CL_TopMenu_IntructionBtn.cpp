/*
 * Shows or hides the help button and, on a press, opens the address built from the category and
 * page that the last Show stored.
 */
#include "lobby/shell/CL_TopMenu_IntructionBtn.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"

CLIENT_REGISTER_COMPONENT(CL_TopMenu_IntructionBtn);

void CL_TopMenu_IntructionBtn::Start() {
  if (IUI_Button* button = Button.Get()) subscription_ = button->OnPressed.Add([this](IUI_Button*) { OnPressed(); });
}

void CL_TopMenu_IntructionBtn::OnDestroy() {
  // A subscription of 0 means Start found no button, so there is nothing to remove.
  if (IUI_Button* button = Button.Get(); button && subscription_) button->OnPressed.Remove(subscription_);
  subscription_ = 0;
}

// Hiding replaces the stored category and page as well, so the next showing has to pass them
// again.
void CL_TopMenu_IntructionBtn::Show(bool show, const std::string& category, const std::string& pageName) {
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  _category = category;
  _pagename = pageName;
}

void CL_TopMenu_IntructionBtn::OnPressed() {
  // The help pages take the category and the page as their address.
  CUI_URL::Go(CUI_URL::CombineUrl(CUI_URL::CombineUrl("Lobby/Instruction", _category), _pagename),
              std::make_shared<CSON>());
}
