// The banner lists as the local content server serves them from the sample content, through the
// client's own web client and banner reader, with the 2-minute reuse on the device clock.
#include "lobby/events/CLobbyBannerManager.h"
#include "core/device/CPlayerPrefs.h"
#include "lobby/pages/CL_LobbyBannerController.h"
#include "lobby/shell/CL_TopPlayerInfo.h"
#include "engine/object/GameObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/app/CGlobalManager.h"
#include "core/app/GlobalTestSupport.h"
#include "engine/net/WebRequest.h"
#include "net/CGameServer.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishManager.h"
#include "server/ContentServer.h"

namespace {

using namespace std::chrono_literals;

// Runs the global managers against a local content server, with a publish kit that points at it
// and a device clock that moves only when a test adds to it.
class LobbyBannerTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(srv.Start());
    // The server's certificate is issued by its own authority, which the client must trust before
    // the downloads can succeed. The setting is static, so TearDown takes it back.
    engine::WebRequest::SetTrustedCaFile(srv.Tls().caCert);
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    kit = CPublishKitFactory::Make(CPublisher::NoPublisher);
    ASSERT_TRUE(kit);
    kit->BannerListUrl = srv.BaseUrl() + "lobby/banner_list.json";
    CGlobalManager::Publish()->publishKit = kit;
    // The clock reads a member of this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    CGameServer::SetDeviceClock([this] { return device; });
  }
  void TearDown() override {
    CGameServer::SetDeviceClock(nullptr);
    engine::WebRequest::SetTrustedCaFile("");
    srv.Stop();
    GlobalManagerFixture::TearDown();
  }
  // Runs one fetch to its end; the lists it called back with, none when it did not call back.
  std::optional<BannerModel::Lists> Fetch() {
    auto done = std::make_shared<bool>(false);
    // The optional tells a fetch that never called back from one that called back with empty
    // lists.
    auto given = std::make_shared<std::optional<BannerModel::Lists>>();
    CLobbyBannerManager::Callback callback = [given](const BannerModel::Lists& lists) { *given = lists; };
    engine::IEnumerator fetch = CGlobalManager::LobbyBanner()->CoFetchLobbyBanner(callback);
    // The coroutine takes its inputs as parameters because those are kept in its frame; captures
    // would die with the temporary lambda while the coroutine still runs.
    CGlobalManager::Instance()->StartCoroutine([](engine::IEnumerator f, std::shared_ptr<bool> d) -> engine::IEnumerator {
      co_yield std::move(f);
      *d = true;
    }(std::move(fetch), done));
    EXPECT_TRUE(StepUntil([&] { return *done; }));
    return *given;
  }
  // Counts the requests that reached the server for the list, so an answer from memory shows as an
  // unchanged number.
  size_t Downloads() const {
    size_t n = 0;
    for (const auto& r : srv.Requests()) n += r.path == "/lobby/banner_list.json";
    return n;
  }

  server::ContentServer srv;
  std::shared_ptr<IPublishKit> kit;
  // A fixed date makes the run independent of the real clock.
  CGameServer::Instant device = CGameServer::Instant(std::chrono::sys_days{std::chrono::year{2026} / 12 / 27}.time_since_epoch());
};

// The steps add up on one clock. At 119 s the lists are reused; one second later the stamp equals
// now minus 2 minutes, and since the manager asks for a strictly later stamp, exactly 120 s
// already downloads. The last step moves no time at all, so only the clean can cause its download.
TEST_F(LobbyBannerTest, DownloadsTheListsAndReusesThemForTwoMinutesOrUntilCleaned) {
  CLobbyBannerManager* banners = CGlobalManager::LobbyBanner();
  ASSERT_NE(banners, nullptr);
  const auto first = Fetch();
  ASSERT_TRUE(first.has_value());
  ASSERT_NE(first->Find("en"), nullptr);
  EXPECT_EQ(first->Find("en")->size(), 3u);
  EXPECT_EQ(banners->Banners().Size(), first->Size());
  EXPECT_EQ(Downloads(), 1u);

  struct Step {
    const char* name;
    std::chrono::seconds later;
    bool clean;
    // The total since the test began, not the downloads of this step alone.
    size_t downloads;
  };
  for (const Step& step : {Step{"within two minutes", 119s, false, 1}, Step{"two minutes on", 1s, false, 2},
                           Step{"cleaned at once after a download", 0s, true, 3}}) {
    SCOPED_TRACE(step.name);
    device += step.later;
    if (step.clean) {
      banners->CleanCache();
      EXPECT_EQ(banners->Banners().Size(), 0u);
    }
    const auto given = Fetch();
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->Size(), first->Size());
    EXPECT_EQ(Downloads(), step.downloads);
  }
}

TEST_F(LobbyBannerTest, AMissingAddressAFailedDownloadOrAnUnreadableDocumentDoNotCallBack) {
  CLobbyBannerManager* banners = CGlobalManager::LobbyBanner();
  ASSERT_TRUE(Fetch().has_value());
  struct Case {
    const char* name;
    std::string url;
    // A missing address or an empty answer ends the fetch before the held lists are touched; a
    // document that fails to parse empties them.
    bool keepsLists;
  };
  srv.PutFile("lobby/broken.json", std::string("<html>maintenance</html>"));
  for (const Case& c : {Case{"no address", "", true}, Case{"not served", srv.BaseUrl() + "lobby/none.json", true},
                        Case{"not a banner list", srv.BaseUrl() + "lobby/broken.json", false}}) {
    SCOPED_TRACE(c.name);
    // The clean forces a real download, so each case starts with lists that are stamped at the
    // present device time.
    banners->CleanCache();
    ASSERT_TRUE(Fetch().has_value()) << "a fresh download first";
    kit->BannerListUrl = c.url;
    // Past the 2-minute window, since a fresh list would be handed out without looking at the
    // address.
    device += 3min;
    EXPECT_FALSE(Fetch().has_value());
    EXPECT_EQ(banners->Banners().Size() > 0, c.keepsLists);
    kit->BannerListUrl = srv.BaseUrl() + "lobby/banner_list.json";
    // Nothing was taken as downloaded: the next fetch downloads.
    const size_t before = Downloads();
    ASSERT_TRUE(Fetch().has_value());
    EXPECT_EQ(Downloads(), before + 1);
  }
}

TEST_F(LobbyBannerTest, ThePanelsCarouselShowsItsBannersThoughNoPageHasShownThePanelYet) {
  // The panel starts shown; the lobby's home may never set it again before the banners come.
  engine::GameObject* panel = engine::GameObject::CreateUI("PlayerInfo");
  auto* info = panel->AddComponent<CL_TopPlayerInfo>();
  auto* carousel = engine::GameObject::CreateUI("Banners", panel->transform())->AddComponent<CL_LobbyBannerController>();
  info->Banner = engine::Ref<CL_LobbyBannerController>(carousel);
  // Checks the premise of the test: the panel counts as shown although nothing has called Show on
  // it.
  ASSERT_TRUE(info->IsShowed());
  // The device has taken a patch, so the permanent banners pass the version check.
  CPlayerPrefs::SetDevicePrefs("CAssetBundleManager", "PatchVersionNumber", int64_t{1});
  info->RefreshBanners();
  EXPECT_TRUE(StepUntil([&] { return !carousel->Filtered().empty(); }));
  EXPECT_TRUE(carousel->gameObject()->activeSelf());
  // Hiding the panel must take the carousel with it, even though it still has banners to show.
  info->Show(false, false);
  EXPECT_FALSE(carousel->gameObject()->activeSelf());
}

}  // namespace
