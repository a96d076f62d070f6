#pragma once
// The second lesson: a card used close to the enemy, then the end of the turn. Moves are allowed
// only within reach of the enemy, so the card can always land.
#include "tutorial/battle/CB_FieldBuffView_Ch0_TutorialBase.h"

class CB_FieldBuffView_Ch0_Tutorial02
    : public engine::Cloneable<CB_FieldBuffView_Ch0_Tutorial02, CB_FieldBuffView_Ch0_TutorialBase> {
 public:
  static constexpr const char* PHASE = "_Tutorial_Move";
  static constexpr const char* LESSON = "Tutorial02";

  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  // Whether a move that starts or ends at p stays within reach of the beetle.
  static bool WithinReach(const std::shared_ptr<CB_UnitObject>& beetle, const std::shared_ptr<CB_UnitObject>& unit,
                          CGridVector p);

  static constexpr auto Fields() {
    using T = CB_FieldBuffView_Ch0_Tutorial02;
    return record::FieldList{CLIENT_FIELD(T, Tutorial)};
  }

 protected:
  std::string IconName() const override { return "_ui_tutorialIcon_04_pic1"; }

 private:
  engine::IEnumerator Script();
};
