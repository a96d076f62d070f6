// The arena's versus banner and result screen as the client makes them from the sample content's
// templates, over the sample game's tables (units, texts and the medal tiers of "PvPRank").
#include "battle/hud/CB_PvPScreens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "battle/result/CBR_ExpViews.h"
#include "battle/result/CBR_PvpMedalView.h"
#include "battle/result/LevelUpPopupsTestSupport.h"
#include "data/SampleTestSupport.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUserList.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CUI_PvpMedal.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/object/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"

namespace {

// Builds a screen as the client would: the template is read from the source tree under its own id,
// parsed and instantiated. A parse failure is recorded without stopping the test and null comes
// back, so a caller that goes on to use the object needs its own ASSERT.
engine::GameObject* MakeShipped(const std::string& id) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/" + id + ".template.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse(id, text.str(), file, error);
  EXPECT_TRUE(tpl) << error;
  return tpl ? tpl->Instantiate() : nullptr;
}

// Looks a part up by its path relative to the root, such as "ResultPage/Tick". A null root or an
// unknown path gives null, so lookups can be chained onto a template that failed to load. Hidden
// parts are found too, which the checks for inactive pages and logos depend on.
template <class T = engine::GameObject>
T* Part(engine::GameObject* root, const std::string& path) {
  engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
  if (!t) return nullptr;
  // A game object is not a component of itself, so the default type has to return the object
  // directly where the other types go through GetComponent.
  if constexpr (std::is_same_v<T, engine::GameObject>) return t->gameObject();
  else return t->gameObject()->GetComponent<T>();
}

// A missing part or text component gives a marker holding the path, so a comparison fails with the
// broken path in its message where a dereference would crash.
std::string TextOf(engine::GameObject* root, const std::string& path) {
  engine::Text* text = Part<engine::Text>(root, path);
  return text ? text->text() : "<missing " + path + ">";
}

// The last two fields start at 0; a case that needs a place in the ranking sets MedalRank
// afterwards.
PVP::PvpMedal Medal(std::string name, int32_t level) { return PVP::PvpMedal{std::move(name), level, 0, 0}; }

// Shared ground for the screen and medal tests: the sample tables, a way to make a player known by
// id, and a clock that tests advance by hand.
class PvPScreensTest : public tabletest::SampleFixture {
 protected:
  // The base fixture has to be up before the sample is loaded, and both come before the test body,
  // whose screens look up units, texts and medal tiers.
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
  }
  // The player's level-up announcement belongs to the lobby, whose bundles these tests do not
  // load: the reward page's own steps are what is walked.
  resulttest::ScopedNoLevelUpPopups noPopups_;
  // The screens look a player's name up by id, so this has to run before the Show call. The name
  // is stored raw, blanks and tags included, which lets a test see where the cleaning happens.
  void CacheUser(const std::string& id, const std::string& name) {
    CGameServer::CUser::CAPI_GetUser::User user;
    user.id = id;
    user.name = name;
    CGlobalManager::PlayerInfo()->UserList()->CacheUser(user);
  }
  // Steps frames of 0.1 s until the flag is set or the time runs out; the seconds it took.
  float StepTill(const std::function<bool()>& done, float limit = 30.0f) {
    // The condition is tested before each step, so one that already holds costs no frame and gives
    // 0. Running into the limit is not a failure here: callers must check the condition or the
    // returned time themselves.
    float took = 0.0f;
    while (!done() && took < limit) {
      Step(0.1f);
      took += 0.1f;
    }
    return took;
  }
};

