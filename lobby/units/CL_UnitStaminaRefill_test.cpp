// The unit stamina refill popup against the local game server, made from the sample content's
// template under a lobby shell built as the lobby scene builds it. The units' stamina and the
// lunch boxes are set in the server's database, and the client learns them from a login.
#include "lobby/units/CL_UnitStaminaRefill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/units/UnitHappinessFX.h"
#include "net/CGameServer_CBranch.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo_CBranch.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/GameDatabase.h"
#include "server/game/PlayerStore.h"
#include "server/game/UnitStore.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using Page = CL_UnitStaminaRefill;
using Branch = CPlayerInfo::CBranch;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
// Taken from the server's own cap, so a unit at this value counts as full on both sides; the tired
// value below has to stay under it, or the pressed units would be refused as full.
constexpr int32_t kFull = server::UnitStore::kMaxStamina;
constexpr int32_t kTired = 1000;

// The state of a unit on the server before the client logs in.
struct UnitState {
  // The defaults describe a tired unit at home, so a test writes {} for the ordinary case and
  // spells out just the units that differ, such as {kFull} or {kTired, true}.
  int32_t stamina = kTired;
  bool exploring = false;
};

// Gives each test a fresh player, a built lobby and the helpers that change the server behind the
// client's back. A test normally calls Prepare for the server state and the login, then Open for
// the popup, and then reads the page, the message boxes and the server's request log.
class UnitStaminaRefillTest : public playertest::LocalServerFixture {
 protected:
  // The resource root has to point at the temporary directory before the page template is written
  // and looked up. The player is logged in before the lobby is built, and the wait for Ready keeps
  // a test from opening the popup under a half-built lobby.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    lobby_testing::WriteContentTemplate(resources_.path(), Page::kTemplateId);
    const std::string id = LogIn(Account());
    // Stops here on a failed login, because std::stoll throws on an empty string.
    ASSERT_FALSE(id.empty());
    pid_ = std::stoll(id);
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    StepFrames(2);
  }
  // The root and the cache are dropped after the base has shut down, so the next test does not
  // find templates of a directory that is deleted with this fixture.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // The running test's name serves as the account, so tests do not share a player, and a second
  // login inside one test reaches the same player again.
  static std::string Account() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  // Opens the server's database file for a single write and closes it on return. The client's copy
  // stays as it was, which the refusal test uses to make the two disagree.
  void OnServer(const std::function<void(server::GameDatabase::Transaction&)>& fn) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write(fn);
  }
  // Sets the count rather than adding to it. A held row is overwritten, also with 0, while AddItem
  // is used just when there is no row; a count of 0 without a row writes nothing.
  void SetLunchBoxes(int32_t count) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      if (auto held = server::PlayerStore::FindItem(t, pid_, Page::kLunchBoxItem, "item")) {
        held->quantity = count;
        server::PlayerStore::Put(t, pid_, *held);
      } else if (count > 0) {
        server::PlayerStore::AddItem(t, pid_, Page::kLunchBoxItem, "item", count);
      }
    });
  }
  // Four units in that state and the lunch boxes, as the client sees them after a login; the
  // units' inventory ids in order.
  std::vector<std::string> Prepare(int32_t lunchBoxes, std::vector<UnitState> states) {
    std::vector<std::string> ids;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto units = server::UnitStore::Units(t, pid_);
      while (units.size() < states.size()) units.push_back(server::UnitStore::AddUnit(t, pid_, "_Unit_Aria", now));
      // Units the player already has are reused in the store's order and new ones are added just
      // to fill the gap. In a test that calls this three times with four states, the first call
      // tops the list up to four and the later ones rewrite the same units.
      for (size_t i = 0; i < states.size(); ++i) {
        auto& u = units[i];
        u.stamina = states[i].stamina;
        u.staminaSetS = now;
        // The end lies an hour ahead, so a unit marked as exploring is still away when the test
        // presses it.
        u.explore = states[i].exploring ? 1 : 0;
        u.exploreTimeEnd = states[i].exploring ? now + 3600 : 0;
        server::UnitStore::StoreUnit(t, pid_, u);
        ids.push_back(u.invId);
      }
    });
    SetLunchBoxes(lunchBoxes);
    EXPECT_FALSE(LogIn(Account()).empty());
    return ids;
  }
  // Makes the page when needed, sets it up and shows it, as every caller does.
  Page* Open(Page::Param param) {
    // Both callbacks are replaced here, so whatever a caller put into the parameter is lost.
    // Results collect in the fixture's counters across several openings; a test that opens the
    // page in a loop resets them itself.
    param.OnCancelCallback = [this](Page*) { ++cancels; };
    param.OnSubmitCallback = [this](Page*, bool ok) { submits.push_back(ok); };
    // The page is made once and reused by later openings, so Setup must overwrite what the
    // previous opening left behind. Running it to its end before Show keeps old slots from being
    // displayed.
    if (!Page::IsInstanceExist()) Run(Page::CreateInstance());
    Page* page = Page::Instance();
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    Run(page->Setup(std::move(param)));
    page->Show(true, true);
    StepFrames(2);
    return page;
  }
  // The lists run in parallel: the count at position i belongs to the id at position i.
  static Page::Param Choice(std::vector<std::string> ids, std::vector<int32_t> counts) {
    Page::Param param;
    param.UnitInvIds = std::move(ids);
    param.UnitRefillCount = std::move(counts);
    return param;
  }
  static std::vector<bool> Selected(Page* page) {
    std::vector<bool> out;
    // The list keeps pre-made items beyond those it shows; only the shown ones count.
    const size_t shown = static_cast<size_t>(std::max(page->UnitList->ItemCount(), 0));
    // The expected lists hold four values even when one or three ids are passed, so unused slots
    // are part of the shown items and must read as not selected.
    for (size_t i = 0; i < shown && i < page->UnitList->items.size(); ++i) out.push_back(page->UnitList->items[i]->Selected());
    return out;
  }
  static CL_UnitStaminaRefill_UnitItem* Slot(Page* page, size_t i) { return page->UnitList->items.at(i).Get(); }
  static std::vector<std::string> FoodStates(Page* page) {
    std::vector<std::string> out;
    for (const auto& food : page->FoodAnimators) out.push_back(food->currentStateName());
    return out;
  }
  // Returns whether submitting is possible and checks on the way that the disabled look is its
  // exact opposite.
  static bool SubmitShown(Page* page) {
    const bool shown = page->SubmitBtn->gameObject()->activeSelf();
    EXPECT_NE(shown, page->SubmitBtnDisabled->activeSelf()) << "exactly one of the two looks shows";
    return shown;
  }
  // Nothing closes the boxes between two presses, so the size grows by one for each refusal and a
  // test can count refusals with it.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) out.push_back(box->MessageText());
    return out;
  }
  static bool Loading() { return !CGlobalManager::UIUtility()->LoadingBoxIdList.empty(); }
  static int32_t LunchBoxesHeld() {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(Page::kLunchBoxItem, EItemType::item, EInventoryType::REGULAR);
  }
  static int32_t StaminaOf(const std::string& invId) {
    return CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId(invId)->Stamina();
  }
  // Reads what reached the server, not what the client meant to send, so a size of one also proves
  // that a second press caused no second request.
  std::vector<std::string> RefillForms() const {
    std::vector<std::string> out;
    for (const auto& r : srv_.Requests())
      if (r.path == "UserUnitInventory/API_staminaRefill") out.push_back(r.form.at("refill"));
    return out;
  }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
  int64_t pid_ = 0;
  int cancels = 0;
  std::vector<bool> submits;
};

