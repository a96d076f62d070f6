/*
 * Runs the third battle lesson: a card on the beetle, a move away from it, and the end of the
 * turn. The script opens and closes the stages, and canMoveNow is the state it shares with the
 * event handler, which refuses moves until the script allows them and afterwards refuses
 * destinations too near the beetle. LateUpdate separately keeps the arrow beside the beetle's
 * entry in the turn order.
 */
#include "tutorial/battle/CB_FieldBuffView_Ch0_Tutorial03.h"

#include <algorithm>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_Manager.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_UnitQueue.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Ch0_Tutorial03);

// The result is at least 1 beyond the edge of the zone where moves are refused, so a unit that
// reaches the goal is not turned back. The radius term takes over from 16 once the mover's radius
// plus ESCAPE_DISTANCE exceeds 15.
float CB_FieldBuffView_Ch0_Tutorial03::GoalDistance(const std::shared_ptr<CB_UnitObject>& unit) {
  // 16 alone would lie inside the refused zone for a mover wider than 3.5.
  return std::max(16.0f, Radius(unit) + ESCAPE_DISTANCE + 1.0f);
}

CGridVector CB_FieldBuffView_Ch0_Tutorial03::Goal(const std::shared_ptr<CB_UnitObject>& beetle,
                                                  const std::shared_ptr<CB_UnitObject>& unit) {
  // With no beetle the goal is where the unit already stands; with no unit it is a default vector.
  if (!beetle || !unit) return unit ? unit->m_position : CGridVector{};
  CGridVector d = (unit->m_position - beetle->m_position).normalized();
  // A unit standing on the beetle's own point has no side: any way out is as good.
  if (d.sqrMagnitudeFloat() == 0.0f) d = CGridVector{1.0f, 0.0f};
  // Straight away from the beetle: with the beetle at (0, 0), the unit at (3, 4) and a distance of
  // 16, the goal is about (9.6, 12.8).
  return beetle->m_position + d * GoalDistance(unit);
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial03::OnCustomEvent(const std::string& eventName,
                                                                   const std::shared_ptr<CSON>& param) {
  if (eventName == PHASE) {
    if (StartPhase(eventName)) StartCoroutine(Script());
  } else if (phase == PHASE) {
    if (eventName == "MoveStart") {
      // The start of a move is not checked for distance, as the unit is expected to begin near the
      // beetle; only the destination counts.
      if (!canMoveNow) RefuseMove(param, LESSON, "Err01");
    } else if (eventName == "MoveEnd" || eventName == "MoveConfirm") {
      if (!canMoveNow) {
        RefuseMove(param, LESSON, "Err01");
      } else if (const auto beetle = FindBeetle()) {
        // A destination exactly on the limit is accepted. The limit grows with the moving unit's
        // radius, but the beetle's own radius is not part of it.
        if (Distance(beetle->m_position, MovePosition(param)) < Radius(CurrentUnit()) + ESCAPE_DISTANCE)
          RefuseMove(param, LESSON, "Err02");
      }
    }
  }
  return CB_FieldBuffView_Ch0_TutorialBase::OnCustomEvent(eventName, param);
}

// Places the arrow anew each frame of this phase, so it follows the entry when the turn order
// shifts. This also runs while the arrow is hidden.
void CB_FieldBuffView_Ch0_Tutorial03::LateUpdate() {
  if (phase != PHASE) return;
  if (!CB_Manager::Instance()) {
    CLog::Error("CB_FieldBuffView_Ch0_Tutorial03: CB_Manager not exist");
    return;
  }
  const auto beetle = FindBeetle();
  if (!Tutorial || !Tutorial->gameObject()) {
    CLog::Error("CB_FieldBuffView_Ch0_Tutorial03: Tutorial not exist");
    return;
  }
  if (!CBUI_Manager::Instance()) {
    CLog::Error("CB_FieldBuffView_Ch0_Tutorial03: CBUI_Manager not exist");
    return;
  }
  CBUI_UnitQueue* queue = CBUI_UnitQueue::Instance();
  if (!queue || !queue->gameObject()) {
    CLog::Error("CB_FieldBuffView_Ch0_Tutorial03: CBUI_Manager.Instance.Reference.UnitQueue not exist");
    return;
  }
  // A beetle gone (beaten, or not yet shown in the order) leaves the arrow where it last was.
  CBUI_UnitQueueElement* entry = beetle ? queue->GetUnitQueueIcon(beetle->m_id) : nullptr;
  if (!entry || !Tutorial->Arrow) return;
  const float s = CB_TutorialOffsetScale();
  Tutorial->Arrow->transform()->position(entry->transform()->position() + engine::Vector3{80.0f * s, 0.0f, 0.0f});
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial03::Script() {
  // Keeps moves refused through the explanation and the card step, even while input is unblocked
  // for the card.
  canMoveNow = false;
  const std::shared_ptr<CB_UnitObject> target = FindBeetle();
  if (!target || !Tutorial) {
    CLog::Error("CB_FieldBuffView_Ch0_Tutorial03: no " + std::string(BEETLE_ID) + " in the battle");
    // Moves stay free, so the battle goes on as an ordinary one.
    canMoveNow = true;
    SetBlock(false);
    Detech();
    co_return;
  }
  DimAtOnce(false);
  SetBlock(true);
  engine::IEnumerator dimIn = Dim(true);
  co_yield dimIn;
  engine::IEnumerator first = Instruction(LESSON, "Dialog01");
  co_yield first;
  engine::IEnumerator dimOut = Dim(false);
  co_yield dimOut;

  // Shown without a position, because LateUpdate supplies it.
  if (Tutorial->Arrow)
    Tutorial->Arrow->Show(LessonText(LESSON, "Caption01"), CB_Tutorial_Arrow::EPointerDirection::POINTING_UP);
  ShowTips(LESSON, "Mess01");
  const std::shared_ptr<CB_ActionContainer> card = GetAnActionContainer();
  SetBlock(false);
  if (Tutorial->UseCard) {
    engine::IEnumerator tell = Tutorial->UseCard->TellUseCard(target, card ? card->m_id : 0, ErrorBox(LESSON, "Err01"));
    co_yield tell;
  }

  SetBlock(true);
  HideTips();
  co_yield engine::WaitForSeconds(0.5f);

  // Opened before input is released; otherwise the player's first move could still be refused with
  // the card step's error.
  canMoveNow = true;
  ShowTips(LESSON, "Mess02");
  const std::shared_ptr<CB_UnitObject> mover = CurrentUnit();
  // Worked out from the beetle's place after the card was used; the one found at the start stands
  // in if the lookup now fails.
  const CGridVector goal = Goal(FindBeetle() ? FindBeetle() : target, mover);
  SetBlock(false);
  if (Tutorial->Move && mover) {
    // Err02 is also the text the event handler gives for a destination too near the beetle, so
    // both paths tell the player the same thing.
    engine::IEnumerator tell = Tutorial->Move->TellMove(mover, goal, ErrorBox(LESSON, "Err02"));
    co_yield tell;
  }

  SetBlock(true);
  HideTips();
  engine::IEnumerator dimIn2 = Dim(true);
  co_yield dimIn2;
  engine::IEnumerator second = Instruction(LESSON, "Dialog02");
  co_yield second;
  engine::IEnumerator dimOut2 = Dim(false);
  co_yield dimOut2;

  ShowTips(LESSON, "Mess03");
  SetBlock(false);
  engine::IEnumerator endTurn = Tutorial->TellEndTurn(ErrorBox(LESSON, "Err03"));
  co_yield endTurn;

  SetBlock(false);
  HideTips();
  // The arrow has stayed up since the card step and is hidden before the closing pause.
  if (Tutorial->Arrow) Tutorial->Arrow->Hide();
  co_yield engine::WaitForSeconds(0.5f);
  Detech();
}
