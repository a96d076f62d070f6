#pragma once
// What the battle logic asks of a unit's view: its creation hook, its tick and own-turn hooks, its
// whole turn (the player's input or the enemy's decisions), single actions and its HUD. The
// views themselves are presentation; the battle manager holds them through this interface and
// makes them through the factory the view room registers.
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>

#include "core/cson/CSON.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"

namespace engine {
class GameObject;
}

class CB_UnitObject;
class CB_TurnData;
class CB_ActionNode;
class CB_Skill;

class IB_UnitView {
 public:
  enum class EBehaviourType : int32_t {
    NONE = 0,
    MANUAL = 1,
    AI_BASIC = 2,
    AI_SIMPLE = 3,
    AI_SMART = 4,
    AI_ARENA_PVP = 5,
    ACTIVE_TURN = 6
  };
  enum class EUnitPhase : int32_t { NONE = 0, SETUP = 1, TURN_START = 2, TURN = 3, TURN_END = 4, TICK = 5, TICK_END = 6 };
  using Factory = std::function<std::shared_ptr<IB_UnitView>(int32_t unitId, EBehaviourType behaviour,
                                                             const std::shared_ptr<CSON>& param)>;

  // The saved form of a view: its unit, behaviour, the behaviour's parameters and its phase.
  struct State {
    int32_t id = 0;
    EBehaviourType _behaviourType = EBehaviourType::NONE;
    std::shared_ptr<CSON> _param;
    EUnitPhase UnitPhase = EUnitPhase::NONE;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(State, id).Number(1), CLIENT_FIELD(State, _behaviourType).Number(2),
                        CLIENT_FIELD(State, _param).Number(3), CLIENT_FIELD(State, UnitPhase).Number(4)};
    }
  };

  virtual ~IB_UnitView() = default;

  // The behaviour the view was made with.
  virtual EBehaviourType behaviourType() const { return EBehaviourType::NONE; }
  // Its behaviour and phase; a view whose behaviour keeps parameters adds a copy of them.
  virtual State GetCurrentState() const {
    State state;
    state._behaviourType = behaviourType();
    state.UnitPhase = unitPhase();
    return state;
  }
  virtual void ResumeState(const State& state) { (void)state; }

  virtual void _BaseOnCreate() = 0;
  virtual engine::IEnumerator _BaseOnTick() = 0;
  virtual engine::IEnumerator _BaseOnTickEnd() = 0;
  virtual engine::IEnumerator _BaseSelfTurnStart(std::shared_ptr<CB_TurnData> turn) = 0;
  virtual engine::IEnumerator _BaseSelfTurnEnd(std::shared_ptr<CB_TurnData> turn) = 0;
  virtual engine::IEnumerator _Turn(std::shared_ptr<CB_TurnData> turn) = 0;
  virtual engine::IEnumerator OnSingleAction(std::shared_ptr<CB_TurnData> turn, std::shared_ptr<CB_ActionNode> node,
                                             std::shared_ptr<CB_Skill> skill) = 0;
  virtual EUnitPhase unitPhase() const = 0;
  virtual void UpdateHud(const std::shared_ptr<CB_UnitObject>& unit) = 0;
  // Whether the player steers this unit's turns.
  virtual bool IsPlayerControlable() const { return false; }
  // The scene object the view stands on; none for a view without one (or once it is gone).
  virtual engine::GameObject* ViewObject() const { return nullptr; }

  // The factory of views; none is set while no view room is linked (a headless battle then has no
  // views, and a unit without a view is skipped where a view would act).
  static Factory& ViewFactory();
  static std::shared_ptr<IB_UnitView> Create(int32_t unitId, EBehaviourType behaviour,
                                             const std::shared_ptr<CSON>& param);
};

CLIENT_ENUM(IB_UnitView::EBehaviourType, NONE, MANUAL, AI_BASIC, AI_SIMPLE, AI_SMART, AI_ARENA_PVP, ACTIVE_TURN);
CLIENT_ENUM(IB_UnitView::EUnitPhase, NONE, SETUP, TURN_START, TURN, TURN_END, TICK, TICK_END);
