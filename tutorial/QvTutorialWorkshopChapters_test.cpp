// The forging, exploring and raising chapters played on the lobby with the sample content's
// tutorial layer, pages and texts. The sample's forge and explore pages name their buttons apart,
// so the buttons those chapters point at are stood in by plain page buttons carrying the ids; the
// lobby's own tabs, team page, message boxes and stage list are the real ones. Also the stage
// list held at a height beside a chapter.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lobby/shell/LobbyShellTestSupport.h"
#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/base/Debug.h"
#include "engine/ui/ScrollRect.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "lobby/stages/CL_StageSelect_StageList.h"
#include "lobby/team/CUnitSelectPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "tutorial/QvTutorialDragLineController.h"
#include "tutorial/QvInputAreaDarkenBlockWithHole.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialChapterSteps.h"
#include "ui/tutorial/QvTutorialStringMessageCollector.h"
#include "ui/tutorial/QvTutorialUGUIButtonRef.h"
#include "tutorial/TutorialChapterTestSupport.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace workshop_chapters_test {

using tutorial_testing::LiveOne;
using Chapter = QvTutorialChapterLogic;

// Runs the hold, so that each case's hold ends with its object.
class ScrollHost : public engine::MonoBehaviour {};

class WorkshopChaptersTest : public tutorial_testing::ChapterFixture {
 protected:
  void SetUp() override {
    ChapterFixture::SetUp();
    lobby_testing::WriteContentTemplate(resources_.path(), CUnitSelectPage::kTemplateId);
  }
  void TearDown() override {
    for (const char* id : {"CraftedSwordWeaponInstalling"})
      if (Qv_Force60FpsWhenNeeded::Instance().IsListed(id)) Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(false, id);
    ChapterFixture::TearDown();
  }
  // A page button carrying the id, counting its presses and running the handler on each.
  template <class Ref>
  Ref* StandIn(const std::string& id, std::function<void()> onPress = nullptr) {
    engine::GameObject* go = engine::GameObject::CreateUI(id);
    if (CLobbyManager* shell = CLobbyManager::Instance()) go->transform()->SetParent(shell->transform(), false);
    go->AddComponent<engine::Image>();
    if constexpr (std::is_same_v<Ref, QvTutorialUGUIButtonRef>) {
      auto* button = go->AddComponent<engine::Button>();
      button->onClick.Add([this, id, onPress] {
        ++presses[id];
        if (onPress) onPress();
      });
      auto* ref = go->AddComponent<QvTutorialUGUIButtonRef>();
      ref->ID = id;
      return ref;
    } else {
      IUI_Button* button = go->AddComponent<CUI_UGUIButton>();
      button->OnPressed.Add([this, id, onPress](IUI_Button*) {
        ++presses[id];
        if (onPress) onPress();
      });
      auto* ref = QvTutorialCUIUGUIButtonRef::On(button);
      ref->ID = id;
      return ref;
    }
  }
  static void OwnFlag(const std::string& flag) { lobby_testing::OwnFlag(flag); }
  static void OwnWeapons(int count, int* made) {
    for (int i = 0; i < count; ++i) {
      CPlayerInfo::CWeaponInventory::SavedWeapon weapon;
      weapon.InvId = "forged-" + std::to_string((*made)++);
      weapon.ActionId = "_Action_Slash";
      CGlobalManager::PlayerInfo()->WeaponInventory()->CacheWeapon(weapon);
    }
  }
  // Starts the unit selection page, as a page's unit choice does.
  bool OpenUnitSelection() {
    auto made = lobby->StartCoroutine(CUnitSelectPage::CreateInstance());
    return StepFramesUntil([&] { return made.IsDone() && CUnitSelectPage::IsInstanceExist(); });
  }
  // Presses the highlighted copy of a plain toolkit button, once its line is typed.
  bool PressPlainCopy(const std::string& id, const std::string& line) {
    QvTutorialUGUIButtonRef* copied = nullptr;
    if (!StepFramesUntil([&] {
          auto* copy = LiveOne<QvTutorialGOFollowTargetGlobalXYPos>();
          copied = copy ? copy->gameObject()->GetComponentInChildren<QvTutorialUGUIButtonRef>(false) : nullptr;
          return copied && copied->ID == id;
        }))
      return false;
    QvTutorialDialogController* dialog = LiveOne<QvTutorialDialogController>();
    if (!dialog) return false;
    StepFramesUntil([&] { return dialog->TextComplete(); });
    EXPECT_EQ(dialog->messageText->text(), line) << id;
    copied->Button()->Click();
    Step();
    Step();
    return true;
  }

