#include "app/StageRun.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "battle/core/CB_Manager.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/result/CBR_BattleResultManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "engine/base/EnumNames.h"
#include "engine/scene/SceneManager.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "lobby/team/CL_TeamFormationPage_StandardTeamFormationProvider.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

void Say(const std::string& line) { CLog::Info("Run: " + line, "StageRun"); }

bool LobbyReady() {
  CLobbyManager* lobby = CLobbyManager::Instance();
  CGlobalManager::CLobbyScene* scene = CGlobalManager::Lobby();
  return lobby && lobby->Ready() && scene && !scene->IsLoading() && CGlobalManager::IsInstanceExist() &&
         CGlobalManager::Instance()->page == CGlobalManager::Page::Lobby;
}

template <class T>
T* FindInScenes() {
  for (int32_t i = 0; i < engine::SceneManager::sceneCount(); ++i)
    for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
      if (auto found = root->GetComponentsInChildren<T>(true); !found.empty()) return found.front();
  return nullptr;
}

}  // namespace

std::string StageRun::ChooseStage() {
  std::vector<std::shared_ptr<CB_ChapterData>> chapters;
  for (const auto& chapter : CDatabase::Chapter().GetAllData())
    if (chapter && chapter->m_type.view() == CB_ChapterData::TYPE_REGULAR) chapters.push_back(chapter);
  std::stable_sort(chapters.begin(), chapters.end(),
                   [](const auto& a, const auto& b) { return a->m_order < b->m_order; });
  if (chapters.empty()) return {};
  std::string last;
  for (const auto& stage : chapters.front()->m_stage) {
    if (!stage || stage->m_type.view() != CB_ChapterStageData::TYPE_REGULAR) continue;
    if (!stage->IsCleared() && stage->Available()) return stage->m_id;
    if (stage->IsCleared()) last = stage->m_id;
  }
  return last;
}

void StageRun::Go(EStep step) {
  step_ = step;
  frames_ = 0;
  wait_ = 0;
}

void StageRun::Fail(const std::string& why) {
  CLog::Error("Run: failed: " + why, "StageRun");
  Go(EStep::Failed);
}

