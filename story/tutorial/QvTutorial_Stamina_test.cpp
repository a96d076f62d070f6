// The stamina chapter played on the lobby with the sample content's tutorial layer, stage page,
// stage detail, team page and texts: the stage button, the start button and the first unit's
// stamina bar each highlighted and passed on, the five lines placed against their small box, and
// the way into the stage.
#include "story/tutorial/QvTutorial_Stamina.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/object/GameObject.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "lobby/team/CTeamSelectPage.h"
#include "services/CLocalizationManager.h"
#include "story/tutorial/QvInputAreaDarkenBlocker.h"
#include "story/tutorial/QvTutorialCUIButtonRef.h"
#include "story/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "story/tutorial/QvTutorialDialogController.h"
#include "story/tutorial/QvTutorialGOFollowTargetGlobalXYPos.h"
#include "story/tutorial/QvTutorialMasterManager.h"

namespace stamina_chapter_test {

using engine::GameObject;

template <class T>
T* LiveStaminaOne() {
  for (T* found : GameObject::FindObjectsOfType<T>(false))
    if (found && !found->IsPendingDestroy() && !found->gameObject()->IsPendingDestroy()) return found;
  return nullptr;
}

class StaminaChapterTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelect_StageDetail", "Lobby_TutorialLayer",
                           "TutorialDialogPrefab", "TutorialPointingButtonFinger", "Tutorial2DRingHintParticleController",
                           "QvTutorialEyeHintParticlePrefab"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    lobby_testing::WriteContentTemplate(resources_.path(), CTeamSelectPage::kTemplateId);
    stage_testing::WriteMapAssets(resources_.path());
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    lobby = EnterLobby();
    auto texts = lobby->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    tutorials = QvTutorialMasterManager::Instance();
    ASSERT_NE(tutorials, nullptr);
    tutorials->OnChapterFinish.Add([this] { ++finishes; });
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  bool StepFramesUntil(const std::function<bool()>& done, int frames = 900) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step(1.0f / 60.0f);
    }
    return done();
  }
  static std::string Line(const std::string& id) { return CLocalizationManager::GetString({"TutorialDialog", "Stamina", id}); }
  // Waits for the highlighted copy of the button with the id, checks its line (none when empty)
  // and presses the copy as a player does. False when no copy came.
  template <class Ref>
  bool PressHighlighted(const std::string& id, const std::string& line) {
    Ref* copied = nullptr;
    const bool shown = StepFramesUntil([&] {
      auto* copy = LiveStaminaOne<QvTutorialGOFollowTargetGlobalXYPos>();
      copied = copy ? copy->gameObject()->template GetComponent<Ref>() : nullptr;
      return copied != nullptr;
    });
    EXPECT_TRUE(shown) << id;
    if (!shown) return false;
    EXPECT_EQ(copied->ID, id);
    QvTutorialDialogController* dialog = LiveStaminaOne<QvTutorialDialogController>();
    if (line.empty()) {
      EXPECT_EQ(dialog, nullptr) << id;
    } else if (dialog) {
      StepFramesUntil([&] { return dialog->TextComplete(); }, 240);
      EXPECT_EQ(dialog->messageText->text(), Line(line)) << id;
    } else {
      ADD_FAILURE() << "no line at " << id;
    }
    copied->Button()->SimulateClickOnce();
    Step();
    Step();
    return true;
  }
  // Reads a line over the darkened screen and ends its step; answers where the dialogue stood.
  std::string ReadLine(engine::Vector3* at) {
    QvTutorialDialogController* dialog = nullptr;
    EXPECT_TRUE(StepFramesUntil([&] { return (dialog = LiveStaminaOne<QvTutorialDialogController>()) != nullptr; }));
    if (!dialog) return {};
    dialog->fullscreenBlockForDialogShowing->SimulateClickOnce();
    const std::string text = dialog->messageText->text();
    if (at && dialog->masterPos.Get()) *at = dialog->masterPos->localPosition();
    QvInputAreaDarkenBlocker::Instance()->darkenClickButton->SimulateClickOnce();
    Step();
    Step();
    return text;
  }

  CLobbyManager* lobby = nullptr;
  QvTutorialMasterManager* tutorials = nullptr;
  int finishes = 0;
};

TEST_F(StaminaChapterTest, ThePlayerIsWalkedFromTheStageToTheStaminaBarAndIntoTheStage) {
  // The first team's first place holds a unit of the player's own: its stamina bar shows.
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  CPlayerInfo::CUnitInventory::SavedUnit own;
  own.InvId = "aria";
  own.UnitId = "_Unit_Aria";
  info->UnitInventory()->CacheUnit(own);
  auto team = info->TeamFormation()->GetTeam(0);
  ASSERT_NE(team, nullptr);
  ASSERT_FALSE(team->Units.empty());
  team->Units[0]->UnitInvId = "aria";
  info->TeamFormation()->SetTeam(*team);

  tutorials->StartPlayChapterNow("Stamina");
  ASSERT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("Stamina"));
  // The sample's chapter 1 names its stages apart, and a new player has only its first stage open:
  // that stage's button is given the id the chapter points at, as a page listing it would carry.
  QvTutorialCUIUGUIButtonRef* stage = nullptr;
  ASSERT_TRUE(StepFramesUntil(
      [&] { return (stage = QvTutorialChapterLogic::getButton<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_C1S1")) != nullptr; }));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/Stage");
  stage->ID = "StageSelectButtons-_Stage_c01s02n";
  ASSERT_TRUE(PressHighlighted<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s02n", ""));
  ASSERT_TRUE(StepFramesUntil([&] { return History().CurrentUrl().url == "Lobby/StageSelect/Main/StageDetail"; }));
  ASSERT_TRUE(PressHighlighted<QvTutorialCUIButtonRef>("BattleStartButton", ""));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/StageDetail/TeamFormation");
  ASSERT_TRUE(PressHighlighted<QvTutorialCUIUGUIButtonRef>("TeamSelect_Unit0_BronzeStamina", "Dialog_00050"));
  QvTutorialBounds box;
  box.center = {200.0f, 200.0f, 0.0f};
  const engine::Vector3 placed = QvTutorialDialogController::PositionFor(box);
  ASSERT_LT(placed.y, 0.0f);
  for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300", "Dialog_00400", "Dialog_00500"}) {
    engine::Vector3 at{};
    EXPECT_EQ(ReadLine(&at), Line(id)) << id;
    // Placed against the small box above and right of the centre, below the middle.
    EXPECT_NEAR(at.x, placed.x, 1e-3f) << id;
    EXPECT_NEAR(at.y, placed.y, 1e-3f) << id;
  }
  auto* go = QvTutorialChapterLogic::getButton<QvTutorialCUIButtonRef>("BattleRealGOButton");
  ASSERT_NE(go, nullptr);
  go->shouldSimulateClick = false;  // the stage itself is not entered here
  ASSERT_TRUE(PressHighlighted<QvTutorialCUIButtonRef>("BattleRealGOButton", "Dialog_00600"));
  ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
  EXPECT_FALSE(tutorials->containerRoot->activeSelf());
}

}  // namespace stamina_chapter_test
