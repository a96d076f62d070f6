// The server list's status lights: the load value of a probe and its colour, the thresholds of the
// game constants, and real probes of a live and of a dead server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/app/GlobalTestSupport.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "boot/CT_ServerList.h"
#include "boot/CT_ServerList_Btn.h"
#include "server/ContentServer.h"
#include "server/GameApiServer.h"

namespace {

using Btn = CT_ServerList_Btn;

// A server entry of the list.
IPublishKit::CGameServerData Server(std::string id, std::string name = "", std::string url = "", std::string status = "",
                                    bool recommend = false) {
  IPublishKit::CGameServerData s;
  s.Id = std::move(id);
  s.Name = std::move(name);
  s.Url = std::move(url);
  s.Status = std::move(status);
  s.Recommend = recommend;
  return s;
}


TEST(ServerLight, LoadValueAndColourFollowStatusTimeAndFailure) {
  struct Case {
    const char* what;
    Btn::Probe probe;
    Btn::Thresholds limits;
    int32_t load;
    const char* light;
  };
  const Btn::Thresholds def;
  const Case cases[] = {
      {"healthy and quick", {true, 0, false, 0.2}, def, 0, Btn::kGreenLight},
      {"just below healthy", {true, 4, false, 0.9}, def, 4, Btn::kGreenLight},
      {"status 3 answered in 2.5 s", {true, 3, false, 2.5}, def, 5, Btn::kRedLight},
      {"just below heavy", {true, 9, false, 0.0}, def, 9, Btn::kRedLight},
      {"heavy", {true, 10, false, 0.0}, def, 10, Btn::kGreyLight},
      {"failed transfer", {true, -1, true, 0.1}, def, 59, Btn::kGreyLight},
      {"unreadable body, counted as a failed probe", {true, -1, true, 1.5}, def, 60, Btn::kGreyLight},
      {"no reply record", {false, 0, false, 0.0}, def, -1, Btn::kGreyLight},
      {"own thresholds", {true, 2, false, 0.0}, {2, 4}, 2, Btn::kRedLight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Btn::LoadValue(c.probe), c.load);
    EXPECT_EQ(Btn::LightFor(Btn::LoadValue(c.probe), c.limits), c.light);
  }
}

class ServerListTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_TRUE(game_.Start());
    engine::WebRequest::SetTrustedCaFile(server::TestCertificates::Shared().caCert);
    ASSERT_NE(Boot(), nullptr);
  }
  void TearDown() override {
    game_.Stop();
    GlobalManagerFixture::TearDown();
  }
  void Pump(const std::function<bool()>& done) {
    WaitBudget budget(std::chrono::seconds(20));
    while (!done() && !budget.Spent()) {
      Step();
      budget.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done());
  }

  engine::TempDir serverDir_;
  server::GameApiServer game_{serverDir_.path()};
};

TEST_F(ServerListTest, ThresholdsComeFromTheGameConstantsWithFiveAndTenWhenMissing) {
  struct Case {
    const char* json;
    int32_t healthy, heavy;
  };
  for (const Case& c : {Case{R"({"Other":1})", 5, 10}, Case{R"({"ServerConnectStatus":{"Heavy":7}})", 5, 7},
                        Case{R"({"ServerConnectStatus":{"Healthy":1,"Heavy":3}})", 1, 3}}) {
    SCOPED_TRACE(c.json);
    CSON::CSONPtr constants = CSON::FromJSON(c.json);
    EXPECT_EQ(Btn::ReadThresholds(constants.get()).Healthy, c.healthy);
    EXPECT_EQ(Btn::ReadThresholds(constants.get()).Heavy, c.heavy);
  }
  EXPECT_EQ(Btn::ReadThresholds(nullptr).Healthy, 5);
}

// A status reply that cannot be read leaves the light grey, also when it came slowly (its whole
// seconds would otherwise lift the load value of -1 into the healthy range).
TEST_F(ServerListTest, ASlowUnreadableStatusReplyIsGrey) {
  server::ContentServer status;
  ASSERT_TRUE(status.Start());
  status.PutFile("Server/API_status", std::string("not json!"));
  server::Fault slow;
  slow.kind = server::Fault::Kind::Trickle;
  slow.chunkBytes = 1;
  slow.intervalMs = 150;
  status.SetFault(-1, "Server/API_status", slow);
  auto light = std::make_shared<std::string>();
  auto probe = CGlobalManager::Instance()->StartCoroutine(Btn::ProbeLight(status.BaseUrl(), light));
  Pump([&] { return probe.IsDone(); });
  EXPECT_EQ(*light, Btn::kGreyLight);
  status.Stop();
}

TEST_F(ServerListTest, ButtonsProbeTheirServerAndShowNameDescriptionAndLight) {
  engine::GameObject* go = engine::GameObject::Create("List");
  CT_ServerList* list = go->AddComponent<CT_ServerList>();
  Btn::ServerData live = Server("1", "Live", game_.BaseUrl(server::GameApiServer::Role::Game));
  // A port that nothing listens on: the server does not answer.
  Btn::ServerData dead = Server("2", "Dead", "https://localhost:1/", "maintain", true);
  std::vector<std::pair<std::string, std::string>> pressed;
  list->SetUp({live, dead}, [&](const Btn::ServerData& s, const std::string& light) { pressed.emplace_back(s.Id, light); });
  std::vector<Btn*> buttons = list->Buttons();
  ASSERT_EQ(buttons.size(), 2u);
  // Before the probe ends the light is grey, and a press passes the grey light on.
  EXPECT_EQ(buttons[0]->currentLight(), Btn::kGreyLight);
  buttons[0]->Press();
  Pump([&] { return buttons[0]->currentLight() == Btn::kGreenLight; });
  buttons[0]->Press();
  EXPECT_EQ(pressed, (std::vector<std::pair<std::string, std::string>>{{"1", Btn::kGreyLight}, {"1", Btn::kGreenLight}}));

  // A recommended server under maintenance: a grey name, and it is probed too.
  EXPECT_EQ(buttons[1]->serverNameColor(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(buttons[0]->serverNameColor(), engine::Color::white());
  for (int i = 0; i < 200; ++i) Step();
  EXPECT_EQ(buttons[1]->currentLight(), Btn::kGreyLight);

  // A shorter list hides the extra button.
  list->SetUp({dead}, nullptr);
  EXPECT_EQ(list->Buttons().size(), 1u);
  EXPECT_EQ(list->Buttons()[0]->serverData().Id, "2");
}

}  // namespace
