#pragma once
// Taking a unit out of play. "Vanished" removes its owner from the field for a while: out of the
// turn queue, not targetable, blocking nothing, parked outside the field with its view hidden.
// When the vanish runs out (the tick whose start finds no duration left), the unit comes back at
// the free point nearest to where it left, rejoins the queue and sets off the buff's children.
// However the buff ends before that (a Start count, a Turn duration, removal, replacement), the
// unit is brought back when it goes, so no setting leaves a unit parked for good. Where it left
// and whether it has returned are saved in the parameters, so a resumed vanish returns the unit to
// where it stood.
//
// "UnitInactive" marks its owner inactive: it ends its turns without acting.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "core/math/CGridVector.h"

class CB_Buff_Vanished : public CB_Buff_General {
 public:
  static constexpr float kReturnSearchRadius = 500.0f;

  bool vanished = true;
  CGridVector OPos;

  std::string GetBuffClassName() const override { return "Vanished"; }
  // A copy made from saved parameters (a resume, a preview copy) takes the saved state.
  void OnSetup() override;
  void OnAttach() override;
  void OnDetach() override;
  engine::IEnumerator OnTick() override;
  void OnGetStatus(CSON::Element& output) override;
  void OnGetState() override;
  void OnResumeState() override;

  // The return: the unit rejoins the queue and the field, and the children are attached.
  void DoTrigger();
  // Where a unit waits while vanished: one spot per unit, outside any field.
  static CGridVector ParkingPosition(int32_t unitId) {
    return CGridVector(static_cast<float>(unitId) * 1000.0f, 0.0f);
  }

 private:
  // Puts the owner back on the field and into the queue; the children only on a proper return.
  void Return(bool withChildren);
  void CleanStatuses();
  void ReadSavedState();
};

class CB_Buff_UnitInactive : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "UnitInactive"; }
  void OnGetStatus(CSON::Element& output) override {
    if (output.Key() == "Active") output.String(std::optional<std::string>("Inactive"));
  }
};

CLIENT_REGISTER_BUFF(CB_Buff_Vanished, "Vanished");
CLIENT_REGISTER_BUFF(CB_Buff_UnitInactive, "UnitInactive");
