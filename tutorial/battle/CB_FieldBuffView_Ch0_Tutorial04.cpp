/*
 * Drives the last lesson as a chain of coroutines set off by battle events. OnTick sends
 * PHASE_SKILL through the manager once SkillReady holds; the message arrives in OnCustomEvent,
 * where StartPhase keeps a repeat from starting the script again. SkillLesson runs on into
 * ClosingStory, which registers the enemy's two actions and the way out as story triggers and then
 * polls until the story reports its end. The finishing blow links two tasks: Finisher plays it and
 * polls beetleFinished, which the FINISHER event sets. The phase stays at PHASE_SKILL through the
 * closing story, so the move refusals last as long.
 */
#include "tutorial/battle/CB_FieldBuffView_Ch0_Tutorial04.h"

#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_StoryManager.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/loop/Time.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/shell/CLobbyLoginEvent.h"
#include "player/CGameProgressManager.h"
#include "story/player/QvStory_BattleStoryPlayer.h"

CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Ch0_Tutorial04);


// Looks at the first skill alone, and tests for an empty list and a null entry before asking it
// anything. With FullCoolDown at 3, a charge of 2 is not ready while 3 or 5 is.
bool CB_FieldBuffView_Ch0_Tutorial04::SkillReady() {
  const auto unit = CurrentUnit();
  return unit && unit->unitData && unit->unitData->m_id == SKILL_UNIT && !unit->m_skill.empty() && unit->m_skill[0] &&
         unit->m_skill[0]->ChargeComplete();
}

