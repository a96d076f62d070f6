// The saved battle: its stored bytes, a battle saved and resumed on a fresh manager going on to the
// same end as the battle that was never interrupted, and damaged records that are cleared rather
// than resumed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <functional>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/core/CB_Manager_State.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/modes/CB_FieldBuff_Wave.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "core/crypto/Base64.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/loop/BackgroundWorker.h"

namespace {

using battletest::SharedTrace;
using battletest::Team;
using battletest::UnitLabel;
using CGameState = CGlobalManager::CBattleScene::CGameState;
using ManagerPhase = CB_Manager::EGamePhase;
using UnitPtr = CB_UnitObject::UnitPtr;

std::string Hex(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

TEST(SavedBattleBytes, ASmallStateIsWrittenAsTheStoredFormLaysItOut) {
  CB_Manager::State state;
  state.SystemUnitId = -1;  // a negative int32 takes ten bytes
  state.WorldDataTrue_State = std::make_shared<CB_WorldData_True::State>();
  state.WorldDataTrue_State->TimeTick = 1.5f;       // fixed32 00 00 C0 3F
  state.WorldDataTrue_State->UnitQueue = {7, -2};   // one field per entry, not packed
  state.Random = {0, 5};                            // an entry of 0 is written too
  // Field 1 (empty text), 2 (phase SETUP), 4 (no parameters), 7..11 (none) are left out; the id
  // counter's record (field 5) is written though its one value is 0.
  EXPECT_EQ(Hex(state.ToBytes()),
            "18 FF FF FF FF FF FF FF FF FF 01 "
            "2A 00 "
            "32 12 0D 00 00 C0 3F 10 07 10 FE FF FF FF FF FF FF FF FF 01 "
            "60 00 60 05");

  state._BattleParam = std::make_shared<CB_Manager::CBattleParam>();
  CB_Manager::State back;
  std::string reason;
  EXPECT_FALSE(CB_Manager::State::FromBytes(state.ToBytes(), back, reason)) << "two values are no card random";
  EXPECT_NE(reason.find("card random"), std::string::npos) << reason;
}

class SavedBattleTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    auto level = CDatabase::Level().GetData("_Level_C1S1");
    ASSERT_TRUE(level);
    level->m_type = {"TestTeams"};
    CB_Manager::saveCounter = 0;
    CGameState::Clear();
    Fresh();
  }
  void TearDown() override {
    engine::BackgroundWorker::StopAndJoinAll();
    SampleBattleFixture::TearDown();
  }

  // A new manager, as a new process makes one.
  void Fresh() {
    if (manager) {
      engine::Object::Destroy(manager->gameObject());
      Step();
    }
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    manager->gameSpeed = CB_Manager::EGameSpeed::S4;
    manager->ResetCardRandom(20260101);
    views.configure = [this](battletest::ScriptedView& view, int32_t) { ConfigureView(view); };
  }

  std::shared_ptr<CB_Manager::CBattleParam> Param(bool resume = false) {
    auto param = std::make_shared<CB_Manager::CBattleParam>();
    param->levelId = "_Level_C1S1";
    param->chapterStageId = "_Stage_C1S1";
    param->stagePass = "pass-1";
    param->resume = resume;
    param->teamData = {
        Team(EB_Team::Player1, {{"_Unit_Aria", {"_Action_Slash", "_Action_SlashPlus", "_Action_Slash"}, CGridVector(0, -2)},
                                {"_Unit_Cael", {"_Action_Shot", "_Action_ShotPlus", "_Action_Shot"}, CGridVector(0, 2)}}),
        Team(EB_Team::Enemy, {{"_Enemy_Wolf", {}, CGridVector(6, -2)}, {"_Enemy_Wolf", {}, CGridVector(6, 2)}})};
    return param;
  }

  std::string Hand() {
    std::string out = "[";
    for (const auto& card : manager->GetCardsInHand(EB_Team::Player1)) {
      if (out.size() > 1) out += " ";
      out += card && card->m_actionData ? card->m_actionData->RowId() : std::string("-");
    }
    return out + "]";
  }

