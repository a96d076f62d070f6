#pragma once
// One turn of the battle: the live turn that the turn loop makes for every turn, and its
// snapshots, which carry a view-only copy of the world.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/CB_WorldData.h"
#include "engine/base/RecordFields.h"

class CB_TurnData {
 public:
  using ECloneMode = CB_WorldData::ECloneMode;
  using IdList = CB_WorldData::IdList;

  virtual ~CB_TurnData() = default;
  virtual int32_t m_turnNumber() const = 0;
  virtual int32_t m_TimeTick() const = 0;
  virtual CB_WorldData* m_worldData() const = 0;
  virtual std::shared_ptr<CB_TurnData> Clone(ECloneMode mode) const = 0;
  virtual std::shared_ptr<CB_TurnData> Clone(const IdList* unitIds, ECloneMode mode) const = 0;

  // The current unit of the turn's world.
  CB_WorldData::UnitPtr m_currentUnit() const;
};

// The live turn; its world is the battle manager's current world (the preview copy in MOCK mode).
class CB_TurnData_True : public CB_TurnData {
 public:
  struct State {
    int32_t TurnNumber = 0;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(State, TurnNumber).Number(1)}; }
  };

  CB_TurnData_True() = default;
  explicit CB_TurnData_True(int32_t turnNumber) : _turnNumber(turnNumber) {}

  int32_t m_turnNumber() const override { return _turnNumber; }
  int32_t m_TimeTick() const override;
  CB_WorldData* m_worldData() const override;
  std::shared_ptr<CB_TurnData> Clone(ECloneMode mode) const override;
  std::shared_ptr<CB_TurnData> Clone(const IdList* unitIds, ECloneMode mode) const override;

  State GetCurrentState() const { return State{_turnNumber}; }
  void ResumeState(const State& state) { _turnNumber = state.TurnNumber; }

  int32_t _turnNumber = 0;
};

// A snapshot of a turn: its tick and number, and a view-only clone of its world.
class CB_TurnData_ViewOnly : public CB_TurnData {
 public:
  CB_TurnData_ViewOnly(const CB_TurnData& source, const IdList* unitIds, ECloneMode mode);

  int32_t m_turnNumber() const override { return _turnNumber; }
  int32_t m_TimeTick() const override { return _timeTick; }
  CB_WorldData* m_worldData() const override { return _worldData.get(); }
  std::shared_ptr<CB_TurnData> Clone(ECloneMode mode) const override;
  std::shared_ptr<CB_TurnData> Clone(const IdList* unitIds, ECloneMode mode) const override;

 private:
  int32_t _timeTick = 0;
  int32_t _turnNumber = 0;
  std::shared_ptr<CB_WorldData> _worldData;
};
