/*
 * Checks the item detail popup at three depths: its static helpers on plain values, its paging on
 * a bare component, and the whole popup built from the sample template over sample tables. The
 * pure tests feed hand-made stages to ChooseDropStages and compare the offered ids, the jump flags
 * and the start page. The popup tests put items and stage flags into the player's inventory first,
 * then call SetItem and read texts, active flags and panel position. Tables and texts are global,
 * so the popup fixture unloads them after each test.
 */
#include "lobby/pages/CL_ItemInventoryPage_ItemDetail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "data/CLocalizationManager.h"
#include "player/CPlayerInfo.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_OverlayManager.h"

namespace {

using Stage = CL_ItemInventoryPage_ItemDetail::DropStage;

// The argument order differs from the aggregate's: exists comes second in Stage but last here, so
// that cases can leave it at true. S("b", true, true, 1) is an existing, open, cleared stage of
// level 1.
Stage S(const char* id, bool open, bool cleared, int level = 0, bool exists = true) {
  return Stage{id, exists, open, cleared, level};
}

std::vector<std::string> Ids(const std::vector<Stage>& stages) {
  std::vector<std::string> out;
  for (const auto& s : stages) out.push_back(s.id);
  return out;
}

// Cleared stages win over merely open ones, and the start page is an index into the offered list,
// not into the input. In the first case c has the highest level, 50, but is not cleared and drops
// out; b and d tie at 30 and the later one wins, so the start is 2 in {a, b, d}. In the third case
// a is cleared yet not open, which does not count as cleared: the first stage is offered with its
// jump off.
TEST(ItemDetailDropStages, OffersClearedThenOpenThenTheFirstStage) {
  struct Case {
    const char* name;
    std::vector<Stage> dropping;
    std::vector<std::string> offered;
    std::vector<bool> jump;
    int start;
  };
  const Case cases[] = {
      {"cleared, highest team level, later of equals",
       {S("a", true, true, 10), S("b", true, true, 30), S("c", true, false, 50), S("d", true, true, 30)},
       {"a", "b", "d"}, {true, true, true}, 2},
      {"open, none cleared", {S("a", false, false), S("b", true, false), S("c", true, false)}, {"b", "c"},
       {true, true}, 0},
      {"none open", {S("a", false, true), S("b", false, false)}, {"a"}, {false}, 0},
      {"missing rows are skipped", {S("x", true, true, 99, false), S("b", true, true, 1)}, {"b"}, {true}, 0},
      {"nothing drops it", {}, {}, {}, 0},
  };
  // The case name is streamed into each expectation, because a failure inside the loop would
  // otherwise not tell which row broke.
  for (const Case& c : cases) {
    auto choice = CL_ItemInventoryPage_ItemDetail::ChooseDropStages(c.dropping);
    EXPECT_EQ(Ids(choice.levels), c.offered) << c.name;
    EXPECT_EQ(choice.levelUnlocked, c.jump) << c.name;
    EXPECT_EQ(choice.startPage, c.start) << c.name;
  }
}

class ItemDetailPagingTest : public engine::testing::EngineFixture {};

TEST_F(ItemDetailPagingTest, PagingWrapsAtBothEnds) {
  // A bare object without the template's children is enough here, so paging has to work with none
  // of the popup's texts or panels bound.
  auto* detail = engine::GameObject::Create("Detail")->AddComponent<CL_ItemInventoryPage_ItemDetail>();
  detail->SetStages({S("a", true, false), S("b", true, false), S("c", true, false)});
  ASSERT_TRUE(detail->DropPanelShown());
  EXPECT_EQ(detail->CurrentStagePage(), 0);
  // With three stages, left from page 0 gives 2 and right from page 2 gives 0.
  detail->PageLeft();
  EXPECT_EQ(detail->CurrentStagePage(), 2);
  detail->PageRight();
  EXPECT_EQ(detail->CurrentStagePage(), 0);
  EXPECT_TRUE(detail->CanGoToStage());

  // A locked stage still shows the drop panel, and just the jump is refused; an empty list hides
  // the panel. The last check covers a page count of 0, where a plain modulo would divide by zero.
  detail->SetStages({S("locked", false, false)});
  EXPECT_TRUE(detail->DropPanelShown());
  EXPECT_FALSE(detail->CanGoToStage());
  detail->SetStages({});
  EXPECT_FALSE(detail->DropPanelShown());
  EXPECT_EQ(CL_ItemInventoryPage_ItemDetail::WrapPage(5, 0), 0);
}

// Three separate reasons give no amount text: the item's HideOwnedCount parameter, the id of the
// free boss ticket, and an item with no id set.
TEST(ItemDetailTexts, OwnedAmountIsHiddenOnlyWhereTheItemAsksAndShortDatesArePadded) {
  CItemData hidden;
  hidden.m_id = "_Item_Hidden";
  // The parameter object has to be set before the next line writes through it.
  hidden.m_param(std::make_shared<CSON>());
  hidden.m_param()->SetBoolean("HideOwnedCount", true);
  CItemData ticket;
  ticket.m_id = CL_ItemInventoryPage_ItemDetail::kFreeWantedBossTicket;
  CItemData none;
  EXPECT_FALSE(CL_ItemInventoryPage_ItemDetail::AmountText(hidden));
  EXPECT_FALSE(CL_ItemInventoryPage_ItemDetail::AmountText(ticket));
  EXPECT_FALSE(CL_ItemInventoryPage_ItemDetail::AmountText(none));
  using namespace std::chrono;
  // The time is built as local time, so the expected text does not depend on the machine's time
  // zone. The 59 seconds are cut, not rounded: 07:05:59 reads 07:05, and March 4 is padded to
  // 03/04.
  const auto t = local_days{year{2027} / 3 / 4} + hours{7} + minutes{5} + seconds{59};
  EXPECT_EQ(CL_ItemInventoryPage_ItemDetail::ShortDateTime(CTime::LocalDateTime(duration_cast<milliseconds>(t.time_since_epoch()))),
            "03/04/2027 07:05");
}

// The popup made from the sample content's template, over the sample game's tables.
class ItemDetailPopupTest : public lobby_testing::LobbyShellFixture {
 protected:
  // The template file must be written before Resources::Load asks for it, and the language chosen
  // before the texts are loaded. A failed ASSERT leaves SetUp early and the test body is then
  // skipped, so tests may use manager and detail without null checks.
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_ItemDetail");
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    manager = EnterLobby();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ItemDetail");
    ASSERT_TRUE(tpl);
    engine::GameObject* made = tpl->Instantiate(nullptr);
    ASSERT_NE(made, nullptr);
    detail = made->GetComponent<CL_ItemInventoryPage_ItemDetail>();
    ASSERT_NE(detail, nullptr);
  }
  void TearDown() override {
    // The sample's tables and texts stay with this test.
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  // Puts an entry straight into the inventory cache, with an inventory id derived from the item id
  // ("inv-_Item_Herb"). Two calls with one id would therefore share an inventory id as well.
  // Without an end time the entry does not expire.
  void Own(const std::string& id, CPlayerInfo::CInventory::EItemType type, int32_t quantity,
           std::optional<int64_t> end = std::nullopt) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = "inv-" + id;
    item.ItemId = id;
    item.Quantity = quantity;
    item.TimeEnd = end;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, type, CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  // The path must exist, since the result of Find is used unchecked. It reads the object's own
  // flag, not its parents': a true for "Main/Drop/Goto" says nothing about "Main/Drop".
  bool Active(const char* path) { return detail->transform()->Find(path)->gameObject()->activeSelf(); }

  CLobbyManager* manager = nullptr;
  CL_ItemInventoryPage_ItemDetail* detail = nullptr;
};

TEST_F(ItemDetailPopupTest, StartsOnTheClearedStageOfTheHighestTeamLevelAndJumpsToIt) {
  using EItemType = CPlayerInfo::CInventory::EItemType;
  Own("_Item_Herb", EItemType::item, 7, 1900000000000LL);
  // The stages count as cleared because the player holds flag items with the stages' ids.
  Own("_Stage_C1S1", EItemType::flag, 1);
  Own("_Stage_C1S2", EItemType::flag, 1);
  auto herb = CDatabase::Item().GetData("_Item_Herb");
  ASSERT_TRUE(herb);
  bool jumped = false;
  // The callback must not run yet; it is the popup's way to tell its opener that the player left
  // for a stage.
  detail->SetItem(herb, [&] { jumped = true; });

  EXPECT_FALSE(detail->Dismissed());
  EXPECT_EQ(CGlobalManager::UIOverlay()->GetLastItem(), detail);
  EXPECT_EQ(detail->ItemNameText->text(), "Herb");
  EXPECT_EQ(detail->ItemCountText->text(), "Owned: 7");
  EXPECT_TRUE(detail->ItemExpireDateText->gameObject()->activeSelf());
  EXPECT_TRUE(detail->ItemExpireDateText->text().starts_with("Expires ")) << detail->ItemExpireDateText->text();
  EXPECT_EQ(detail->ItemView()->Item(), herb);
  // The popup writes the amount in its own text, so the item view inside it keeps its count
  // hidden.
  EXPECT_FALSE(detail->ItemView()->IsCountShown());

  std::vector<std::string> offered;
  for (const auto& l : detail->Levels()) offered.push_back(l.id);
  EXPECT_EQ(offered, (std::vector<std::string>{"_Stage_C1S1", "_Stage_C1S2"})) << "only the cleared ones";
  EXPECT_EQ(detail->CurrentStagePage(), 1);
  EXPECT_TRUE(Active("Main/Drop"));
  EXPECT_TRUE(Active("Main/Drop/Left"));
  EXPECT_TRUE(Active("Main/Drop/Goto"));
  EXPECT_FALSE(Active("Main/Drop/GotoDisabled"));
  // With a drop panel the main panel sits at its upper position; the next test expects the centre
  // one without it.
  EXPECT_EQ(detail->MainPanel->anchoredPosition().y, detail->MainPanelAncPosUpper.y);
  EXPECT_NE(detail->StageName->text().find("Tidepool Path"), std::string::npos) << detail->StageName->text();
  EXPECT_NE(detail->StageName->text().find("(Normal)"), std::string::npos) << detail->StageName->text();

  // Two stages are offered and page 1 is the last, so (1 + 1) wraps to 0.
  detail->StagePagingR->SimulateClickOnce();
  EXPECT_EQ(detail->CurrentStagePage(), 0) << "past the last wraps to the first";
  EXPECT_NE(detail->StageName->text().find("Driftwood Shore"), std::string::npos) << detail->StageName->text();

  detail->StageGoto->SimulateClickOnce();
  EXPECT_TRUE(jumped);
  EXPECT_TRUE(detail->Dismissed());
  // The jump finishes over later frames, so the history is read after things settle.
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/StageDetail");
}

TEST_F(ItemDetailPopupTest, AnItemNobodyDropsShowsNoStagesAndTheBackKeyHidesIt) {
  auto sticker = CDatabase::Item().GetData("_Item_Sticker_Cat");
  ASSERT_TRUE(sticker);
  // The callback may be null. The sticker is not owned, which reads "Owned: 0" rather than hiding
  // the text.
  detail->SetItem(sticker, nullptr);
  EXPECT_EQ(detail->ItemCountText->text(), "Owned: 0");
  EXPECT_FALSE(detail->ItemExpireDateText->gameObject()->activeSelf());
  EXPECT_FALSE(Active("Main/Drop"));
  EXPECT_EQ(detail->MainPanel->anchoredPosition().y, detail->MainPanelAncPosCenter.y);
  detail->OnBackBtn();
  EXPECT_TRUE(detail->Dismissed());
  EXPECT_FALSE(detail->gameObject()->activeSelf());
  // A null item must not bring a dismissed popup back.
  detail->SetItem(nullptr, nullptr);
  EXPECT_TRUE(detail->Dismissed());
}

}  // namespace