// Trimming takes blanks and tabs at both ends, so a name of blanks alone becomes empty. Every '<'
// turns into the same three-byte character while '>' stays, since a tag cannot start without its
// opener.
TEST(PvPScreenTexts, PeerNamesAreTrimmedAndCannotOpenATag) {
  // The literals are split after \x9C on purpose: a hex escape takes in every hex digit that
  // follows, so an unsplit "\x9Cc" or "\x9Cb" would be read as one longer escape. Before '/' no
  // split is needed.
  const std::pair<std::string, std::string> cases[] = {
      {"Alice", "Alice"},
      {"  Bob \t", "Bob"},
      {"<color=#ff0000>Red</color>", "\xEF\xBC\x9C" "color=#ff0000>Red\xEF\xBC\x9C/color>"},
      {"   ", ""},
      {"a<b", "a\xEF\xBC\x9C" "b"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(CB_PvPStartScreen::SafeName(name), shown) << name;
}

// Four digits is a minimum width, not a limit: 60 is padded to 0060, while 12345 keeps all five
// digits.
TEST(PvPScreenTexts, TheEndTickShowsAtLeastFourDigits) {
  const std::pair<int32_t, const char*> cases[] = {{60, "0060"}, {0, "0000"}, {12345, "12345"}, {9999, "9999"}};
  for (const auto& [tick, shown] : cases) EXPECT_EQ(CB_PvPResultScreen::TickText(tick), shown) << tick;
}

// Follows one banner through its clip on the default times: names from 0.8 s, end at 4.0 s. The
// attacker comes from the user cache and has a medal, while the defender has neither a name nor a
// medal.
TEST_F(PvPScreensTest, TheBannerTypesTheNamesAndCallsBackOnceAtItsEnd) {
  CacheUser("p-attacker", "  Aria's <b>keeper</b> ");
  engine::GameObject* go = MakeShipped(CB_PvPStartScreen::TEMPLATE_ID);
  ASSERT_TRUE(go);
  auto* banner = go->GetComponent<CB_PvPStartScreen>();
  int calls = 0;
  // A computer defender without parameters keeps the default name and shows no title.
  banner->ShowPvPScreen("p-attacker", "npc", true, nullptr, [&] { ++calls; }, Medal("silver", 1));
  // The getter gives the name as cached. Trimming and defusing show up in the rich text further
  // down, so code that takes this value for another rich text has to pass it through SafeName as
  // well.
  EXPECT_EQ(banner->AttackerName(), "  Aria's <b>keeper</b> ");
  EXPECT_EQ(banner->DefenderName(), CB_PvPStartScreen::kDefender);
  EXPECT_EQ(Part<CPlayerTitle>(go, "DefenderTitle")->TitleId(), "");
  EXPECT_EQ(Part<CUI_PvpMedal>(go, "AttackerMedal")->Medal()->Medal, "silver");
  EXPECT_FALSE(Part<CUI_PvpMedal>(go, "DefenderMedal")->Medal()) << "no medal was known for the defender";

  // Five frames of 0.1 s reach 0.5 s, still short of showNameTime at 0.8 s.
  StepFrames(5, 0.1f);
  EXPECT_EQ(TextOf(go, "AttackerName"), "") << "the names come at the banner's name event";
  // Now 25 frames, or 2.5 s, have passed: 1.7 s after the name event, enough for both names to be
  // typed in full.
  StepFrames(20, 0.1f);
  EXPECT_EQ(TextOf(go, "AttackerName"), "Aria's \xEF\xBC\x9C" "b>keeper\xEF\xBC\x9C/b>");
  EXPECT_EQ(TextOf(go, "DefenderName"), "Defender");
  EXPECT_EQ(calls, 0);
  const float rest = StepTill([&] { return calls > 0; });
  // Of the 4.0 s clip 2.5 s are gone, so about 1.5 s remain. The quarter second of tolerance takes
  // up the 0.1 s frames and the rounding in their sum.
  EXPECT_NEAR(rest, 4.0f - 2.5f, 0.25f);
  EXPECT_FALSE(go->activeSelf());
  // Five more seconds, longer than a whole clip, show that the ended banner neither starts over
  // nor calls back again.
  StepFrames(50, 0.1f);
  EXPECT_EQ(calls, 1);
}

// Covers the skip button together with the two other sources of a shown player: an attacker id
// that is not in the cache, and a computer defender whose title comes from the opponent
// parameters.
TEST_F(PvPScreensTest, TheSkipGoesOnFromItsTimeAndMayBePressedAgain) {
  engine::GameObject* go = MakeShipped(CB_PvPStartScreen::TEMPLATE_ID);
  auto* banner = go->GetComponent<CB_PvPStartScreen>();
  CB_FieldBuff_ArenaPVP::OpponentParam npc{"Iron <i>Wolf</i>", "_Item_Ttl_Default"};
  int calls = 0;
  banner->ShowPvPScreen("nobody", "npc", true, &npc, [&] { ++calls; });
  EXPECT_EQ(banner->AttackerName(), CB_PvPStartScreen::kAttacker) << "a player missing from the cache keeps the default";
  EXPECT_EQ(Part<CPlayerTitle>(go, "DefenderTitle")->TitleId(), "_Item_Ttl_Default");
  Step(0.1f);
  banner->Skip();
  // The jump takes effect inside Skip itself, before any further frame is stepped.
  EXPECT_FLOAT_EQ(banner->PlayTime(), banner->skipToTime);
  Step(0.1f);
  banner->Skip();
  // The skip jumps past the name event: the names were never typed, and the banner ends from there.
  const float rest = StepTill([&] { return calls > 0; });
  // Measured from the second press, the rest of the clip is 4.0 - 1.0 = 3.0 s.
  EXPECT_NEAR(rest, banner->clipLength - banner->skipToTime, 0.25f);
  EXPECT_EQ(calls, 1);
}

// One screen is reused for all three outcomes, so ShowResult must undo what the turn before left
// behind: the victory logo and effect of "Win" have to be gone again for "Lose".
TEST_F(PvPScreensTest, TheResultPageShowsTheOutcomeTheTeamsAndTheTick) {
  CacheUser("p-attacker", "Keeper");
  engine::GameObject* go = MakeShipped(CB_PvPResultScreen::TEMPLATE_ID);
  ASSERT_TRUE(go);
  auto* screen = go->GetComponent<CB_PvPResultScreen>();
  struct Case {
    const char* result;
    bool victory, defeat;
    const char* sound;
  };
  // A result other than "Win" or "Lose" is accepted: "Draw" shows neither logo and leaves the
  // sound empty, which also proves that the "Defeat" of the turn before was cleared.
  for (const Case& c : {Case{"Win", true, false, "Victory"}, Case{"Lose", false, true, "Defeat"}, Case{"Draw", false, false, ""}}) {
    CB_PvPResultScreen::PvpResultData data;
    data.result = c.result;
    data.attackerId = "p-attacker";
    data.defenderId = "npc";
    data.defenderIsNpc = true;
    data.tick = 60;
    // Each entry drives one slot: 0 stands, 1 has fallen and is darkened, 2 names a unit the
    // tables do not know. Slot 3 has no entry at all and must be emptied as well.
    data.attackerTeamData = {{"_Unit_Aria", true}, {"_Unit_Bram", false}, {"_Unit_Nobody", true}};
    data.defenderTeamData = {{"_Unit_Bram", true}};
    data.medalBefore = Medal("bronze", 2);
    int confirmed = 0;
    // The callback refers to this turn's counter, so the button must not be pressed after the turn
    // ends until the next ShowResult has put a new callback in place.
    screen->ShowResult(data, [&] { ++confirmed; });
    SCOPED_TRACE(c.result);
    EXPECT_EQ(Part(go, "ResultPage/VictoryLogo")->activeSelf(), c.victory);
    EXPECT_EQ(Part(go, "ResultPage/DefeatLogo")->activeSelf(), c.defeat);
    EXPECT_EQ(Part(go, "VictoryEffectFront")->activeSelf(), c.victory);
    EXPECT_EQ(screen->ResultSound(), c.sound);
    EXPECT_EQ(TextOf(go, "ResultPage/AttackerName"), "Keeper");
    EXPECT_EQ(TextOf(go, "ResultPage/DefenderName"), "Defender") << "a computer defender without parameters keeps the template's";
    EXPECT_EQ(TextOf(go, "ResultPage/Tick"), "0060");
    // The medal here is the one from before the match and is set without a change animation; the
    // change belongs to the reward page.
    EXPECT_EQ(Part<CUI_PvpMedal>(go, "ResultPage/Medal")->LastOption(), CUI_PvpMedal::AnimationOption::None);

    auto member = [&](const char* team, int i) {
      return Part<CB_PvPResultScreen_MemberObject>(go, std::string("ResultPage/") + team + "/Member" + std::to_string(i));
    };
    EXPECT_TRUE(member("AttackerTeam", 0)->Shown());
    EXPECT_FALSE(member("AttackerTeam", 0)->Fallen());
    EXPECT_TRUE(member("AttackerTeam", 1)->Shown());
    EXPECT_TRUE(member("AttackerTeam", 1)->Fallen());
    EXPECT_FALSE(member("AttackerTeam", 2)->Shown()) << "a unit without a design record leaves its slot empty";
    EXPECT_FALSE(member("AttackerTeam", 3)->Shown());
    EXPECT_TRUE(member("DefenderTeam", 0)->Shown());
    EXPECT_FALSE(member("DefenderTeam", 1)->Shown());

    // Confirming does not use the callback up, unlike the banner's, so whoever receives it must
    // cope with a second call.
    screen->OnResultConfirm();
    screen->OnResultConfirm();
    EXPECT_EQ(confirmed, 2) << "the confirm button calls back on every press";
  }
}

// The per-unit lists are matched to the team by index, so a dropped unit must take its entry out
// of every list, or the later units would show another unit's experience. Here units 1 and 3 have
// no id: {10, 11, 12, 13} becomes {10, 12}, and the three-entry list {5, 6, 7} becomes {5, 7},
// having no entry 3 to lose.
TEST(PvPRewardData, TeamUnitsWithoutAnIdGoWithTheirEntries) {
  CB_PvPResultScreen::PvpRewardData data;
  data.teamUnits.resize(4);
  data.teamUnits[0].m_unitId = "_Unit_Aria";
  data.teamUnits[2].m_unitId = "_Unit_Bram";
  data.unitExpBefore = {10, 11, 12, 13};
  data.unitLevelBefore = {1, 2, 3, 4};
  data.unitFavExpBefore = {5, 6, 7};  // shorter than the team: what is there is kept in step
  data.unitFavLevelBefore = {};
  CB_PvPResultScreen::DropUnitsWithoutId(data);
  ASSERT_EQ(data.teamUnits.size(), 2u);
  EXPECT_EQ(data.teamUnits[1].m_unitId, "_Unit_Bram");
  EXPECT_EQ(data.unitExpBefore, (std::vector<int32_t>{10, 12}));
  EXPECT_EQ(data.unitLevelBefore, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(data.unitFavExpBefore, (std::vector<int32_t>{5, 7}));
  EXPECT_TRUE(data.unitFavLevelBefore.empty());
}

// Walks the reward page for a streak of one and of two wins, since the streak line appears from
// two on. Each round makes a fresh screen, because the walk ends in CanQuit.
TEST_F(PvPScreensTest, TheRewardPageWalksThroughItsStepsAndTheButtonSkipsEachThenLeaves) {
  for (int32_t streak : {1, 2}) {
    SCOPED_TRACE(streak);
    engine::GameObject* go = MakeShipped(CB_PvPResultScreen::TEMPLATE_ID);
    auto* screen = go->GetComponent<CB_PvPResultScreen>();
    CB_PvPResultScreen::PvpResultData result;
    result.result = "Win";
    screen->ShowResult(result, [] {});
    CB_PvPResultScreen::PvpRewardData data;
    data.medalBefore = Medal("bronze", 2);
    data.medalAfter = Medal("silver", 1);
    data.oldScore = 180;
    data.newScore = 210;
    data.attackWinStreak = streak;
    data.playerExpBefore = 0;
    data.playerExpAfter = 40;
    CB_TeamUnitData unit;
    unit.m_unitId = "_Unit_Aria";
    // The second unit has no id. ShowReward is expected to drop it with its list entries, leaving
    // one unit in RewardData.
    data.teamUnits = {unit, CB_TeamUnitData{}};
    data.unitExpBefore = {0, 0};
    data.unitLevelBefore = {1, 1};
    data.unitFavExpBefore = {0, 0};
    data.unitFavLevelBefore = {1, 1};
    data.rewardList = {{"_Item_Gold", 300}};
    int left = 0;
    screen->ShowReward(data, [&] { ++left; });
    EXPECT_EQ(screen->RewardData().teamUnits.size(), 1u);
    screen->OnRewardConfirm();  // before the page is up a press does nothing
    EXPECT_EQ(left, 0);

    // The page does not come up within ShowReward but some frames later, taking the place of the
    // result page.
    StepTill([&] { return Part(go, "RewardPage")->activeSelf(); });
    EXPECT_FALSE(Part(go, "ResultPage")->activeSelf());
    EXPECT_EQ(Part(go, "RewardPage/WinStreak")->activeSelf(), streak > 1);
    if (streak > 1) EXPECT_EQ(TextOf(go, "RewardPage/WinStreak"), "2 wins in a row");
    EXPECT_FALSE(Part(go, "RewardPage/EmptyUnitIcon")->activeSelf());
    // Leaving the RewardPage state means the medal step is over: the score has counted from 180 to
    // 210, the change from bronze to silver has been started as a whole-medal rise, and the cover
    // over the confirm button is gone.
    StepTill([&] { return screen->CurrentState() != CB_PvPResultScreen::State::RewardPage; });
    EXPECT_EQ(TextOf(go, "RewardPage/MedalView/Score"), "210pt");
    EXPECT_EQ(Part<CUI_PvpMedal>(go, "RewardPage/MedalView/Medal")->LastOption(), CUI_PvpMedal::AnimationOption::WholeMedalUp);
    EXPECT_FALSE(Part(go, "RewardPage/ConfirmDisabled")->activeSelf());

    // Press by press: each skips the step in view, and once the page may be left the press leaves.
    for (int press = 0; press < 400 && left == 0; ++press) {
      // One press every 0.1 s, for at most 400 presses or 40 s, so a step that ignores the button
      // fails the check below and does not hang the test. The loop ends with the first press that
      // leaves.
      screen->OnRewardConfirm();
      Step(0.1f);
    }
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(screen->ResultScreenFinish());
    EXPECT_EQ(screen->CurrentState(), CB_PvPResultScreen::State::CanQuit);
    screen->OnRewardConfirm();
    EXPECT_EQ(left, 2) << "a press at the end leaves again";
  }
}

// The barest reward: the same medal before and after, no score change, no units, no items and a
// streak of 0. Steps with nothing to show must still pass on to the next.
TEST_F(PvPScreensTest, ARewardPageWithoutTeamUnitsShowsTheEmptyTeam) {
  engine::GameObject* go = MakeShipped(CB_PvPResultScreen::TEMPLATE_ID);
  auto* screen = go->GetComponent<CB_PvPResultScreen>();
  CB_PvPResultScreen::PvpRewardData data;
  data.medalBefore = data.medalAfter = Medal("bronze", 1);
  screen->ShowReward(data, [] {});
  StepTill([&] { return Part(go, "RewardPage")->activeSelf(); });
  EXPECT_TRUE(Part(go, "RewardPage/EmptyUnitIcon")->activeSelf());
  EXPECT_FALSE(Part(go, "RewardPage/WinStreak")->activeSelf());
  // No button is pressed here, so the page has to reach its finish by itself within the 30 s
  // limit.
  StepTill([&] { return screen->ResultScreenFinish(); });
  EXPECT_TRUE(screen->ResultScreenFinish());
}

// ---- the medal view

class PvpMedalViewTest : public PvPScreensTest {
 protected:
  // Takes the view from the real reward page with its texts and medal bound as in the game. The
  // rest of the page is not started, so the test alone drives the view.
  CBR_PvpMedalView* Make() {
    engine::GameObject* go = MakeShipped(CB_PvPResultScreen::TEMPLATE_ID);
    return go ? Part<CBR_PvpMedalView>(go, "RewardPage/MedalView") : nullptr;
  }
  // Runs the count to its end at 16 ms frames; the frames it took.
  int Play(CBR_PvpMedalView* view) {
    // The task is advanced by hand, one MoveNext a frame, with the clock stepped in between so
    // that time-based counting moves on. Whatever it yields counts as one frame, a task that ends
    // at once gives 0, and the cap of 10000 stops an endless one.
    engine::IEnumerator task = view->StartPlayAnimation();
    int frames = 0;
    while (task.MoveNext() && frames < 10000) {
      Step(0.016f);
      ++frames;
    }
    return frames;
  }
};

// Losses and wins count at different rates. At 16 ms a second holds 62.5 frames, so a win of 300
// needs about 4.8 points a frame, and 55 to 80 frames allow for rounding. A win of 30 would need
// less than one point a frame; it moves by one and ends after about half a second.
TEST_F(PvpMedalViewTest, ALossCountsDownAPointAFrameAndAWinWithinAboutTheLength) {
  struct Case {
    int32_t before, after;
    int minFrames, maxFrames;
  };
  // A loss of 30: 30 frames. A win of 30 at one second: one point a frame. A win of 300: about a second.
  for (const Case& c : {Case{230, 200, 29, 31}, Case{200, 230, 29, 31}, Case{100, 400, 55, 80}, Case{150, 150, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.after));
    CBR_PvpMedalView* view = Make();
    const PVP::PvpMedal medal = Medal("bronze", 2);
    view->SetBefore(&medal, c.before);
    view->SetAfter(medal, c.after, 0);
    const int frames = Play(view);
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
    EXPECT_TRUE(view->medalViewShown());
    // The view must keep the exact final score, even where the steps of a fast count do not divide
    // the difference evenly.
    EXPECT_EQ(view->_scoreAfter, c.after);
  }
}

// The change is chosen by comparing tiers first and levels second: bronze 3 to silver 1 is a
// whole-medal rise although the level number falls. A fall to a lower tier has no animation of its
// own; it logs an error and still shows the new medal.
TEST_F(PvpMedalViewTest, TheMedalChangeFollowsTheTierAndTheRequirementFollowsTheTierAfter) {
  using O = CUI_PvpMedal::AnimationOption;
  struct Case {
    PVP::PvpMedal before, after;
    O option;
    const char* requirement;
    bool errorLine;
  };
  const Case cases[] = {
      {Medal("bronze", 1), Medal("bronze", 2), O::MedalRankUp, "1000 - 1099 pt", false},
      {Medal("bronze", 3), Medal("silver", 1), O::WholeMedalUp, "1200 - 1299 pt", false},
      {Medal("bronze", 2), Medal("bronze", 1), O::MedalRankDown, "0 - 999 pt", false},
      {Medal("silver", 1), Medal("bronze", 3), O::None, "1100 - 1199 pt", true},
      {Medal("gold", 3), Medal("gold", 3), O::None, "1700 pt or more", false},
      {Medal("gold", 3), Medal("top", 1), O::WholeMedalUp, "Top 10 of the ranking", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.Medal + " -> " + c.after.Medal + std::to_string(c.after.MedalLevel));
    // A new capture for each case keeps the error count from carrying over to the next.
    engine::LogCapture logs;
    CBR_PvpMedalView* view = Make();
    view->SetBefore(&c.before, 100);
    // The scores 100 and 101 keep the count to a single point. They also fit none of the ranges in
    // the table, which shows that the requirement line is read from the tier and level after the
    // match, not from the score.
    view->SetAfter(c.after, 101, 0);
    Play(view);
    auto* medal = Part<CUI_PvpMedal>(view->gameObject(), "Medal");
    EXPECT_EQ(medal->LastOption(), c.option);
    // With no change and no error line the medal set before stays in place. That applies to the
    // gold case, where both names are the same; all other cases must show the medal after.
    EXPECT_EQ(medal->Medal()->Medal, c.option == O::None && !c.errorLine ? c.before.Medal : c.after.Medal);
    EXPECT_EQ(TextOf(view->gameObject(), "ScoreRequire"), c.requirement);
    EXPECT_EQ(logs.Count(engine::LogType::Error, "Should not run this line"), c.errorLine ? 1u : 0u);
  }
}

// Streaks of 0 and 1 add no suffix. Streaks of 8 and 12 give the same x2.5, so a streak beyond the
// end of the multiplier list must be held to its last entry and not index past it.
TEST_F(PvpMedalViewTest, TheStreakMultiplierStopsAtItsLastEntryAndOneShowsNoSuffix) {
  const std::pair<int32_t, const char*> cases[] = {{0, ""}, {1, ""}, {2, "(x1.2)"}, {8, "(x2.5)"}, {12, "(x2.5)"}};
  for (const auto& [streak, suffix] : cases) {
    CBR_PvpMedalView* view = Make();
    view->SetAfter(Medal("bronze", 1), 10, streak);
    EXPECT_EQ(view->_winStreakMultiple, suffix) << streak;
    // SetDisplay writes the texts at once, without a count. A loss brings its own minus sign, zero
    // is written as "+0", and the multiplier follows the gain in both cases.
    view->SetDisplay(10, -5);
    EXPECT_EQ(TextOf(view->gameObject(), "ScoreGain"), std::string("-5") + suffix);
    view->SetDisplay(10, 0);
    EXPECT_EQ(TextOf(view->gameObject(), "ScoreGain"), std::string("+0") + suffix);
    EXPECT_EQ(TextOf(view->gameObject(), "Score"), "10pt");
  }
}

// The medal is built by hand with four named parts. The component is added before those children
// exist, so it must look them up when it needs them, and it has to cope with the effect parts this
// object lacks.
TEST_F(PvpMedalViewTest, TheMedalShowsItsTiersPictureFlagLevelAndOnlyTheTopTiersPlace) {
  engine::GameObject* go = engine::GameObject::Create("Medal");
  auto* medal = go->AddComponent<CUI_PvpMedal>();
  for (const char* name : {"Base", "Flag"}) engine::GameObject::Create(name)->transform()->SetParent(go->transform(), false);
  for (const char* name : {"Level", "Rank"}) engine::GameObject::Create(name)->transform()->SetParent(go->transform(), false);
  go->transform()->Find("Base")->gameObject()->AddComponent<engine::Image>();
  auto* flag = go->transform()->Find("Flag")->gameObject()->AddComponent<engine::Image>();
  auto* level = go->transform()->Find("Level")->gameObject()->AddComponent<engine::Text>();
  auto* rank = go->transform()->Find("Rank")->gameObject()->AddComponent<engine::Text>();
  struct Case {
    PVP::PvpMedal medal;
    const char* level;
    const char* rank;
    bool picture;
  };
  PVP::PvpMedal top3 = Medal("top", 1);
  top3.MedalRank = 3;
  // A place is set on a tier below the top as well, to show that RankText goes by the tier: gold
  // with place 3 gives no text, and the top tier with place 0 gives none either.
  PVP::PvpMedal gold3 = Medal("gold", 4);
  gold3.MedalRank = 3;
  PVP::PvpMedal top0 = Medal("top", 1);
  // The texts come with the picture; this fixture loads none, so the view keeps the texts it
  // showed (a failed load keeps them too) while the medal's own texts are as the tier gives them.
  level->text("kept");
  rank->text("kept");
  const Case cases[] = {{top3, "I", "3", true}, {top0, "I", "", true}, {gold3, "IV", "", true},
                        {Medal("nosuch", 0), "", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.medal.Medal + " " + std::to_string(c.medal.MedalLevel));
    engine::LogCapture logs;
    medal->SetMedal(c.medal, CUI_PvpMedal::AnimationOption::None);
    // Without a picture to load the view is ready at once; with one, once its load has ended.
    EXPECT_EQ(medal->Ready(), !c.picture);
    EXPECT_EQ(logs.Count(engine::LogType::Warning, "No picture of the PvP medal nosuch"), c.picture ? 0u : 1u);
    EXPECT_EQ(CUI_PvpMedal::LevelText(c.medal), c.level);
    EXPECT_EQ(CUI_PvpMedal::RankText(c.medal), c.rank);
    EXPECT_EQ(level->text(), "kept");
    EXPECT_EQ(rank->text(), "kept");
    EXPECT_EQ(!medal->PictureId().empty(), c.picture);
    // The flag's colour does not wait for the picture: it is checked right after SetMedal, while
    // the load is still open.
    const auto look = CUI_PvpMedal::LookOf(c.medal.Medal);
    EXPECT_FLOAT_EQ(flag->color().r, look.flag.r);
    EXPECT_FLOAT_EQ(flag->color().b, look.flag.b);
    if (!c.picture) {
      EXPECT_FLOAT_EQ(flag->color().g, 1.0f) << "an unknown tier has a white flag";
    }
  }
  // The sample's bronze flag is its own colour, not white.
  EXPECT_LT(CUI_PvpMedal::LookOf("bronze").flag.b, 0.5f);
  // A view shown again and again keeps the loaders of the shown picture and the one before it.
  for (int i = 0; i < 6; ++i) medal->SetMedal(Medal(i % 2 ? "bronze" : "silver", 1), CUI_PvpMedal::AnimationOption::None);
  EXPECT_EQ(medal->LoadersHeld(), 2u);
  // A change also hides the shown picture while its new one loads.
  engine::Image* base = go->transform()->Find("Base")->gameObject()->GetComponent<engine::Image>();
  // The base starts opaque, so an alpha of 0 afterwards can come from nothing but the change that
  // was just asked for.
  base->color(engine::Color::white());
  medal->SetMedal(Medal("silver", 2), CUI_PvpMedal::AnimationOption::MedalRankUp);
  EXPECT_EQ(base->color().a, 0.0f);
  // No medal: no picture, a white flag, the texts kept, ready at once.
  medal->LoadMedal(nullptr, engine::Color::white(), CUI_PvpMedal::AnimationOption::None);
  EXPECT_TRUE(medal->Ready());
  EXPECT_EQ(level->text(), "kept");
  EXPECT_FLOAT_EQ(flag->color().b, 1.0f);
}

// Plays each kind of change on a medal with all its effect parts. The sprites are handed straight
// to the animation, which leaves out the loading that would otherwise come first.
TEST_F(PvpMedalViewTest, AChangePlaysItsOwnEffectsAndWritesTheNewLevelAtItsMiddle) {
  using O = CUI_PvpMedal::AnimationOption;
  struct Case {
    O option;
    PVP::PvpMedal after;
    bool darkGlow, burst, flare, particles;
  };
  // A fall uses the dark glow and the particles, a rise within the tier the burst, and a rise to a
  // new tier adds the flare to that burst.
  const Case cases[] = {
      {O::MedalRankDown, Medal("bronze", 1), true, false, false, true},
      {O::MedalRankUp, Medal("bronze", 3), false, true, false, false},
      {O::WholeMedalUp, Medal("silver", 1), false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.option));
    engine::GameObject* go = engine::GameObject::Create("Medal");
    auto* medal = go->AddComponent<CUI_PvpMedal>();
    auto part = [go](const char* name) {
      engine::GameObject* child = engine::GameObject::Create(name);
      child->transform()->SetParent(go->transform(), false);
      return child;
    };
    auto* base = part("Base")->AddComponent<engine::Image>();
    auto* level = part("Level")->AddComponent<engine::Text>();
    auto* glow = part("SoftCircle")->AddComponent<engine::Image>();
    auto* darkGlow = part("SoftCircleBlack")->AddComponent<engine::Image>();
    auto* oldMedal = part("OldMedal")->AddComponent<engine::Image>();
    part("NewMedal")->AddComponent<engine::Image>();
    auto* burst = part("Burst")->AddComponent<engine::Image>();
    auto* vfx = part("ItemVfx")->AddComponent<QvUGUI_RectItemVfxPrefab>();
    auto* drop = part("RankDrop")->AddComponent<engine::ParticleSystem>();
    // The medal before, as a still load leaves it; the new picture as its load hands it over.
    auto before = std::make_shared<engine::Sprite>();
    before->name = "before";
    auto after = std::make_shared<engine::Sprite>();
    after->name = "after";
    // The picture and level shown now are what the change starts from: the animation copies this
    // sprite to OldMedal, so it must be in place before the coroutine starts.
    base->sprite(before);
    level->text("II");

    engine::LogCapture logs;
    medal->StartCoroutine(medal->PlayMedalChangeAnim(after, c.option, "", CUI_PvpMedal::LevelText(c.after)));
    // The count is already 1 although no frame has been stepped since the start.
    EXPECT_EQ(medal->ChangeAnimCount(), 1);
    // A condition that never holds turns StepTill into a plain wait. After 1 s the level is still
    // the old "II"; the switch has to fall between here and the next check, about 3 s later.
    StepTill([] { return false; }, 1.0f);
    ASSERT_TRUE(oldMedal->sprite());
    EXPECT_EQ(oldMedal->sprite()->name, "before") << "the old picture's copy shows the medal before";
    EXPECT_EQ(level->text(), "II");
    EXPECT_EQ(darkGlow->enabled(), c.darkGlow);
    // Exactly one of the two glows is on, so a fall has to turn the bright one off as well as the
    // dark one on.
    EXPECT_EQ(glow->enabled(), !c.darkGlow);
    StepTill([] { return false; }, 3.0f);
    EXPECT_EQ(level->text(), CUI_PvpMedal::LevelText(c.after));
    ASSERT_TRUE(base->sprite());
    EXPECT_EQ(base->sprite()->name, "after");
    EXPECT_FLOAT_EQ(level->color().r, 1.0f) << "the level's colour comes back to white";
    EXPECT_FLOAT_EQ(oldMedal->color().a, 0.0f) << "the old picture has dissolved";
    // The burst's final scale tells whether it ran: 2.5 once it has played, 1 when the change left
    // it alone.
    EXPECT_FLOAT_EQ(burst->transform()->localScale().x, c.burst ? 2.5f : 1.0f);
    EXPECT_EQ(vfx->PlayCount(), c.flare ? 1 : 0);
    EXPECT_EQ(vfx->IsImportant(), c.flare);
    EXPECT_EQ(drop->PlayCount(), c.particles ? 1 : 0);
    EXPECT_EQ(logs.Contains("PS play!"), c.particles);
    // The old medal is destroyed and given one frame to go before the next case creates another
    // object of the same name.
    engine::Object::Destroy(go);
    Step(0.016f);
  }
}

// A null medal makes SetBefore return before it stores anything: the score of 50 is dropped too
// and _scoreBefore stays 0.
TEST_F(PvpMedalViewTest, NoMedalBeforeIsLoggedAndChangesNothing) {
  engine::LogCapture logs;
  CBR_PvpMedalView* view = Make();
  view->SetBefore(nullptr, 50);
  EXPECT_EQ(logs.Count(engine::LogType::Error, "pvpMedal == null, CBR_PvpMedalView"), 1u);
  EXPECT_EQ(view->_scoreBefore, 0);
  EXPECT_FALSE(Part<CUI_PvpMedal>(view->gameObject(), "Medal")->Medal());
}

}  // namespace

namespace {

// Checks how ResultOf reads the mode's end state. The opponent's id, computer flag and parameters
// come from the level info, the alive flags from the two unit lists.
TEST_F(PvPScreensTest, TheArenaModesEndGivesTheResultPageItsMatch) {
  struct Case {
    bool strongholdStands, timesUp, giveUp;
    const char* result;
    int32_t tick;
    bool allyAlive;
  };
  // Winning takes both a fallen stronghold and time left: the third case has the stronghold down
  // but the time up, and is lost. The fourth is a give-up, the one case that ends with tick 60 and
  // with no attacker alive.
  for (const Case& c : {Case{false, false, false, "Win", 0, true}, Case{true, false, false, "Lose", 0, true},
                        Case{false, true, false, "Lose", 0, true}, Case{true, false, true, "Lose", 60, false}}) {
    CB_FieldBuff_ArenaPVP arena;
    arena.LevelInfo.ArenaPVP.OpponentId = "npc-7";
    arena.LevelInfo.ArenaPVP.IsNpc = true;
    arena.LevelInfo.ArenaPVP.Opponent = {"Iron Wolf", ""};
    arena.HomeUnitId = {3, c.strongholdStands};
    arena.AllyId = {{1, true}, {2, false}};
    arena.EnemyId = {{4, true}};
    arena.pvpTimesUp = c.timesUp;
    arena.giveup = c.giveUp;
    const auto data = CB_PvPResultScreen::ResultOf(arena);
    SCOPED_TRACE(c.result);
    EXPECT_EQ(data.result, c.result);
    EXPECT_EQ(data.tick, c.tick);
    EXPECT_EQ(data.defenderId, "npc-7");
    EXPECT_TRUE(data.defenderIsNpc);
    ASSERT_TRUE(data.opponentParam);
    EXPECT_EQ(data.opponentParam->Name, "Iron Wolf");
    // Fallen units stay in the list with their flag off, so the result page can show them
    // darkened; leaving them out would empty their slots.
    ASSERT_EQ(data.attackerTeamData.size(), 2u);
    EXPECT_EQ(data.attackerTeamData[0].isAlive, c.allyAlive) << "no attacker stands after a give-up";
    EXPECT_FALSE(data.attackerTeamData[1].isAlive);
    ASSERT_EQ(data.defenderTeamData.size(), 1u);
    // A give-up clears the attacker's flags alone; the defender's unit keeps its own in all four
    // cases.
    EXPECT_TRUE(data.defenderTeamData[0].isAlive);
  }
}

}  // namespace
