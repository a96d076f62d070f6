#include "lobby/store/CL_ShopPage.h"

#include "core/cson/CSON.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_SubPageList.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"

CLIENT_REGISTER_COMPONENT(CL_ShopPage);

engine::IEnumerator CL_ShopPage::PreSetUp() { co_return; }

void CL_ShopPage::Awake() { Bind(); }

void CL_ShopPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (engine::Transform* t = root->Find("Block")) Block = engine::Ref<engine::GameObject>(t->gameObject());
  if (engine::Transform* t = root->Find("List")) {
    SubPageList = engine::Ref<CL_SubPageList>(t->gameObject()->GetComponent<CL_SubPageList>());
    // The list grows from its first button.
    if (CL_SubPageList* list = SubPageList.Get(); list && list->ButtonList.empty())
      for (CL_SubPageList_SubPageButton* button : t->gameObject()->GetComponentsInChildren<CL_SubPageList_SubPageButton>(true))
        list->ButtonList.emplace_back(button);
  }
  if (!SpriteCache) SpriteCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(kIconAtlas));
  // The main store is its own page: its setting has neither page nor loader, so OnGo forwards it.
  // The costume store and the exchange are made from their templates on first use.
  if (SubPageSetting.empty()) {
    CSubPageSetting store;
    store.PageUrl = "Store";
    SubPageSetting.push_back(std::move(store));
    CSubPageSetting costumes;
    costumes.PageUrl = "CostumeStore";
    costumes.Loader = kCostumeStoreTemplateId;
    SubPageSetting.push_back(std::move(costumes));
    CSubPageSetting exchange;
    exchange.PageUrl = "Exchange";
    exchange.Loader = kExchangeTemplateId;
    SubPageSetting.push_back(std::move(exchange));
  }
}

engine::IEnumerator CL_ShopPage::SetUp() {
  Bind();
  engine::Ref<CL_ShopPage> self(this);
  struct Row {
    const char* label;
    const char* icon;
    const char* subPage;
  };
  const Row rows[] = {{"Store", "UI_LobbyIcon_Store_Large", "Store"},
                      {"Costume", "UI_LobbyIcon_CostumeStore", "CostumeStore"},
                      {"Trade", "UI_LobbyIcon_Storage", "Exchange"}};
  std::vector<CL_SubPageList::PageItem> items;
  for (const Row& row : rows) {
    CL_SubPageList::PageItem item;
    item.LocalizationIds = {"Lobby", "Store", row.label};
    if (SpriteCache) item.Icon = SpriteCache->GetSprite(row.icon);
    const std::string subPage = row.subPage;
    item.Callback = [self, subPage] {
      if (CL_ShopPage* page = self.Get()) {
        auto cson = std::make_shared<CSON>();
        cson->SetBoolean("Animated", true);
        page->GoToSubPage(subPage, cson);
      }
    };
    items.push_back(std::move(item));
  }
  if (CL_SubPageList* list = SubPageList.Get()) list->Setup(items);
  co_return;
}

void CL_ShopPage::SelfShow(bool show, bool animated) {
  Bind();
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      if (show) top->SetTitle(std::vector<std::string>{"Lobby", "Store", "Store"});
      if (show)
        top->ShowInstructionBtn(true, "Store", "");
      else
        top->ShowInstructionBtn(false);
    }
  // The hub shows no resources.
  for (CL_ResourcesBar* bar : CL_ResourcesBar::ResourcesBar()) {
    bar->ClearAllResources();
    bar->UpdateResourcesBarCount();
  }
  gameObject()->SetActive(true);
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
  if (engine::Transform* backdrop = transform()->Find("Backdrop")) backdrop->gameObject()->SetActive(show);
  if (CL_SubPageList* list = SubPageList.Get()) {
    list->gameObject()->SetActive(show);
    list->Show(show, animated);
  }
}

void CL_ShopPage::OnGo(const std::string&, const std::string& url, const std::shared_ptr<CSON>& cson) {
  if (CUI_URL::UrlSeparateFirst(url).first != "Store") return;
  // Copies: the step back navigates this hub again, which replaces the address and parameters
  // these may refer to.
  const std::string target = CUI_URL::CombineUrl("Lobby", url);
  const std::shared_ptr<CSON> params = cson;
  // The hub's own entry for the store leaves the history, so going back from the store returns
  // to the hub.
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  CUI_URL::Go(target, params);
}