TEST_F(UnitStaminaRefillTest, SetupPreselectsOnlyWhatTheLunchBoxesCover) {
  // The colour follows the choice and not the number left: with a unit chosen the text is yellow
  // even at 0, and with none chosen it is white at 0 as well as at 1.
  const engine::Color yellow(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f);
  struct Case {
    const char* name;
    int32_t lunchBoxes;
    std::vector<int> slots;  // unit index per slot, -1 for an empty id
    std::vector<int32_t> counts;
    std::vector<bool> selected;
    std::string left;
    engine::Color colour;
    bool submit;
  };
  // Lunch boxes go to the slots from the first on. Two boxes against four wishes select slots 0
  // and 1 and leave 2 - 2 = 0. With three boxes the empty id takes none despite its count of 1 and
  // the last unit asks for 0, so 3 - 1 = 2 stay.
  const Case cases[] = {
      {"two boxes, four preselected", 2, {0, 1, 2, 3}, {1, 1, 1, 1}, {true, true, false, false}, "0", yellow, true},
      {"no box, one preselected", 0, {0}, {1}, {false, false, false, false}, "0", engine::Color::white(), false},
      {"an empty place in the team", 3, {0, -1, 1}, {1, 1, 0}, {true, false, false, false}, "2", yellow, true},
  };
  for (const Case& c : cases) {
    const auto ids = Prepare(c.lunchBoxes, {{}, {}, {}, {}});
    Page::Param param;
    for (int s : c.slots) param.UnitInvIds.push_back(s < 0 ? std::string() : ids[s]);
    param.UnitRefillCount = c.counts;
    Page* page = Open(param);
    ASSERT_NE(page, nullptr) << c.name;
    EXPECT_EQ(page->LunchBoxCount(), c.lunchBoxes) << c.name << ": read from the inventory";
    EXPECT_EQ(Selected(page), c.selected) << c.name;
    // A preselected unit that got no lunch box must have its refill set back to 0; otherwise this
    // sum would exceed the number of selected slots.
    int32_t counted = 0;
    for (const auto& e : page->Entries()) counted += e.Refill;
    EXPECT_EQ(counted, std::count(c.selected.begin(), c.selected.end(), true)) << c.name << ": only chosen units count";
    EXPECT_EQ(page->PotionToText->text(), c.left) << c.name;
    EXPECT_EQ(page->PotionToText->color(), c.colour) << c.name;
    EXPECT_EQ(SubmitShown(page), c.submit) << c.name;
    for (size_t i = 0; i < c.slots.size(); ++i)
      EXPECT_EQ(Slot(page, i)->UnitThumb->gameObject()->activeSelf(), c.slots[i] >= 0) << c.name << " slot " << i;
    for (size_t i = c.slots.size(); i < Page::kSlotCount; ++i)
      EXPECT_FALSE(Slot(page, i)->InvUnit()) << c.name << " slot " << i;
    page->Show(false, false);
  }
}

