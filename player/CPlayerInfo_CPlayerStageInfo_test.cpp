// Stages against the local game server: the stage requests' forms, an attempt from entry to
// result (the won stage then reads as completed), and the server's refusals of results, revivals
// and skips that break its rules.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/app/Resources.h"
#include "net/CGameServer_Stage.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using Stage = CGameServer::CStage;
using Form = CWebBase::Form;

// Tells a field that is absent (nullopt) from one sent empty (""), a difference that the form
// checks below rest on.
std::optional<std::string> Value(const Form& form, const char* key) {
  auto it = form.find(key);
  return it == form.end() ? std::nullopt : std::optional<std::string>(it->second);
}

TEST(StageForms, EncodeAsTheServerReadsThem) {
  using Opt = std::optional<std::string>;
  // Pairs a request with the fields expected of it; nullopt means that the field must not be sent
  // at all. An empty stage or level id is left out, an empty team index is still sent as "", and
  // an empty friend id becomes the word "Empty". The replace index 2 goes along with friend P7,
  // while the row without a friend sends none.
  struct EnterCase {
    Stage::CAPI_Enter::RequestParam param;
    Opt chapterStageId, levelId, teamIndex, friendId, friendReplaceIndex;
  } enters[] = {
      {{"_Stage_C1S1", "", "1", "", 0, nullptr, std::nullopt}, "_Stage_C1S1", std::nullopt, "1", "Empty", std::nullopt},
      {{"", "_Level_C1S1", "", "P7", 2, nullptr, std::nullopt}, std::nullopt, "_Level_C1S1", "", "P7", "2"},
  };
  for (const auto& c : enters) {
    const Form f = Stage::CAPI_Enter::MakeForm(c.param);
    EXPECT_EQ(Value(f, "chapterStageId"), c.chapterStageId);
    EXPECT_EQ(Value(f, "levelId"), c.levelId);
    EXPECT_EQ(Value(f, "teamIndex"), c.teamIndex);
    EXPECT_EQ(Value(f, "friendId"), c.friendId);
    EXPECT_EQ(Value(f, "friendReplaceIndex"), c.friendReplaceIndex);
    EXPECT_FALSE(Value(f, "friendUnitData"));
    EXPECT_TRUE(Value(f, "enableLog")) << "the analytics metadata";
  }
  Stage::CAPI_Enter::RequestParam lent{"_Stage_C1S1", "", "0", "P7", 1, CSON::FromJSON(R"({"mode":1})"),
                                       Stage::CFriendUnitData{.unitId = "_Unit_Aria", .breakLevel = 2}};
  const Form withFriend = Stage::CAPI_Enter::MakeForm(lent);
  // The lent unit travels as JSON text inside a form field, so it must be parsed before it can be
  // checked. Its accessory list was never set and must still arrive as an array.
  auto unit = nlohmann::json::parse(withFriend.at("friendUnitData"));
  EXPECT_EQ(unit.at("unitId"), "_Unit_Aria");
  EXPECT_EQ(unit.at("breakLevel"), 2);
  EXPECT_TRUE(unit.at("accessoryIds").is_array());
  EXPECT_EQ(nlohmann::json::parse(withFriend.at("param")), nlohmann::json::parse(R"({"mode":1})"));

  // Stars are sent as the 1-based positions of the true entries: true, false, true becomes [1,3].
  // The battle status is sent only when it holds something, so an empty object and a null pointer
  // both leave the field out.
  struct ResultCase {
    std::vector<bool> star;
    bool clear;
    CSON::CSONPtr status;
    const char* stars;
    const char* gameClear;
    bool hasStatus;
  } results[] = {
      {{true, false, true}, true, CSON::FromJSON(R"({"hp":3})"), "[1,3]", "TRUE", true},
      {{false, false, false}, false, CSON::New(), "[]", "FALSE", false},
      {{}, false, nullptr, "[]", "FALSE", false},
  };
  for (const auto& c : results) {
    const Form f = Stage::CAPI_Result::MakeForm("", "_Level_C1S1", "pass", c.star, c.clear, c.status);
    EXPECT_EQ(f.at("star"), c.stars);
    EXPECT_EQ(f.at("gameClear"), c.gameClear);
    EXPECT_EQ(f.count("battleStatus") == 1, c.hasStatus) << c.stars;
    EXPECT_EQ(f.at("stagePass"), "pass");
    EXPECT_FALSE(Value(f, "chapterStageId"));
  }

  // The count goes out as text and the skip type by its name. The empty stage id and the null
  // param are dropped.
  const Form skip = Stage::CAPI_SkipStage2::MakeForm({"_Level_C1S1", "", Stage::ESkipType::TICKET, 5, nullptr});
  EXPECT_EQ(skip.at("count"), "5");
  EXPECT_EQ(skip.at("skipType"), "TICKET");
  EXPECT_EQ(skip.at("levelId"), "_Level_C1S1");
  EXPECT_FALSE(Value(skip, "chapterStageId"));
  EXPECT_FALSE(Value(skip, "param"));
}

