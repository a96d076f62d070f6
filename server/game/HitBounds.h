#pragma once
// What one hit of a battle can deal by the design data, and so what a report of hits can show:
// the attacker's stats at its levels, the action's effect at the best and the worst weapon
// quality, the target's defence or resistance at the levels it is fielded with, and the largest
// and the smallest factors the buff table can put on either side (every stat, attack and
// incoming-damage change of the table on the unit at once, each once). A hit outside its range
// is one no battle of this design deals.
//
// Buff kinds whose effect on damage these bounds do not follow (a stat set outright, a bonus of
// another unit's stat, a level change ...) leave the side they act on unbounded: a hit is then
// not refused for being too large (or too small), rather than refusing a battle the design allows.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/CUnitLevel.h"

class CB_Database_Unit;
class CB_Database_Action;
class CB_ActionData;
enum class EB_DamageType : int32_t;

namespace server {

class HitBounds {
 public:
  static constexpr int64_t kUnbounded = INT64_MAX;
  struct Range {
    int64_t low = 1, high = kUnbounded;
    bool Holds(int64_t damage) const { return damage >= low && damage <= high; }
  };
  // A unit of a battle: its row and its levels. Without known levels (a friend's unit, a level's
  // own team), its unit level alone is known: its break and extra stars may be any.
  struct Fighter {
    std::string unitId;
    CUnitLevel levels;
    bool levelsKnown = true;
  };

  // Read from the built-in resources once.
  static std::shared_ptr<const HitBounds> Get();

  // The damage one hit of the attacker on the target can deal: by the named action's effect (a
  // card's hit), or, with no action named, by what a buff of the table can deal. None when the
  // design data lacks the attacker, the target or the action, or the action deals no damage.
  // damageType is the type the hit reports (empty or unknown: the action's own).
  std::optional<Range> Hit(const Fighter& attacker, const std::string& actionId, const std::string& damageType,
                           const Fighter& target) const;

  // The most health the unit can have at its levels, with every raise the buff table can give;
  // none when the design data lacks it. A blow at least this large fells it.
  std::optional<int64_t> MostHealth(const Fighter& unit) const;
  // The least health the unit can have at its levels, with every cut the buff table can give (0
  // when a cut has no bound); none when the design data lacks it. Blows that add up to less
  // cannot have felled it.
  std::optional<int64_t> LeastHealth(const Fighter& unit) const;

  // Whether any of the units can give hit points back to its side: an action of its classes or
  // its own that heals, or a healing buff its row or those actions name. Without such a unit the
  // blows a unit takes only add up, and past its most health they felled it.
  bool MayHeal(const std::vector<Fighter>& side) const;

  // A unit of the player's side in a reported battle, and the largest blow the battle reported
  // of it over a stretch of the battle (every hit it dealt there is no larger: the recorder
  // reports each damager's largest of every upload).
  // Its cards, when known (the weapons it entered with): it acts with those and with the
  // actions its own row names, and no other; unknown cards leave it every action of its classes.
  struct Attacker {
    Fighter unit;
    int64_t largestHit = 0;
    std::vector<std::string> cards;
  };
  // A stretch of the battle's world ticks (the stretches of one fight do not overlap: together
  // they are the fight) and the units the report shows dealing blows in it,
  // each with its largest blow there (the recorder names every damager of an upload, so a unit
  // it leaves out dealt none).
  struct Window {
    int64_t ticks = 0;
    std::vector<Attacker> attackers;
  };
  // The most damage the reported blows can add up to on the targets. A unit's turn refills its SP
  // and each action sets its next turn back by its delay, so over the whole fight a unit acts no
  // more often than the fight's ticks allow at its shortest delay, plus the one last turn the SP
  // of a turn pays for at its cheapest; and in each stretch no more often than that stretch's
  // ticks allow the same way. Its actions go to the stretches of its hardest blows first. Each
  // action hits every target once, no harder than the unit's largest blow of that stretch, and
  // each such hit may set off the damage buffs the unit can apply besides. The shortest delay and
  // the cheapest cost are of the damaging actions it can use (its cards, when known), less what
  // the buffs it can apply take off. kUnbounded when the design lets a unit act without delay or SP.
  // When the fight ends as its targets fall (endsWhenFelled) and none of them can give hit points
  // back, no more than their most health can be taken, plus the overkill of the one action that
  // fells the last: the most one action of the report is worth.
  int64_t Reachable(const std::vector<Window>& windows, const std::vector<Fighter>& targets,
                    bool endsWhenFelled = false) const;

