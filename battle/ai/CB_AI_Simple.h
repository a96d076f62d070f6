#pragma once
// The decisions of the simple enemy AI that do not depend on its view: its parameters, the hate
// meter it keeps of the damage each attacker dealt, and the scoring by which it chooses the enemy
// or friend an action aims at. Every draw comes from the generator it is given (the battle's
// seeded one), so a battle against the AI replays and resumes the same.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/math/CMath.h"
#include "data/CActionReader.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

class CB_UnitObject;
class CB_WorldData;
class CSON;

class CB_AI_Simple {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;

  enum class ETarget : int32_t {
    NONE = 0, OPTIMAL = 1, LEAST_HP = 2, MOST_HP = 3, LEAST_DISTANCE = 4, MOST_DISTANCE = 5, LEAST_HATE = 6,
    MOST_HATE = 7
  };
  enum class EMoveStyle : int32_t { CHASE = 0, AVOID = 1, MOVE_LONG = 2, RANDOM = 3 };
  enum class EMultiTarget : int32_t { OPTIMAL = 0, ANY = 1 };

  // The AI parameters of a unit (its status object "AI"), under the members' own names.
  struct UnitViewData {
    struct CBuffTagFraction {
      std::string Tag;
      float Fraction = 0.0f;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(CBuffTagFraction, Tag), CLIENT_FIELD(CBuffTagFraction, Fraction)};
      }
    };
    ETarget Target = ETarget::NONE;
    ETarget FriendlyTarget = ETarget::NONE;
    EMoveStyle Move = EMoveStyle::CHASE;
    EMultiTarget MultiTarget = EMultiTarget::OPTIMAL;
    float HpPercentFraction = 1.0f;
    float HpFraction = 0.5f;
    float DistanceFraction = 1.0f;
    float HateFraction = 0.0f;
    float HateFade = 0.95f;
    std::vector<CBuffTagFraction> BuffTagFraction;
    float Random = 0.1f;
    static constexpr auto Fields() {
      using D = UnitViewData;
      return record::FieldList{CLIENT_FIELD(D, Target),           CLIENT_FIELD(D, FriendlyTarget),
                        CLIENT_FIELD(D, Move),             CLIENT_FIELD(D, MultiTarget),
                        CLIENT_FIELD(D, HpPercentFraction), CLIENT_FIELD(D, HpFraction),
                        CLIENT_FIELD(D, DistanceFraction), CLIENT_FIELD(D, HateFraction),
                        CLIENT_FIELD(D, HateFade),         CLIENT_FIELD(D, BuffTagFraction),
                        CLIENT_FIELD(D, Random)};
    }
    // The parameters an "AI" object holds; keys it lacks keep their defaults.
    static UnitViewData Read(CSON& ai);
  };

  // ---- the hate meter (the object "HateMeter" inside the unit's status object "AI") ----
  // Adds the damage to the attacker's hate; heals, typeless damage and the unit's own hits add none.
  static void AddHate(CB_UnitObject& self, int32_t damagerId, EB_DamageType type, int32_t damage);
  // Every hate value v becomes ceil(fade × v): with 0.95, values up to 19 never fall.
  static void FadeHate(CB_UnitObject& self, float fade);
  // The hate of an attacker: whenMissing (1 for the simple AI) when the meter has no integer for it.
  static int32_t Hate(CB_UnitObject& self, int32_t attackerId, int32_t whenMissing = 1);

  // ---- target choice ----
  using Filter = std::function<bool(const UnitPtr& candidate)>;
  // The best-scored candidate of the world's healthy targetable units that pass the filter, or
  // null. The hate modes fall back to OPTIMAL when they choose nobody.
  static UnitPtr GetATargetInner(const UnitPtr& self, const UnitViewData& data, ETarget mode, const Filter& filter,
                                 const CB_WorldData& world, CMath::Random& random);
  // An enemy: mode NONE is the parameters' Target, then OPTIMAL.
  static UnitPtr GetATarget(const UnitPtr& self, const UnitViewData& data, ETarget mode, const CB_WorldData& world,
                            CMath::Random& random);
  // A friend: mode NONE is FriendlyTarget, then Target, then OPTIMAL; the unit itself only when
  // canself.
  static UnitPtr GetAFriendlyTarget(const UnitPtr& self, const UnitViewData& data, bool canself, ETarget mode,
                                    const CB_WorldData& world, CMath::Random& random);
  // The base score of a candidate under a mode (before buffs and the random factor).
  static float BaseScore(const UnitPtr& self, const UnitViewData& data, ETarget mode, const UnitPtr& candidate);
};

CLIENT_ENUM(CB_AI_Simple::ETarget, NONE, OPTIMAL, LEAST_HP, MOST_HP, LEAST_DISTANCE, MOST_DISTANCE, LEAST_HATE,
            MOST_HATE);
CLIENT_ENUM(CB_AI_Simple::EMoveStyle, CHASE, AVOID, MOVE_LONG, RANDOM);
CLIENT_ENUM(CB_AI_Simple::EMultiTarget, OPTIMAL, ANY);
