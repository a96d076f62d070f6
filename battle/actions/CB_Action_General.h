#pragma once
// The data-driven action every concrete action type derives from. Its action data's parameters
// say which areas it covers ("Area", "ExtraArea"), how its targets are ordered ("TargetOrder"),
// which buffs it attaches and when ("Buff"), its effect ("Effect"), its preview ("AnvID") and its
// animation ("Animation"). It answers the planning questions (where the unit ends up, whether a
// plan may be performed, its reach, its candidates and hits) through the shape of each area, and
// performs an action in two passes: the effect is applied to the true world at once, and what the
// player sees is queued on the battle step queue, to be played from snapshots taken before and
// after the effect.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionAnimation.h"
#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"
#include "battle/field/CB_Manager_Collision.h"
#include "core/math/CCollision2D_Circle.h"
#include "core/math/CCollision2D_OBB.h"
#include "core/tasks/CB_Coroutine_Utility.h"

class CSON;

class CB_Action_General : public CB_Action, public std::enable_shared_from_this<CB_Action_General> {
 public:
  // The battle step queue's three phases of an action (BEFORE, ACTION, AFTER): one enumeration
  // for the queue and the actions alike.
  using EQueuePhase = CB_Coroutine_Utility::EActionPhase;

  // One of the four area shapes. A preparation keeps what the hit tests of one evaluation need;
  // TargetHit is asked only between PreTargetHit and PostTargetHit.
  class IAreaHit {
   public:
    virtual ~IAreaHit() = default;
    virtual void PreTargetHit(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
                              const NodePtr& node) = 0;
    virtual bool TargetHit(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) = 0;
    virtual void PostTargetHit() = 0;
    virtual void ProcessActionNode(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area,
                                   const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) = 0;
    virtual bool Valid(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
                       const NodePtr& node) = 0;
    virtual CGridUnit MaxRange(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area,
                               const UnitPtr& unit) = 0;
    // Whether a preparation is open (its state is in use until the clean-up).
    bool busy = false;
  };
  class AreaHit_Circle;
  class AreaHit_Line;
  class AreaHit_SingleCircle;
  class AreaHit_SingleLine;

  CB_Action_General();
  ~CB_Action_General() override;

  // ---- set-up and caches ----
  void SetUp() override;
  void ReadBuff();
  // Reads "TargetOrder", "Area" and "ExtraArea" of the data (the action's own without one).
  void ReadAreaInfo(const std::shared_ptr<CB_ActionData>& actionData) override;
  void ClearAreaInfoCache() override;
  std::shared_ptr<CAreaInfo> AreaInfo() override;
  const std::vector<std::shared_ptr<CAreaInfo>>* ExtraAreaInfo() override;
  std::shared_ptr<CCircleInfo> CircleInfo();
  std::shared_ptr<CLineInfo> LineInfo();

  // The shared shape for an area type; none for NONE and unknown types.
  static IAreaHit* GetAreaHit(EAreaType areaType);

  // ---- costs, reach and texts ----
  int32_t SPCost(const UnitPtr& unit) override;
  int32_t Delay(const UnitPtr& unit) override;
  CGridUnit MaxRange(const UnitPtr& unit) override;
  int32_t Description(const UnitPtr& unit, const std::shared_ptr<CB_TurnData>& turnData) override;
  std::string actionNodeViewID(int32_t areaIndex);
  std::shared_ptr<CB_ActionNodeView> CreateActionNodeView(int32_t areaIndex) override;
  // The action's "Effect" object (the first object of a list; an empty object when absent).
  std::shared_ptr<CSON> EffectParam();

  // ---- planning and targeting ----
  void ProcessActionNode(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) override;
  bool Valid(const UnitPtr& unit, const NodePtr& node) override;
  bool TargetHit(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) override;
  UnitList GetTarget(const UnitPtr& unit, const NodePtr& node, UnitList* listToFill) override;
  bool IsAnyTarget(const UnitPtr& unit, const NodePtr& node, bool actionSelection) override;
  void GetAllPossibleTarget(const UnitPtr& unit, bool actionSelection, UnitList& listToFill,
                            const std::shared_ptr<CAreaInfo>& area) override;
  bool IsTargetTeamValid(const UnitPtr& unit, const UnitPtr& target, const std::shared_ptr<CAreaInfo>& area) override;
  // Orders a target list by the action's target order.
  void OrderTargets(UnitList& targets, const NodePtr& node) const;