  std::map<std::string, int> presses;
};

// Started before the stage page exists, the hold waits for its list; once the list is ready it
// sits at the asked height, and a scroll by the player is undone at the next frame.
TEST_F(WorkshopChaptersTest, TheStageListIsHeldAtTheAskedHeightOnceItIsReady) {
  for (float height : {0.35f, 0.0f}) {
    SCOPED_TRACE(height);
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    auto* host = holder->AddComponent<ScrollHost>();
    host->StartCoroutine(Chapter::moveChapterScrollToTargetNormalizedYPos(height));
    StepFrames(3);
    qv_tutorial_actions::ChapterOneStagePage();
    CL_StageSelect_StageList_List* list = nullptr;
    ASSERT_TRUE(StepFramesUntil([&] { return (list = Chapter::GetCurrentStageList()) != nullptr && list->Ready(); }));
    ASSERT_NE(list->ScrollView.Get(), nullptr);
    // The sample's chapter is shorter than the list's view: the list is made long enough to scroll.
    engine::RectTransform* content = list->ScrollView->content();
    ASSERT_NE(content, nullptr);
    content->sizeDelta({content->sizeDelta().x, content->sizeDelta().y + 4000.0f});
    Step();
    EXPECT_NEAR(list->GetScrollViewCurrentNormalizedPos().y, height, 1e-3f);
    list->ScrollView->normalizedPosition({0.0f, 1.0f});
    ASSERT_NEAR(list->GetScrollViewCurrentNormalizedPos().y, 1.0f, 1e-3f);
    Step();
    EXPECT_NEAR(list->GetScrollViewCurrentNormalizedPos().y, height, 1e-3f);
    engine::Object::Destroy(holder);
    Step();
  }
}

// The short forging route on the forge's request page: the craft paid, the collect refused once
// (the message box's OK button is pointed at, then the collect button again) and then collected,
// the lines, the way out and the team tab.
TEST_F(WorkshopChaptersTest, TheSwordIsForgedAndCollectedAfterARefusal) {
  // The sample has no row for the unit the chapter puts into the first place: the first place
  // keeps the player's own unit, and the chapter says why.
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  CPlayerInfo::CUnitInventory::SavedUnit own;
  own.InvId = "unit-aria";
  own.UnitId = "_Unit_Aria";
  info->UnitInventory()->CacheUnit(own);
  auto team = info->TeamFormation()->GetTeam(0);
  ASSERT_NE(team, nullptr);
  team->Units[0]->UnitInvId = "unit-aria";
  info->TeamFormation()->SetTeam(*team);
  OwnFlag("CreateWeaponAndInstall");
  int made = 0;
  OwnWeapons(2, &made);
  engine::LogCapture log;
  int collects = 0;
  StandIn<QvTutorialCUIUGUIButtonRef>("ForgeRequestListItem_0");
  StandIn<QvTutorialUGUIButtonRef>("ForgeRequestItemList__Recipe_sw001v2");
  StandIn<QvTutorialCUIUGUIButtonRef>("ForgeMakeButton");
  StandIn<QvTutorialCUIUGUIButtonRef>("ForgePayAndStartCraftButton");
  StandIn<QvTutorialCUIUGUIButtonRef>("ForgeGetButton", [&] {
    // The first collect is refused with a box; the second brings the sword.
    if (collects++ == 0)
      CGlobalManager::UIUtility()->MessageBox("busy", CUI_MessageBox::MessageBoxType::OK,
                                              [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                                                if (box) box->Dismiss();
                                              });
    else
      OwnWeapons(1, &made);
  });

  Start("CreateWeaponAndInstall");
  tutorial_testing::ChapterPlayer player = Player("CreateWeaponAndInstall");
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00600"));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Forge/ForgeRequest");
  EXPECT_EQ(info->TeamFormation()->GetTeam(0)->Units[0]->UnitInvId, "unit-aria");
  EXPECT_EQ(log.Count(engine::LogType::Error, "Tutorial: the first team or the unit _Unit_c0004 is missing; the team is left as it is"), 1u);

  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("ForgeRequestListItem_0", ""));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00900"));
  ASSERT_TRUE(PressPlainCopy("ForgeRequestItemList__Recipe_sw001v2", player.Line("Dialog_01000")));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("ForgeMakeButton", "Dialog_01100"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("ForgePayAndStartCraftButton", ""));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("ForgeGetButton", "Dialog_01200"));
  // Refused: the box's own OK button is pointed at, above the box.
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("MessageBoxOK", "Dialog_01300"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("ForgeGetButton", "Dialog_01200"));
  EXPECT_EQ(collects, 2);
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_01400"));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_01500"));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_01700"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TopLeftExit", "Dialog_01800"));

  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TeamTab", "Dialog_02000"));
  // The sample's team hub shows no team cards: the deck button's step waits, skippable.
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("CreateWeaponAndInstall"));
  EXPECT_TRUE(tutorials->nowAllowEarlyExitLogic());
  tutorials->FinishChapter();
  ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
}

