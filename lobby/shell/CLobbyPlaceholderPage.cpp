/*
 * Switches the page's object on or off without animation, and on at each Go after the base has
 * taken the address; both set-up steps end at once.
 */
#include "lobby/shell/CLobbyPlaceholderPage.h"

#include "engine/object/GameObject.h"

engine::IEnumerator CLobbyPlaceholderPage::PreSetUp() { co_return; }

engine::IEnumerator CLobbyPlaceholderPage::SetUp() { co_return; }

void CLobbyPlaceholderPage::Show(bool show, bool) {
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
}

void CLobbyPlaceholderPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  Show(true, false);
}
