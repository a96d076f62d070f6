#pragma once
// The decisions of the smart enemy AI that do not depend on its view: its configuration (the
// game's default merged with the unit's own and its set-up parameters, with named presets of
// target rules and movement state actions), and the scoring that orders the candidate targets of
// an action under one target rule. Every draw comes from the generator it is given (the battle's
// seeded one), so a battle against the AI replays and resumes the same.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "battle/ai/CB_AI_Placement.h"
#include "core/math/CGridUnit.h"
#include "core/cson/CSON.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

class CB_UnitObject;

class CB_AI_Smart {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using EMoveStyle = CB_AI_Simple::EMoveStyle;
  using EMultiTarget = CB_AI_Simple::EMultiTarget;
  using ETargetPosition = CB_AI_Placement::ETargetPosition;
  enum class EStateActionNext : int32_t { Next = 0, TurnEnd = 1 };
  enum class EModel : int32_t { LINEAR = 0 };

  // One scoring rule of targets.
  struct CTargetPriority : ICSONReadiable {
    struct CBuffTagMultiplier {
      std::string Tag;
      float Multiplier = 0.0f;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(CBuffTagMultiplier, Tag), CLIENT_FIELD(CBuffTagMultiplier, Multiplier)};
      }
    };
    struct CUnitStatusMultiplier {
      std::string StatusName;
      EModel Model = EModel::LINEAR;
      bool Inverse = false;
      float Multiplier = 0.0f;
      static constexpr auto Fields() {
        using M = CUnitStatusMultiplier;
        return record::FieldList{CLIENT_FIELD(M, StatusName), CLIENT_FIELD(M, Model), CLIENT_FIELD(M, Inverse),
                          CLIENT_FIELD(M, Multiplier)};
      }
    };
    std::string Preset;
    float DistanceMultiplier = 0.0f;
    float FarDistanceMultiplier = 0.0f;
    float HateMultiplier = 0.0f;
    bool IncludeSelf = true;
    bool IncludeAlly = true;
    bool IncludeEnemy = true;
    bool IncludeIgnorance = true;
    bool IncludeNonQueueable = false;
    float SelfMultiplier = 1.0f;
    float NonSelfMultiplier = 1.0f;
    float AllyMultiplier = 1.0f;
    float EnemyMultiplier = 1.0f;
    float Random = 0.0f;
    std::vector<CBuffTagMultiplier> BuffTagMultiplier;
    std::vector<CUnitStatusMultiplier> UnitStatusMultiplier;
    // The rule's whole source object, kept when it is read.
    std::shared_ptr<CSON> Param = std::make_shared<CSON>();

    static constexpr auto Fields() {
      using P = CTargetPriority;
      return record::FieldList{CLIENT_FIELD(P, Preset),           CLIENT_FIELD(P, DistanceMultiplier),
                        CLIENT_FIELD(P, FarDistanceMultiplier), CLIENT_FIELD(P, HateMultiplier),
                        CLIENT_FIELD(P, IncludeSelf),      CLIENT_FIELD(P, IncludeAlly),
                        CLIENT_FIELD(P, IncludeEnemy),     CLIENT_FIELD(P, IncludeIgnorance),
                        CLIENT_FIELD(P, IncludeNonQueueable), CLIENT_FIELD(P, SelfMultiplier),
                        CLIENT_FIELD(P, NonSelfMultiplier), CLIENT_FIELD(P, AllyMultiplier),
                        CLIENT_FIELD(P, EnemyMultiplier),  CLIENT_FIELD(P, Random),
                        CLIENT_FIELD(P, BuffTagMultiplier), CLIENT_FIELD(P, UnitStatusMultiplier),
                        CLIENT_FIELD(P, Param).Mark(record::kIgnore)};
    }
    void FromCSON(CSON& cson) override { Param = cson.Clone(); }
    void ToCSON(CSON&) override {}
  };

  // Whom an action aims at (its rules, tried by priority level) and where the aim point lies.
  struct CTargetBehaviour {
    std::vector<CTargetPriority> TargetPriority;
    ETargetPosition TargetPosition = ETargetPosition::TARGET;
    CGridUnit TargetPositionExtend{3.0f};
    CGridUnit TargetPositionRandom{4.0f};
    static constexpr auto Fields() {
      using B = CTargetBehaviour;
      return record::FieldList{CLIENT_FIELD(B, TargetPriority), CLIENT_FIELD(B, TargetPosition),
                        CLIENT_FIELD(B, TargetPositionExtend), CLIENT_FIELD(B, TargetPositionRandom)};
    }
    CB_AI_Placement::Aim Aim() const { return {TargetPosition, TargetPositionExtend.unit, TargetPositionRandom.unit}; }
  };

  // A movement state action the graph asks for by its State name.
  struct CStateAction : ICSONReadiable {
    std::string Preset;
    std::string State;
    std::string Type;
    EStateActionNext Next = EStateActionNext::Next;
    std::shared_ptr<CSON> Param = std::make_shared<CSON>();
    // The entry's whole source object, kept when it is read.
    std::shared_ptr<CSON> OriginalParam = std::make_shared<CSON>();
    static constexpr auto Fields() {
      using S = CStateAction;
      return record::FieldList{CLIENT_FIELD(S, Preset), CLIENT_FIELD(S, State), CLIENT_FIELD(S, Type), CLIENT_FIELD(S, Next),
                        CLIENT_FIELD(S, Param), CLIENT_FIELD(S, OriginalParam).Mark(record::kIgnore)};
    }
    void FromCSON(CSON& cson) override { OriginalParam = cson.Clone(); }
    void ToCSON(CSON&) override {}
  };

  struct UnitViewData {
    EMoveStyle Move = EMoveStyle::CHASE;
    EMultiTarget MultiTarget = EMultiTarget::OPTIMAL;
    float HateFade = 0.95f;
    CTargetBehaviour TargetEnemy;
    CTargetBehaviour TargetAlly;
    CTargetBehaviour TargetNone;
    std::vector<CStateAction> StateAction;
    static constexpr auto Fields() {
      using D = UnitViewData;
      return record::FieldList{CLIENT_FIELD(D, Move),        CLIENT_FIELD(D, MultiTarget), CLIENT_FIELD(D, HateFade),
                        CLIENT_FIELD(D, TargetEnemy), CLIENT_FIELD(D, TargetAlly),  CLIENT_FIELD(D, TargetNone),
                        CLIENT_FIELD(D, StateAction)};
    }
  };

  // The game constant "AI_Smart" (an empty object when the game has none).
  static std::shared_ptr<CSON> GameConstant();

  // The configuration: a copy of the default, with the unit's own object and then the set-up
  // parameters merged in key by key (later sources win); the default state actions
  // ("_DefaultStateAction") follow the configured ones.
  static std::shared_ptr<CSON> MergeConfiguration(const CSON* defaultAI, CSON* unitAI, CSON* param);
  // The configuration read, its presets resolved against the two preset objects.
  static UnitViewData Read(CSON& configuration, const CSON& targetPresets, const CSON& statePresets);
  // Entries naming a preset become the preset with the entry's own object merged in; an entry
  // whose preset does not exist is dropped.
  static void ResolvePresets(CTargetBehaviour& behaviour, const CSON& presets);
  static void ResolvePresets(std::vector<CStateAction>& entries, const CSON& presets);

  // The hate the unit holds against an attacker: 0 when the meter has no integer for it.
  static int32_t HateOf(CB_UnitObject& self, int32_t attackerId);

  struct Scored {
    UnitPtr unit;
    float score = 0.0f;
  };
  // The candidates under one rule, filtered, scored and ordered best first (equal scores keep
  // the order the candidates came in).
  static std::vector<Scored> ScoreTargets(const UnitPtr& self, const CTargetPriority& rule, std::vector<UnitPtr> candidates,
                                          CMath::Random& random);
};

CLIENT_ENUM(CB_AI_Smart::EStateActionNext, Next, TurnEnd);
CLIENT_ENUM(CB_AI_Smart::EModel, LINEAR);
