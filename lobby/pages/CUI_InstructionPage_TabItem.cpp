/*
 * Fills one sub tab with its caption and address, and turns a press of its button into a call of
 * the callback given to Setup.
 */
#include "lobby/pages/CUI_InstructionPage_TabItem.h"

#include "engine/assets/ComponentRegistry.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CUI_InstructionPage_TabItem);

void CUI_InstructionPage_TabItem::Setup(const std::string& name, const std::vector<std::string>& lzIds,
                                        const std::string& content, Callback callback) {
  pageName = name;
  if (engine::Text* text = label.Get()) text->text(CLocalizationManager::GetString(lzIds));
  url = content;
  _callback = std::move(callback);
  if (IUI_Button* b = button.Get()) {
    // Drops the handler of an earlier Setup, or one press would call Open twice; 0 means none is
    // held.
    if (subscription_) b->OnPressed.Remove(subscription_);
    subscription_ = 0;
    if (_callback) subscription_ = b->OnPressed.Add([this](IUI_Button*) { Open(); });
  }
}

void CUI_InstructionPage_TabItem::Open() {
  if (_callback) _callback(this);
}

void CUI_InstructionPage_TabItem::OnDestroy() {
  // The handler captures this, so it must not outlive the tab.
  if (IUI_Button* b = button.Get(); b && subscription_) b->OnPressed.Remove(subscription_);
  subscription_ = 0;
}