TEST_F(UnitStaminaRefillTest, SelectionRefusesFullUnitsUnitsAwayAndMoreThanTheLunchBoxes) {
  // One lunch box, a full unit in slot 0, two tired ones in slots 1 and 2 and a tired one that is
  // away in slot 3, so each reason for refusal has a slot of its own.
  const auto ids = Prepare(1, {{kFull}, {}, {}, {kTired, true}});
  Page* page = Open(Choice(ids, {0, 0, 0, 0}));
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(SubmitShown(page));
  EXPECT_TRUE(Slot(page, 3)->ExpeditionFlag->activeSelf());
  EXPECT_TRUE(Slot(page, 3)->Black->activeSelf());
  EXPECT_FALSE(Slot(page, 0)->ExpeditionFlag->activeSelf());

  // A full unit is refused by its icon's animation alone. The box count of one after the next
  // press confirms that no message was opened here.
  Slot(page, 0)->IconBtn->CallOnPressed();
  StepFrames(1);
  EXPECT_EQ(Selected(page), (std::vector<bool>{false, false, false, false})) << "a full unit is not chosen";
  EXPECT_EQ(Slot(page, 0)->HappinessIconAnimator->currentStateName(), CL_UnitStaminaRefill_UnitItem::kIconIsMax);

  Slot(page, 3)->IconBtn->CallOnPressed();
  EXPECT_EQ(BoxTexts().size(), 1u) << "a unit away is refused with a message";
  EXPECT_FALSE(Slot(page, 3)->Selected());

  Slot(page, 1)->IconBtn->CallOnPressed();
  StepFrames(1);
  EXPECT_TRUE(Slot(page, 1)->Selected());
  EXPECT_TRUE(SubmitShown(page));
  EXPECT_EQ(page->PotionToText->text(), "0");
  EXPECT_NE(FoodStates(page)[0], Page::kFoodHidden) << "a food icon enters for the chosen unit";
  EXPECT_EQ(FoodStates(page)[1], Page::kFoodHidden);

  Slot(page, 2)->IconBtn->CallOnPressed();
  EXPECT_EQ(BoxTexts().size(), 2u) << "the second unit needs a lunch box the player lacks";
  EXPECT_EQ(Selected(page), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(page->Entry(ids[2])->Refill, 0);

  // A second press on a chosen unit takes it back: its lunch box returns, so the number left goes
  // from 0 to 1, and its food icon is hidden again.
  Slot(page, 1)->IconBtn->CallOnPressed();
  StepFrames(1);
  EXPECT_FALSE(SubmitShown(page));
  EXPECT_EQ(page->PotionToText->text(), "1");
  EXPECT_EQ(page->PotionToText->color(), engine::Color::white());
  for (const auto& state : FoodStates(page)) EXPECT_EQ(state, Page::kFoodHidden);
}

TEST_F(UnitStaminaRefillTest, SubmitFeedsEachUnitThenSendsTheRefillAndReportsSuccess) {
  const auto ids = Prepare(3, {{}, {}, {}, {kFull}});
  Page* page = Open(Choice(ids, {1, 1, 1, 0}));
  ASSERT_NE(page, nullptr);
  page->SubmitBtn->CallOnPressed();
  EXPECT_TRUE(page->Submitting());
  // Three consume animations, 0.22 s apart, all before the request goes out.
  ASSERT_TRUE(StepUntil([&] { return !RefillForms().empty(); }));
  EXPECT_EQ(FoodStates(page), (std::vector<std::string>{Page::kFoodConsume, Page::kFoodConsume, Page::kFoodConsume,
                                                        Page::kFoodHidden}));
  page->SubmitBtn->CallOnPressed();  // a second press while one runs sends nothing more
  ASSERT_TRUE(StepUntil([&] { return !submits.empty(); }));
  EXPECT_EQ(submits, std::vector<bool>{true});
  EXPECT_EQ(cancels, 0);
  EXPECT_FALSE(Loading());
  ASSERT_EQ(RefillForms().size(), 1u);
  // The form is a JSON array in slot order. The full unit in slot 3 has a refill of 0 and is left
  // out of it rather than sent with a zero.
  EXPECT_EQ(RefillForms()[0], R"([{"unitInvId":")" + ids[0] + R"(","refill":1},{"unitInvId":")" + ids[1] +
                                  R"(","refill":1},{"unitInvId":")" + ids[2] + R"(","refill":1}])");
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(StaminaOf(ids[i]), kFull) << ids[i];
    // The entry must hold the unit as it is after the reply; a stale one would still show the
    // tired value although the inventory is up to date.
    EXPECT_EQ(page->Entry(ids[i])->InvUnit->Stamina(), kFull) << "the slot shows the unit afresh";
  }
  EXPECT_EQ(LunchBoxesHeld(), 0);
  EXPECT_NE(Slot(page, 0)->HappinessPos->Find(UnitHappinessFX::kState), nullptr);
}

