/*
 * Runs the first battle lesson in two coroutines. The phase event starts the opening story, which
 * locks input and hides the battle UI, and when the story has finished it hands over to the script
 * of card, card and end of turn. The script alternates between blocked, dimmed explanation and
 * unblocked waiting for the player's action. Either way out of the script ends in Detech.
 */
#include "tutorial/battle/CB_FieldBuffView_Ch0_Tutorial01.h"

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_StoryManager.h"
#include "battle/hud/CBUI_UnitQueue.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "core/device/CPlayerSetting.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "story/player/QvStory_BattleStoryPlayer.h"

CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Ch0_Tutorial01);


void CB_FieldBuffView_Ch0_Tutorial01::OnAttach(CB_FieldBuff_General* fieldBuff) {
  CB_FieldBuffView_Ch0_TutorialBase::OnAttach(fieldBuff);
  // The first battle is played with the settings the lesson describes, whatever the player chose.
  CPlayerSetting_GameSetting::AutoMoveConfirm(false);
  CPlayerSetting_GameSetting::AutoMove(true);
  CPlayerSetting_GameSetting::SnapNearestTarget(true);
  CPlayerSetting::GameSetting::PlayCharActiveCutinAnim(true);
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial01::OnCustomEvent(const std::string& eventName,
                                                                   const std::shared_ptr<CSON>& param) {
  engine::Debug::Log("Cs Event" + eventName);
  if (eventName == PHASE) {
    // StartPhase decides whether the story starts, so an event it turns down has no effect here
    // beyond the base class's handling.
    if (StartPhase(eventName)) {
      DimAtOnce(false);
      engine::Ref<CB_FieldBuffView_Ch0_Tutorial01> self(this);
      // The view goes in as a parameter, not a capture: a coroutine copies its parameters into its
      // frame, while captures live in the lambda object, a temporary that may be gone when the
      // body runs. The Ref then answers null if the view was destroyed in the meantime.
      CB_Coroutine_Utility::Next([](engine::Ref<CB_FieldBuffView_Ch0_Tutorial01> view) -> engine::IEnumerator {
        if (CB_FieldBuffView_Ch0_Tutorial01* v = view.Get()) v->StartCoroutine(v->OpeningStory());
        co_return;
      }(self));
    }
  } else if (eventName == CB_Manager::EVENT_GAME_START || eventName == CB_Manager::EVENT_GAME_RESUMED) {
    // Requested on resume as well as on start, so a battle picked up midway runs at the same rate.
    Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(true, FRAME_RATE_ID);
  }
  return CB_FieldBuffView_Ch0_TutorialBase::OnCustomEvent(eventName, param);
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial01::OpeningStory() {
  HideTips();
  ShowBattleUI(false);
  SetBlock(true);
  ViewControl(false);
  // The finish handler writes to this local by reference, so the handler must be removed before
  // this coroutine's frame ends.
  bool finished = false;
  co_yield engine::WaitForSeconds(0.5f);

  std::shared_ptr<CB_StoryData> story = CDatabase::Story().GetData(STORY);
  if (!story) CLog::Error(std::string("CB_FieldBuffView_Ch0_Tutorial01: story ") + STORY + " not found");
  story_ = std::make_shared<QvStory_BattleStoryPlayer>();
  story_->Init(story);
  const int32_t handler = story_->OnAllStoryFullyFinish.Add([&finished] {
    finished = true;
    ViewControl(true);
  });
  engine::Ref<CB_FieldBuffView_Ch0_Tutorial01> self(this);
  // Registered before StartNow so that the story finds it when it reaches the trigger. Despite the
  // trigger's name, what runs is the companion's action; if the view is gone, the story gets no
  // coroutine.
  story_->AddTriggerableCoroutineDelegateToPool("_Beetle_Summon", [self]() -> engine::IEnumerator {
    CB_FieldBuffView_Ch0_Tutorial01* view = self.Get();
    return view ? view->CompanionAction() : nullptr;
  });
  CBUI_StoryManager* stories = CBUI_StoryManager::GetInstance();
  story_->StartNow(story && stories ? stories->StoryController() : nullptr);
  while (!finished) co_yield nullptr;
  story_->OnAllStoryFullyFinish.Remove(handler);

  if (CB_Manager* manager = CB_Manager::Instance()) {
    // Yielded to its end before the script starts, because the script looks up its units once, at
    // its beginning.
    engine::IEnumerator told = manager->SendCustomMessage("_Tutorial_1_End", nullptr);
    co_yield told;
  }
  engine::IEnumerator script = Script();
  co_yield script;
}

// Plays one skill of the companion directly on its view, as part of the story. A missing manager,
// turn data, unit, view or node skips the action but not the wait at the end.
engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial01::CompanionAction() {
  CB_Manager* manager = CB_Manager::Instance();
  std::shared_ptr<CB_UnitObject> companion;
  if (CB_WorldData* world = manager ? manager->TrueWorldData() : nullptr) {
    CB_WorldData::UnitList units;
    for (const auto& unit : world->GetAllUnits(units))
      if (unit && unit->unitData && unit->unitData->m_id == COMPANION) {
        companion = unit;
        break;
      }
  }
  if (manager && manager->m_currentTurnDataTrue && companion) {
    // The unit was matched by its data id, a fixed string; the view is found by the id of the unit
    // object in this battle.
    CB_UnitView* view = CB_UnitView::OfUnit(companion->m_id);
    auto node = CB_ActionNode::Build("_Skill_npc0012Ch0v1", companion.get(), EWeaponQuality::GREAT, true);
    if (view && node) {
      engine::IEnumerator action = view->OnSingleAction(manager->m_currentTurnDataTrue, node, nullptr);
      co_yield action;
    }
  }
  // Counted from the end of the action, and also run when the action was skipped, so the story
  // does not rush on.
  co_yield engine::WaitForSeconds(6.0f);
}

void CB_FieldBuffView_Ch0_Tutorial01::PlaceArrow(engine::Vector3 position) {
  if (Tutorial && Tutorial->Arrow) Tutorial->Arrow->transform()->position(position);
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial01::Script() {
  const std::shared_ptr<CB_UnitObject> target = FindBeetle();
  const std::shared_ptr<CB_UnitObject> orderUnit = FindHealthyUnit(ORDER_UNIT);
  // The opening story left input blocked and the battle UI hidden, so this early exit has to give
  // both back before it detaches. A missing orderUnit does not end the lesson; it only leaves the
  // arrow unplaced later.
  if (!target || !Tutorial) {
    CLog::Error("CB_FieldBuffView_Ch0_Tutorial01: no " + std::string(BEETLE_ID) + " in the battle");
    SetBlock(false);
    ShowBattleUI(true);
    Detech();
    co_return;
  }
  // Scales the arrow's offsets: at 0.5, an offset of -200 and 150 becomes -100 and 75.
  const float s = CB_TutorialOffsetScale();
  DimAtOnce(false);
  SetBlock(true);
  engine::IEnumerator dim0 = Dim(true);
  co_yield dim0;
  engine::IEnumerator box1 = Instruction(LESSON, "Dialog01");
  co_yield box1;
  engine::IEnumerator dim1 = Dim(false);
  co_yield dim1;

  ShowTips(LESSON, "Mess01");
  // Chosen while input is still blocked, so the player cannot change the hand first. Without a
  // card, id 0 is passed on.
  std::shared_ptr<CB_ActionContainer> card = GetAnActionContainer();
  SetBlock(false);
  if (Tutorial->UseCard) {
    engine::IEnumerator tell = Tutorial->UseCard->TellUseCard(target, card ? card->m_id : 0, ErrorBox(LESSON, "Err01"));
    co_yield tell;
  }

  SetBlock(true);
  HideTips();
  engine::IEnumerator dim2 = Dim(true);
  co_yield dim2;
  engine::Vector3 meter{};
  if (CBUI_CostMeter* cost = CBUI_CostMeter::Instance()) meter = cost->transform()->position();
  // Up and to the left of the meter, with the arrow pointing right: at scale 1, a meter at (600,
  // 100) puts it at (400, 250).
  PlaceArrow(meter + engine::Vector3{-200.0f * s, 150.0f * s, 0.0f});
  if (Tutorial->Arrow)
    Tutorial->Arrow->Show(LessonText(LESSON, "Caption02"), CB_Tutorial_Arrow::EPointerDirection::POINTING_RIGHT);
  engine::IEnumerator box2 = Instruction(LESSON, "Dialog02");
  co_yield box2;
  engine::IEnumerator dim3 = Dim(false);
  co_yield dim3;

  ShowTips(LESSON, "Mess02");
  // Asked for again, since the card chosen for the first step has been used by now.
  card = GetAnActionContainer();
  SetBlock(false);
  if (Tutorial->UseCard) {
    engine::IEnumerator tell = Tutorial->UseCard->TellUseCard(target, card ? card->m_id : 0, ErrorBox(LESSON, "Err01"));
    co_yield tell;
  }

  SetBlock(true);
  if (Tutorial->Arrow) Tutorial->Arrow->Hide();
  HideTips();
  engine::IEnumerator dim4 = Dim(true);
  co_yield dim4;
  if (Tutorial->Arrow) {
    Tutorial->Arrow->Show(LessonText(LESSON, "Caption01"), CB_Tutorial_Arrow::EPointerDirection::POINTING_UP);
    CBUI_UnitQueue* queue = CBUI_UnitQueue::Instance();
    CBUI_UnitQueueElement* entry = queue && orderUnit ? queue->GetUnitQueueIcon(orderUnit->m_id) : nullptr;
    // If the unit has no entry in the turn order, the arrow keeps the place it had beside the cost
    // meter.
    if (entry) PlaceArrow(entry->transform()->position() + engine::Vector3{80.0f * s, -30.0f * s, 0.0f});
  }
  engine::IEnumerator box3 = Instruction(LESSON, "Dialog03");
  co_yield box3;
  engine::IEnumerator dim5 = Dim(false);
  co_yield dim5;

  // Set before input is released, so the flag already holds when the player can first end the
  // turn.
  endturnNow = true;
  ShowTips(LESSON, "Mess03");
  SetBlock(false);
  engine::IEnumerator endTurn = Tutorial->TellEndTurn(ErrorBox(LESSON, "Err02"));
  co_yield endTurn;

  SetBlock(false);
  if (Tutorial->Arrow) Tutorial->Arrow->Hide();
  HideTips();
  Detech();
}
