#include "boot/COpeningManager.h"

#include <gtest/gtest.h>

#include "core/app/CGlobalManager_Scene.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyLoginEvent.h"
#include "net/CGameServer.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

// The opening as its scene lays it out, with a caption under its timeline. The game server is taken
// away, so the flag grant asks nothing, and the progress check (no script) runs its normal
// continuation; the login road's test plays the opening against the local servers.
class OpeningTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    RunSetup();
    StepFrames(2);
    CLobbyLoginEvent::ShouldShow = false;
    if (CGameServer* server = CGlobalManager::GameServer()) engine::Object::DestroyImmediate(server);
    COpeningManager::BuildScene();
    opening = engine::GameObject::Find("COpeningManager")->GetComponent<COpeningManager>();
    caption = engine::GameObject::CreateUI("Caption", opening->transform())->AddComponent<engine::Text>();
    caption->color(engine::Color(1, 1, 1, 1));
  }
  void TearDown() override {
    engine::InputSystem::ResetForTests();
    PopupFixture::TearDown();
  }
  void Tap() {
    engine::InputSystem::mouse().Press("leftButton");
    Step();
    engine::InputSystem::mouse().Release("leftButton");
    Step();
  }
  CUI_MessageBox* Question() {
    auto boxes = ui->OpenBoxes();
    return boxes.empty() ? nullptr : boxes.back();
  }
  // The progress check's normal continuation ran: the lobby is (being) loaded for its login entry.
  bool EnteringLobby() { return CLobbyLoginEvent::ShouldShow && gm->page == CGlobalManager::Page::Lobby; }

  COpeningManager* opening = nullptr;
  engine::Text* caption = nullptr;
};

TEST_F(OpeningTest, TheTimelinesEndFadesFromTransparentThenTheProgressCheckEntersTheLobby) {
  engine::LogCapture log;
  engine::PlayableDirector* director = opening->playbleScript.Get();
  StepFrames(2);
  EXPECT_EQ(director->state(), engine::PlayableDirector::PlayState::Playing) << "the timeline plays from the start";
  for (int i = 0; i < 400 && !opening->isEndTrigger->activeSelf(); ++i) Step();
  ASSERT_TRUE(opening->isEndTrigger->activeSelf());
  StepFrames(2);
  EXPECT_LT(opening->masterDark->color().a, 0.3f) << "an unskipped opening fades from transparent";
  EXPECT_FALSE(director->enabled());
  for (int i = 0; i < 120 && !EnteringLobby(); ++i) Step();
  EXPECT_TRUE(EnteringLobby());
  EXPECT_EQ(caption->color().a, 0.0f) << "the texts fade out with the end";
  EXPECT_TRUE(log.Contains("COpeningManager save and exit now"));
}

TEST_F(OpeningTest, ASkipEndsOnACoverFromSixtyPercentBlackAndStillEntersTheLobby) {
  StepFrames(30);
  Tap();
  Tap();
  Tap();
  ASSERT_NE(Question(), nullptr);
  EXPECT_EQ(opening->playbleScript->rootSpeed(), 0.0) << "the timeline holds while asked";
  StepFrames(25);  // a box takes presses only 0.3 s after it opened
  Question()->Yes->SimulateClickOnce();
  StepFrames(2);
  EXPECT_GE(opening->masterDark->color().a, 0.6f);
  EXPECT_LT(opening->masterDark->color().a, 1.0f);
  EXPECT_FALSE(opening->isEndTrigger->activeSelf()) << "ended before the timeline did";
  for (int i = 0; i < 120 && !EnteringLobby(); ++i) Step();
  EXPECT_TRUE(EnteringLobby());
}

}  // namespace
