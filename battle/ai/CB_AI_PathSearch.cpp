/*
 * Finds where a unit should walk to get within reach of a target, over the free points that an
 * ICB_AIField offers. The path search is a best-first search written as a coroutine: an outer
 * routine passes on the frames the inner one yields and trims its result, and the clock decides
 * when a frame is given back. ClosestApproach is a separate, uninterrupted search that spreads
 * from the goal points outwards and picks one move. Both use the same reach test unless the
 * request brings its own.
 */
#include "battle/ai/CB_AI_PathSearch.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <set>

#include "battle/core/CB_Manager.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace {

// The engine's real-time clock: the wall clock, except in a run that must repeat itself, where it
// stands still within a frame so that a search's share of a frame does not depend on the machine.
class WallClock : public IB_AIClock {
 public:
  double NowMilliseconds() override { return engine::Time::realtimeSinceStartupAsDouble() * 1000.0; }
};

// A static inside a function is built at its first use, so code that runs during static
// initialisation can already reach it. An empty slot means the wall clock.
std::shared_ptr<IB_AIClock>& ClockSlot() {
  static std::shared_ptr<IB_AIClock> clock;
  return clock;
}
const engine::ResetRegistry::Registration kResetAIClock{"AIClock", [] { ClockSlot().reset(); }};
const engine::ResetRegistry::Registration kResetStepView{"AIPathStepView", [] {
  CB_AI_PathSearch::tooglePathFindingStep = false;
  CB_AI_PathSearch::gos.clear();
}};

// Grid points are keys by exact float equality of both components.
struct PointLess {
  // Orders by y, then by x. Two points are one key when neither is less, which agrees with
  // SamePoint, so the maps and the open list never disagree about a point.
  bool operator()(CGridVector a, CGridVector b) const {
    if (a.y.unit != b.y.unit) return a.y.unit < b.y.unit;
    return a.x.unit < b.x.unit;
  }
};
bool SamePoint(CGridVector a, CGridVector b) { return a.y.unit == b.y.unit && a.x.unit == b.x.unit; }

using CameFrom = std::map<CGridVector, CGridVector, PointLess>;