// Keeps apart two replies that look alike: no wanted boss at all, and a boss whose scores weren't
// sent. The second reads as -1, which can't be taken for a real score of 0.
TEST(StageReplies, AMissingWantedBossStaysUnsetAndOneWithoutScoresReadsMinusOne) {
  Stage::CAPI_Result::APIRespond none, bare;
  ASSERT_TRUE(Stage::CAPI_Result::ReadReply(R"({"exp":5,"fieldBuffResult":{}})", none));
  EXPECT_EQ(none.exp, 5);
  EXPECT_FALSE(none.fieldBuffResult.WantedBoss);
  ASSERT_TRUE(Stage::CAPI_Result::ReadReply(R"({"fieldBuffResult":{"WantedBoss":{"isHighScore":true}}})", bare));
  ASSERT_TRUE(bare.fieldBuffResult.WantedBoss);
  EXPECT_EQ(bare.fieldBuffResult.WantedBoss->newScore, -1);
  EXPECT_EQ(bare.fieldBuffResult.WantedBoss->oldScore, -1);
  // Valid JSON, but an array where the reply must be an object.
  EXPECT_FALSE(Stage::CAPI_Result::ReadReply("[1]", bare));
}

class StageServerTest : public playertest::LocalServerFixture {
 protected:
  // The server opens and rewards the stages of the sample game's chapter table.
  void SetUp() override {
    // Must come before the base SetUp, so that the resource root is already in place when the
    // local server is set up. TearDown undoes the two in reverse order.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  void LogIn(const std::string& account) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    RunUntilDone(login->StartCoroutine(request->Request(nlohmann::json{{"id", account}, {"code", ""}}.dump(), "")));
    ASSERT_FALSE(request->isError()) << request->ToString();
    nlohmann::json mess = nlohmann::json::parse(request->mess.value_or("{}"));
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    Run(game->Request(mess.at("id").get<std::string>(), mess.at("pass").get<std::string>(), true));
    ASSERT_FALSE(game->isError()) << game->ToString();
  }
  // Enters the one stage these tests play, without a friend. The request object is returned whole,
  // since some callers want its error and others its reply.
  std::shared_ptr<Stage::CAPI_Enter> Enter(const std::string& team) {
    auto enter = CGlobalManager::GameServer()->Stage()->API_Enter();
    Run(enter->Request({"_Stage_C1S1", "_Level_C1S1", team, "", 0, nullptr, std::nullopt}));
    return enter;
  }
  // Sends a three-star result and returns the error text, which is empty on success. The stage id
  // can be changed to try a result for a stage that was not entered.
  std::string Result(const std::string& pass, bool clear, const char* chapterStageId = "_Stage_C1S1") {
    // A win comes after its battle's report.
    if (clear) ReportBattle();
    auto result = CGlobalManager::GameServer()->Stage()->API_Result();
    Run(result->Request(chapterStageId, "_Level_C1S1", pass, {true, true, true}, clear, nullptr));
    return result->err;
  }
  Stage::EStageState State(const std::string& pass) {
    auto state = CGlobalManager::GameServer()->Stage()->API_StageState();
    Run(state->Request("_Level_C1S1", pass));
    // An EXPECT, because gtest's ASSERT macros need a function that returns void. Without a reply
    // the helper falls back to NONE, a state that none of the tests expects.
    EXPECT_TRUE(state->Respond);
    return state->Respond ? state->Respond->state : Stage::EStageState::NONE;
  }
};

