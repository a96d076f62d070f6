/*
 * Runs the second battle lesson: an explanation, a card on the beetle, another explanation and the
 * end of the turn. Two paths work side by side: the script coroutine leads the player, while the
 * event handler watches moves during the same phase and refuses those that go too far. Both look
 * up the beetle for themselves.
 */
#include "tutorial/battle/CB_FieldBuffView_Ch0_Tutorial02.h"

#include "battle/actions/CB_ActionContainer.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"

CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Ch0_Tutorial02);

bool CB_FieldBuffView_Ch0_Tutorial02::WithinReach(const std::shared_ptr<CB_UnitObject>& beetle,
                                                  const std::shared_ptr<CB_UnitObject>& unit, CGridVector p) {
  if (!beetle) return true;
  // Measured between centres, so both radii are added: with radii 2 and 1 the limit is 4.75, and
  // exactly 4.75 still passes. Without a beetle every position is accepted.
  return Distance(beetle->m_position, p) <= Radius(beetle) + Radius(unit) + 1.75f;
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial02::OnCustomEvent(const std::string& eventName,
                                                                   const std::shared_ptr<CSON>& param) {
  if (eventName == PHASE) {
    // Started without waiting for it, so the event itself returns at once and later move events
    // are handled while the script runs.
    if (StartPhase(eventName)) StartCoroutine(Script());
  } else if (phase == PHASE && (eventName == "MoveEnd" || eventName == "MoveStart" || eventName == "MoveConfirm")) {
    if (!WithinReach(FindBeetle(), CurrentUnit(), MovePosition(param))) RefuseMove(param, LESSON, "Err01");
  }
  // The base class sees the event even after a refusal.
  return CB_FieldBuffView_Ch0_TutorialBase::OnCustomEvent(eventName, param);
}

engine::IEnumerator CB_FieldBuffView_Ch0_Tutorial02::Script() {
  // Blocked before the beetle is looked up, so the early exit below must release it.
  SetBlock(true);
  const std::shared_ptr<CB_UnitObject> target = FindBeetle();
  if (!target) {
    // Without its enemy the lesson has nothing to point at: the battle goes on as an ordinary one.
    CLog::Error("CB_FieldBuffView_Ch0_Tutorial02: no " + std::string(BEETLE_ID) + " in the battle");
    SetBlock(false);
    Detech();
    co_return;
  }
  DimAtOnce(false);
  engine::IEnumerator dimIn = Dim(true);
  co_yield dimIn;
  engine::IEnumerator first = Instruction(LESSON, "Dialog01");
  co_yield first;
  engine::IEnumerator dimOut = Dim(false);
  co_yield dimOut;

  ShowTips(LESSON, "Mess01");
  SetBlock(false);
  const std::shared_ptr<CB_ActionContainer> card = GetAnActionContainer();
  if (Tutorial && Tutorial->UseCard) {
    engine::IEnumerator tell = Tutorial->UseCard->TellUseCard(target, card ? card->m_id : 0, ErrorBox(LESSON, "Err01"));
    co_yield tell;
  }

  SetBlock(true);
  HideTips();
  engine::IEnumerator dimIn2 = Dim(true);
  co_yield dimIn2;
  engine::IEnumerator second = Instruction(LESSON, "Dialog03");
  co_yield second;
  engine::IEnumerator dimOut2 = Dim(false);
  co_yield dimOut2;

  ShowTips(LESSON, "Mess03");
  SetBlock(false);
  // Without the Tutorial object, the waiting steps are skipped and the script runs on to Detech.
  if (Tutorial) {
    engine::IEnumerator tell = Tutorial->TellEndTurn(ErrorBox(LESSON, "Err02"));
    co_yield tell;
  }
  HideTips();
  Detech();
}
