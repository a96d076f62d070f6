/*
 * Passes the configured address to the platform when the button is pressed and the address has a
 * web prefix; another address is only logged.
 */
#include "lobby/shell/CL_WebUrlButton.h"

#include "core/base/CLog.h"
#include "engine/app/Application.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_WebUrlButton);

bool CL_WebUrlButton::IsWebAddress(const std::string& url) {
  return url.starts_with("https://") || url.starts_with("http://");
}

void CL_WebUrlButton::Start() {
  if (IUI_Button* b = Button.Get())
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) {
      if (IsWebAddress(WebUrl)) engine::Application::OpenURL(WebUrl);
      else CLog::L(CLog::LogLevel::Warn, "Not a web address, not opened", "Lobby");
    });
}

void CL_WebUrlButton::OnDestroy() {
  if (IUI_Button* b = Button.Get()) b->OnPressed.Remove(pressSubscription_);
}
