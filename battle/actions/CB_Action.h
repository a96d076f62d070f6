#pragma once
// The behaviour of an action type, made from an action's design data and kept on that data: one
// object serves every performance of the data. What a performance works out (targets, hits,
// snapshots) belongs to that performance, not to this object.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/CGridUnit.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/loop/IEnumerator.h"

class CB_ActionNode;
class CB_ActionNodeView;
class CB_TurnData;
class CB_UnitObject;

class CB_Action {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;
  using UnitList = std::vector<UnitPtr>;

  virtual ~CB_Action() = default;

  virtual void SetUp() = 0;
  virtual UnitList GetTarget(const UnitPtr& unit, const NodePtr& node, UnitList* listToFill) = 0;
  virtual bool TargetHit(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) = 0;
  virtual bool IsAnyTarget(const UnitPtr& unit, const NodePtr& node, bool actionSelection) = 0;
  virtual void EffectOn(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) = 0;
  virtual void EffectOnSelf(const UnitPtr& unit, const NodePtr& node) = 0;
  virtual void ProcessActionNode(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) = 0;
  virtual bool Valid(const UnitPtr& unit, const NodePtr& node) = 0;
  virtual engine::IEnumerator Action(UnitPtr unit, NodePtr node) = 0;
  virtual int32_t SPCost(const UnitPtr& unit) = 0;
  virtual int32_t Delay(const UnitPtr& unit) = 0;
  virtual int32_t Description(const UnitPtr& unit, const std::shared_ptr<CB_TurnData>& turnData) = 0;
  virtual bool PlayerShouldTargetSomething(const UnitPtr& unit) = 0;
  virtual void GetAllPossibleTarget(const UnitPtr& unit, bool actionSelection, UnitList& listToFill,
                                    const std::shared_ptr<CAreaInfo>& area) = 0;
  virtual bool IsTargetTeamValid(const UnitPtr& unit, const UnitPtr& target,
                                 const std::shared_ptr<CAreaInfo>& area) = 0;
  virtual CGridUnit MaxRange(const UnitPtr& unit) = 0;
  virtual std::shared_ptr<CAreaInfo> AreaInfo() = 0;
  virtual const std::vector<std::shared_ptr<CAreaInfo>>* ExtraAreaInfo() = 0;
  virtual void ReadAreaInfo(const std::shared_ptr<CB_ActionData>& actionData) { (void)actionData; }
  virtual void ClearAreaInfoCache() {}
  virtual std::shared_ptr<CB_ActionNodeView> CreateActionNodeView(int32_t areaIndex) = 0;

  // A new object of the class for the type: Move, Hit, Channeling and Skip have their own; every
  // other value (None, Wait, anything outside the enumeration) makes a wait.
  static std::shared_ptr<CB_Action> GetActionClass(EB_ActionType actionType);
  // The object for the data's type, set up for it.
  static std::shared_ptr<CB_Action> Get(const std::shared_ptr<CB_ActionData>& actionData);

  void BaseSetUp(const std::shared_ptr<CB_ActionData>& actionData);
  // The data is held weakly: the data keeps its action object, which must not keep it alive.
  std::shared_ptr<CB_ActionData> actionData() const { return _actionData.lock(); }

  // 0 the main area, n the n-th extra area (none past the end); without an extra list every index
  // is the main area.
  std::shared_ptr<CAreaInfo> GetAreaInfoByIndex(int32_t areaIndex);
  int32_t GetAreaInfoCount();

  using Maker = std::shared_ptr<CB_Action> (*)();
  // The registration of a class for an action type: one line beside each class, in its header,
  //
  //   CLIENT_REGISTER_ACTION(CB_Action_Hit, EB_ActionType::Hit);
  //
  // and CB_Action.cpp includes every such header, so any program that makes actions links them.
  static bool Register(EB_ActionType actionType, Maker maker);

 protected:
  std::weak_ptr<CB_ActionData> _actionData;
};

#define CLIENT_REGISTER_ACTION_CAT2(a, b) a##b
#define CLIENT_REGISTER_ACTION_CAT(a, b) CLIENT_REGISTER_ACTION_CAT2(a, b)
#define CLIENT_REGISTER_ACTION(Type, actionType)                                            \
  inline const bool CLIENT_REGISTER_ACTION_CAT(kActionRegistered_, Type) = CB_Action::Register( \
      actionType, []() -> std::shared_ptr<CB_Action> { return std::make_shared<Type>(); })