void CB_FieldBuffView_Ch0_Tutorial04::OnAttach(CB_FieldBuff_General* fieldBuff) {
  // Clears the black screen before the base class attaches, whatever state the template left it
  // in.
  DimAtOnce(false);
  CB_FieldBuffView_Ch0_TutorialBase::OnAttach(fieldBuff);
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial04::OnTick() {
  // This can hold on many ticks in a row, and the message is sent on each of them; StartPhase
  // drops the repeats. Going through the manager instead of calling SkillLesson directly lets the
  // battle's other listeners see the phase too.
  if (SkillReady()) {
    if (CB_Manager* manager = CB_Manager::Instance()) {
      engine::Coroutine sent = CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(PHASE_SKILL, std::make_shared<CSON>()));
      co_yield sent;
    }
  }
  // The base may hand back an empty task, which must not be yielded.
  engine::IEnumerator base = CB_FieldBuffView_Ch0_TutorialBase::OnTick();
  if (base) co_yield base;
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial04::OnCustomEvent(const std::string& eventName,
                                                                   const std::shared_ptr<CSON>& param) {
  if (eventName == PHASE_PLAY_FREE) {
    if (StartPhase(eventName)) StartCoroutine(FreePlay());
  } else if (eventName == PHASE_SKILL) {
    if (StartPhase(eventName)) StartCoroutine(SkillLesson());
  } else if (phase == PHASE_SKILL && (eventName == "MoveConfirm" || eventName == "MoveStart")) {
    // Bound to PHASE_SKILL, so moves during free play pass. Only the start and the confirmation of
    // a move are refused; a MoveEnd goes through to the base unmarked.
    RefuseMove(param, SKILL_LESSON, "Err01");
  } else if (eventName == FINISHER) {
    engine::Ref<CB_FieldBuffView_Ch0_Tutorial04> self(this);
    // The view is passed as a parameter, not captured: a coroutine copies its parameters into its
    // own frame, while captures live in the lambda object, which is gone by the time the task
    // resumes. The Ref lets the task find out that the view has been destroyed; the pause blur
    // starts either way.
    CB_Coroutine_Utility::Next([](engine::Ref<CB_FieldBuffView_Ch0_Tutorial04> view) -> engine::IEnumerator {
      if (CB_FieldBuffView_Ch0_Tutorial04* v = view.Get()) v->beetleFinished = true;
      QvCameraPauseBlurManager::StartPauseCameraAndBlur(300, 0.5f, engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
      co_return;
    }(self));
  }
  // Answered at once, so a refused move is marked before the battle input reads the result.
  return CB_FieldBuffView_Ch0_TutorialBase::OnCustomEvent(eventName, param);
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial04::FreePlay() {
  co_yield engine::WaitForSeconds(1.5f);
  SetBlock(false);
  ShowTips(FREE_LESSON, "Mess01");
  ShowBattleUI(true);
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial04::SkillLesson() {
  ShowBattleUI(true);
  // Looked up once, before the box; a null result is handled only after the box has been read.
  const std::shared_ptr<CB_UnitObject> target = FindBeetle();
  DimAtOnce(false);
  SetBlock(true);
  engine::IEnumerator dimIn = Dim(true);
  co_yield dimIn;
  ShowBattleUI(true);
  engine::IEnumerator box = Instruction(SKILL_LESSON, "Dialog01");
  co_yield box;
  engine::IEnumerator dimOut = Dim(false);
  co_yield dimOut;

  ShowTips(SKILL_LESSON, "Mess01");
  // Input is let through only for the card itself: the block lies over the dimming and the box,
  // and returns as soon as TellUseSkill ends.
  SetBlock(false);
  if (target && Tutorial && Tutorial->UseCard) {
    engine::IEnumerator tell = Tutorial->UseCard->TellUseSkill(target, ErrorBox(SKILL_LESSON, "Err01"));
    co_yield tell;
  } else {
    // A missing enemy is logged and the script still goes on to the closing story, so the chapter
    // can end.
    CLog::Error("CB_FieldBuffView_Ch0_Tutorial04: no " + std::string(BEETLE_ID) + " in the battle");
  }

  HideTips();
  SetBlock(true);
  ShowBattleUI(false);
  ViewControl(false);
  engine::IEnumerator story = ClosingStory();
  co_yield story;
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial04::ClosingStory() {
  HideTips();
  ShowBattleUI(false);
  SetBlock(true);
  ViewControl(false);
  bool finished = false;
  co_yield engine::WaitForSeconds(0.5f);

  std::shared_ptr<CB_StoryData> story = CDatabase::Story().GetData(STORY);
  if (!story) CLog::Error(std::string("CB_FieldBuffView_Ch0_Tutorial04: story ") + STORY + " not found");
  story_ = std::make_shared<QvStory_BattleStoryPlayer>();
  story_->Init(story);
  // The handler writes to a local of this coroutine by reference. That holds because the loop
  // below keeps the frame alive until the flag is set, and the handler is removed before the frame
  // ends; keep both when changing this.
  const int32_t handler = story_->OnAllStoryFullyFinish.Add([&finished] {
    finished = true;
    ViewControl(true);
  });
  engine::Ref<CB_FieldBuffView_Ch0_Tutorial04> self(this);
  // Triggers hold a Ref, not the raw view, and yield no task once the view is gone. They are
  // registered before StartNow, so a story that reaches one immediately finds it in the pool.
  story_->AddTriggerableCoroutineDelegateToPool("_Beetle_Charge", [self]() -> engine::IEnumerator {
    CB_FieldBuffView_Ch0_Tutorial04* view = self.Get();
    return view ? view->Charge() : nullptr;
  });
  story_->AddTriggerableCoroutineDelegateToPool(FINISHER, [self]() -> engine::IEnumerator {
    CB_FieldBuffView_Ch0_Tutorial04* view = self.Get();
    return view ? view->Finisher() : nullptr;
  });
  story_->AddTriggerableCoroutineDelegateToPool("_Story_Exit", []() -> engine::IEnumerator { return Exit(); });
  CBUI_StoryManager* stories = CBUI_StoryManager::GetInstance();
  story_->StartNow(story && stories ? stories->StoryController() : nullptr);
  while (!finished) co_yield nullptr;
  story_->OnAllStoryFullyFinish.Remove(handler);
}

// Plays one action of the enemy outside its turn. Without a battle, current turn data, enemy,
// action or unit view it ends without playing anything, and the callers carry on with their waits.
engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial04::BeetleAction(const char* actionId) {
  const std::shared_ptr<CB_UnitObject> beetle = FindBeetle();
  CB_Manager* manager = CB_Manager::Instance();
  const std::shared_ptr<CB_UnitObject> current = CurrentUnit();
  if (!manager || !manager->m_currentTurnDataTrue || !beetle) co_return;
  auto node = CB_ActionNode::Build(actionId, beetle.get(), EWeaponQuality::GREAT, true);
  CB_UnitView* view = CB_UnitView::OfUnit(beetle->m_id);
  if (!node || !view) co_return;
  // Start and end are the same point, so the enemy acts from where it stands; the action is aimed
  // at the current unit, or at the enemy's own place when there is none.
  node->m_posUnitStart = beetle->m_position;
  node->m_posUnitEnd = beetle->m_position;
  node->m_actionPosition = current ? current->m_position : beetle->m_position;
  engine::IEnumerator action = view->OnSingleAction(manager->m_currentTurnDataTrue, node, nullptr);
  co_yield action;
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial04::Charge() {
  engine::IEnumerator action = BeetleAction("_EnAct_BettleCh0_Attack02");
  co_yield action;
  co_yield engine::WaitForSeconds(3.0f);
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial04::Finisher() {
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->ShowFieldUI(false);
  engine::IEnumerator action = BeetleAction("_EnAct_BettleCh0_Attack02_Cast");
  co_yield action;
  // A stage whose finishing blow never reports would hold the story for ever.
  const float deadline = engine::Time::time() + FINISHER_WAIT;
  // The time limit counts from the end of the action, not from its start: an action over at 50 s
  // gives up after 60 s. If the event came while the action was still playing, the flag is already
  // set and the loop is skipped.
  while (!beetleFinished) {
    if (engine::Time::time() > deadline) {
      CLog::Error(std::string("CB_FieldBuffView_Ch0_Tutorial04: ") + FINISHER + " never came; the story goes on");
      break;
    }
    co_yield nullptr;
  }
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial04::Exit() {
  // Captures nothing, so it stays valid when the progress keeper calls it after this task is gone.
  auto enterLobby = [] {
    CLobbyLoginEvent::ShouldShow = true;
    if (auto* lobby = CGlobalManager::Lobby()) lobby->load(false);
  };
  CGameProgressManager* progress = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameProgress() : nullptr;
  // With no progress keeper nothing can be recorded, and the player still reaches the lobby.
  if (!progress) {
    enterLobby();
    co_return;
  }
  // Both run on the progress keeper of the global manager, which outlives the battle's scene.
  engine::Coroutine granted =
      progress->StartCoroutine(progress->SetFlag(CHAPTER_FLAG, CGameProgressManager::ELoadingMode::NONE));
  // The flag is waited for before the check starts, so CheckFlag runs after the grant has
  // finished.
  co_yield granted;
  // Turned off for the check; enterLobby turns it on again if CheckFlag calls it.
  CLobbyLoginEvent::ShouldShow = false;
  engine::Coroutine checked =
      progress->StartCoroutine(progress->CheckFlag(enterLobby, CGameProgressManager::ELoadingMode::NONE));
  co_yield checked;
  co_yield engine::WaitForSeconds(10.0f);
}