TEST_F(UnitStaminaRefillTest, AServerRefusalKeepsThePageOpenWithoutACallback) {
  const auto ids = Prepare(1, {{}, {}, {}, {}});
  Page* page = Open(Choice(ids, {1, 0, 0, 0}));
  ASSERT_NE(page, nullptr);
  // The client still believes it has one lunch box, so its own check passes and the refusal really
  // comes from the server.
  SetLunchBoxes(0);  // spent elsewhere since the client last heard
  page->SubmitBtn->CallOnPressed();
  // A refusal runs no callback, so the end of the submit is the one thing to wait for.
  ASSERT_TRUE(StepUntil([&] { return !page->Submitting(); }));
  EXPECT_TRUE(submits.empty());
  EXPECT_EQ(cancels, 0);
  EXPECT_TRUE(page->Shown());
  EXPECT_FALSE(Loading());
  EXPECT_EQ(BoxTexts().size(), 1u) << "the error code is shown";
  EXPECT_LT(StaminaOf(ids[0]), kFull);
}

TEST_F(UnitStaminaRefillTest, EveryWayOutRunsTheCancelCallbackAndNavigationDoesNotHappen) {
  const auto ids = Prepare(1, {{}, {}, {}, {}});
  struct Case {
    const char* name;
    std::function<void(Page*)> close;
  };
  // The third case navigates elsewhere while the popup is open. The popup takes that as a wish to
  // close: it runs the cancel callback and the requested page is not made.
  const Case cases[] = {
      {"exit button", [](Page* p) { p->ExitBtn->CallOnPressed(); }},
      {"background", [](Page* p) { p->BgExitBtn->CallOnPressed(); }},
      {"lobby navigation", [](Page*) { CUI_URL::Go("Lobby/Message", nullptr); }},
  };
  for (const Case& c : cases) {
    cancels = 0;
    Page* page = Open(Choice(ids, {1, 0, 0, 0}));
    ASSERT_NE(page, nullptr);
    c.close(page);
    StepFrames(5);
    EXPECT_EQ(cancels, 1) << c.name;
    EXPECT_FALSE(page->Shown()) << c.name;
    EXPECT_EQ(manager->getPage("Message"), nullptr) << c.name;
    EXPECT_TRUE(submits.empty()) << c.name;
  }
  // Closed, the page no longer stands in the way.
  EXPECT_TRUE(manager->IsPageChangeAllowed("Lobby/Message", nullptr));
  // Every opening used the one page under the lobby canvas, and parallel creations add none.
  auto a = CGlobalManager::Instance()->StartCoroutine(Page::CreateInstance());
  // Started before the first creation has been waited for, so both run side by side. The count
  // below includes inactive objects, because the closed page is hidden and would otherwise be
  // missed.
  auto b = CGlobalManager::Instance()->StartCoroutine(Page::CreateInstance());
  ASSERT_TRUE(StepUntil([&] { return a.IsDone() && b.IsDone(); }));
  EXPECT_EQ(manager->CanvasWrap->gameObject()->GetComponentsInChildren<Page>(true).size(), 1u);
}

