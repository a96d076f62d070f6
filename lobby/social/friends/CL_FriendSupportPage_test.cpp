// The support page against the local server, made from the sample content's template in a lobby
// shell: the arrows and class of each slot, clearing a slot (asked first, saved locally, sent
// once on leaving the support pages), and a refused upload that keeps the edit waiting to be sent.
#include "lobby/social/friends/CL_FriendSupportPage.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/social/friends/CL_FriendSupport_UnitSelect.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/team/CTeamSelectPage_UnitItem.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "net/CGameServer.h"
#include "net/CGameServer_TeamFormation.h"
#include "data/CDatabase.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/TeamStore.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_PageIndicator.h"
#include "ui/widgets/IUI_Button.h"

namespace {

class FriendSupportPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    for (const char* id : {"Lobby_FriendPage", "Lobby_FriendSupportPage"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    static int runs = 0;
    self_ = LogIn(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs));
    ASSERT_FALSE(self_.empty());
    Run(lobby_testing::LoadSampleTexts());
    CPlayerSetting::Language("en");
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    auto fetch = CGlobalManager::GameServer()->TeamFormation()->API_Fetch();
    Run(fetch->Request());
    ASSERT_FALSE(fetch->isError()) << fetch->ToString();
    Go("Lobby/Friend/FriendSupport");
    ASSERT_TRUE(StepUntil([&] {
      page = dynamic_cast<CL_FriendSupportPage*>(FindPage());
      return page && page->gameObject()->activeInHierarchy() && !Loading();
    }));
    StepFrames(2);
  }
  void TearDown() override {
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  static void Go(const char* url) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", false);
    CUI_URL::Go(url, cson);
  }
  static CL_FriendSupportPage* FindPage() {
    auto pages = engine::GameObject::FindObjectsOfType<CL_FriendSupportPage>(true);
    return pages.empty() ? nullptr : pages.front();
  }
  bool Loading() const {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->LoadingBoxIdList.empty();
  }
  // The unit each support slot lends on the server, by slot.
  std::vector<std::string> ServerSlots() {
    std::vector<std::string> out(server::TeamStore::kSupportTeams);
    OnServer([&](server::GameDatabase::Transaction& t) {
      for (const auto& team : server::TeamStore::Teams(t, std::stoll(self_), true))
        if (team.teamIndex >= 0 && team.teamIndex < server::TeamStore::kSupportTeams && !team.units.empty())
          out[static_cast<size_t>(team.teamIndex)] = team.units[0].unitInvId;
    });
    return out;
  }
  std::string LocalSlot(int32_t index) {
    auto team = CGlobalManager::PlayerInfo()->TeamFormation()->GetSupportTeam(index);
    return team && !team->Units.empty() ? team->Units[0]->UnitInvId : "?";
  }
  CUI_MessageBox* OpenBox() {
    CUI_MessageBox* box = nullptr;
    EXPECT_TRUE(StepUntil([&] {
      auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
      box = boxes.empty() ? nullptr : boxes.front();
      return box && box->canPress();
    }));
    return box;
  }
  static bool Shown(IUI_Button* b) { return b && b->gameObject()->activeSelf(); }
  static bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
  CL_FriendSupportPage* page = nullptr;
  std::string self_;
};

TEST_F(FriendSupportPageTest, TheArrowsWalkTheFiveSlotsAndStopAtBothEnds) {
  struct Case {
    const char* press;  // "" opens the slot through its dot
    int32_t from, want;
    const char* className;
  } cases[] = {
      {"", 0, 0, "Any"},      {"left", 0, 0, "Any"},  {"right", 0, 1, "Sword"}, {"right", 1, 2, "Bow"},
      {"right", 2, 3, "Wand"}, {"right", 3, 4, "Book"}, {"right", 4, 4, "Book"},  {"left", 4, 3, "Wand"},
      {"", 2, 2, "Bow"},
  };
  for (const auto& c : cases) {
    page->ShowSlot(c.from);
    if (std::string(c.press) == "left") page->_leftArrowButton->SimulateClickOnce();
    if (std::string(c.press) == "right") page->_rightArrowButton->SimulateClickOnce();
    const std::string what = std::string(c.press) + " from " + std::to_string(c.from);
    EXPECT_EQ(page->_supportTeamIndex, c.want) << what;
    EXPECT_EQ(CL_FriendSupport_UnitSelect::CurrentTeamIndex, c.want) << what;
    EXPECT_EQ(page->_pageIndicator->Current(), c.want) << what;
    EXPECT_EQ(page->_pageIndicator->PageCount(), 5) << what;
    EXPECT_EQ(Shown(page->_leftArrowButton.Get()), c.want != 0) << what;
    EXPECT_EQ(Shown(page->_rightArrowButton.Get()), c.want != 4) << what;
    for (const char* name : {"Any", "Sword", "Bow", "Wand", "Book"})
      EXPECT_EQ(Shown(engine::Ref<engine::GameObject>(page->_classIcon->transform()->Find(name)->gameObject())),
                std::string(name) == c.className)
          << what << " " << name;
    EXPECT_EQ(CL_FriendSupport_UnitSelect::AcceptableClass().value_or("Any"), c.className) << what;
  }
  // The starting account lends its first unit in the Any slot; the others are empty.
  page->ShowSlot(0);
  EXPECT_FALSE(Shown(page->_questionMark));
  page->ShowSlot(1);
  EXPECT_TRUE(Shown(page->_questionMark));
}