// The path from the start to node: predecessors prepended until a node without one.
std::vector<CGridVector> ReconstructPath(const CameFrom& cameFrom, CGridVector node) {
  // A node without a predecessor gives a path of just itself, which is what the start gives. The
  // walk runs backwards and is reversed at the end, so the start comes first.
  std::vector<CGridVector> path{node};
  std::set<CGridVector, PointLess> seen{node};
  for (auto it = cameFrom.find(node); it != cameFrom.end(); it = cameFrom.find(it->second)) {
    // A came-from cycle cannot arise from the search's updates (a node's cost only falls), but
    // a walk must end however the map came to be.
    if (!seen.insert(it->second).second) break;
    path.push_back(it->second);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

IB_AIClock& IB_AIClock::Current() {
  static WallClock wall;
  auto& set = ClockSlot();
  return set ? *set : static_cast<IB_AIClock&>(wall);
}

void IB_AIClock::Set(std::shared_ptr<IB_AIClock> clock) { ClockSlot() = std::move(clock); }

// Gives null while any of the managers, the collision or the field marker is missing; a search
// handed a null field ends at once without a path.
std::shared_ptr<CB_AIBattleField> CB_AIBattleField::OfCurrentBattle() {
  CB_Manager* manager = CB_Manager::Instance();
  CBS_Manager* scene = CBS_Manager::Instance();
  if (!manager || !manager->Collision || !scene || !scene->m_fieldMarker) return nullptr;
  return std::make_shared<CB_AIBattleField>(scene->m_fieldMarker.Get(), manager->Collision);
}

// Appends to out and does not clear it, so a caller that reuses a vector must clear it first.
// Without a marker nothing is added.
void CB_AIBattleField::FreePoints(CGridVector center, CGridUnit unitRadius, CGridUnit searchRadius,
                                  std::vector<CGridVector>& out) {
  if (!marker_) return;
  auto list = std::make_shared<std::vector<CGridVector>>();
  marker_->GetAllPoints(center, unitRadius, searchRadius, list);
  out.insert(out.end(), list->begin(), list->end());
}

int32_t CB_AIBattleField::AllPointCount() { return marker_ ? marker_->AllPointCount() : 0; }

// Without a collision object no point counts as occupied and, below, no line as crossed.
bool CB_AIBattleField::IsOccupied(int32_t selfId, CGridVector p, CGridUnit radius, bool bypassSameTeam) {
  return collision_ && collision_->IsObjectCollides(selfId, p, radius, true, bypassSameTeam,
                                                    CB_Manager_Collision::EUnitCollideMode::BLOCK, false, nullptr);
}

bool CB_AIBattleField::AnyCrossLine(int32_t selfId, CGridVector a, CGridVector b,
                                    CB_Manager_Collision::EPassBlockMode passBlock,
                                    CB_Manager_Collision::EPassingObject passing) {
  return collision_ && collision_->AnyCrossLine(selfId, a, b, passBlock, passing);
}

// The bound is strict and is measured between centres: radii of 0.5 and 0.3 with a leastDistance
// of 1 pass below 1.8 plus kInflection. Standing exactly on the target passes whatever the
// distances are.
bool CB_AI_PathSearch::TraceTargetCheck_CloseUp(const Body& self, const Body& target, CGridVector position,
                                                CGridUnit leastDistance) {
  if (position == target.position) return true;
  return CGridVector::Distance(position, target.position).unit <
         kInflection + leastDistance.unit + self.radius.unit + target.radius.unit;
}

// Twice the grid distance plus a constant, lowered by the number of points on the path and the
// length of its first step. From (0,0) to (4,0) the start gives 2 * (4 + 10 - 1 - 0) = 26; a node
// at (1,0) reached in one step gives 2 * (3 + 10 - 2 - 1) = 20. It can exceed the real remaining
// distance, so the path found is not guaranteed to be the shortest.
float CB_AI_PathSearch::h(const std::vector<CGridVector>& path, CGridVector node, CGridVector goal) {
  const float count = static_cast<float>(path.size());
  const float first = path.size() < 2 ? 0.0f : CGridVector::Distance(path[0], path[1]).unit;
  return 2.0f * (std::fabs(goal.y.unit - node.y.unit) + std::fabs(goal.x.unit - node.x.unit) + 10.0f - count - first);
}

engine::IEnumerator CB_AI_PathSearch::GetTraceTargetPath(std::shared_ptr<ICB_AIField> field, Request request,
                                                         std::shared_ptr<GetTraceTargetTargetResult> output) {
  // The check captures copies of both bodies, so it does not depend on this request object once it
  // is handed on to the inner search.
  if (!request.check) {
    const Body self = request.self, target = request.target;
    const CGridUnit least = request.leastDistance;
    request.check = [self, target, least](CGridVector p) { return TraceTargetCheck_CloseUp(self, target, p, least); };
  }
  auto inner = std::make_shared<GetTraceTargetTargetInnerResult>();
  for (auto task = GetTraceTargetPathInner(field, request, inner); task.MoveNext();) co_yield task.Current();
  DestroyDebugMarkers();
  // The start point is dropped: {start, a, b} becomes {a, b}. A unit already in reach has a path
  // of one point, so it gets a null Path with Succeed true; a search stopped by depth gives a Path
  // with Succeed false. Callers must therefore read Succeed and not judge by the Path.
  if (inner->Path.size() > 1)
    output->Path = std::make_shared<std::vector<CGridVector>>(inner->Path.begin() + 1, inner->Path.end());
  else
    output->Path = nullptr;
  output->Succeed = inner->Succeed;
}

engine::IEnumerator CB_AI_PathSearch::GetTraceTargetPathInner(std::shared_ptr<ICB_AIField> field, Request request,
                                                              std::shared_ptr<GetTraceTargetTargetInnerResult> result) {
  if (!field) co_return;
  IB_AIClock& clock = IB_AIClock::Current();
  // The reference to request stays valid across yields because the parameter lives in the
  // coroutine's own frame.
  const DTraceTargetCheck check = request.check ? request.check : [&request](CGridVector p) {
    return TraceTargetCheck_CloseUp(request.self, request.target, p, request.leastDistance);
  };
  const Body& self = request.self;

  // Goal probe: search only when some free, unoccupied point near the target passes the test.
  {
    // One kInflection wider than the bound of the reach test, so that points at its very edge are
    // collected too. A check supplied by the caller must accept some point within this reach, or
    // the search ends here. Points held by teammates do not count, even when the walk may pass
    // through them.
    const CGridUnit reach((self.radius.unit + request.target.radius.unit) +
                          (kInflection + request.leastDistance.unit + kInflection));
    std::vector<CGridVector> near;
    field->FreePoints(request.target.position, self.radius, reach, near);
    bool any = false;
    for (CGridVector p : near)
      if (check(p) && !field->IsOccupied(self.id, p, self.radius, false)) {
        any = true;
        break;
      }
    if (!any) {
      engine::Debug::Log("Path Finding: No Nearby Point");
      co_return;
    }
  }

  const CGridVector start = self.position, goal = request.target.position;
  std::vector<CGridVector> open{start};
  std::set<CGridVector, PointLess> closed;
  CameFrom cameFrom;
  std::map<CGridVector, float, PointLess> g, f;
  g[start] = 0.0f;
  f[start] = h({start}, start, goal);
  int32_t counter = request.maxIteration;
  double mark = clock.NowMilliseconds();

  std::vector<CGridVector> neighbours;
  while (!open.empty()) {
    // A linear scan for the lowest f; on a tie the point that entered the open list first is kept.
    size_t best = 0;
    for (size_t i = 1; i < open.size(); ++i)
      if (f[open[i]] < f[open[best]]) best = i;
    const CGridVector x = open[best];

    // Tested before the count goes down, so a maxIteration of 2 lets three nodes through (2, 1, 0)
    // and stops at the fourth. No path is left in the result.
    if (counter < 0) {
      engine::Debug::Log("Path Finding Interation: Too Much");
      result->Succeed = false;
      co_return;
    }
    --counter;

    // Time is looked at between nodes only, so a single node is never split over two frames. The
    // mark is taken again after the yield, which keeps the waiting time out of the next share.
    if (clock.NowMilliseconds() - mark > kFrameBudgetMilliseconds) {
      co_yield nullptr;
      mark = clock.NowMilliseconds();
    }

    if (tooglePathFindingStep) {
      // The previous step's markers get one more second before they vanish, while the new ones are
      // already drawn.
      DestroyDebugMarkers(1.0f);
      for (CGridVector p : ReconstructPath(cameFrom, x)) {
        engine::GameObject* marker = engine::GameObject::Create("PathFindingStep");
        marker->transform()->position(p.ToVector3() + engine::Vector3{0.0f, 0.2f, 0.0f});
        marker->transform()->localScale(engine::Vector3{0.2f, 0.2f, 0.2f});
        auto material = std::make_shared<engine::Material>();
        material->SetColor(engine::Material::PropertyToID("_Color"), engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
        marker->AddComponent<engine::MeshRenderer>()->sharedMaterial(material);
        gos.emplace_back(marker);
      }
      // 0.1 s of game time, and never more than six frames however the clock stands.
      for (float waited = 0.0f; waited < 0.1f; waited += std::max(engine::Time::deltaTime(), 1.0f / 60.0f)) co_yield nullptr;
    }

    // Tested when a node is taken from the open list, not when it is discovered. The start is
    // therefore tested first, and a unit already in reach succeeds without expanding anything.
    if (check(x)) {
      result->Path = ReconstructPath(cameFrom, x);
      result->Succeed = true;
      co_return;
    }

    open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
    // A closed point is never opened again, even if a cheaper way to it turns up later.
    closed.insert(x);

    neighbours.clear();
    std::vector<CGridVector> candidates;
    field->FreePoints(x, self.radius, request.moveDistance, candidates);
    // A neighbour needs a free place to stand and a clear line from x; request.moveDistance limits
    // how far a single step reaches.
    for (CGridVector n : candidates)
      if (!field->IsOccupied(self.id, n, self.radius, request.bypassSameTeamBlock) &&
          !field->AnyCrossLine(self.id, x, n, request.passBlock, request.passing))
        neighbours.push_back(n);

    for (CGridVector n : neighbours) {
      if (closed.count(n)) continue;
      const float tentative = g[x] + CGridVector::Distance(x, n).unit;
      bool inOpen = false;
      for (CGridVector o : open)
        if (SamePoint(o, n)) inOpen = true;
      // A new point is always taken; a known one only when the way through x is strictly cheaper.
      if (!inOpen)
        open.push_back(n);
      else if (!(tentative < g[n]))
        continue;
      // Set before the path is rebuilt, because both the depth test and h need the path that leads
      // through x.
      cameFrom[n] = x;
      std::vector<CGridVector> path = ReconstructPath(cameFrom, n);
      // The start counts as a point, so a maxDepth of 4 stops at the third step. Reaching it ends
      // the whole search, not just this branch, and hands back the path so far. Zero or less
      // switches the limit off.
      if (request.maxDepth > 0 && static_cast<int32_t>(path.size()) >= request.maxDepth) {
        result->Path = std::move(path);
        result->Succeed = false;
        engine::Debug::Log("Path Finding Interation: Too Far");
        co_return;
      }
      g[n] = tentative;
      f[n] = tentative + h(path, n, goal);
    }
  }
}

// Gives the one move that brings the unit nearest to a goal point by walking distance, or nothing
// when no move improves on staying. With no goal point at all the distances stay infinite and the
// answer is nothing.
std::optional<CGridVector> CB_AI_PathSearch::ClosestApproach(ICB_AIField& field, const Request& request) {
  const Body& self = request.self;
  const DTraceTargetCheck check = request.check ? request.check : [&request](CGridVector p) {
    return TraceTargetCheck_CloseUp(request.self, request.target, p, request.leastDistance);
  };
  std::vector<CGridVector> all;
  field.FreePoints(self.position, self.radius, CGridUnit(-1.0f), all);
  std::map<CGridVector, size_t, PointLess> index;
  std::vector<CGridVector> nodes;
  // Points held by teammates stay among the nodes, so distances may lead through them; they are
  // excluded later as goals and as the place to stop. The index also drops duplicates.
  for (CGridVector p : all)
    if (!index.count(p) && !field.IsOccupied(self.id, p, self.radius, true)) {
      index.emplace(p, nodes.size());
      nodes.push_back(p);
    }
  constexpr float kFar = std::numeric_limits<float>::infinity();
  std::vector<float> distance(nodes.size(), kFar);
  using Entry = std::pair<float, size_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  // All goals start at distance 0 together, so one sweep gives each node the distance to its
  // nearest goal.
  for (size_t i = 0; i < nodes.size(); ++i)
    if (check(nodes[i]) && !field.IsOccupied(self.id, nodes[i], self.radius, false)) {
      distance[i] = 0.0f;
      open.emplace(0.0f, i);
    }
  // Walked from the goals outwards; a step is taken both ways, so the distances are the unit's.
  // A walking step is one of the unit's moves (never less than to the neighbouring grid points):
  // a seam where two areas of the field meet has no point to stand on, and only a whole move
  // crosses it.
  const CGridUnit step(std::max(kWalkStep, request.moveDistance.unit));
  std::vector<CGridVector> around;
  while (!open.empty()) {
    const auto [d, i] = open.top();
    open.pop();
    // The queue keeps outdated entries: a point queued at 5 and later at 3 appears twice, and the
    // entry of 5 is skipped here.
    if (d > distance[i]) continue;
    around.clear();
    field.FreePoints(nodes[i], self.radius, step, around);
    for (CGridVector n : around) {
      auto it = index.find(n);
      if (it == index.end() || it->second == i) continue;
      const float next = d + CGridVector::Distance(nodes[i], n).unit;
      if (!(next < distance[it->second])) continue;
      // Asked only for a step that would shorten the distance, and from n to the node, the
      // direction in which the unit would walk it.
      if (field.AnyCrossLine(self.id, n, nodes[i], request.passBlock, request.passing)) continue;
      distance[it->second] = next;
      open.emplace(next, it->second);
    }
  }
  // Where the unit stands now counts by its nearest walkable neighbour.
  float here = kFar;
  around.clear();
  field.FreePoints(self.position, self.radius, step, around);
  for (CGridVector n : around)
    if (auto it = index.find(n); it != index.end())
      here = std::min(here, distance[it->second] + CGridVector::Distance(self.position, n).unit);
  std::optional<CGridVector> best;
  // Starting from here means that a candidate must be strictly closer than staying. With here at
  // 4, a point at 4 is passed over, one at 3 is taken, and another at 3 replaces it only if the
  // move to it is shorter.
  float bestDistance = here, bestMove = kFar;
  around.clear();
  field.FreePoints(self.position, self.radius, request.moveDistance, around);
  for (CGridVector p : around) {
    auto it = index.find(p);
    if (it == index.end()) continue;
    const float d = distance[it->second];
    const float move = CGridVector::Distance(self.position, p).unit;
    if (d > bestDistance || (d == bestDistance && (!best || !(move < bestMove)))) continue;
    // The unit will stop at this point, so a teammate standing there rules it out, unlike in the
    // node list above.
    if (field.IsOccupied(self.id, p, self.radius, false) ||
        field.AnyCrossLine(self.id, self.position, p, request.passBlock, request.passing))
      continue;
    best = p;
    bestDistance = d;
    bestMove = move;
  }
  return best;
}

// An object that is already gone is skipped. The list is emptied even when the destruction is
// delayed, so a later call does not schedule the same markers again.
void CB_AI_PathSearch::DestroyDebugMarkers(float delay) {
  for (auto& marker : gos)
    if (engine::GameObject* go = marker.Get()) engine::Object::Destroy(go, delay);
  gos.clear();
}