// Follows one pass through its life: entered, revived, refused for wrong results, won, then
// closed.
TEST_F(StageServerTest, AWonAttemptCompletesTheStageAndClosesItsPass) {
  LogIn("stage-a");
  auto* stages = CGlobalManager::PlayerInfo()->StageInfo().get();
  EXPECT_FALSE(stages->IsStageCompleted("_Stage_C1S1"));

  EXPECT_EQ(Enter("7")->err, "ERROR_TEAM_INVALID") << "no such team";
  auto enter = Enter("0");
  ASSERT_FALSE(enter->isError()) << enter->ToString();
  ASSERT_TRUE(enter->Respond);
  // The pass names this attempt in each later request, from the state query to the revival and the
  // result.
  const std::string pass = enter->Respond->stagePass;
  EXPECT_EQ(pass.size(), 64u);
  ASSERT_FALSE(enter->Respond->teamStatus.empty());
  EXPECT_FALSE(enter->Respond->teamStatus[0].unitId.empty());
  ASSERT_TRUE(enter->Respond->param);
  EXPECT_EQ(enter->Respond->param->GetString("stagePass", ""), pass) << "the whole reply kept as param";
  EXPECT_EQ(State(pass), Stage::EStageState::ACTIVE);

  auto revival = CGlobalManager::GameServer()->Stage()->API_Revival();
  Run(revival->Request(pass));
  EXPECT_FALSE(revival->isError()) << revival->ToString();

  // One result has a wrong pass, the other the right pass with the wrong stage. Neither may
  // complete the stage or use up the pass, since the real result below is sent with the same one.
  EXPECT_EQ(Result("not-a-pass", true), "ERROR_STAGE_PASS_INVALID");
  EXPECT_EQ(Result(pass, true, "_Stage_C1S2"), "ERROR_STAGE_PASS_INVALID") << "another stage than the one entered";
  EXPECT_FALSE(stages->IsStageCompleted("_Stage_C1S1"));

  // The battle's own report, which a win needs.
  ASSERT_TRUE(ReportBattle());
  // Written out without the Result helper, which returns only the error, because the rewards in
  // the reply are checked next.
  auto result = CGlobalManager::GameServer()->Stage()->API_Result();
  Run(result->Request("_Stage_C1S1", "_Level_C1S1", pass, {true, true, true}, true, nullptr));
  ASSERT_FALSE(result->isError()) << result->ToString();
  ASSERT_TRUE(result->Respond);
  ASSERT_EQ(result->Respond->items.size(), 5u) << "the first-time reward, the stage's rewards and its wave units' drops";
  EXPECT_EQ(result->Respond->items[0].itemId, "_Item_Gold");
  EXPECT_TRUE(result->Respond->items[0].newItem);
  // The same object that said no before the battle now says yes: it reads the flag from the
  // inventory, which the result has updated.
  EXPECT_TRUE(stages->IsStageCompleted("_Stage_C1S1"));

  EXPECT_EQ(Result(pass, true), "") << "a pass serves one result: sent again, it gets the first answer";
  EXPECT_EQ(State(pass), Stage::EStageState::INACTIVE);
  // A pass the server never gave out reads as INVALID, one that has been used up as INACTIVE.
  EXPECT_EQ(State("unknown"), Stage::EStageState::INVALID);
  auto late = CGlobalManager::GameServer()->Stage()->API_Revival();
  Run(late->Request(pass));
  EXPECT_EQ(late->err, "ERROR_STAGE_PASS_INVALID");
}

TEST_F(StageServerTest, ANewEntryClosesTheOlderAttemptAndSkipsNeedAClearAndTheirTickets) {
  LogIn("stage-b");
  // Here value() throws if the entry failed, which ends the test at once, so no empty pass is
  // carried on.
  const std::string first = Enter("0")->Respond.value().stagePass;
  const std::string second = Enter("0")->Respond.value().stagePass;
  EXPECT_EQ(State(first), Stage::EStageState::INACTIVE);
  // The result of a lost battle is accepted without an error, but it must not mark the stage as
  // completed.
  EXPECT_EQ(Result(second, false), "");
  EXPECT_FALSE(CGlobalManager::PlayerInfo()->StageInfo()->IsStageCompleted("_Stage_C1S1")) << "a lost battle";

  auto uncleared = CGlobalManager::GameServer()->Stage()->API_SkipStage2();
  Run(uncleared->Request({"_Level_C1S1", "_Stage_C1S1", Stage::ESkipType::FREE, 1, nullptr}));
  EXPECT_EQ(uncleared->err, "ERROR_STAGE_NOT_CLEARED");
  // The second pass was used up by the lost result, so the win needs a new entry. From here on the
  // stage counts as cleared and the skips get past that first check.
  EXPECT_EQ(Result(Enter("0")->Respond.value().stagePass, true), "");
  // Counts of 0 and 11 fall outside the allowed range at either end. The ticket skip has a valid
  // count but fails because the account lacks the tickets, and the stamina skip goes through.
  struct Case {
    Stage::ESkipType type;
    int32_t count;
    const char* err;
  } after[] = {{Stage::ESkipType::FREE, 0, "ERROR_SKIP_COUNT"},
                  {Stage::ESkipType::FREE, 11, "ERROR_SKIP_COUNT"},
                  {Stage::ESkipType::TICKET, 1, "ERROR_MATERIAL_NOT_ENOUGH"},
                  {Stage::ESkipType::STAMINA, 1, ""}};
  for (const auto& c : after) {
    auto skip = CGlobalManager::GameServer()->Stage()->API_SkipStage2();
    Run(skip->Request({"_Level_C1S1", "_Stage_C1S1", c.type, c.count, nullptr}));
    EXPECT_EQ(skip->err, c.err) << c.count;
    // A reply must be present exactly when no error is expected: for the stamina row alone.
    EXPECT_EQ(skip->Respond.has_value(), std::string(c.err).empty());
  }
}

}  // namespace