  // Each turn writes the unit, the hand, the gauge and the queue; the player's side plays its first
  // card and strikes the first foe standing, which falls at its third hit.
  void ConfigureView(battletest::ScriptedView& view) {
    view.actionDelay = 0;
    view.script = [this](CB_Manager& m, const UnitPtr& unit) {
      // A forced save in the middle of this turn, before anything of it is done: a resume gives
      // the unit this turn again.
      if (turnsSeen++ == saveAtTurn) {
        cutAt = SharedTrace().lines.size();
        m.SaveGameState(true);
      }
      auto* world = m.TrueWorldData();
      std::string line = "tick " + std::to_string(world->TimeTick()) + " " + UnitLabel(unit) + " hand " + Hand() +
                         " gauge " + std::to_string(world->GetTeamStatus(EB_Team::Player1)->m_cardGauge);
      CB_WorldData::UnitList queue;
      for (const auto& queued : world->GetUnitQueue(queue))
        line += " " + UnitLabel(queued) + "=" + std::to_string(queued->m_delay.m_fineDelay);
      SharedTrace().Add(line);
      if (unit->m_team == EB_Team::Player1) {
        if (auto hand = m.GetCardsInHand(EB_Team::Player1); !hand.empty() && hand.front())
          m.RemoveCardInHand(hand.front()->m_id);
        for (int32_t id : std::vector<int32_t>(world->GetTeamStatus(EB_Team::Enemy)->m_units)) {
          auto target = world->GetUnitObject(id);
          if (!target || !target->IsAlive()) continue;
          const int32_t damage = target->GetStatusInt("HpMax") / 3 + 1;
          target->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(unit->m_id, damage, EB_DamageType::REAL_DAMAGE, false),
                                                         nullptr, EB_EffectSource::CARD));
          SharedTrace().Add("  hit " + UnitLabel(target) + (target->IsAlive() ? "" : " dead"));
          break;
        }
      }
      unit->m_delay.AtlerDelayToTail(unit->GetStatusInt("BaseDelay", 100));
    };
  }

  int saveAtTurn = -1;
  int turnsSeen = 0;
  size_t cutAt = 0;

  // Runs frames until the battle ends or until stop says so.
  void Run(const std::shared_ptr<CB_Manager::CBattleParam>& param, const std::function<bool()>& stop = nullptr) {
    manager->StartCoroutine(manager->Setup(param));
    for (int frame = 0; frame < 3000 && manager->gamePhase() != ManagerPhase::ENDED; ++frame) {
      Step();
      // A save's write runs on the worker: it finishes before the next frame, as on a quick
      // machine, so what the battle stores and when does not hang on the machine's load.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (manager->gamestate_saving && engine::BackgroundWorker::Running() > 0 &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (stop && stop()) return;
    }
    StepFrames(3);
  }

  // The lines from the first turn on: the events before it belong to a set-up, which a resume
  // does not repeat.
  static std::vector<std::string> Turns(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines)
      if (line.rfind("tick ", 0) == 0 || line.rfind("  hit", 0) == 0 || line.rfind("event UnitDead", 0) == 0 ||
          !out.empty())
        out.push_back(line);
    return out;
  }

  // The stored battle's phase, or -1 while none is stored.
  static int StoredPhase() {
    auto state = CB_Manager::LoadGameState();
    return state ? static_cast<int>(state->GamePhase) : -1;
  }
};

TEST_F(SavedBattleTest, ABattleSavedAtFormationOrInATurnResumesOnAFreshManagerToTheSameEnd) {
  Run(Param());
  ASSERT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  const std::vector<std::string> whole = Turns(SharedTrace().lines);
  ASSERT_GE(whole.size(), 6u);

  // The save of the formation, and a forced save at the start of the fourth turn. (The save after
  // the formation is dropped here: the formation's own save is still being written, as a headless
  // formation ends in the frame it starts.)
  for (ManagerPhase at : {ManagerPhase::FORMATION, ManagerPhase::UNIT_TURN}) {
    SCOPED_TRACE(enumnames::Text(at));
    CGameState::Clear();
    SharedTrace().lines.clear();
    turnsSeen = 0;
    cutAt = 0;
    saveAtTurn = at == ManagerPhase::UNIT_TURN ? 3 : -1;
    Fresh();
    // Stops the first battle once the save of that phase is stored.
    Run(Param(), [&] { return !manager->gamestate_saving && StoredPhase() == static_cast<int>(at); });
    ASSERT_EQ(StoredPhase(), static_cast<int>(at));
    // What the first battle did after the capture is lost with it.
    SharedTrace().lines.resize(at == ManagerPhase::UNIT_TURN ? cutAt : 0);
    saveAtTurn = -1;
    const CGameState record = CGameState::Load();
    EXPECT_EQ(record.State, CGameState::EState::GAME);
    EXPECT_EQ(record.LevelId, "_Level_C1S1");
    EXPECT_EQ(record.StagePass, "pass-1");
    EXPECT_TRUE(record.EnterStateStr.empty());
    const std::vector<std::string> before = Turns(SharedTrace().lines);

    SharedTrace().lines.clear();
    Fresh();
    manager->ResetCardRandom(1);  // the stored card random must win over this one
    // A new process knows nothing of the battle it resumes: the resumed battle still reports its hits.
    CB_FieldBuff_Wave::GenBattleRecord = false;
    Run(Param(true));
    ASSERT_FALSE(manager->setupFailed());
    EXPECT_TRUE(CB_FieldBuff_Wave::GenBattleRecord);
    EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
    std::vector<std::string> joined = before;
    for (const auto& line : Turns(SharedTrace().lines)) joined.push_back(line);
    EXPECT_EQ(joined, whole);
  }
}

