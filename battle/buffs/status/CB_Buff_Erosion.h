#pragma once
// Erosion builds up in stacks: a further erosion of the same id adds its stacks to the one on the
// unit, up to 100. Below 100 it is a pre-erosion that only fades; once it has reached 100 it is
// complete for good: the owner's delay recovers at half speed, and each erosion hit from a card
// bursts it for a share of the owner's current hit points (healing instead above full
// resistance). Stacks fade every tick; the erosion ends when they run out.
//
// A burst draws its share from the battle's seeded generator and takes the consumed stacks off
// the count, so a partial burst leaves the stacks it did not use.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/units/CB_Damage.h"

class CB_Buff_Erosion : public CB_Buff_General {
 public:
  static constexpr int32_t kMaxStack = 100;

  std::string GetBuffClassName() const override { return "Erosion"; }
  void OnAttach() override;
  engine::IEnumerator OnTick() override;
  void OnGetStatus(CSON::Element& output) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  std::shared_ptr<CIcon> GetIcon() override;
  std::optional<std::string> GetNameText() override;
  std::optional<std::string> GetDurationText() override { return std::nullopt; }
  std::optional<std::string> GetDescText() override;

  int32_t Stack() const { return ParamInt("Stack", 1); }
  bool FullStacked() const { return ParamBool("FullStack", false); }
  int32_t FadePerTick() const { return ParamInt("FadePerTick", 5); }
  // The stacks a burst consumes for a draw r: r when more than 10 would remain, else all.
  static int32_t Consumed(int32_t stack, int32_t r) { return int64_t{stack} - r > 10 ? r : stack; }
  // The burst's damage record for the owner's hit points, the consumed stacks and its resistance.
  static CB_Damage BurstDamage(int32_t ownerId, int32_t hp, int32_t consumed, int32_t resistance);

 private:
  void SetStack(int32_t value);
  void SetFull();
};

CLIENT_REGISTER_BUFF(CB_Buff_Erosion, "Erosion");