  // Whether the attacker may use the action at all: one of its cards or an action its own row
  // names when its cards are known, else an action of its classes or of its own (as
  // `PaceOfUse` counts them). A blow by another unit's action, or an enemy's, is none it dealt.
  bool MayUse(const Attacker& attacker, const std::string& actionId) const;

  // What one use of an action costs the unit that uses it: the SP of its turn it spends, and the
  // ticks it sets the unit's next turn back by (less what the buffs the unit can apply take off);
  // and whether it hits a single target (its area is one unit's) or every unit its area covers.
  // None when the design data lacks the action or the unit may not use it. A blow of no action (a buff's) costs nothing when
  // a buff the unit can apply (its row's or its actions') deals damage, and otherwise is a use of
  // its cheapest and quickest damaging action at the least.
  struct UsePace {
    int64_t sp = 0, delay = 0;
    bool singleTarget = false;
  };
  std::optional<UsePace> PaceOfUse(const Attacker& attacker, const std::string& actionId) const;
  // The most SP one turn gives a unit, with every raise the buff table can give.
  int64_t TurnSp() const;

  // A design read from given tables (`Get`'s are the built-in ones). With the buffs' ids (one for each parameter
  // text), a unit's pace and extra damage count only the buffs its row and its actions name;
  // without them every buff of the table counts for every unit.
  HitBounds(std::shared_ptr<CB_Database_Unit> units, std::shared_ptr<CB_Database_Action> actions,
            const std::vector<std::string>& buffParamJson, const std::vector<std::string>& buffIds = {});
  HitBounds() = default;

 private:
  struct Stats;
  std::optional<Stats> StatsOf(const Fighter& f, bool largest) const;
  std::optional<Range> CardHit(const Stats& hi, const Stats& lo, const std::string& actionId, int32_t reportedType,
                               const Stats& targetHi, const Stats& targetLo) const;
  int64_t BuffHitHigh(const Fighter& attacker, const Stats& targetHi) const;
  bool Usable(const Fighter& unit, CB_ActionData& action) const;
  // The actions the attacker can use (its cards, when known, and what its row names), and those of
  // them that deal damage, with their damage types.
  void ActionsOf(const Attacker& attacker, std::vector<CB_ActionData*>& usable,
                 std::vector<std::pair<CB_ActionData*, EB_DamageType>>& damaging) const;
  // What the buffs a unit can apply (those its row or the given actions name) do to its pace and
  // to the hits it deals.
  struct BuffEffects {
    int64_t haste = 0, shockPerHit = 0, healthPerHit = 0, erosions = 0;
    double delayDown = 1.0;
    bool heals = false;
    bool dealsDamage = false;  // a blow of no action's card may be its
  };
  BuffEffects EffectsOf(const Fighter& unit, const std::vector<CB_ActionData*>& actions) const;
  double Up(const std::string& stat) const;
  double Down(const std::string& stat) const;
  double FlatUp(const std::string& stat) const;
  double FlatDown(const std::string& stat) const;

  // The tables' rows read their parameters on first use: one query at a time, as the server's
  // requests run on threads of their own.
  mutable std::mutex mutex_;
  std::shared_ptr<CB_Database_Unit> units_;
  std::shared_ptr<CB_Database_Action> actions_;
  // By stat: the sums of the table's positive and negative percent changes, and of its flat ones.
  std::unordered_map<std::string, double> percentUp_, percentDown_, flatUp_, flatDown_;
  double attackUp_ = 1.0, attackDown_ = 1.0, takenUp_ = 1.0, takenDown_ = 1.0;
  bool highUnbounded_ = false, lowUnbounded_ = false;
  // Whether any buff of the table deals damage of its own.
  bool dealsDamage_ = false;
  // The largest fixed amount a damage buff of the table names; what its shocks can add to one
  // card hit; how many of its buffs can each deal up to a unit's health on a card hit; its erosions.
  int64_t buffAmount_ = 0;
  int64_t shockPerHit_ = 0;
  int64_t healthPerHit_ = 0;
  int64_t erosions_ = 0;
  // The table's hastening of a turn, in ticks, summed.
  int64_t haste_ = 0;
  // Each named buff's own effects, by its id (empty when the table came without ids).
  std::unordered_map<std::string, BuffEffects> buffsById_;
};

}  // namespace server