// The shown slot's unit stands on the stage of its rarity and may speak; an empty slot shows the
// question mark on the plain stage and keeps quiet. Hidden for a sub-page, the card's board and the
// model slide aside, and come back to their places with the page.
TEST_F(FriendSupportPageTest, TheSlotsUnitStandsOnItsStageAndTheCardSlidesAsideForASubPage) {
  page->Show(true, false);
  page->ShowSlot(0);
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId(LocalSlot(0));
  ASSERT_TRUE(unit);
  CL_UnitDetail_3DController* viewer = page->_unit3DController.Get();
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !page->Loading3D(); }));
  EXPECT_EQ(viewer->lastUnitId(), unit->UnitId);
  EXPECT_TRUE(viewer->allowPlayCV);
  EXPECT_TRUE(Shown(page->_unit3DWrap));
  EXPECT_FALSE(Shown(page->_questionMark));
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, false);
  ASSERT_TRUE(data);
  CL_Unit3DStageController* stage = page->stageController.Get();
  ASSERT_NE(stage, nullptr);
  for (const auto& [rarity, look] : {std::pair{3, &stage->stage3Star}, std::pair{4, &stage->stage4Star}, std::pair{5, &stage->stage5Star}})
    EXPECT_EQ(Shown(*look), rarity == data->m_rarity) << rarity;

  // Hidden at once: the board goes to the left, the model's spawn aside, the card's face clear.
  engine::Transform* board = page->_centerBoard.Get();
  engine::Transform* spawn = page->_3DSpawn.Get();
  ASSERT_TRUE(board && spawn);
  page->Show(false, false);
  EXPECT_FLOAT_EQ(board->position().x, -1500.0f);
  EXPECT_FLOAT_EQ(spawn->position().x, 1.0f);
  EXPECT_FLOAT_EQ(page->_unitItem->CanvasGroupUnit->alpha(), 0.0f);
  EXPECT_FALSE(Shown(page->_unit3DWrap));
  // Shown with the slide: still aside during the 0.3 s delay, home once it has run.
  page->Show(true, true);
  StepSeconds(0.2f);
  EXPECT_LT(board->localPosition().x, -1.0f);
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(board->localPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(spawn->localPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(page->_unitItem->CanvasGroupUnit->alpha(), 1.0f);

  // A cleared slot: the question mark on the plain stage, no voice.
  page->_clearButton->SimulateClickOnce();
  CUI_MessageBox* box = OpenBox();
  ASSERT_NE(box, nullptr);
  box->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return !page->Loading3D(); }));
  EXPECT_TRUE(Shown(page->_questionMark));
  EXPECT_FALSE(viewer->allowPlayCV);
  EXPECT_TRUE(Shown(stage->stage3Star));
  EXPECT_FALSE(Shown(stage->stage4Star) || Shown(stage->stage5Star));
  EXPECT_TRUE(Shown(page->_unit3DWrap));
}

