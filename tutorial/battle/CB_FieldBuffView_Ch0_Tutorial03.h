#pragma once
// The third lesson: a card on the enemy, then a move away from it, then the end of the turn. An
// arrow keeps pointing at the enemy's place in the turn order while the lesson runs.
#include "tutorial/battle/CB_FieldBuffView_Ch0_TutorialBase.h"

class CB_FieldBuffView_Ch0_Tutorial03
    : public engine::Cloneable<CB_FieldBuffView_Ch0_Tutorial03, CB_FieldBuffView_Ch0_TutorialBase> {
 public:
  static constexpr const char* PHASE = "_Tutorial_Escape";
  static constexpr const char* LESSON = "Tutorial03";
  // How far from the enemy a move must end, beyond the mover's own radius.
  static constexpr float ESCAPE_DISTANCE = 12.5f;

  // Moving is allowed from the move step on.
  bool canMoveNow = false;

  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  // How far from the beetle the guided move goes: far enough that following it is never refused.
  static float GoalDistance(const std::shared_ptr<CB_UnitObject>& unit);
  // Where the guided move goes: on the unit's side of the beetle, GoalDistance away.
  static CGridVector Goal(const std::shared_ptr<CB_UnitObject>& beetle, const std::shared_ptr<CB_UnitObject>& unit);

  static constexpr auto Fields() {
    using T = CB_FieldBuffView_Ch0_Tutorial03;
    return record::FieldList{CLIENT_FIELD(T, Tutorial)};
  }

 protected:
  std::string IconName() const override { return "_ui_tutorialIcon_04_pic1"; }
  void LateUpdate() override;

 private:
  engine::IEnumerator Script();
};
