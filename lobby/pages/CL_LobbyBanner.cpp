/*
 * Shows one banner and decides what a press on it opens. SetData binds a model; when the image
 * address changed, it clears the old picture and starts LoadImage on the global manager, which
 * tries the web address first and the bundled sprite second. Because a banner can be rebound or
 * destroyed while a load waits, the coroutine looks it up again through BannerShowing after each
 * yield. Presses split by address type: web addresses go through OnPressed, lobby pages through
 * the menu button that SetData configures.
 */
#include "lobby/pages/CL_LobbyBanner.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "engine/app/Application.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/assets/Asset.h"
#include "engine/render/Sprite.h"
#include "engine/ui/WebImageCache.h"

CLIENT_REGISTER_COMPONENT(CL_LobbyBanner);

bool CL_LobbyBanner::IsWebAddress(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// Traced: "img/winter.v2.png?x=a/b" loses its query, then its path, then all from the first dot,
// giving "banner_winter". A name ending in a slash or holding a space gives an empty id, which the
// caller takes as no bundled picture.
std::string CL_LobbyBanner::ImageAssetId(const std::string& url) {
  // The query goes first, since a slash inside it would otherwise be taken for the last path
  // separator.
  std::string name = url.substr(0, url.find_first_of("?#"));
  name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  if (name.empty()) return {};
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '-') return {};
  return "banner_" + name;
}

namespace {

// The banner, while it still shows the address.
CL_LobbyBanner* BannerShowing(const engine::Ref<CL_LobbyBanner>& self, const std::string& url) {
  // Compares with the current model, so a load for an address the banner has since left gets null
  // and ends.
  CL_LobbyBanner* banner = self.Get();
  return banner && banner->Model().ImageUrl == url ? banner : nullptr;
}

}  // namespace

// Both parameters are taken by value, because the coroutine outlives the call that made it and
// references would dangle after the first yield.
engine::IEnumerator CL_LobbyBanner::LoadImage(engine::Ref<CL_LobbyBanner> self, std::string url) {
  using SpriteLoader = CAssetLoader::ObjectLoader<engine::SpriteAsset>;
  std::shared_ptr<const engine::Sprite> placeholder;
  if (CL_LobbyBanner* banner = BannerShowing(self, url); banner && !banner->_loadingTexture.empty()) {
    auto loading = std::make_shared<SpriteLoader>();
    co_yield loading->GetAsset(banner->_loadingTexture.id, true);
    banner = BannerShowing(self, url);
    if (!banner) {
      // The loader has not been handed to the banner yet, so it must be unloaded here.
      loading->Unload();
      co_return;
    }
    if (loading->obj) placeholder = loading->obj->sprite();
    // The deleter holds the loader alive and unloads it when the banner drops or replaces this
    // pointer, which ties the asset to the banner's life.
    banner->heldLoading_ = std::shared_ptr<void>(loading.get(), [loading](void*) { loading->Unload(); });
  }
  if (!BannerShowing(self, url)) co_return;
  if (IsWebAddress(url)) {
    // Named before the yield: no temporary of the yielded expression outlives its statement.
    std::function<void(bool)> heard = [self, url](bool ok) {
      if (CL_LobbyBanner* banner = BannerShowing(self, url)) banner->fromAddress_ = ok;
    };
    engine::IEnumerator load = engine::WebImageCache::Load(url, self->_image, placeholder, true, std::move(heard));
    co_yield std::move(load);
  }
  CL_LobbyBanner* banner = BannerShowing(self, url);
  // The flag is still false when the address was not a web one or the download failed; both fall
  // through to the bundle.
  if (!banner || banner->fromAddress_) co_return;
  // The address gave no picture: the bundle's picture of that name, when it has one.
  const std::string id = ImageAssetId(url);
  if (id.empty()) co_return;
  auto loader = std::make_shared<SpriteLoader>();
  co_yield loader->GetAsset(id, true);
  banner = BannerShowing(self, url);
  if (!banner) {
    loader->Unload();
    co_return;
  }
  if (!loader->obj) {
    engine::Debug::LogWarning("[CL_LobbyBanner] no picture " + id + " for " + url);
    co_return;
  }
  if (engine::Image* target = banner->_image.Get()) target->sprite(loader->obj->sprite());
  banner->heldImage_ = std::shared_ptr<void>(loader.get(), [loader](void*) { loader->Unload(); });
}

void CL_LobbyBanner::Start() {
  // The handler captures this, so OnDestroy has to remove it again.
  if (IUI_Button* button = _button.Get()) subscription_ = button->OnPressed.Add([this](IUI_Button*) { OnPressed(); });
}

void CL_LobbyBanner::OnDestroy() {
  if (IUI_Button* button = _button.Get(); button && subscription_) button->OnPressed.Remove(subscription_);
  subscription_ = 0;
}

void CL_LobbyBanner::SetData(const BannerModel& model) {
  _bannerModel = model;
  // The picture is loaded on the global manager: a banner waits inactive until its page shows.
  if (model.ImageUrl != imageUrl_) {
    // Runs just for a new address: binding the same one again keeps the picture and starts no
    // second load. _bannerModel was set above, before the coroutine starts, as BannerShowing
    // compares against it.
    imageUrl_ = model.ImageUrl;
    fromAddress_ = false;
    heldImage_.reset();
    if (engine::Image* image = _image.Get()) image->sprite(nullptr);
    if (!imageUrl_.empty())
      if (CGlobalManager* global = CGlobalManager::Instance())
        global->StartCoroutine(LoadImage(engine::Ref<CL_LobbyBanner>(this), imageUrl_));
  }
  CL_BottomMenu_MenuBtn* menu = _menuButton.Get();
  if (!menu) return;
  // The menu button is switched off for other address types, so that a recycled banner does not
  // keep opening the previous model's lobby page.
  const bool lobby = model.UrlType == BannerModel::URLType::LobbyURL;
  menu->enabled(lobby);
  if (lobby) {
    menu->SubUrl = model.LobbyUrl;
    menu->extraParams = model.LobbyUrlParam;
  }
}

void CL_LobbyBanner::OnPressed() {
  // Lobby addresses stop here as well; the menu button handles their press.
  if (_bannerModel.UrlType != BannerModel::URLType::WebURL) return;
  // Banner lists come from the network: only web addresses leave the game.
  if (!IsWebAddress(_bannerModel.WebUrl)) {
    engine::Debug::LogWarning("[CL_LobbyBanner] not a web address, not opened: " + _bannerModel.WebUrl);
    return;
  }
  engine::Application::OpenURL(_bannerModel.WebUrl);
}
