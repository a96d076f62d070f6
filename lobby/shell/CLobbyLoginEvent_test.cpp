#include "lobby/shell/CLobbyLoginEvent.h"
#include "lobby/store/bundle/BundleProductItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "core/device/CPlayerPrefs.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "player/PlayerServerTestSupport.h"
#include "data/CLocalizationManager.h"
#include "server/ContentServer.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

using LoginPromoResult = CUI_PackPromoBox::PromoBoxResult;

// A signed-in player of the local server entering the lobby: the server's sample events carry one
// store pack, the starter pack, whose product is in the "Event" catalogue.
class LobbyLoginEventTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    // After the fixture's fresh key-value store, which holds the chosen language.
    CPlayerSetting::Language("en");
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // Bare pages: these tests follow the chain, not the pages.
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    lobby_testing::WriteContentTemplate(resources_.path(), CUI_PackPromoBox::kTemplateId);
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    // The news page downloads the sample's news list from a local content server: a download
    // that cannot reach a server would stop the chain at the page's retry box.
    ASSERT_TRUE(news_.Start());
    std::ifstream list(std::string(CLIENT_CONTENT_NETWORK_DIR) + "/lobby/news_list.json", std::ios::binary);
    ASSERT_TRUE(list) << "the sample's news list";
    news_.PutFile("lobby/news_list.json", std::string(std::istreambuf_iterator<char>(list), {}));
    CGlobalManager::Publish()->GetPublishKit()->NewsListUrl = news_.BaseUrl() + "lobby/news_list.json";
    auto texts = CGlobalManager::Instance()->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    news_.Stop();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
    engine::Resources::ClearCache();
  }
  CLobbyManager* EnterLobby() {
    CLobbyManager* manager = CLobbySceneBuilder::Build();
    EXPECT_TRUE(StepUntil([&] { return manager->Ready(); }));
    return manager;
  }
  void GoAndSettle(const std::string& url) {
    CUI_URL::Go(url, std::make_shared<CSON>());
    StepFrames(120, 1.0f / 60.0f);
  }
  std::string CurrentUrl() { return CLobbyManager::History()->CurrentUrl().url; }
  CLobbyLoginEvent* Event() { return engine::GameObject::Find("LobbyLoginEvent")->GetComponent<CLobbyLoginEvent>(); }
  // The promotion box still open, or null.
  static CUI_PackPromoBox* OpenBox() {
    for (CUI_PackPromoBox* box : engine::GameObject::FindObjectsOfType<CUI_PackPromoBox>(true))
      if (!box->Dismissed()) return box;
    return nullptr;
  }
  bool WaitForBox() {
    return StepUntil([] { return OpenBox() && OpenBox()->Shown(); });
  }
  static std::shared_ptr<BundleSale> MakeSale(std::string id, std::vector<std::string> products, bool disable = false,
                                              std::string goTo = "") {
    auto s = std::make_shared<BundleSale>();
    s->id = std::move(id);
    s->productIds = std::move(products);
    s->param = std::make_shared<CSON>();
    s->param->SetBoolean("DisablePromo", disable);
    if (!goTo.empty()) {
      s->param->SetString("GoToPath", goTo);
      auto param = std::make_shared<CSON>();
      param->SetString("Sale", s->id);
      s->param->SetObject("GoToParam", param);
    }
    return s;
  }

  engine::TempDir resources_;
  server::ContentServer news_;
};