// Only a rise of exactly one weapon counts as the sword collected: after two at once the chapter
// does not go on (it keeps checking, or points at a box's OK button when one opens).
TEST_F(WorkshopChaptersTest, TheCollectCountsOnlyARiseOfExactlyOneWeapon) {
  struct Case {
    int added;
    bool goesOn;
  } cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    int made = 0;
    OwnWeapons(1, &made);
    finishes = 0;
    auto* get = StandIn<QvTutorialCUIUGUIButtonRef>("ForgeGetButton", [&] { OwnWeapons(c.added, &made); });
    auto* chapter = static_cast<Chapter*>(nullptr);
    for (const auto& listed : tutorials->allTutorialChapters)
      if (listed && listed->chapterID == "CreateWeaponAndInstall") chapter = listed.Get();
    ASSERT_NE(chapter, nullptr);
    tutorials->containerRoot->SetActive(true);
    bool ended = false;
    auto run = [](Chapter* owner, int before, bool* done) -> engine::IEnumerator {
      auto collect = qv_tutorial_steps::CollectCraftedWeapon(*owner, before);
      co_yield collect;
      *done = true;
    };
    chapter->StartCoroutine(run(chapter, qv_tutorial_steps::GetAllWeaponCount(), &ended));
    tutorial_testing::ChapterPlayer player = Player("CreateWeaponAndInstall");
    ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("ForgeGetButton", "Dialog_01200"));
    StepFrames(120, 1.0f / 60.0f);
    EXPECT_EQ(ended, c.goesOn);
    chapter->StopAllCoroutines();
    tutorials->DisableEarlyExitChecking();
    if (QvInputAreaDarkenBlocker* blocker = QvInputAreaDarkenBlocker::Instance()) blocker->ClearAll();
    engine::Object::Destroy(get->gameObject());
    CGlobalManager::PlayerInfo()->WeaponInventory()->ClearCache();
    Step();
  }
}

