#include "lobby/pages/CL_LobbyBanner.h"

#include <algorithm>
#include <cctype>

#include "engine/app/Application.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"

CLIENT_REGISTER_COMPONENT(CL_LobbyBanner);

bool CL_LobbyBanner::IsWebAddress(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

void CL_LobbyBanner::Start() {
  if (IUI_Button* button = _button.Get()) subscription_ = button->OnPressed.Add([this](IUI_Button*) { OnPressed(); });
}

void CL_LobbyBanner::OnDestroy() {
  if (IUI_Button* button = _button.Get(); button && subscription_) button->OnPressed.Remove(subscription_);
  subscription_ = 0;
}

void CL_LobbyBanner::SetData(const BannerModel& model) {
  _bannerModel = model;
  CL_BottomMenu_MenuBtn* menu = _menuButton.Get();
  if (!menu) return;
  const bool lobby = model.UrlType == BannerModel::URLType::LobbyURL;
  menu->enabled(lobby);
  if (lobby) {
    menu->SubUrl = model.LobbyUrl;
    menu->extraParams = model.LobbyUrlParam;
  }
}

void CL_LobbyBanner::OnPressed() {
  if (_bannerModel.UrlType != BannerModel::URLType::WebURL) return;
  // Banner lists come from the network: only web addresses leave the game.
  if (!IsWebAddress(_bannerModel.WebUrl)) {
    engine::Debug::LogWarning("[CL_LobbyBanner] not a web address, not opened: " + _bannerModel.WebUrl);
    return;
  }
  engine::Application::OpenURL(_bannerModel.WebUrl);
}