TEST_F(SavedBattleTest, AResumedBattleRefreshesEveryUnitsHudAndLooksAtTheUnitWhoseTurnItIs) {
  saveAtTurn = 2;
  Run(Param(), [&] { return !manager->gamestate_saving && StoredPhase() == static_cast<int>(ManagerPhase::UNIT_TURN); });
  ASSERT_EQ(StoredPhase(), static_cast<int>(ManagerPhase::UNIT_TURN));
  saveAtTurn = -1;

  Fresh();
  auto* camera = engine::GameObject::Create("Rig")->AddComponent<CB_Camera>();
  // Every view stands on an object of its own, away from the rig.
  views.configure = [this](battletest::ScriptedView& view, int32_t id) {
    ConfigureView(view);
    view.object = engine::GameObject::Create("View " + std::to_string(id));
    view.object->transform()->position(engine::Vector3(static_cast<float>(id), 0.0f, 2.0f));
  };
  Run(Param(true), [&] { return manager->setupEnded(); });
  ASSERT_TRUE(manager->setupEnded());
  const int32_t current = manager->TrueWorldData()->m_currentUnitId;
  StepFrames(3);
  for (const auto& [id, view] : views.byId)
    if (manager->TrueWorldData()->GetUnitObject(id)->IsAlive()) EXPECT_GE(view->hudUpdates, 1) << "unit " << id;
  // The focus takes at most five seconds of game time.
  StepUntil([&] { return !camera->IsFocusing(); }, std::chrono::seconds(10));
  const engine::Vector3 at = camera->transform()->position();
  EXPECT_FLOAT_EQ(at.x, static_cast<float>(current));
  EXPECT_FLOAT_EQ(at.z, 2.0f);
}