// The drag install: the band stays open and the rest is blocked, darkened to the step's darkness
// over a second (the first series) or left clear (the second); 60 frames a second are held and the
// skip question is in reach until the deck reports the install. Ended by the install or by a skip,
// the step gives back the frame rate, the blocking and the drag line.
TEST_F(WorkshopChaptersTest, TheDragInstallHoldsTheBandAndTheFrameRateUntilItEnds) {
  struct Case {
    float darkness;
    bool installed;
  } cases[] = {{0.35f, false}, {0.0f, false}, {0.35f, true}};
  tutorials->containerRoot->SetActive(true);
  Chapter* chapter = nullptr;
  for (const auto& listed : tutorials->allTutorialChapters)
    if (listed && listed->chapterID == "CreateWeaponAndInstallV1") chapter = listed.Get();
  ASSERT_NE(chapter, nullptr);
  QvInputAreaDarkenBlockWithHole* hole = QvInputAreaDarkenBlockWithHole::Instance();
  ASSERT_NE(hole, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.darkness << " " << c.installed);
    bool ended = false;
    auto run = [](Chapter* owner, float darkness, bool* done) -> engine::IEnumerator {
      auto drag = qv_tutorial_steps::DragInstallWeapon(*owner, darkness, {-275.0f, 215.0f}, {660.0f, 320.0f});
      co_yield drag;
      *done = true;
    };
    auto task = chapter->StartCoroutine(run(chapter, c.darkness, &ended));
    StepFrames(70, 1.0f / 60.0f);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(hole->topUGUIImage->gameObject()->activeInHierarchy());
    EXPECT_NEAR(hole->topUGUIImage->color().a, c.darkness, 1e-3f);
    EXPECT_NE(LiveOne<QvTutorialDragLineController>(), nullptr);
    EXPECT_TRUE(Qv_Force60FpsWhenNeeded::Instance().IsListed("CraftedSwordWeaponInstalling"));
    EXPECT_TRUE(tutorials->nowAllowEarlyExitLogic()) << "a drag that never lands can be skipped";
    if (c.installed) {
      QvTutorialStringMessageCollector::Instance()->AddMessage("CraftedSwordWeaponInstalled");
      StepFrames(2);
      EXPECT_TRUE(ended);
    } else {
      // A skip stops the chapter task and forgets it, which ends every step nested in it.
      chapter->StopCoroutine(task);
      task = engine::Coroutine();
    }
    Step();
    EXPECT_FALSE(Qv_Force60FpsWhenNeeded::Instance().IsListed("CraftedSwordWeaponInstalling"));
    EXPECT_FALSE(hole->topUGUIImage->gameObject()->activeInHierarchy());
    EXPECT_EQ(LiveOne<QvTutorialDragLineController>(), nullptr);
    tutorials->DisableEarlyExitChecking();
  }
}

// The short exploring route: branch raised, work added and given a unit, boosted and collected.
// The sample has no row for the unit the chapter asks about, so the unit is never a team member nor
// short of stamina: no box is pointed at between the unit choice and the boost.
TEST_F(WorkshopChaptersTest, TheExploreChapterGoesFromTheUnitChoiceToTheBoostWithoutTheUnitOrTheWorkRow) {
  struct Case {
    bool inTeam;
    std::vector<std::string> afterChoice;
  } cases[] = {
      {false, {"Explore_WorkScheme0_BoostBtn", "MessageBoxYes", "Explore_WorkScheme0_GetAllBtn"}},
  };
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  CPlayerInfo::CUnitInventory::SavedUnit own;
  own.InvId = "unit-c0004";
  own.UnitId = "_Unit_c0004";
  info->UnitInventory()->CacheUnit(own);
  for (const char* id : {"Explore_LevelUpButton", "MessageBoxYes", "MessageBoxNo", "Explore_AddWork0Btn", "Explore_WorkScheme0_SelectBtn",
                         "TeamUnitItem_0", "Explore_WorkScheme0_BoostBtn", "Explore_WorkScheme0_GetAllBtn"})
    StandIn<QvTutorialCUIUGUIButtonRef>(id);
  ASSERT_TRUE(OpenUnitSelection());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inTeam);
    auto team = info->TeamFormation()->GetTeam(0);
    ASSERT_NE(team, nullptr);
    team->Units[1]->UnitInvId = c.inTeam ? "unit-c0004" : "";
    info->TeamFormation()->SetTeam(*team);
    ASSERT_EQ(qv_tutorial_steps::IsTeamMember("_Unit_c0004"), c.inTeam);
    finishes = 0;
    Start("Explore");
    tutorial_testing::ChapterPlayer player = Player("Explore");
    for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300", "Dialog_00400"}) {
      ASSERT_FALSE(player.Line(id).empty()) << id;
      EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;
    }
    for (const char* id : {"Explore_LevelUpButton", "MessageBoxYes", "Explore_AddWork0Btn", "Explore_WorkScheme0_SelectBtn", "TeamUnitItem_0"})
      ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>(id, "")) << id;
    for (const std::string& id : c.afterChoice) ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>(id, "")) << id;
    ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
    EXPECT_EQ(presses["MessageBoxNo"], 0);
  }
}

}  // namespace workshop_chapters_test
