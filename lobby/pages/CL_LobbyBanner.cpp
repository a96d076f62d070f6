#include "lobby/pages/CL_LobbyBanner.h"

#include <algorithm>
#include <cctype>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "engine/app/Application.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/assets/Asset.h"
#include "engine/render/Sprite.h"

CLIENT_REGISTER_COMPONENT(CL_LobbyBanner);

bool CL_LobbyBanner::IsWebAddress(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::string CL_LobbyBanner::ImageAssetId(const std::string& url) {
  std::string name = url.substr(0, url.find_first_of("?#"));
  name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  if (name.empty()) return {};
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '-') return {};
  return "banner_" + name;
}

engine::IEnumerator CL_LobbyBanner::LoadImage(engine::Ref<CL_LobbyBanner> self, std::string id) {
  auto loader = std::make_shared<CAssetLoader::ObjectLoader<engine::SpriteAsset>>();
  co_yield loader->GetAsset(id, true);
  CL_LobbyBanner* banner = self.Get();
  if (!banner || banner->imageId_ != id) {
    loader->Unload();
    co_return;
  }
  if (!loader->obj) {
    engine::Debug::LogWarning("[CL_LobbyBanner] no picture " + id + " for " + banner->_bannerModel.ImageUrl);
    co_return;
  }
  if (engine::Image* image = banner->_image.Get()) image->sprite(loader->obj->sprite());
  banner->heldImage_ = std::shared_ptr<void>(loader.get(), [loader](void*) { loader->Unload(); });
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
  // The picture is loaded on the global manager: a banner waits inactive until its page shows.
  const std::string id = ImageAssetId(model.ImageUrl);
  if (id != imageId_) {
    imageId_ = id;
    heldImage_.reset();
    if (engine::Image* image = _image.Get()) image->sprite(nullptr);
    if (!id.empty())
      if (CGlobalManager* global = CGlobalManager::Instance())
        global->StartCoroutine(LoadImage(engine::Ref<CL_LobbyBanner>(this), id));
  }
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
