// The account's two dialogs against the local game server: the rename text box, which asks again
// after every refused name or server error and closes only once the server has renamed the
// player, and the stamina refill, a cost box of potions followed by the refill request.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "net/CGameServer_Inventory.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "root/PlayerHooks.h"
#include "server/game/PlayerStore.h"
#include "data/CLocalizationManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

// A kit whose word check refuses one word, as an edition's review service would.
class ReviewingKit : public playertest::LocalKit {
 public:
  using LocalKit::LocalKit;
  void ReviewWordsDetailedCheckCallback(const std::optional<std::string>& words,
                                        std::function<void(bool)> callback) override {
    if (callback) callback(words.value_or("").find("Rude") == std::string::npos);
  }
};

class AccountDialogsTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    LocalServerFixture::SetUp();
    auto kit = std::make_shared<ReviewingKit>(srv_.ServerListUrl());
    kit->GameServerData = IPublishKit::CGameServerData{.Url = srv_.BaseUrl(server::GameApiServer::Role::Game)};
    CGlobalManager::Publish()->publishKit = kit;
    const std::string id = LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(id.empty());
    // A rename takes a name-change card in this edition.
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(id), "_Item_NameChangeCard", "item", 1);
    });
  }
  CPlayerInfo& Info() { return *CGlobalManager::PlayerInfo(); }
  template <class Box>
  Box* TopBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<Box*>(overlay->GetLastItem()) : nullptr;
  }
  // The message of the newest open message box, or "" without one.
  // What a box shows for a refusal: its text in the loaded language, or the code where none is loaded.
  static std::string ErrorText(const std::string& code) {
    std::string text = CLocalizationManager::GetString(std::vector<std::string>{"_ErrorCode", code});
    return text.empty() ? code : text;
  }
  std::string LastMessage() {
    auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    return boxes.empty() || !boxes.back()->Message ? std::string() : boxes.back()->Message->text();
  }
  void CloseMessages() {
    for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) box->Dismiss();
    Step();
  }
  // Steps frames (with real time for the server) until the condition holds.
  bool Until(const std::function<bool()>& done) { return StepUntil(done, std::chrono::seconds(20)); }
  int32_t Potions() {
    return Info().Inventory()->ItemCount(CPlayerInfo::CAccountInfo_Self::kStaminaPotionId, EItemType::item,
                                         EInventoryType::REGULAR);
  }
};

TEST_F(AccountDialogsTest, TheRenameBoxAsksAgainAfterRefusalsAndClosesOnceTheServerRenamed) {
  const std::string before = Info().AccountInfo()->PlayerName();
  std::optional<bool> closed;
  Info().RenameAccountNameWithUI([&](bool ok) { closed = ok; });
  ASSERT_TRUE(Until([&] { return TopBox<CUI_TextBox>() != nullptr; }));
  CUI_TextBox* box = TopBox<CUI_TextBox>();
  engine::Ref<CUI_TextBox> alive(box);  // the box destroys itself a second after its dismissal
  StepFrames(25);  // the box answers only after its opening

  struct Case {
    std::string typed;
    const char* error;
  };
  const Case refused[] = {
      {"   ", "ERROR_PLAYER_NAME_NOT_ALLOWED"},
      {"<b>Bold</b>", "ERROR_PLAYER_NAME_NOT_ALLOWED"},
      {"SixteenCharsLong", "ERROR_PLAYER_NAME_NOT_ALLOWED"},
      {"Rude Name", "ERROR_TEXT_NOT_ALLOWED"},
  };
  for (const Case& c : refused) {
    box->InputField->text(c.typed);
    box->Ok->SimulateClickOnce();
    ASSERT_TRUE(Until([&] { return LastMessage().find(ErrorText(c.error)) != std::string::npos; })) << c.typed;
    EXPECT_FALSE(closed) << c.typed;
    EXPECT_FALSE(box->isDismissed()) << c.typed;
    EXPECT_EQ(Info().AccountInfo()->PlayerName(), before) << c.typed;
    CloseMessages();
  }

  box->InputField->text("  FifteenCharName  ");
  box->Ok->SimulateClickOnce();
  ASSERT_TRUE(Until([&] { return closed.has_value(); }));
  EXPECT_TRUE(*closed);
  EXPECT_TRUE(!alive || alive->isDismissed());
  EXPECT_EQ(Info().AccountInfo()->PlayerName(), "FifteenCharName") << "the name arrives through the reply";
  EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown());

  const auto& sent = CGlobalManager::Analytics()->SentEvents();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().first, CAnalyticsEventType::Rename);
  EXPECT_EQ(sent.back().second->GetString("role_name", ""), "FifteenCharName");
  EXPECT_EQ(sent.back().second->GetString("before_name", ""), before);
  EXPECT_EQ(sent.back().second->GetString("reason", ""), "user name");

  // A fresh fetch shows the server kept it.
  auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
  Run(fetch->Request());
  EXPECT_EQ(Info().AccountInfo()->PlayerName(), "FifteenCharName");
}

