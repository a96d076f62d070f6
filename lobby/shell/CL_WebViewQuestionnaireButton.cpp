/*
 * Turns a button press into a web view of the publish kit: Start subscribes Open, Open builds the
 * address from the configured format and the account id, and OnDestroy takes the subscription
 * back.
 */
#include "lobby/shell/CL_WebViewQuestionnaireButton.h"

#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_WebViewQuestionnaireButton);

std::string CL_WebViewQuestionnaireButton::Address(const std::string& format, const std::string& accountId) {
  // The address comes from the content, the id from the kit: the id is an argument, never a format.
  return CompositeFormat::Format(format, accountId);
}

void CL_WebViewQuestionnaireButton::Open() {
  CPublishManager* publish = CGlobalManager::Publish();
  auto kit = publish ? publish->GetPublishKit() : nullptr;
  // Leaves before the loading box is shown, since without a kit no view would follow it.
  if (!kit) return;
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->ShowLoadingBox(CUI_LoadingBox::EMode::Instant);
  // The id is read on each press, so it is the one the kit holds then.
  kit->OpenWebView(Address(WebUrl, kit->GetPropString("aid")));
}

void CL_WebViewQuestionnaireButton::Start() {
  if (IUI_Button* b = Button.Get()) pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) { Open(); });
}

void CL_WebViewQuestionnaireButton::OnDestroy() {
  if (IUI_Button* b = Button.Get()) b->OnPressed.Remove(pressSubscription_);
}
