#pragma once
// The shop hub at the lobby's address Lobby/Shop: three sub-page buttons, the main store, the
// costume store and the exchange. The first segment below "Shop" chooses the sub-page; the main
// store is a page of its own, so "Store" has a setting with neither page nor loader and the hub
// forwards it to Lobby/Store.
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPage_SimpleSubPage.h"

class CL_SubPageList;
class CUI_SpriteAtlasCache;
namespace engine {
class GameObject;
}  // namespace engine

class CL_ShopPage : public CLobbyPage_SimpleSubPage {
 public:
  static constexpr const char* URL = "Shop";
  // The atlas the button icons come from.
  static constexpr const char* kIconAtlas = "common";
  // The templates of the costume store and the exchange shop, the sub-pages "CostumeStore" and
  // "Exchange".
  static constexpr const char* kCostumeStoreTemplateId = "Lobby_CostumeStorePage";
  static constexpr const char* kExchangeTemplateId = "Lobby_FriendPointPage";

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();

  engine::Ref<engine::GameObject> Block;
  engine::Ref<CL_SubPageList> SubPageList;
  std::shared_ptr<CUI_SpriteAtlasCache> SpriteCache;

  engine::IEnumerator SetUp() override;

 protected:
  void Awake() override;
  void SelfShow(bool show, bool animated) override;
  void OnGo(const std::string& parent, const std::string& url, const std::shared_ptr<CSON>& cson) override;

 private:
  void Bind();
  bool bound_ = false;
};