TEST_F(AccountDialogsTest, TheRefillBoxOffersWhatTheLimitAllowsAndSpendsTheChosenPotions) {
  auto account = Info().AccountInfo();
  const int32_t max = account->StaminaMax();
  const int32_t potions = Potions();
  ASSERT_GE(potions, 2) << "the starting items hold potions";
  const int32_t stamina = account->Stamina();

  struct Turn {
    CUI_CostBox::Result answer;
    int32_t amount;
    bool refilled;
  };
  const Turn turns[] = {
      {CUI_CostBox::Result::NO, 1, false},
      {CUI_CostBox::Result::YES, 2, true},
  };
  int32_t spent = 0;
  for (const Turn& s : turns) {
    std::optional<bool> done;
    account->StaminaRefill("", [&](bool ok) { done = ok; });
    ASSERT_TRUE(Until([&] { return TopBox<CUI_CostBox>() != nullptr; }));
    CUI_CostBox* box = TopBox<CUI_CostBox>();
    engine::Ref<CUI_CostBox> alive(box);  // the box destroys itself a second after its dismissal
    EXPECT_EQ(box->itemConsumeList().at(0).itemId, CPlayerInfo::CAccountInfo_Self::kStaminaPotionId);
    EXPECT_EQ(box->itemConsumeList().at(0).possession, potions - spent);
    StepFrames(25);
    box->TradeAmountSlider->value(static_cast<float>(s.amount));
    (s.answer == CUI_CostBox::Result::YES ? box->Yes : box->No)->SimulateClickOnce();
    ASSERT_TRUE(Until([&] { return done.has_value(); }));
    EXPECT_EQ(*done, s.refilled);
    EXPECT_TRUE(!alive || alive->isDismissed());
    if (s.refilled) spent += s.amount;
    EXPECT_EQ(Potions(), potions - spent);
  }
  EXPECT_GE(account->Stamina(), stamina + 2 * max);
  EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown());
}

TEST_F(AccountDialogsTest, TheRefillLimitAndTheServersRefusalsEndWithFalse) {
  auto account = Info().AccountInfo();
  // At the limit no box opens: the error code is shown at once.
  account->_Stamina = CPlayerInfo::CAccountInfo_Self::STAMINA_REFILL_MAX;
  std::optional<bool> done;
  account->StaminaRefill("", [&](bool ok) { done = ok; });
  ASSERT_TRUE(Until([&] { return done.has_value(); }));
  EXPECT_FALSE(*done);
  EXPECT_NE(LastMessage().find(ErrorText("ERROR_USER_STAMINA_FULL")), std::string::npos);
  CloseMessages();

  // At 5000 of 7000 the box offers up to 14 potions.
  account->PlayerExp(0);
  ASSERT_EQ(account->StaminaMax(), 7000);
  account->_Stamina = 5000;
  account->_StaminaSetTime = CPlayerInfo::CAccountInfo_Self::SecondsSinceYearOne(CGameServer::ServerTime());
  EXPECT_EQ(account->StaminaRefillMaxAmount(), 14);

  // The client believes it holds more potions than it does: the server checks again, refuses and
  // nothing is spent.
  auto potion = Info().Inventory()->GetAItemByItemId(CPlayerInfo::CAccountInfo_Self::kStaminaPotionId, EItemType::item,
                                                     EInventoryType::REGULAR);
  ASSERT_TRUE(potion);
  const int32_t potions = potion->Quantity;
  potion->Quantity = 10;
  done.reset();
  account->StaminaRefill("Refill?", [&](bool ok) { done = ok; });
  ASSERT_TRUE(Until([&] { return TopBox<CUI_CostBox>() != nullptr; }));
  CUI_CostBox* box = TopBox<CUI_CostBox>();
  EXPECT_EQ(box->Message->text(), "Refill?");
  StepFrames(25);
  box->TradeAmountSlider->value(static_cast<float>(potions + 1));
  box->Yes->SimulateClickOnce();
  ASSERT_TRUE(Until([&] { return done.has_value(); }));
  EXPECT_FALSE(*done);
  EXPECT_NE(LastMessage().find(ErrorText("ERROR_MATERIAL_NOT_ENOUGH")), std::string::npos);
  potion->Quantity = potions;
  auto fetch = CGlobalManager::GameServer()->Inventory()->API_Fetch();
  Run(fetch->Request());
  EXPECT_EQ(Potions(), potions);
}

// Until the composition root has installed the player state's presenter there is no box to ask
// with: each dialog ends declined, with its line, rather than waiting for an answer that cannot
// come; and no game event gives the stage stamina a bonus.
TEST_F(AccountDialogsTest, WithoutAPresenterTheDialogsEndDeclinedAndSayWhy) {
  CPlayerInfo::SetPresenter(nullptr);
  CPlayerInfo::SetGameEventSource(nullptr);
  struct Reinstall {
    ~Reinstall() { PlayerHooks::Install(); }
  } reinstall;
  const struct {
    const char* dialog;
    std::function<void(std::function<void(bool)>)> open;
    const char* logged;
  } cases[] = {
      {"rename", [&](std::function<void(bool)> cb) { Info().RenameAccountNameWithUI(std::move(cb)); },
       "The rename dialog has no box to ask with"},
      {"stamina refill", [&](std::function<void(bool)> cb) { Info().AccountInfo()->StaminaRefill("", std::move(cb)); },
       "No cost box for the stamina refill"},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    std::optional<bool> done;
    c.open([&](bool ok) { done = ok; });
    ASSERT_TRUE(Until([&] { return done.has_value(); })) << c.dialog;
    EXPECT_FALSE(*done) << c.dialog;
    EXPECT_TRUE(log.Contains(c.logged)) << c.dialog;
    EXPECT_EQ(TopBox<CUI_TextBox>(), nullptr) << c.dialog;
    EXPECT_EQ(TopBox<CUI_CostBox>(), nullptr) << c.dialog;
    EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown()) << c.dialog;
  }
  CB_ChapterStageData stage;
  stage.m_stamina = 7;
  EXPECT_EQ(CPlayerInfo::GetStageStamina(stage), 7);
}

}  // namespace
