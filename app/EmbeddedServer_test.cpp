// The local server set the client starts in its own process: its server list leads the lobby to
// the news and banner documents that its content network serves.
#include "app/EmbeddedServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/app/GlobalTestSupport.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/TempDir.h"
#include "lobby/pages/CNewsPage.h"
#include "publish/kits/CPublishManager.h"

namespace {

class EmbeddedServerTest : public client_testing::GlobalManagerFixture {
 protected:
  void TearDown() override {
    servers_.Stop();
    engine::WebRequest::SetTrustedCaFile("");
    GlobalManagerFixture::TearDown();
  }

  engine::TempDir data_;
  embedded::EmbeddedServer servers_{data_.path()};
};

TEST_F(EmbeddedServerTest, TheServerListNamesTheLobbyDocumentsThatTheContentNetworkServes) {
  ASSERT_TRUE(servers_.Start());
  embedded::UseServerList(servers_.ServerListUrl(), servers_.CaFile());
  CPublishManager::SetEdition(CPublisher::NoPublisher);
  CGlobalManager* gm = Boot();
  ASSERT_NE(gm, nullptr);
  CPublishManager* publish = CGlobalManager::Publish();
  ASSERT_NE(publish, nullptr);
  auto listed = std::make_shared<bool>(false);
  gm->StartCoroutine([](CPublishManager* p, std::shared_ptr<bool> done) -> engine::IEnumerator {
    co_yield p->Init();
    auto op = p->GetPublishKit()->GetGameServerList();
    co_yield op->Request();
    *done = !op->isError();
  }(publish, listed));
  ASSERT_TRUE(StepUntil([&] { return *listed; }));
  std::shared_ptr<IPublishKit> kit = publish->GetPublishKit();
  EXPECT_NE(kit->BannerListUrl.find("/lobby/banner_list.json"), std::string::npos) << kit->BannerListUrl;

  // The news panel reads the list the address names, through its own reader.
  CNewsPage* panel = engine::GameObject::CreateUI("_Prefab_NewsPage")->AddComponent<CNewsPage>();
  auto ready = std::make_shared<bool>(false);
  gm->StartCoroutine([](CNewsPage* p, std::shared_ptr<bool> done) -> engine::IEnumerator {
    co_yield p->SetUp();
    *done = true;
  }(panel, ready));
  ASSERT_TRUE(StepUntil([&] { return *ready; }));
  EXPECT_EQ(panel->DefaultUrl(), kit->NewsListUrl);
  ASSERT_TRUE(panel->Data().has_value());
  EXPECT_FALSE(panel->Data()->LocalizedData.Empty());
}

}  // namespace
