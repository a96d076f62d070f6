// The team list of the team select view on its own: the remembered team clamped to the bound
// teams and written back, page changes reported once, dots and swipes that turn whole pages.
#include "lobby/team/CTeamSelectPage_TeamList.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/PlayerPrefs.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/PointerEventData.h"
#include "services/CPlayerSetting_PlayerPreference.h"
#include "ui/widgets/CUI_PageIndicator.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using TeamListComponent = CTeamSelectPage_TeamList;

class TeamListTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto* go = engine::GameObject::CreateUI("TeamList");
    dynamic_cast<engine::RectTransform*>(go->transform())->sizeDelta({1000, 400});
    auto* dotsGo = engine::GameObject::CreateUI("Dots", go->transform());
    dots = dotsGo->AddComponent<CUI_PageIndicator>();
    dots->PageIndex.push_back(engine::GameObject::CreateUI("Dot", dotsGo->transform())->AddComponent<CUI_UGUIButton>());
    list = go->AddComponent<TeamListComponent>();
    list->PageIndicator = dots;
    list->OnChangedTeam.Add([this](int32_t index) { changes.push_back(index); });
    StepFrames(2);
  }
  static std::vector<std::shared_ptr<TeamListComponent::Team>> Teams(int count) {
    std::vector<std::shared_ptr<TeamListComponent::Team>> teams;
    for (int i = 0; i < count; ++i) {
      auto team = std::make_shared<CPlayerInfo::CTeamFormation::TeamConcrete>();
      team->_Index = i;
      teams.push_back(team);
    }
    return teams;
  }
  void Swipe(float fromX, float toX) {
    engine::PointerEventData data;
    data.pressPosition = {fromX, 200};
    data.position = {toX, 200};
    list->OnBeginDrag(data);
    list->OnEndDrag(data);
  }
  static int32_t Stored() { return CPlayerSetting_PlayerPreference::GetInt(TeamListComponent::kTeamSelectingKey, 99); }

  TeamListComponent* list = nullptr;
  CUI_PageIndicator* dots = nullptr;
  std::vector<int32_t> changes;
};

TEST_F(TeamListTest, TheRememberedTeamIsClampedToTheBoundTeamsAndWrittenBack) {
  struct Case {
    bool stored;
    int32_t value;
    int teams;
    int32_t selected;
  };
  const Case cases[] = {
      {false, 0, 4, 0}, {true, 7, 4, 3}, {true, -2, 4, 0}, {true, 2, 4, 2}, {true, 2, 0, -1}, {true, 5, 1, 0},
  };
  for (const Case& c : cases) {
    if (c.stored)
      CPlayerSetting_PlayerPreference::SetInt(TeamListComponent::kTeamSelectingKey, c.value);
    else
      engine::PlayerPrefs::DeleteAll();
    list->SetTeams(Teams(c.teams), true);
    EXPECT_EQ(list->TeamIndex(), c.selected) << c.value << " of " << c.teams;
    EXPECT_EQ(Stored(), c.selected) << c.value << " of " << c.teams;
    if (c.teams > 0) {
      EXPECT_EQ(dots->Current(), c.selected);
      EXPECT_EQ(dots->PageCount(), c.teams);
    }
  }
}

TEST_F(TeamListTest, DotsAndSwipesTurnWholePagesAndEachChangeIsReportedOnce) {
  CPlayerSetting_PlayerPreference::SetInt(TeamListComponent::kTeamSelectingKey, 1);
  list->SetTeams(Teams(3), true);
  ASSERT_EQ(changes, (std::vector<int32_t>{1}));
  // Binding the same teams again reports nothing.
  list->SetTeams(Teams(3), false);
  EXPECT_EQ(changes.size(), 1u);
  // A dot turns to its team; pressing the shown team's dot changes nothing.
  dots->PageIndex[2]->SimulateClickOnce();
  StepFrames(1);
  dots->PageIndex[2]->SimulateClickOnce();
  StepFrames(1);
  EXPECT_EQ(changes, (std::vector<int32_t>{1, 2}));
  // A swipe to the left brings the next team and one to the right the previous; none turns past
  // either end, and one shorter than a fifth of the row does nothing.
  Swipe(600, 300);
  EXPECT_EQ(list->TeamIndex(), 2);
  Swipe(300, 600);
  EXPECT_EQ(list->TeamIndex(), 1);
  Swipe(500, 350);
  EXPECT_EQ(list->TeamIndex(), 1);
  Swipe(800, 200);
  Swipe(800, 200);
  EXPECT_EQ(list->TeamIndex(), 2);
  EXPECT_EQ(Stored(), 2);
  EXPECT_EQ(dots->Current(), 2);
  // While the list holds its team (the support unit's place is chosen), swipes do nothing.
  list->ScrollEnabled = false;
  Swipe(200, 800);
  EXPECT_EQ(list->TeamIndex(), 2);
  EXPECT_EQ(changes, (std::vector<int32_t>{1, 2, 1, 2}));
}

}  // namespace
