#include "lobby/shell/CLobbyLoginEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device/CPlayerPrefs.h"
#include "core/tasks/CB_Coroutine.h"
#include "lobby/shell/LobbyShellTestSupport.h"

namespace {

using Sale = CLobbyLoginEvent::SaleInfo;
using Result = CLobbyLoginEvent::PromoBoxResult;

class LobbyLoginEventTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    auto& s = CLobbyLoginEvent::sources();
    // These tests have no game server: the catalogue is stood in by the product check below.
    s.LoadCatalogue = []() -> engine::IEnumerator { co_return; };
    s.GetAllSales = [this] { return sales; };
    s.IsTodayLoginBonusGet = [this] { return bonusTaken; };
    s.IsPromoProductAvailable = [](const std::string& id) { return id.rfind("ok_", 0) == 0; };
    s.ShowPromoBox = [this](const Sale& sale, std::function<void(Result)> answer) {
      shownBoxes.push_back(sale.Id);
      pendingAnswer = std::move(answer);
    };
  }
  static Sale MakeSale(std::string id, std::vector<std::string> products, bool disable = false,
                       std::string goTo = "") {
    Sale s;
    s.Id = std::move(id);
    s.ProductIds = std::move(products);
    s.Param = std::make_shared<CSON>();
    s.Param->SetBoolean("DisablePromo", disable);
    if (!goTo.empty()) {
      s.Param->SetString("GoToPath", goTo);
      auto param = std::make_shared<CSON>();
      param->SetString("Sale", s.Id);
      s.Param->SetObject("GoToParam", param);
    }
    return s;
  }
  CLobbyLoginEvent* Event() {
    return engine::GameObject::Find("LobbyLoginEvent")->GetComponent<CLobbyLoginEvent>();
  }
  void Answer(Result r) {
    ASSERT_TRUE(pendingAnswer);
    auto answer = std::move(pendingAnswer);
    pendingAnswer = nullptr;
    answer(r);
    Settle(5);
  }

  std::vector<Sale> sales;
  bool bonusTaken = false;
  std::vector<std::string> shownBoxes;
  std::function<void(Result)> pendingAnswer;
};

TEST_F(LobbyLoginEventTest, WithoutTheArmingFlagNothingShows) {
  sales = {MakeSale("s1", {"ok_1"})};
  CLobbyLoginEvent::ShouldShow = false;
  EnterLobby();
  Settle();
  EXPECT_TRUE(shownBoxes.empty());
  EXPECT_TRUE(History().Urls.empty());
  EXPECT_EQ(Event()->Stage(), 0);
}

TEST_F(LobbyLoginEventTest, LoginEventThenNewsThenPromotions) {
  sales = {MakeSale("s1", {"ok_1"})};
  CLobbyLoginEvent::ShouldShow = true;
  CLobbyManager* manager = EnterLobby();
  Settle();
  EXPECT_FALSE(CLobbyLoginEvent::ShouldShow);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/LoginEvent");
  EXPECT_EQ(Event()->Stage(), 1);
  EXPECT_NE(manager->getPage("LoginEvent"), nullptr);

  GoAndSettle("Lobby");  // leaving the login-event page opens the news
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/News");
  EXPECT_EQ(Event()->Stage(), 2);
  EXPECT_TRUE(shownBoxes.empty());

  GoAndSettle("Lobby");  // leaving the news starts the promotions
  EXPECT_EQ(Event()->Stage(), 3);
  EXPECT_EQ(shownBoxes, (std::vector<std::string>{"s1"}));
  Answer(Result::Next);
  GoAndSettle("Lobby/Forge");
  EXPECT_EQ(shownBoxes.size(), 1u);
}

TEST_F(LobbyLoginEventTest, PromotionsSkipSeenDisabledAndUnsellableSalesAndStopAtTheStore) {
  CPlayerPrefs::SetPlayerPrefs("BundleSale", "seen_PromoShown", true);
  sales = {MakeSale("seen", {"ok_seen"}),  MakeSale("disabled", {"ok_d"}, true), MakeSale("empty", {}),
           MakeSale("sold_out", {"no_1"}), MakeSale("first", {"ok_1"}, false, "Lobby/Store/Pack"),
           MakeSale("second", {"ok_2"})};
  bonusTaken = true;  // straight to the promotions
  CLobbyLoginEvent::ShouldShow = true;
  EnterLobby();
  Settle(5);
  EXPECT_EQ(shownBoxes, (std::vector<std::string>{"first"}));
  Answer(Result::GoToStore);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Store/Pack");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("Sale", ""), "first");
  Settle();
  EXPECT_EQ(shownBoxes.size(), 1u);  // the store ended the run
  EXPECT_TRUE(CPlayerPrefs::HasPlayerPrefs("BundleSale", "first_PromoShown"));
  for (const char* id : {"disabled", "empty", "sold_out", "second"})
    EXPECT_FALSE(CPlayerPrefs::HasPlayerPrefs("BundleSale", std::string(id) + "_PromoShown")) << id;
  EXPECT_TRUE(CLobbyLoginEvent::HasUnshownSales());

  // Shown all again: the seen ones too, never a disabled one.
  shownBoxes.clear();
  CB_Coroutine::StartNewCoroutine(CLobbyLoginEvent::ShowBundleSalePromoBoxes(true));
  for (int i = 0; i < 3; ++i) Answer(Result::Next);
  EXPECT_EQ(shownBoxes, (std::vector<std::string>{"seen", "first", "second"}));
  EXPECT_TRUE(CPlayerPrefs::HasPlayerPrefs("BundleSale", "second_PromoShown"));
}

}  // namespace