// The collect-all of finished exploration work offers the popup for the units too tired to be sent
// again, then sends every unit out once more.
TEST_F(UnitStaminaRefillTest, CollectAllFeedsTheTiredUnitsBeforeSendingThemAgain) {
  constexpr const char* kCoast = "_Branch_01";
  constexpr const char* kWork = "_BWS_01_01";  // level 1, two hours, costs 5 stamina
  lobby_testing::UseSampleTables(resources_.path());
  std::vector<std::string> units;
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT OR REPLACE INTO user_branches (player_id, branch_id, level, level_up_start, level_up_need) "
              "VALUES (?, ?, 1, 0, 0)")
        .Bind(1, pid_)
        .Bind(2, std::string(kCoast))
        .Run();
    // A second sword unit beside the starting one: the scheme takes sword units only.
    server::UnitStore::AddUnit(t, pid_, "_Unit_Hale", 0);
    for (auto u : server::UnitStore::Units(t, pid_)) {
      // Both units used below get the experience of level 10 before their ids are collected, in
      // the store's order; units[0] later becomes the tired one.
      u.totalExp = CPlayerInfo::GetTotalExplFromLevel(10);
      server::UnitStore::StoreUnit(t, pid_, u);
      if (u.unitId == "_Unit_Aria" || u.unitId == "_Unit_Hale") units.push_back(u.invId);
    }
  });
  SetLunchBoxes(1);
  ASSERT_FALSE(LogIn(Account()).empty());
  auto send = CGlobalManager::GameServer()->Branch()->API_SendMultiple();
  Run(send->Request({{kWork, units[0]}, {kWork, units[1]}}));
  ASSERT_FALSE(send->isError()) << send->ToString();
  // Two hours pass; the first unit comes back with less stamina than the work costs.
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Moves the start back by 2 * 3600 * 1000 + 5000 = 7205000 ms, five seconds more than the work
    // takes, so it is finished without the test having to wait.
    t.Prepare("UPDATE user_branch_works SET start_ms = start_ms - ? WHERE player_id = ?")
        .Bind(1, int64_t{2 * 3600 * 1000 + 5000})
        .Bind(2, pid_)
        .Run();
    auto tired = *server::UnitStore::FindUnit(t, pid_, units[0]);
    // Zero lies below the work's cost of 5, so this unit needs the popup while the other can go
    // straight out again.
    tired.stamina = 0;
    tired.staminaSetS =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    tired.exploreStamina = 0;
    server::UnitStore::StoreUnit(t, pid_, tired);
  });
  ASSERT_FALSE(LogIn(Account()).empty());

  Branch& branches = *CGlobalManager::PlayerInfo()->Branch();
  bool sentAgain = false;
  auto flow = CGlobalManager::Instance()->StartCoroutine(
      branches.CollectAllWorks(kCoast, std::nullopt, true, nullptr, [&] { sentAgain = true; }));
  CUI_MessageBox* ask = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    // Other boxes may be open, so the question is recognised by its visible Yes button.
    for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes())
      if (box->Yes && box->Yes->gameObject()->activeSelf()) ask = box;
    return ask != nullptr;
  }));
  StepFrames(30);  // the box answers once it has opened
  ask->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return Page::IsInstanceExist() && Page::Instance()->Shown() && !Loading(); }));
  Page* page = Page::Instance();
  ASSERT_EQ(page->Entries().size(), 1u) << "only the tired unit is offered";
  EXPECT_EQ(page->Entries()[0].UnitInvId, units[0]);
  EXPECT_EQ(Selected(page)[0], true) << "preselected";
  page->SubmitBtn->CallOnPressed();
  RunTappingItemsGot(flow, 60);
  EXPECT_TRUE(sentAgain);
  EXPECT_FALSE(page->Shown());
  EXPECT_EQ(RefillForms().size(), 1u);
  EXPECT_EQ(LunchBoxesHeld(), 0);
  std::vector<std::string> working;
  // Both ids in their sending order show that the fed unit was sent along with the rested one.
  for (const auto& w : branches.GetBranchData(kCoast)->Works) working.push_back(w.UnitInvId);
  EXPECT_EQ(working, (std::vector<std::string>{units[0], units[1]})) << "both are out again";
}

}  // namespace