  static bool BasicLocationValidation(const UnitPtr& unit, CGridVector location, ELocationBlock block);
  bool MoveLocationValidation(const UnitPtr& unit, const NodePtr& node);
  bool CrossTargetValidation(const UnitPtr& unit, const NodePtr& node, CGridVector from, CGridVector to);
  static bool BasicCircleLocationValidation(CGridVector location, CGridUnit radius, EActionAreaBlock block);
  // The collision modes of a move for an area's move block.
  static std::pair<CB_Manager_Collision::EPassBlockMode, CB_Manager_Collision::EPassingObject> Coll_MoveMode(
      EMoveBlock moveBlock);

  // ---- performing ----
  void EffectOnSelf(const UnitPtr& unit, const NodePtr& node) override;
  void AttachBuff(CBuffDescData::BuffTiming timing, const UnitPtr& unit, const UnitList* targets, const NodePtr& node);
  engine::IEnumerator Action(UnitPtr unit, NodePtr node) override;
  virtual engine::IEnumerator OnAction(UnitPtr unit, NodePtr node) = 0;
  // The units whose views are put back to the true state after the action; none for every unit.
  virtual const std::optional<std::vector<int32_t>>& StateResetUnitIds() const = 0;

  static std::shared_ptr<CB_DamageInfoMap> GetUnitDamageInfo();
  static void SaveDamageInfo(CB_DamageInfoMap& map, int32_t unitId, const CB_DamageInfo& info);
  static void ReturnDamageInfo(std::shared_ptr<CB_DamageInfoMap>& map);

  // Virtual so that a test can watch what a performance hands its animation.
  virtual engine::IEnumerator DoAnimation(int32_t unitId, std::vector<int32_t> targetIds, NodePtr node,
                                  std::shared_ptr<CB_TurnData> before, std::shared_ptr<CB_TurnData> after,
                                  std::shared_ptr<CB_DamageInfoMap> damageInfo);
  static engine::IEnumerator ResetAllUnitState(std::shared_ptr<CB_TurnData> turnData,
                                               std::optional<std::vector<int32_t>> filter, bool setPos,
                                               bool setState);
  static engine::IEnumerator ResetUnitState(int32_t unitId, std::optional<std::vector<int32_t>> targetIds,
                                            std::shared_ptr<CB_TurnData> turnData);

  // ---- the battle step queue ----
  static EQueuePhase QueuePhase() { return CB_Coroutine_Utility::ActionPhase; }
  static void QueuePhase(EQueuePhase phase) { CB_Coroutine_Utility::ActionPhase = phase; }
  static int32_t QueueSubAction() { return CB_Coroutine_Utility::SubAction(); }
  static void QueueSubAction(int32_t value) { CB_Coroutine_Utility::SubAction(value); }
  // Sets the phase and raises its sub-action counter by one.
  static void NextQueueStep(EQueuePhase phase);
  static void QueueNext(engine::IEnumerator task) { CB_Coroutine_Utility::Next(std::move(task)); }
  // Waits a frame at a time until the performance has queued all its work (with an end: a
  // performance that never finishes its queuing releases the queue after a bound, with a log line).
  static engine::IEnumerator WaitQueueSet(std::shared_ptr<bool> queueSet);
  // True once the latest performance has queued all of its work.
  bool QueueSet() const { return _queueSet && *_queueSet; }

  // A log line once per action and reason.
  void LogOnce(const std::string& reason, const std::string& line, bool error = false);

  CTargetOrder targetOrder;
  std::shared_ptr<CSON> buffParam;

 protected:
  // The card's action data of the node, else this action's own.
  std::shared_ptr<CB_ActionData> CardData(const NodePtr& node) const;
  // The main area's shape, or none.
  IAreaHit* MainShape();
  // A shape for one evaluation: the shared one when free, else a new one of the same kind (so a
  // nested evaluation cannot overwrite an open one).
  std::unique_ptr<IAreaHit> TakeShape(EAreaType areaType, IAreaHit*& shape);

  std::shared_ptr<CCircleInfo> _circleInfo;
  std::shared_ptr<CLineInfo> _lineInfo;
  std::shared_ptr<CAreaInfo> _areaInfo;
  std::optional<std::vector<std::shared_ptr<CAreaInfo>>> _extraAreaInfo;
  bool _areaRead = false;
  std::shared_ptr<bool> _queueSet;
  std::unordered_set<std::string> _loggedReasons;
};