TEST_F(LobbyLoginEventTest, TheStarterPackIsPromotedOnceAfterTheLoginBonusAndTheNews) {
  CLobbyLoginEvent::ShouldShow = true;
  // The pages gone to, and whether a promotion was open as each was: the chain can pass through
  // the news within one frame (the bare login-bonus page shows twice, once while it loads), so
  // its steps are recorded as they happen rather than looked at between frames.
  auto seen = std::make_shared<std::vector<std::pair<std::string, bool>>>();
  CLobbyManager* manager = CLobbySceneBuilder::Build();
  manager->AddPostPageChangeCallback(
      [seen](const std::string& url, const std::shared_ptr<CSON>&) { seen->emplace_back(url, OpenBox() != nullptr); });
  ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
  // The bare login-bonus page claims the bonus and goes back by itself, which opens the news.
  ASSERT_TRUE(StepUntil([&] { return Event()->Stage() >= 2; }));
  EXPECT_FALSE(CLobbyLoginEvent::ShouldShow);
  ASSERT_EQ(CLobbyLoginEvent::_bundleSales.size(), 1u);
  EXPECT_EQ(CLobbyLoginEvent::_bundleSales[0]->id, "starter_pack");
  const auto& pages = *seen;
  auto at = [&](const std::string& url) {
    return std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.first == url; });
  };
  ASSERT_NE(at("Lobby/LoginEvent"), pages.end());
  ASSERT_NE(at("Lobby/News"), pages.end());
  EXPECT_LT(at("Lobby/LoginEvent"), at("Lobby/News")) << "the news after the login bonus";
  EXPECT_FALSE(at("Lobby/News")->second) << "no promotion over the news";

  // The news stays until the player leaves it (the back key); that starts the promotions.
  StepFrames(120, 1.0f / 60.0f);
  EXPECT_EQ(CurrentUrl(), "Lobby/News");
  EXPECT_EQ(Event()->Stage(), 2);
  EXPECT_EQ(OpenBox(), nullptr) << "no promotion over the news";
  manager->UrlBack();
  ASSERT_TRUE(StepUntil([&] { return Event()->Stage() == 3; }));
  ASSERT_TRUE(WaitForBox());
  CUI_PackPromoBox* box = OpenBox();
  EXPECT_EQ(box->Mode(), CUI_PackPromoBox::PackPromoBoxMode::GoToStore);
  ASSERT_TRUE(box->PackItem->_bundleProductItem);
  EXPECT_EQ(box->PackItem->_bundleProductItem->_name->text(), "Starter pack: 10 herbs, 3 iron and a cape");
  EXPECT_TRUE(CGlobalManager::UIOverlay()->IsItemInManage(box));

  box->NextBtn->SimulateClickOnce();
  EXPECT_TRUE(box->Dismissed()) << "the promotions close the box on the answer";
  StepFrames(5);
  EXPECT_TRUE(CPlayerPrefs::HasPlayerPrefs("BundleSale", "starter_pack_PromoShown"));
  EXPECT_FALSE(CLobbyLoginEvent::HasUnshownSales());
  EXPECT_EQ(CurrentUrl(), "Lobby") << "Next stays in the lobby";

  // Seen once, the pack is not promoted again; shown all, it is.
  CB_Coroutine::StartNewCoroutine(CLobbyLoginEvent::ShowBundleSalePromoBoxes(false));
  StepFrames(30);
  EXPECT_EQ(OpenBox(), nullptr);
  CB_Coroutine::StartNewCoroutine(CLobbyLoginEvent::ShowBundleSalePromoBoxes(true));
  ASSERT_TRUE(WaitForBox());
  CGlobalManager::UIUtility()->Back();  // the back key passes on it
  EXPECT_EQ(OpenBox(), nullptr);
}

TEST_F(LobbyLoginEventTest, PromotionsSkipSeenDisabledAndUnsoldSalesAndStopAtTheStore) {
  // Not armed: the lobby loads the catalogue and the sales but shows nothing by itself.
  CLobbyLoginEvent::ShouldShow = false;
  EnterLobby();
  ASSERT_TRUE(StepUntil([] { return !CLobbyLoginEvent::_bundleSales.empty(); }));
  StepFrames(30);
  EXPECT_EQ(OpenBox(), nullptr);

  CPlayerPrefs::SetPlayerPrefs("BundleSale", "seen_PromoShown", true);
  const std::string pack = "_Product_StarterPack";
  CLobbyLoginEvent::_bundleSales = {MakeSale("seen", {pack}),           MakeSale("disabled", {pack}, true),
                                    MakeSale("empty", {}),              MakeSale("unsold", {"_Product_Missing"}),
                                    MakeSale("first", {pack}, false, "Lobby/Store"), MakeSale("second", {pack})};
  CB_Coroutine::StartNewCoroutine(CLobbyLoginEvent::ShowBundleSalePromoBoxes(false));
  ASSERT_TRUE(WaitForBox());
  OpenBox()->GoToStoreBtn->SimulateClickOnce();
  // The store opens once its catalogue has come back from the server, which a busy machine delays.
  EXPECT_TRUE(StepUntil([this] { return CurrentUrl() == "Lobby/Store"; }));
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_EQ(CurrentUrl(), "Lobby/Store");
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().cson->GetString("Sale", ""), "first");
  EXPECT_EQ(OpenBox(), nullptr) << "the store ended the promotions";
  EXPECT_TRUE(CPlayerPrefs::HasPlayerPrefs("BundleSale", "first_PromoShown"));
  for (const char* id : {"disabled", "empty", "unsold", "second"})
    EXPECT_FALSE(CPlayerPrefs::HasPlayerPrefs("BundleSale", std::string(id) + "_PromoShown")) << id;

  // A pack still locked for the player is passed over.
  auto info = CGlobalManager::IAPManager()->GetProductInfo(pack);
  ASSERT_TRUE(info && info->Param);
  auto lock = CSON::FromJSON(R"({"Unlock": [{"Clear": "_Flag_NeverOwned"}]})");
  ASSERT_TRUE(lock);
  info->Param->SetArray("Unlock", lock->GetArray("Unlock"));
  ASSERT_FALSE(info->IsAvailable());
  CLobbyLoginEvent::_bundleSales = {MakeSale("locked", {pack})};
  CB_Coroutine::StartNewCoroutine(CLobbyLoginEvent::ShowBundleSalePromoBoxes(false));
  StepFrames(30);
  EXPECT_EQ(OpenBox(), nullptr);
  EXPECT_FALSE(CPlayerPrefs::HasPlayerPrefs("BundleSale", "locked_PromoShown"));
}

}  // namespace
