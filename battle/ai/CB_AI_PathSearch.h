#pragma once
// The enemy's path search over the field's grid points: a best-first search in the manner of A*
// whose heuristic favours long paths (nodes deeper in the search look cheaper, so it runs deep
// before it runs wide), with an iteration limit, an optional depth limit and a wall-clock budget
// per frame. It is a step task: past the budget it pauses until the next frame and carries on
// where it stopped. What it asks of the field (free points, occupied points, blocked moves) goes
// through ICB_AIField, so the search runs on the battle's field or on a test's.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "battle/field/CB_Manager_Collision.h"
#include "engine/object/GameObject.h"
#include "engine/loop/IEnumerator.h"
#include "engine/base/Ref.h"

class CBS_FieldMarker;

// The clock of the AI's per-frame budgets, in milliseconds. The wall clock by default; tests set
// a clock they drive.
class IB_AIClock {
 public:
  virtual ~IB_AIClock() = default;
  virtual double NowMilliseconds() = 0;
  // The clock in force (the wall clock unless one was set); Set(nullptr) restores the wall clock.
  static IB_AIClock& Current();
  static void Set(std::shared_ptr<IB_AIClock> clock);
};

// The field questions of the AI's searches.
class ICB_AIField {
 public:
  virtual ~ICB_AIField() = default;
  // Free points where a unit of unitRadius can stand within searchRadius of center, in the
  // field's baked order, appended to out.
  virtual void FreePoints(CGridVector center, CGridUnit unitRadius, CGridUnit searchRadius,
                          std::vector<CGridVector>& out) = 0;
  // Total number of the field's grid points.
  virtual int32_t AllPointCount() = 0;
  // Whether a unit stands in the way of a circle of radius at p (units only, mode BLOCK).
  virtual bool IsOccupied(int32_t selfId, CGridVector p, CGridUnit radius, bool bypassSameTeam) = 0;
  // Whether something blocks the straight move from a to b.
  virtual bool AnyCrossLine(int32_t selfId, CGridVector a, CGridVector b, CB_Manager_Collision::EPassBlockMode passBlock,
                            CB_Manager_Collision::EPassingObject passing) = 0;
};

// The field of a battle: its field marker and the battle's collision queries.
class CB_AIBattleField : public ICB_AIField {
 public:
  CB_AIBattleField(CBS_FieldMarker* marker, std::shared_ptr<CB_Manager_Collision> collision)
      : marker_(marker), collision_(std::move(collision)) {}
  // The field of the running battle (its scene's marker, the manager's collision queries); null
  // when either is missing.
  static std::shared_ptr<CB_AIBattleField> OfCurrentBattle();

  void FreePoints(CGridVector center, CGridUnit unitRadius, CGridUnit searchRadius,
                  std::vector<CGridVector>& out) override;
  int32_t AllPointCount() override;
  bool IsOccupied(int32_t selfId, CGridVector p, CGridUnit radius, bool bypassSameTeam) override;
  bool AnyCrossLine(int32_t selfId, CGridVector a, CGridVector b, CB_Manager_Collision::EPassBlockMode passBlock,
                    CB_Manager_Collision::EPassingObject passing) override;

 private:
  CBS_FieldMarker* marker_;
  std::shared_ptr<CB_Manager_Collision> collision_;
};

class CB_AI_PathSearch {
 public:
  // Past this much wall-clock time since its last pause, a search waits for the next frame.
  static constexpr double kFrameBudgetMilliseconds = 12.0;
  // Extra reach in grid units of the goal test and the goal probe.
  static constexpr float kInflection = 0.2f;

  // The debug step view, shared by every search: when on, each selected node's path from the start
  // is shown as small red markers (kept in `gos`, each set destroyed a second after the next one
  // comes, all of them when the search ends) and the search waits 0.1 s of game time a node.
  static inline bool tooglePathFindingStep = false;
  static inline std::vector<engine::Ref<engine::GameObject>> gos;
  static void DestroyDebugMarkers(float delay = 0.0f);

  struct Body {
    int32_t id = 0;
    CGridVector position;
    CGridUnit radius;
  };
  // The goal test of a grid position.
  using DTraceTargetCheck = std::function<bool(CGridVector position)>;

  // What the caller hands over: the searching unit, its target, its move, the limits.
  struct Request {
    Body self;
    Body target;
    CGridUnit moveDistance;
    CGridUnit leastDistance;
    int32_t maxDepth = 0;       // 0 or below: no depth limit
    int32_t maxIteration = 0;   // at most this + 1 nodes are selected
    bool bypassSameTeamBlock = false;
    CB_Manager_Collision::EPassBlockMode passBlock = CB_Manager_Collision::EPassBlockMode::ENEMY;
    CB_Manager_Collision::EPassingObject passing = CB_Manager_Collision::EPassingObject::UNIT;
    DTraceTargetCheck check;  // null: the close-up test of the two bodies
  };

  // The search's own record: the path from the start (first point) to where it stopped.
  struct GetTraceTargetTargetInnerResult {
    std::vector<CGridVector> Path;
    bool Succeed = false;
  };
  // The caller's record: the path without the start, or nothing.
  struct GetTraceTargetTargetResult {
    bool Succeed = false;
    std::shared_ptr<std::vector<CGridVector>> Path;
    void Clear() {
      if (Path) Path->clear();
    }
  };

  // The default goal test: at the target's position, or nearer than inflection + leastDistance
  // + both radii.
  static bool TraceTargetCheck_CloseUp(const Body& self, const Body& target, CGridVector position,
                                       CGridUnit leastDistance);

  // The search; output is written when it ends (a partial path with Succeed false when the depth
  // limit stopped it).
  static engine::IEnumerator GetTraceTargetPath(std::shared_ptr<ICB_AIField> field, Request request,
                                                std::shared_ptr<GetTraceTargetTargetResult> output);
  static engine::IEnumerator GetTraceTargetPathInner(std::shared_ptr<ICB_AIField> field, Request request,
                                                     std::shared_ptr<GetTraceTargetTargetInnerResult> result);

  // The move that brings a unit nearest, on foot, to a place from which it reaches its target:
  // every free point of the field gets its walking distance to the nearest goal point (a free,
  // unoccupied point passing the request's goal test), walking in straight clear moves of at most
  // one move (at least to the neighbouring grid points) with no unit of another team in the way; the
  // destination is the point within one move (free, unoccupied, straight move clear) with the
  // least such distance, the nearer one to the unit on a tie. Empty when no point within one
  // move is nearer to a goal than the unit already stands. Unlike the search it looks at every
  // way, so turn after turn its moves keep to one way round an obstacle.
  static std::optional<CGridVector> ClosestApproach(ICB_AIField& field, const Request& request);
  // The shortest walking step of the approach: to the 8 neighbouring grid points.
  static constexpr float kWalkStep = 1.5f;

  // h(p) = 2 × (Manhattan distance to the goal + 10 − points on the path − length of its first step).
  static float h(const std::vector<CGridVector>& pathToNode, CGridVector node, CGridVector goal);
};
