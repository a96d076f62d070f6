/*
 * Runs a page that is used once: SetUp fills the text, Show plays it in and hooks into lobby page
 * changes, and Close unhooks it, plays it out and destroys the object. The exit button and a page
 * change both end in Close.
 */
#include "lobby/settings/CreditController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyManager.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CreditController);

void CreditController::Start() {
  if (CUI_UGUIButton* exit = Exit.Get())
    exitHandle_ = exit->OnPressed.Add([this](IUI_Button*) { Close(); });
}

void CreditController::OnDestroy() {
  if (CUI_UGUIButton* exit = Exit.Get(); exit && exitHandle_) exit->OnPressed.Remove(exitHandle_);
  exitHandle_ = 0;
  if (callbackHandle_)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(callbackHandle_);
  callbackHandle_ = 0;
}

void CreditController::SetUp() {
  if (engine::Text* text = Credit.Get()) text->text(CLocalizationManager::GetString(std::string_view("Credit.NameList")));
}

// Show(false) only plays the hide; dropping the callback and destroying the object is left to
// Close.
void CreditController::Show(bool show) {
  if (CUI_Transition* t = Transition.Get()) t->Show(show, true);
  if (show && !callbackHandle_)
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      callbackHandle_ = lobby->AddPrePageChangeCallback(
          [this](const std::string& url, const std::shared_ptr<CSON>& cson) { return prePageChangeCallback(url, cson); });
}

bool CreditController::prePageChangeCallback(const std::string&, const std::shared_ptr<CSON>&) {
  Close();
  return false;
}

void CreditController::Close() {
  // Unregistered before the hide plays, so page changes are no longer refused during the
  // animation.
  if (callbackHandle_)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(callbackHandle_);
  callbackHandle_ = 0;
  // The object may already be gone when the transition ends, so the callback holds a reference it
  // can test.
  engine::Ref<engine::GameObject> self(gameObject());
  auto destroy = [self] {
    if (engine::GameObject* go = self.Get()) engine::Object::Destroy(go);
  };
  // Destruction waits for the end of the hide; with no transition it happens at once.
  if (CUI_Transition* t = Transition.Get()) t->Show(false, true, destroy);
  else destroy();
}