void StageRun::Frame() {
  if (Finished()) return;
  ++frames_;
  const int64_t bound = step_ == EStep::Battle ? options_.battleFrames : options_.stepFrames;
  if (frames_ > bound) {
    static const char* names[] = {"waiting for the lobby", "opening the stage select", "entering", "forming the team",
                                  "waiting for the entry",
                                  "waiting for the battle to start", "the battle", "the result", "going back to the lobby"};
    Fail(std::string(names[static_cast<int32_t>(step_)]) + " did not end within " + std::to_string(bound) + " frames");
    return;
  }
  CB_Manager* battle = CB_Manager::Instance();
  switch (step_) {
    case EStep::WaitLobby: {
      // A battle resumed at the title goes straight on with the battle.
      if (battle && CGlobalManager::IsInstanceExist() && CGlobalManager::Instance()->page == CGlobalManager::Page::Battle) {
        stageId_ = CGlobalManager::Battle() ? CGlobalManager::Battle()->BattleParam->chapterStageId : std::string();
        Say("the saved battle of stage " + stageId_ + " was resumed");
        Go(EStep::WaitBattle);
        return;
      }
      // The title's question about a battle left unfinished: the run takes it up again.
      if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)
        for (CUI_MessageBox* box : ui->OpenBoxes())
          if (box && box->canPress() && box->Yes &&
              box->MessageText() == CLocalizationManager::GetString(std::vector<std::string>{"Title", "ResumeBattle"})) {
            Say("the title offers the unfinished battle: resume");
            box->Yes->SimulateClickOnce();
          }
      if (!LobbyReady()) return;
      if (++wait_ < 90) return;  // the lobby's own entry presentations come first
      stageId_ = options_.stageId.empty() ? ChooseStage() : options_.stageId;
      auto stage = stageId_.empty() ? nullptr : CDatabase::Chapter().GetChapterStageData(stageId_);
      if (!stage) {
        Fail("no stage " + (stageId_.empty() ? std::string("to play") : stageId_) + " in the tables");
        return;
      }
      auto chapter = stage->ChapterData();
      chapterId_ = chapter ? chapter->m_id : std::string();
      Say("stage chosen: " + stageId_ + " \"" + stage->Name() + "\" of chapter " + chapterId_ +
          (stage->IsCleared() ? " (cleared before)" : ""));
      Go(EStep::OpenSelect);
      return;
    }
    case EStep::OpenSelect: {
      auto cson = std::make_shared<CSON>();
      cson->SetBoolean("Animated", true);
      if (!chapterId_.empty()) cson->SetString("Chapter", chapterId_);
      CUI_URL::Go("Lobby/StageSelect/Main/Stage", cson);
      auto* history = CLobbyManager::History();
      if (history && history->CurrentUrl().url.rfind("Lobby/StageSelect", 0) == 0) {
        Say("stage select opened on chapter " + chapterId_);
        Go(EStep::Enter);
      }
      return;
    }
    case EStep::Enter: {
      if (++wait_ < 30) return;
      CPlayerInfo* player = CGlobalManager::PlayerInfo();
      auto formation = player ? player->TeamFormation() : nullptr;
      auto team = formation && formation->GetTeamCount() > 0 ? formation->GetTeam(0) : nullptr;
      if (!team || team->GetTeamMemberCount() == 0) {
        Fail("the first team has no units");
        return;
      }
      // The auto formation fills the team's empty places and decks, as the formation page's AUTO
      // button does; the team is then stored and uploaded before the entry.
      CL_TeamFormationPage_StandardTeamFormationProvider::Fill(*team, CL_TeamFormationPage::StageGameMode::Standard);
      team->Validate();
      formation->SetTeam(*team);
      std::string members;
      for (const auto& place : team->Units)
        if (auto unit = place ? place->GetInvUnit() : nullptr) members += (members.empty() ? "" : ", ") + unit->UnitId;
      Say("team \"" + team->TeamName() + "\" formed by the auto formation: " + members);
      formed_ = false;
      CB_Coroutine::OnEndCoroutine stored([this] { formed_ = true; });
      stored.Run(formation->Save());
      Go(EStep::Form);
      return;
    }
    case EStep::Form:
      if (!formed_) return;
      entered_ = -1;
      CL_StageSelect_StageEntry::EnterStageWithUI({0, "", -1, 0, stageId_}, [this](bool ok) { entered_ = ok ? 1 : 0; });
      Go(EStep::WaitEnter);
      return;
    case EStep::WaitEnter:
      if (entered_ < 0) return;
      if (entered_ == 0) {
        Fail("the entry into stage " + stageId_ + " was refused");
        return;
      }
      Say("entered stage " + stageId_ + ", the battle loads");
      Go(EStep::WaitBattle);
      return;
    case EStep::WaitBattle:
      if (!battle || !battle->setupEnded()) {
        if (battle && battle->setupFailed()) Fail("the battle of stage " + stageId_ + " could not be set up");
        return;
      }
      Say("battle started: stage " + stageId_ + ", " +
          std::to_string(battle->TrueWorldData() ? battle->TrueWorldData()->m_unitQueueId().size() : 0) + " units in the queue");
      if (CBUI_Manager* ui = CBUI_Manager::Instance()) {
        ui->GameAutoMode = CBUI_Manager::EAutoMode::AUTO;
        Say("auto play on");
      } else {
        Say("auto play: the battle has no battle UI and plays without one");
      }
      Go(EStep::Battle);
      return;
    case EStep::Battle:
      if (!battle) {
        // The battle's scene is gone: its end already moved on to the result or the lobby.
        const auto page = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance()->page : CGlobalManager::Page::None;
        if (page == CGlobalManager::Page::BattleResult) {
          Say("battle ended: WIN");
          Go(EStep::Result);
        } else if (page == CGlobalManager::Page::Lobby) {
          Say("battle ended: the battle went back to the lobby");
          Go(EStep::BackToLobby);
        } else {
          Fail("the battle of stage " + stageId_ + " is gone without an end");
        }
        return;
      }
      if (battle->gamePhase() != CB_Manager::EGamePhase::ENDED) return;
      Say("battle ended: " + enumnames::Text(battle->GameResult()) + " after tick " +
          std::to_string(battle->TrueWorldData() ? battle->TrueWorldData()->TimeTick() : 0));
      Go(battle->GameResult() == CB_Manager::EEndGameResult::WIN ? EStep::Result : EStep::BackToLobby);
      return;
    case EStep::Result: {
      CBR_BattleResultManager* result = FindInScenes<CBR_BattleResultManager>();
      if (!result || !result->SetupDone()) return;
      if (!resultLogged_) {
        resultLogged_ = true;
        std::string rewards;
        if (result->StageResult())
          for (const auto& line : CBR_BattleResultManager::RewardLines(*result->StageResult()))
            rewards += (rewards.empty() ? "" : "; ") + line;
        Say("result shown: " + (result->StageResult() && result->StageResult()->isError()
                                    ? "the server refused the result (" + result->StageResult()->err + ")"
                                    : "rewards granted: " + (rewards.empty() ? std::string("none") : rewards)));
      }
      // The player's presses, one every half second, until the scene leaves for the lobby.
      if (++wait_ % 30 == 0) {
        result->OnNext();
        ++presses_;
      }
      if (result->CurrentState() == CBR_BattleResultManager::State::Quit) Go(EStep::BackToLobby);
      return;
    }
    case EStep::BackToLobby:
      if (!LobbyReady()) return;
      Say("back in the lobby after stage " + stageId_);
      Go(EStep::Done);
      return;
    case EStep::Done:
    case EStep::Failed:
      return;
  }
}