// The edit button turns the card between its unit and its weapons; the button's animator (the
// template's controller) holds "IsEditUnit" while the weapons show and plays the state for it, the
// label names where the button leads, and the page shown again keeps the card's page and flag.
TEST_F(FriendSupportPageTest, TheEditButtonTurnsTheCardAndTheAnimatorFlagFollowsItsPage) {
  using CardPage = CTeamSelectPage_UnitItem::Page;
  page->Show(true, false);
  engine::Animator* animator = page->_editWeaponButtonAnimator.Get();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->runtimeAnimatorController(), nullptr) << "the template names its controller";
  IUI_Button* button = page->_editWeaponButton.Get();
  ASSERT_NE(button, nullptr);
  auto label = [&](const char* name) { return button->transform()->Find(name)->gameObject()->activeSelf(); };
  struct Step {
    const char* what;
    bool press;             // the edit button, else the page hidden and shown again
    CardPage page;
    const char* state;
  } steps[] = {
      {"after the set-up", false, CardPage::UNIT, "EditWeapon"},
      {"pressed", true, CardPage::WEAPON, "EditUnit"},
      {"shown again", false, CardPage::WEAPON, "EditUnit"},
      {"pressed again", true, CardPage::UNIT, "EditWeapon"},
  };
  for (const auto& s : steps) {
    if (s.press) {
      button->SimulateClickOnce();
    } else if (std::string(s.what) != "after the set-up") {
      page->Show(false, false);
      page->Show(true, false);
    }
    StepFrames(2);
    EXPECT_EQ(page->_unitItem->CurrentPage(), s.page) << s.what;
    const bool weapons = s.page == CardPage::WEAPON;
    EXPECT_EQ(animator->GetBool(CL_FriendSupportPage::kIsEditUnitName), weapons) << s.what;
    EXPECT_EQ(animator->currentStateName(), s.state) << s.what;
    EXPECT_EQ(label("Weapon"), !weapons) << s.what;
    EXPECT_EQ(label("Unit"), weapons) << s.what;
  }
  EXPECT_EQ(CL_FriendSupportPage::IsEditUnit, engine::Animator::StringToHash("IsEditUnit"));
}

TEST_F(FriendSupportPageTest, AClearedSlotIsSavedAtOnceAndSentOnceOnLeavingTheSupportPages) {
  const std::vector<std::string> before = ServerSlots();
  ASSERT_FALSE(before[0].empty()) << "the starting account lends a unit in the Any slot";
  ASSERT_EQ(LocalSlot(0), before[0]);

  // Opening the page and leaving it without an edit arms nothing.
  EXPECT_FALSE(page->UploadHookArmed());

  // Clearing asks first; NO keeps the slot.
  page->ShowSlot(0);
  page->_clearButton->SimulateClickOnce();
  CUI_MessageBox* box = OpenBox();
  ASSERT_NE(box, nullptr);
  box->No->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(LocalSlot(0), before[0]);
  EXPECT_FALSE(page->UploadHookArmed());

  page->_clearButton->SimulateClickOnce();
  box = OpenBox();
  ASSERT_NE(box, nullptr);
  box->Yes->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(LocalSlot(0), "") << "stored locally at once";
  EXPECT_TRUE(Shown(page->_questionMark));
  EXPECT_TRUE(page->UploadHookArmed());

  // Moving inside the support pages sends nothing.
  Go("Lobby/Friend/FriendSupport");
  StepFrames(5);
  EXPECT_EQ(ServerSlots(), before);
  EXPECT_TRUE(page->UploadHookArmed());

  // Leaving sends the five slots once; the watcher is gone afterwards.
  Go("Lobby/Friend");
  ASSERT_TRUE(StepUntil([&] { return ServerSlots()[0].empty() && !page->UploadHookArmed() && !Loading(); }));
  EXPECT_EQ(ServerSlots(), std::vector<std::string>(5));
}

TEST_F(FriendSupportPageTest, ARefusedUploadShowsItsErrorAndKeepsTheEditWaitingForTheNextLeave) {
  const std::vector<std::string> before = ServerSlots();
  ASSERT_FALSE(before[0].empty());
  // A local file that puts the Any slot's unit (a sword unit) also in the Book slot.
  auto formation = CGlobalManager::PlayerInfo()->TeamFormation();
  auto book = formation->GetSupportTeam(4);
  ASSERT_TRUE(book && !book->Units.empty());
  book->Units[0]->UnitInvId = before[0];
  formation->SetSupportTeam(*book);
  page->ArmUploadHook();

  Go("Lobby/Friend");
  CUI_MessageBox* box = OpenBox();
  ASSERT_NE(box, nullptr) << "the server's refusal is shown";
  ASSERT_TRUE(StepUntil([&] { return !Loading(); }));
  EXPECT_EQ(ServerSlots(), before) << "nothing of the upload is stored";
  EXPECT_TRUE(page->UploadHookArmed()) << "the next leave sends again";
  box->Ok->SimulateClickOnce();

  // Repaired locally, the next page change sends it and the watcher goes.
  book = formation->GetSupportTeam(4);
  book->Units[0]->UnitInvId.clear();
  book->Units[0]->WeaponInvIds.clear();
  formation->SetSupportTeam(*book);
  Go("Lobby/Friend/FriendSupport");
  StepFrames(2);
  Go("Lobby/Friend");
  ASSERT_TRUE(StepUntil([&] { return !page->UploadHookArmed() && !Loading(); }));
  EXPECT_EQ(ServerSlots(), before);
}

}  // namespace