TEST_F(SavedBattleTest, TwoSavesInOneFrameKeepTheFirstAndAnEndedBattleStoresNothing) {
  Run(Param(), [&] { return manager->gamePhase() >= ManagerPhase::ON_TICK && !manager->gamestate_saving; });
  const int before = CB_Manager::saveCounter;
  std::vector<bool> heard;
  manager->SaveGameState(false, [&](bool ok) { heard.push_back(ok); });
  manager->SaveGameState(false, [&](bool ok) { heard.push_back(!ok); });
  // The write runs on the worker thread: wait for it in real time, not a count of frames, so a
  // loaded machine does not fail the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (heard.empty() && std::chrono::steady_clock::now() < deadline) {
    Step();
    if (heard.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  StepFrames(5);
  EXPECT_EQ(heard, std::vector<bool>{true}) << "the second one is dropped without a word";
  EXPECT_EQ(CB_Manager::saveCounter, (before + 1) % 5);

  manager->SetGamePhase(ManagerPhase::ENDED);
  heard.clear();
  manager->SaveGameState(true, [&](bool ok) { heard.push_back(ok); });
  EXPECT_EQ(heard, std::vector<bool>{false});
}

TEST_F(SavedBattleTest, TheWorkerWritesTheCaptureWhileTheBattleGoesOnChangingItsOwnObjects) {
  Run(Param(), [&] { return manager->gamePhase() >= ManagerPhase::ON_TICK && !manager->gamestate_saving; });
  auto state = manager->GetCurrentState();
  const std::string expected = state->ToBytes();

  auto written = std::make_shared<std::string>();
  auto job = engine::BackgroundWorker::Run([state, written] {
    for (int i = 0; i < 20; ++i) *written = state->ToBytes();
  });
  // Everything the capture copied is changed meanwhile: statuses, buff and field-buff parameters,
  // hands, decks, the stage targets' counters, the cards' action data and the team records.
  CB_WorldData::UnitList units;
  for (int round = 0; !job->IsDone() && round < 100000; ++round) {
    for (const auto& unit : manager->TrueWorldData()->GetAllUnits(units)) {
      unit->m_status->SetInt("Scratch", round);
      for (const auto& record : unit->m_buff)
        if (record && record->m_param) record->m_param->SetInt("Scratch", round);
    }
    units.clear();
    for (const auto& record : manager->TrueWorldData()->m_fieldBuffs())
      if (record && record->m_param) record->m_param->SetInt("Scratch", round);
    auto side = manager->TrueWorldData()->GetTeamStatus(EB_Team::Player1);
    side->m_cardInDeck.push_back(round);
    side->m_cardInHand.push_back(-1);
    for (const auto& target : manager->StageTarget->Win)
      if (auto param = target->GetState()) param->SetInt("Scratch", round);
    // A card's action data, edited in place as an action-radius buff does, and the team records,
    // rebuilt as the wave mode does on revival.
    for (const auto& [id, card] : manager->m_actionContainers)
      if (card && card->m_actionData) {
        card->m_actionData->m_param()->SetInt("Radius", round);
        card->m_actionData->m_SP = round;
      }
    if (side->teamData) {
      side->teamData->m_unit.clear();
      side->teamData->m_unit.emplace_back().m_unitId = "Revived" + std::to_string(round % 7);
    }
    for (const auto& team : manager->battleParam()->teamData)
      if (team && !team->m_unit.empty()) team->m_unit.front().m_unitId = "Rebuilt" + std::to_string(round % 7);
  }
  ASSERT_TRUE(job->WaitFor(std::chrono::seconds(10)));
  EXPECT_FALSE(job->Failed()) << job->Error();
  EXPECT_EQ(*written, expected);
}

TEST_F(SavedBattleTest, ADamagedRecordIsClearedWithOneLineAndTheBattleGoesBackToTheLobby) {
  Run(Param(), [&] { return !manager->gamestate_saving && StoredPhase() == static_cast<int>(ManagerPhase::FORMATION); });
  ASSERT_EQ(StoredPhase(), static_cast<int>(ManagerPhase::FORMATION));
  const CGameState good = CGameState::Load();
  const std::string goodBytes = [&] {
    auto raw = base64::Decode(good.GameStateStr);
    return std::string(raw.begin(), raw.end());
  }();

  // A valid message of another stage.
  CB_Manager::State other;
  std::string reason;
  ASSERT_TRUE(CB_Manager::State::FromBytes(goodBytes, other, reason)) << reason;
  other._BattleParam->levelId = "_Level_Other";
  const std::string otherBytes = other.ToBytes();

  struct Case {
    const char* name;
    std::function<void(CGameState&)> damage;
    bool rewriteDigest;
    const char* expect;
  } cases[] = {
      {"gs emptied", [](CGameState& r) { r.GameStateStr.clear(); }, true, "no battle parameters"},
      {"gs truncated", [](CGameState& r) { r.GameStateStr.resize(r.GameStateStr.size() / 2); }, true, ""},
      {"gs not Base64", [](CGameState& r) { r.GameStateStr = "@@@@not base64@@@@"; }, true, "not Base64"},
      {"gs random bytes", [](CGameState& r) { r.GameStateStr = base64::Encode(std::vector<uint8_t>{0x0A, 0xFF, 0x13, 0x99}); }, true, ""},
      {"gs of another level", [&](CGameState& r) {
         r.GameStateStr = base64::Encode(reinterpret_cast<const uint8_t*>(otherBytes.data()), otherBytes.size());
       }, true, "_Level_Other"},
      {"gVer of other design data", [](CGameState& r) { r.GameDBVersion = "other"; }, true, "design data"},
      {"aVer of another build", [](CGameState& r) { r.AppVersion = "other"; }, true, "build"},
      {"lid changed behind the digest", [](CGameState& r) { r.LevelId = "_Level_C1S2"; }, false, "digest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CGameState damaged = good;
    c.damage(damaged);
    if (c.rewriteDigest) {
      damaged.Save();
    } else {
      CGameState(good).Save();  // the digest of the good record, then one entry changed under it
      CPlayerPrefs::SetPlayerPrefs(CGameState::CATEGORY, "lid", damaged.LevelId);
    }
    engine::LogCapture log;
    EXPECT_EQ(CB_Manager::LoadGameState(), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error, "The saved battle is cleared"), 1u);
    EXPECT_TRUE(log.Contains(c.expect)) << "log names the reason";
    EXPECT_FALSE(CPlayerPrefs::HasPlayerPrefs(CGameState::CATEGORY, "gs")) << "the record is cleared";
  }

  // Resuming without a record refuses the battle and sends the player back.
  SharedTrace().lines.clear();
  Fresh();
  engine::LogCapture log;
  Run(Param(true));
  EXPECT_TRUE(manager->setupFailed());
  EXPECT_EQ(manager->leftTo, "Lobby");
}

}  // namespace
