/*
 * Runs a battle action whose areas, targets, buffs and animation come from the param object of its
 * row. Planning fills and checks a node, targeting asks the shape object of each area which
 * candidates it hits, and performing wraps OnAction in queue steps before and after. The shape
 * objects are shared between actions, so PreTargetHit, TargetHit and PostTargetHit form a bracket
 * guarded by the busy flag. Area data is read on first use and cached until ClearAreaInfoCache.
 */
#include "battle/actions/CB_Action_General.h"

#include <algorithm>
#include <cmath>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/actions/CB_ActionNodeView.h"
#include "battle/actions/CB_Action_General_Areas.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_ObjectPool.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/core/IB_UnitView.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace {
// A list of units taken from the shared pool for one asking and given back, emptied, when the
// asking ends: the target searches run at every spot the enemy tries.
struct PooledUnits {
  CStaticListPool<CB_Action::UnitPtr>::Ptr list = CStaticListPool<CB_Action::UnitPtr>::Get();
  PooledUnits() = default;
  // Copying is forbidden because two holders of one list would both release it, and the pool could
  // then hand it to two users at once.
  PooledUnits(const PooledUnits&) = delete;
  PooledUnits& operator=(const PooledUnits&) = delete;
  ~PooledUnits() { CStaticListPool<CB_Action::UnitPtr>::Release(list); }
};

using UnitPtr = CB_Action::UnitPtr;
using UnitList = CB_Action::UnitList;

CB_Manager* Manager() { return CB_Manager::Instance(); }
// Null without a manager, so callers have to test the result; the same holds for Collision below.
CB_WorldData* World() {
  CB_Manager* m = Manager();
  return m ? m->WorldData() : nullptr;
}
CB_Manager_Collision* Collision() {
  CB_Manager* m = Manager();
  return m && m->Collision ? m->Collision.get() : nullptr;
}

// Decides which record class an area is cast to in ReadAreaInfo, so a new line-like type has to be
// added here as well.
bool IsLineType(EAreaType t) { return t == EAreaType::LINE || t == EAreaType::SINGLE_LINE; }

// Reads one area object as the circle or line record its type calls for.
std::shared_ptr<CAreaInfo> ReadArea(const std::shared_ptr<CSON>& object) { return CActionReader::ReadActionArea(object); }

// The area type names a known shape (or is absent).
bool KnownAreaType(const CSON& object) {
  // An absent type passes, so only a name that no enum value has is reported.
  std::optional<std::string> type = object.GetString("Type");
  return !type || enumnames::Parse<EAreaType>(*type).has_value();
}

// The shared shape objects, made once.
struct Shapes {
  CB_Action_General::AreaHit_Circle circle;
  CB_Action_General::AreaHit_Line line;
  CB_Action_General::AreaHit_SingleCircle singleCircle;
  CB_Action_General::AreaHit_SingleLine singleLine;
};
// One set serves all actions and is built on the first call. Since the shapes keep state between
// PreTargetHit and PostTargetHit, an asking made inside another must not reuse the same one; see
// TakeShape.
Shapes& SharedShapes() {
  static Shapes shapes;
  return shapes;
}

// How long a performance may hold the queue before it is released with a log line (game time).
constexpr float kQueueSetTimeout = 10.0f;

// Compares by id because two objects may stand for the same unit; a null on either side never
// matches.
bool SameId(const UnitPtr& a, const UnitPtr& b) { return a && b && a->m_id == b->m_id; }

}  // namespace

// The buff list starts as an empty object instead of null, so it can be counted before ReadBuff
// has run.
CB_Action_General::CB_Action_General() : buffParam(std::make_shared<CSON>()) {}
CB_Action_General::~CB_Action_General() = default;

// The set remembers reasons for this action object alone. A key may carry a detail, as "view:"
// plus the preview id does, and then each id gets its one line.
void CB_Action_General::LogOnce(const std::string& reason, const std::string& line, bool error) {
  if (!_loggedReasons.insert(reason).second) return;
  if (error)
    engine::Debug::LogError(line);
  else
    engine::Debug::LogWarning(line);
}

// ---- set-up and caches ----

void CB_Action_General::SetUp() {
  ReadAreaInfo(nullptr);
  ReadBuff();
}

void CB_Action_General::ReadBuff() {
  std::shared_ptr<CB_ActionData> data = actionData();
  std::shared_ptr<CSON> param = data ? data->m_param() : nullptr;
  if (param && param->ContainsKey("Buff")) {
    CSON::ElementPtr e = param->Item("Buff");
    // Only an array is accepted. Anything else under "Buff" leads to the empty object below, which
    // also replaces a list from an earlier read.
    if (e && e->ElementType() == CSON::Element::EElementType::ARRAY) {
      buffParam = e->Array();
      return;
    }
  }
  buffParam = std::make_shared<CSON>();
}

// Reads target order, main area and extra areas from the given data, or from the action's own row
// when the argument is null.
void CB_Action_General::ReadAreaInfo(const std::shared_ptr<CB_ActionData>& actionDataOrNone) {
  std::shared_ptr<CB_ActionData> data = actionDataOrNone ? actionDataOrNone : actionData();
  // Set before the early return, so an action without parameters is not read again at each getter
  // call.
  _areaRead = true;
  std::shared_ptr<CSON> param = data ? data->m_param() : nullptr;
  if (!param) return;
  const std::string id = data->RowId();
  // Back to the default first; otherwise a second read from a row without "TargetOrder" would keep
  // the order of the row before.
  targetOrder = CTargetOrder::DEFUALT_VALUE();
  if (param->ContainsKey("TargetOrder")) {
    std::shared_ptr<CSON> order = param->GetObject("TargetOrder");
    targetOrder = CActionReader::ReadTargetOrder(*order);
  }
  if (param->ContainsKey("Area")) {
    std::shared_ptr<CSON> object = param->GetObject("Area");
    if (!KnownAreaType(*object))
      LogOnce("area", "Action " + id + ": unknown area type " + object->GetString("Type", "") + ", it hits nothing");
    std::shared_ptr<CAreaInfo> area = ReadArea(object);
    // The casts are unchecked and rely on the reader making a CLineInfo for exactly the types
    // IsLineType names, and a CCircleInfo for the rest.
    if (IsLineType(area->areaType))
      _lineInfo = std::static_pointer_cast<CLineInfo>(area);
    else
      _circleInfo = std::static_pointer_cast<CCircleInfo>(area);
    _areaInfo = area;
  }
  if (param->ContainsKey("ExtraArea")) {
    std::shared_ptr<CSON> list = param->GetArray("ExtraArea");
    std::vector<std::shared_ptr<CAreaInfo>> extra;
    for (const CSON::ElementPtr& e : list->Elements()) {
      // Entries that are not objects are left out and leave no gap: a list of a string and one
      // object gives a single extra area, at position 0.
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      std::shared_ptr<CSON> object = e->Object();
      if (!KnownAreaType(*object))
        LogOnce("extraArea", "Action " + id + ": unknown extra area type " + object->GetString("Type", "") +
                                 ", it hits nothing");
      extra.push_back(ReadArea(object));
    }
    // Stored even when no entry was usable, so a row with an empty "ExtraArea" has an empty list
    // while a row without the key has none.
    _extraAreaInfo = std::move(extra);
  }
}

void CB_Action_General::ClearAreaInfoCache() {
  _areaInfo.reset();
  _extraAreaInfo.reset();
  // Without this reset the getters would take the emptied pointers for the result of a finished
  // read and go on returning null.
  _areaRead = false;
}

std::shared_ptr<CAreaInfo> CB_Action_General::AreaInfo() {
  // Both tests are needed: a null area may mean "not read yet" or "the row has none", and only the
  // flag tells them apart.
  if (!_areaInfo && !_areaRead) ReadAreaInfo(nullptr);
  return _areaInfo;
}

const std::vector<std::shared_ptr<CAreaInfo>>* CB_Action_General::ExtraAreaInfo() {
  if (!_areaInfo && !_areaRead) ReadAreaInfo(nullptr);
  // The pointer leads into this object's cache, so it must not be kept across ClearAreaInfoCache
  // or another ReadAreaInfo.
  return _extraAreaInfo ? &*_extraAreaInfo : nullptr;
}

std::shared_ptr<CCircleInfo> CB_Action_General::CircleInfo() {
  if (!_circleInfo && !_areaRead) ReadAreaInfo(nullptr);
  return _circleInfo;
}

std::shared_ptr<CLineInfo> CB_Action_General::LineInfo() {
  if (!_lineInfo && !_areaRead) ReadAreaInfo(nullptr);
  return _lineInfo;
}

// Gives the shared shape, or null for a type without one; callers then count no hit, no range, or
// no objection from the shape.
CB_Action_General::IAreaHit* CB_Action_General::GetAreaHit(EAreaType areaType) {
  Shapes& s = SharedShapes();
  switch (areaType) {
    case EAreaType::CIRCLE: return &s.circle;
    case EAreaType::LINE: return &s.line;
    case EAreaType::SINGLE: return &s.singleCircle;
    case EAreaType::SINGLE_LINE: return &s.singleLine;
    default: return nullptr;
  }
}

// Puts a usable shape into the out parameter: the shared one while it is idle, or a fresh one when
// the shared one is in the middle of another asking. The caller must hold the returned owner for
// as long as it uses the shape.
std::unique_ptr<CB_Action_General::IAreaHit> CB_Action_General::TakeShape(EAreaType areaType, IAreaHit*& shape) {
  shape = GetAreaHit(areaType);
  // A null return has two meanings that only the out parameter separates: no shape for this type,
  // or a shared shape that needs no owner.
  if (!shape || !shape->busy) return nullptr;
  std::unique_ptr<IAreaHit> own;
  switch (areaType) {
    case EAreaType::CIRCLE: own = std::make_unique<AreaHit_Circle>(); break;
    case EAreaType::LINE: own = std::make_unique<AreaHit_Line>(); break;
    case EAreaType::SINGLE: own = std::make_unique<AreaHit_SingleCircle>(); break;
    // Only SINGLE_LINE can get here, since GetAreaHit has already returned null for types outside
    // these four.
    default: own = std::make_unique<AreaHit_SingleLine>(); break;
  }
  shape = own.get();
  return own;
}

CB_Action_General::IAreaHit* CB_Action_General::MainShape() {
  std::shared_ptr<CAreaInfo> area = AreaInfo();
  return area ? GetAreaHit(area->areaType) : nullptr;
}

// The card in the node comes before the action's own row, because a card holds its own copy of the
// data and that copy may have been changed.
std::shared_ptr<CB_ActionData> CB_Action_General::CardData(const NodePtr& node) const {
  if (node && node->actionContainer && node->actionContainer->m_actionData) return node->actionContainer->m_actionData;
  return actionData();
}

// ---- costs, reach and texts ----

int32_t CB_Action_General::SPCost(const UnitPtr& unit) {
  std::shared_ptr<CB_ActionData> data = actionData();
  if (!data) return 0;
  if (!unit) return data->m_SP;
  // The row's value goes in as the base, so the unit can alter the cost; without a unit the plain
  // row value is the answer. Delay works the same way.
  return unit->GetActionDataParameterInt(EActionDataParameter::SPCost, data, nullptr, data->m_SP);
}

int32_t CB_Action_General::Delay(const UnitPtr& unit) {
  std::shared_ptr<CB_ActionData> data = actionData();
  if (!data) return 0;
  if (!unit) return data->m_Delay;
  return unit->GetActionDataParameterInt(EActionDataParameter::Delay, data, nullptr, data->m_Delay);
}

CGridUnit CB_Action_General::MaxRange(const UnitPtr& unit) {
  std::shared_ptr<CAreaInfo> area = AreaInfo();
  IAreaHit* shape = area ? GetAreaHit(area->areaType) : nullptr;
  // Zero reach is the answer for a missing unit, a missing area and an unknown shape alike.
  if (!shape || !unit) return CGridUnit::zero();
  return shape->MaxRange(*this, area, unit);
}

std::shared_ptr<CSON> CB_Action_General::EffectParam() {
  std::shared_ptr<CB_ActionData> data = actionData();
  std::shared_ptr<CSON> param = data ? data->m_param() : nullptr;
  // Rows may list their effect as a one-element list.
  return param ? CActionReader::EffectObject(*param) : std::make_shared<CSON>();
}

int32_t CB_Action_General::Description(const UnitPtr& unit, const std::shared_ptr<CB_TurnData>&) {
  if (!unit) return 0;
  // The number is worked out at NORMAL quality whatever card is in play, so it may differ from the
  // damage of a better card.
  std::shared_ptr<CActionEffectInfo> effect = CActionReader::ReadActionEffectInfo(*EffectParam(), EWeaponQuality::NORMAL);
  return effect ? unit->GetDamage(*effect).damage : 0;
}

// Reads the type straight from the parameters, not from the cached area, and so does not trigger
// an area read. Both line types share one preview, and anything unnamed falls back to the circle.
std::string CB_Action_General::actionNodeViewID(int32_t) {
  std::shared_ptr<CB_ActionData> data = actionData();
  std::shared_ptr<CSON> param = data ? data->m_param() : nullptr;
  if (param && param->ContainsKey("Area")) {
    const std::string type = param->GetObject("Area")->GetString("Type", "");
    if (type == "LINE" || type == "SINGLE_LINE") return "_anv_line";
    if (type == "SINGLE") return "_anv_single";
  }
  return "_anv_circle";
}

std::shared_ptr<CB_ActionNodeView> CB_Action_General::CreateActionNodeView(int32_t areaIndex) {
  std::shared_ptr<CB_ActionData> data = actionData();
  std::shared_ptr<CSON> param = data ? data->m_param() : nullptr;
  // "AnvID" in the row overrides the preview chosen by area type; an empty text counts as absent.
  std::string id = param ? param->GetString("AnvID", "") : std::string();
  if (id.empty()) id = actionNodeViewID(areaIndex);
  CB_Manager* m = Manager();
  CB_ObjectPool* pool = m && m->gameObject() ? m->gameObject()->GetComponent<CB_ObjectPool>() : nullptr;
  CB_ActionNodeView* view = pool ? pool->RequestObjectById<CB_ActionNodeView>(id) : nullptr;
  if (!view) {
    LogOnce("view:" + id, "Action " + (data ? data->RowId() : std::string()) + ": no node preview " + id);
    return nullptr;
  }
  // Detached from its parent so that it stands in the scene by its own world position.
  if (view->transform()) view->transform()->SetParent(nullptr);
  // shared_from_this requires that the action is itself held by a shared_ptr; an action on the
  // stack could not get here.
  view->SetUp(shared_from_this(), areaIndex);
  // The view belongs to the engine: the pointer handed out does not own it.
  return std::shared_ptr<CB_ActionNodeView>(std::shared_ptr<CB_ActionNodeView>(), view);
}

// ---- planning and targeting ----

void CB_Action_General::ProcessActionNode(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) {
  if (!unit || !node) return;
  // Unit-length direction from start to aim: a start of (1,1) and an aim of (4,1) give (1,0).
  node->m_direction = (node->m_actionPosition - node->m_posUnitStart).normalized();
  // An aim on the start point gives no direction, so the unit's present facing is used and the
  // shapes get a usable vector.
  if (node->m_direction == CGridVector::zero()) node->m_direction = unit->m_rotation.ToGridVector();
  std::shared_ptr<CAreaInfo> area = AreaInfo();
  // Pinning the end to the start makes Valid see no move, which skips its distance and path
  // checks.
  if (!area || !area->movable) node->m_posUnitEnd = node->m_posUnitStart;
  // Hits of an earlier plan would be wrong for the new aim. The shape comes last because it may
  // rely on the direction and end point set above.
  node->m_HitUnitIds.reset();
  if (IAreaHit* shape = area ? GetAreaHit(area->areaType) : nullptr)
    shape->ProcessActionNode(*this, area, unit, target, node);
}

bool CB_Action_General::Valid(const UnitPtr& unit, const NodePtr& node) {
  if (!unit || !node) return false;
  std::shared_ptr<CB_ActionData> card = CardData(node);
  // The limit counts moves already made: Action raises MoveCount after a MOVE action, so with a
  // count of 1 and a maximum of 1 the test 1 >= 1 refuses the next one.
  if (card && card->m_category == EActionCategory::MOVE &&
      unit->GetStatusInt("MoveCount", unit->MoveCount) >= unit->GetStatusInt("MaxMoveCount", 1))
    return false;
  std::shared_ptr<CAreaInfo> area = AreaInfo();
  const bool moves = !(node->m_posUnitEnd == node->m_posUnitStart);
  if (moves) {
    CGridUnit limit = unit->GetStatusGridUnit("MoveDistance");
    // A positive distance in the area replaces the unit's status instead of adding to it, so it
    // can shorten the move as well as lengthen it. A move of exactly the limit passes.
    if (area && area->moveDistance.unit > 0) limit = area->moveDistance;
    if (CGridVector::Distance(node->m_posUnitStart, node->m_posUnitEnd).unit > limit.unit) return false;
  }
  // Tested for a movable area even when the unit stays put, whereas the path check after it runs
  // only for a real move.
  if (area && area->movable && !BasicLocationValidation(unit, node->m_posUnitEnd, area->locationBlock)) return false;
  if (moves && !MoveLocationValidation(unit, node)) return false;
  IAreaHit* shape = area ? GetAreaHit(area->areaType) : nullptr;
  // An action without a shape has nothing more to object to and counts as valid.
  return !shape || shape->Valid(*this, area, unit, node);
}

// Asks about one target against the main area alone; the extra areas take part in GetTarget and
// IsAnyTarget. The cheap team test comes first and saves preparing a shape.
bool CB_Action_General::TargetHit(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) {
  if (!unit || !target || !IsTargetTeamValid(unit, target, nullptr)) return false;
  std::shared_ptr<CAreaInfo> area = AreaInfo();
  if (!area) return false;
  IAreaHit* shape = nullptr;
  std::unique_ptr<IAreaHit> own = TakeShape(area->areaType, shape);
  if (!shape) return false;
  // Raised before the preparation, so that any asking started from inside PreTargetHit or
  // TargetHit gets a shape of its own from TakeShape and leaves this one's state alone.
  shape->busy = true;
  shape->PreTargetHit(*this, area, unit, node);
  const bool hit = shape->TargetHit(unit, target, node);
  shape->PostTargetHit();
  shape->busy = false;
  return hit;
}

// Collects the units hit by any area, each once, then sorts them. A list passed in is emptied
// first, even when a missing unit or node ends the call at once.
CB_Action::UnitList CB_Action_General::GetTarget(const UnitPtr& unit, const NodePtr& node, UnitList* listToFill) {
  UnitList own;
  UnitList& result = listToFill ? *listToFill : own;
  result.clear();
  if (!unit || !node) return result;
  const int32_t count = GetAreaInfoCount();
  PooledUnits pooled;
  UnitList& candidates = *pooled.list;
  for (int32_t i = 0; i < count; ++i) {
    std::shared_ptr<CAreaInfo> area = GetAreaInfoByIndex(i);
    if (!area) continue;
    IAreaHit* shape = nullptr;
    std::unique_ptr<IAreaHit> ownShape = TakeShape(area->areaType, shape);
    if (!shape) continue;
    // One pooled list serves all areas, and GetAllPossibleTarget appends, so leftovers of the
    // previous area have to go first.
    candidates.clear();
    GetAllPossibleTarget(unit, false, candidates, area);
    shape->busy = true;
    shape->PreTargetHit(*this, area, unit, node);
    for (const UnitPtr& c : candidates) {
      if (!c || !shape->TargetHit(unit, c, node)) continue;
      // Areas may overlap; a unit hit by both the main and an extra area is kept once, at the
      // place of its first hit, and so is not affected twice.
      const bool known = std::any_of(result.begin(), result.end(), [&](const UnitPtr& r) { return SameId(r, c); });
      if (!known) result.push_back(c);
    }
    shape->PostTargetHit();
    shape->busy = false;
  }
  // Sorted after all areas are done, so the order runs across the whole result instead of area by
  // area.
  OrderTargets(result, node);
  // The caller's list keeps its targets and gets a copy; a list of our own goes as it is.
  if (listToFill) return result;
  return own;
}

// Sorts in place by the row's rule; with other order types the targets stay in the order in which
// the areas found them.
void CB_Action_General::OrderTargets(UnitList& targets, const NodePtr& node) const {
  if (targetOrder.Type != ETargetOrderType::DISTANCE && targetOrder.Type != ETargetOrderType::PROJ_DISTANCE) return;
  // None or one target is in order whatever the keys.
  if (targets.size() < 2) return;
  CGridVector point = node->m_actionPosition;
  switch (targetOrder.Point) {
    case ETargetOrderPoint::POSITION_START: point = node->m_posUnitStart; break;
    case ETargetOrderPoint::POSITION_END: point = node->m_posUnitEnd; break;
    // A point far ahead along the direction, so that distances from it rank the targets from the
    // far end of the shot backwards.
    case ETargetOrderPoint::TARGET_FAR: point = node->m_actionPosition + node->m_direction * 1000.0f; break;
    default: break;
  }
  std::vector<std::pair<float, UnitPtr>> keyed;
  keyed.reserve(targets.size());
  for (const UnitPtr& t : targets) {
    // DISTANCE compares squared lengths, which sort like the lengths without a root. PROJ_DISTANCE
    // measures along the direction only: with the point at x = 10 and direction (1,0), targets at
    // x = 2 and x = 7 get 8 and 3, so ascending order puts the one at 7 first.
    const float key = targetOrder.Type == ETargetOrderType::DISTANCE
                          ? (point - t->m_position).sqrMagnitudeFloat()
                          : CGridVector::Dot(point - t->m_position, node->m_direction);
    keyed.emplace_back(key, t);
  }
  const bool descend = targetOrder.Order == ETargetOrder::DESCEND;
  // Stable, so targets with equal keys keep the order they were found in and the result does not
  // vary between runs.
  std::stable_sort(keyed.begin(), keyed.end(), [descend](const auto& a, const auto& b) {
    return descend ? a.first > b.first : a.first < b.first;
  });
  for (size_t i = 0; i < keyed.size(); ++i) targets[i] = std::move(keyed[i].second);
}

// Answers the yes or no question without building a result: it stops at the first hit, so repeated
// candidates do no harm and need no filtering.
bool CB_Action_General::IsAnyTarget(const UnitPtr& unit, const NodePtr& node, bool actionSelection) {
  if (!unit || !node) return false;
  UnitList candidates;
  GetAllPossibleTarget(unit, actionSelection, candidates, nullptr);
  const int32_t count = GetAreaInfoCount();
  for (int32_t i = 0; i < count; ++i) {
    std::shared_ptr<CAreaInfo> area = GetAreaInfoByIndex(i);
    if (!area) continue;
    IAreaHit* shape = nullptr;
    std::unique_ptr<IAreaHit> ownShape = TakeShape(area->areaType, shape);
    if (!shape) continue;
    shape->busy = true;
    shape->PreTargetHit(*this, area, unit, node);
    bool hit = false;
    for (const UnitPtr& c : candidates)
      if (c && shape->TargetHit(unit, c, node)) {
        hit = true;
        break;
      }
    // The bracket is closed before the hit is returned; leaving earlier would keep the shared
    // shape marked busy, and each later asking would have to make its own.
    shape->PostTargetHit();
    shape->busy = false;
    if (hit) return true;
  }
  return false;
}

// Appends the units that an area could aim at, before any shape is asked. Without an area it calls
// itself for the main and the extra areas, so a unit may then appear more than once.
void CB_Action_General::GetAllPossibleTarget(const UnitPtr& unit, bool actionSelection, UnitList& listToFill,
                                             const std::shared_ptr<CAreaInfo>& area) {
  if (!unit) return;
  if (!area) {
    if (std::shared_ptr<CAreaInfo> main = AreaInfo()) GetAllPossibleTarget(unit, actionSelection, listToFill, main);
    if (const auto* extra = ExtraAreaInfo())
      for (const auto& a : *extra)
        if (a) GetAllPossibleTarget(unit, actionSelection, listToFill, a);
    return;
  }
  // The acting unit is added directly and not looked up in a pool, so an action on oneself does
  // not depend on being healthy or targetable.
  if (area->targetType == ETargetType::SELF) {
    if (IsTargetTeamValid(unit, unit, nullptr)) listToFill.push_back(unit);
    return;
  }
  CB_WorldData* world = World();
  if (!world) return;
  PooledUnits pooled;
  UnitList& pool = *pooled.list;
  switch (area->TargetPool) {
    case ETargetPool::HEALTHY_TARGETABLE: world->GetHealthyTargetableUnits(pool); break;
    case ETargetPool::ALL: world->GetHealthyUnits(pool); break;
    default:
      LogOnce("pool", "Action " + (actionData() ? actionData()->RowId() : std::string()) + ": unknown target pool " +
                          std::to_string(static_cast<int32_t>(area->TargetPool)) + ", no candidates",
              true);
      return;
  }
  bool onlyScored = false;
  // When choosing an action, one positive score is enough to drop all candidates without one:
  // scores 0, 0 and 5 leave the third, while 0, 0 and 0 leave all three.
  if (actionSelection) {
    for (const UnitPtr& p : pool)
      if (IsTargetTeamValid(unit, p, area) && unit->GetEnemyTargetScore(p, 0.0f) > 0.0f) {
        onlyScored = true;
        break;
      }
  }
  for (const UnitPtr& p : pool) {
    if (!IsTargetTeamValid(unit, p, area)) continue;
    if (onlyScored && !(unit->GetEnemyTargetScore(p, 0.0f) > 0.0f)) continue;
    listToFill.push_back(p);
  }
}

bool CB_Action_General::IsTargetTeamValid(const UnitPtr& unit, const UnitPtr& target,
                                          const std::shared_ptr<CAreaInfo>& areaOrNone) {
  std::shared_ptr<CAreaInfo> area = areaOrNone ? areaOrNone : AreaInfo();
  if (!unit || !target || !area) return false;
  const ETargetType type = area->targetType;
  // The team to compare with is asked from the unit for this target type, since the spawner types
  // may measure from a team other than the unit's own.
  const EB_Team team = unit->GetTargetingSelfTeam(type);
  switch (type) {
    case ETargetType::ENEMY:
    // Enemy means any team other than that one, not a fixed opposing side.
    case ETargetType::ENEMY_OF_SPAWNER: return target->m_team != team;
    case ETargetType::SELF: return target->m_id == unit->m_id;
    case ETargetType::ALLY:
    case ETargetType::ALLY_OF_SPAWNER: return target->m_team == team;
    case ETargetType::ALL: return true;
    case ETargetType::ALL_NO_SELF: return target->m_id != unit->m_id;
    case ETargetType::ALLY_NO_SELF: return target->m_id != unit->m_id && target->m_team == team;
    case ETargetType::NONE: return true;
    default: return false;
  }
}

// True when the unit may stand at the place. A rule of NONE, a negative radius or a unit that does
// not block skips the test, and so does a battle without a collision manager.
bool CB_Action_General::BasicLocationValidation(const UnitPtr& unit, CGridVector location, ELocationBlock block) {
  if (block == ELocationBlock::NONE || !unit || unit->m_radius.unit < 0 || !unit->m_block) return true;
  CB_Manager_Collision* c = Collision();
  if (!c) return true;
  return !c->IsObjectCollides(unit->m_id, location, unit->m_radius, false, block == ELocationBlock::ENEMY,
                              CB_Manager_Collision::EUnitCollideMode::BLOCK, block == ELocationBlock::OBSTACLE,
                              nullptr);
}

// Translates the row's rule into the two arguments of the line test: which units stop the mover,
// and whether it passes as a unit or as a projectile. Unlisted values act like ENEMY.
std::pair<CB_Manager_Collision::EPassBlockMode, CB_Manager_Collision::EPassingObject> CB_Action_General::Coll_MoveMode(
    EMoveBlock moveBlock) {
  using M = CB_Manager_Collision::EPassBlockMode;
  using P = CB_Manager_Collision::EPassingObject;
  switch (moveBlock) {
    case EMoveBlock::NONE: return {M::NONE, P::UNIT};
    case EMoveBlock::ALL: return {M::ALL, P::UNIT};
    case EMoveBlock::ENEMY_AND_OBSTACLE: return {M::ENEMY, P::PROJECTILE};
    case EMoveBlock::OBSTACLE: return {M::NONE, P::PROJECTILE};
    default: return {M::ENEMY, P::UNIT};
  }
}

// Tests the whole line from start to end; a free end point, which BasicLocationValidation checks,
// does not mean that the way there is free.
bool CB_Action_General::MoveLocationValidation(const UnitPtr& unit, const NodePtr& node) {
  if (!unit || unit->m_radius.unit < 0) return true;
  CB_Manager_Collision* c = Collision();
  if (!c) return true;
  std::shared_ptr<CAreaInfo> area = AreaInfo();
  // Without an area the move is still checked, with enemies blocking.
  const auto [mode, passing] = Coll_MoveMode(area ? area->moveBlock : EMoveBlock::ENEMY);
  return !c->AnyCrossLine(unit->m_id, nullptr, node->m_posUnitStart, node->m_posUnitEnd, mode, passing);
}

// Checks the line of the action itself, not of the unit's walk. Only the three rules listed can
// block; with any other the line counts as free.
bool CB_Action_General::CrossTargetValidation(const UnitPtr& unit, const NodePtr& node, CGridVector from,
                                              CGridVector to) {
  if (!unit || unit->m_radius.unit < 0) return true;
  std::shared_ptr<CAreaInfo> area = AreaInfo();
  using M = CB_Manager_Collision::EPassBlockMode;
  M mode;
  switch (area ? area->actionBlock : EActionBlock::NONE) {
    case EActionBlock::ALL: mode = M::ALL; break;
    case EActionBlock::ENEMY: mode = M::ENEMY; break;
    case EActionBlock::FIELD: mode = M::FIELD; break;
    default: return true;
  }
  CB_Manager_Collision* c = Collision();
  if (!c) return true;
  // Chosen targets must not block the shot aimed at them. The pointer leads into the node, which
  // has to stay unchanged during the call.
  const std::vector<int32_t>* ignore = node && !node->m_TargetUnitIds.empty() ? &node->m_TargetUnitIds : nullptr;
  return !c->AnyCrossLine(unit->m_id, ignore, from, to, mode, CB_Manager_Collision::EPassingObject::PROJECTILE);
}

// For a circle that belongs to no unit, hence the id -1: nobody is left out of the test as its
// owner.
bool CB_Action_General::BasicCircleLocationValidation(CGridVector location, CGridUnit radius, EActionAreaBlock block) {
  CB_Manager_Collision* c = Collision();
  if (!c) return true;
  return !c->IsObjectCollides(-1, location, radius, false, false,
                              block == EActionAreaBlock::SPAWN_BLOCK ? CB_Manager_Collision::EUnitCollideMode::SPAWN_BLOCK
                                                                     : CB_Manager_Collision::EUnitCollideMode::BLOCK,
                              block == EActionAreaBlock::OBSTACLE, nullptr);
}

// ---- performing ----

void CB_Action_General::EffectOnSelf(const UnitPtr& unit, const NodePtr& node) {
  // Both are needed, since the values written below come from the node and go to the unit.
  if (!unit || !node) return;
  std::optional<CGridVector> facing;
  // The aim decides the facing; if it lies on the start point, the end of the move does. When both
  // equal the start, the rotation stays as it was.
  if (!(node->m_actionPosition == node->m_posUnitStart))
    facing = node->m_actionPosition;
  else if (!(node->m_posUnitEnd == node->m_posUnitStart))
    facing = node->m_posUnitEnd;
  std::shared_ptr<CAreaInfo> area = AreaInfo();
  const EFacing rule = area ? area->Facing : EFacing::TARGET;
  if (facing) {
    if (rule == EFacing::TARGET)
      unit->m_rotation = CRotation::LookAt(node->m_posUnitStart, *facing);
    else if (rule == EFacing::TARGET_REVERSE)
      unit->m_rotation = CRotation::LookAt(*facing, node->m_posUnitStart);
  }
  const int32_t d = Delay(unit);
  // A delay of zero is not passed on, so a free action leaves the unit's delay data untouched.
  if (d != 0) unit->m_delay.AtlerDelayToTail(d);
  unit->m_position = node->m_posUnitEnd;
  unit->Sp = unit->Sp - SPCost(unit);
}

// Goes through the row's buff entries and gives those of the asked timing to the receivers each
// one names. Targets may be null, which leaves the TARGET entries without a receiver.
void CB_Action_General::AttachBuff(CBuffDescData::BuffTiming timing, const UnitPtr& unit, const UnitList* targets,
                                   const NodePtr& node) {
  using Target = CBuffDescData::Target;
  if (!unit || !buffParam) return;
  CB_WorldData* world = World();
  const int32_t count = buffParam->Count();
  for (int32_t i = 0; i < count; ++i) {
    // Counted before any entry is skipped, so the sub-action number follows the position in the
    // list: starting from 4, the entries 0, 1 and 2 get 5, 6 and 7, whatever their timing.
    QueueSubAction(QueueSubAction() + 1);
    CSON::ElementPtr e = buffParam->Elements()[static_cast<size_t>(i)];
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    CBuffDescData desc = CActionReader::ReadBuffDescData(*e->Object());
    if (desc.time != timing) continue;
    if (!desc.param) desc.param = std::make_shared<CSON>();
    // Puts the node's fields among the buff's own parameters, so the buff can read positions,
    // targets and card. All receivers of the entry are passed this same object.
    if (node) node->ReplaceElement(*desc.param);
    if (!desc.type || desc.type->empty()) continue;
    const std::string& name = *desc.type;
    auto give = [&](const UnitPtr& receiver) {
      if (receiver) receiver->AttachBuff(unit, name, desc.param);
    };
    switch (desc.target) {
      case Target::SELF: give(unit); break;
      case Target::TARGET:
        if (targets)
          for (const UnitPtr& t : *targets) give(t);
        break;
      case Target::ACTION_CONTAINER_OWNER: {
        const std::shared_ptr<CB_ActionContainer> card = node ? node->actionContainer : nullptr;
        UnitPtr owner = card && world ? world->GetTeamUnit(card->m_ownerTeam, card->m_ownerTeamUnitIndex) : nullptr;
        if (owner) {
          // The card's owner takes this entry and ends the call: the entries after it are not given.
          give(owner);
          return;
        } else {
          engine::Debug::Log("ACTION_CONTAINER_OWNER Not found! " +
                             (card ? enumnames::Text(card->m_ownerTeam) : std::string("World")) + " " +
                             std::to_string(card ? card->m_ownerTeamUnitIndex : -1));
        }
        break;
      }
      case Target::SPAWNER: {
        UnitPtr spawner = unit->Spawner();
        // A unit without a spawner stands in for it, so the buff is not lost.
        give(spawner ? spawner : unit);
        break;
      }
      case Target::UNIT_NAME:
        // Needs a target list as well as a name: a call without targets gives nothing here, though
        // the list itself is not searched.
        if (targets && world && desc.targetCondition) give(world->GetUnitObject(*desc.targetCondition));
        break;
      default: {
        // A list of its own, filled before the first buff is given, so a buff that adds or removes
        // units cannot disturb the loop over it.
        UnitList pool;
        bool handled = true;
        switch (desc.target) {
          case Target::ENEMY:
          case Target::ALLY:
          case Target::ALLY_NO_SELF:
          case Target::ALL:
          case Target::ALL_NO_SELF:
          case Target::ENEMY_OF_SPAWNER:
          case Target::ALLY_OF_SPAWNER:
            if (world) world->GetHealthyTargetableUnits(pool);
            break;
          // These kinds also reach units that are not healthy or cannot be targeted, so they start
          // from the full unit list.
          case Target::ENEMY_INCLUDE_NON_TARGET:
          case Target::ALLY_INCLUDE_NON_TARGET:
          case Target::ALL_INCLUDE_NON_TARGET:
            if (world) world->GetAllUnits(pool);
            break;
          default: handled = false; break;
        }
        if (!handled) {
          engine::Debug::LogError("Action Target Error: UnHandled Pool " + enumnames::Text(desc.target));
          break;
        }
        // Teams are compared with this unit. For the two spawner kinds it is the spawner, if there
        // is one, so a summoned unit sides with whoever summoned it.
        UnitPtr ref = unit;
        if (desc.target == Target::ENEMY_OF_SPAWNER || desc.target == Target::ALLY_OF_SPAWNER)
          if (UnitPtr spawner = unit->Spawner()) ref = spawner;
        for (const UnitPtr& p : pool) {
          if (!p) continue;
          bool pass = false;
          switch (desc.target) {
            case Target::ENEMY:
            case Target::ENEMY_INCLUDE_NON_TARGET:
            case Target::ENEMY_OF_SPAWNER: pass = p->m_team != ref->m_team; break;
            case Target::ALLY:
            case Target::ALLY_INCLUDE_NON_TARGET:
            case Target::ALLY_OF_SPAWNER: pass = p->m_team == ref->m_team; break;
            case Target::ALLY_NO_SELF: pass = p->m_team == ref->m_team && p->m_id != ref->m_id; break;
            case Target::ALL_NO_SELF: pass = p->m_id != ref->m_id; break;
            case Target::ALL:
            case Target::ALL_INCLUDE_NON_TARGET: pass = true; break;
            default: break;
          }
          if (pass) give(p);
        }
        break;
      }
    }
  }
}

// Sets the phase and moves to a new sub-action, so work queued next is kept apart from what was
// queued before.
void CB_Action_General::NextQueueStep(EQueuePhase phase) {
  QueuePhase(phase);
  QueueSubAction(QueueSubAction() + 1);
}

// Holds the queue until the flag turns true. The flag is shared by value, so it stays valid even
// if Action has ended or been dropped.
engine::IEnumerator CB_Action_General::WaitQueueSet(std::shared_ptr<bool> queueSet) {
  float waited = 0.0f;
  while (!*queueSet) {
    // The way out if the flag is never raised: at 0.02 s a frame the wait ends after about 500
    // frames, and the battle goes on.
    if (waited >= kQueueSetTimeout) {
      engine::Debug::LogError("An action did not finish queuing its work in time; the battle queue goes on");
      co_return;
    }
    co_yield nullptr;
    waited += engine::Time::deltaTime();
  }
}

engine::IEnumerator CB_Action_General::Action(UnitPtr unit, NodePtr node) {
  // Kept alive by the running task: the data holds this object only weakly through the card.
  std::shared_ptr<CB_Action_General> self = shared_from_this();
  std::shared_ptr<CB_ActionData> data = actionData();
  if (!unit || !node) {
    LogOnce("noUnit", "Action " + (data ? data->RowId() : std::string()) + " was performed without a unit or node",
            true);
    co_return;
  }
  auto queueSet = std::make_shared<bool>(false);
  _queueSet = queueSet;
  CB_Coroutine_Utility::ActionNumber += 1;
  NextQueueStep(EQueuePhase::BEFORE);
  // Queued ahead of the action's own work, so the queue cannot run past this point while OnAction
  // is still adding to it.
  QueueNext(WaitQueueSet(queueSet));
  QueueSubAction(QueueSubAction() + 1);

  // Runs the action's real work inside this task and passes its yields on, so the caller waits for
  // it frame by frame.
  engine::IEnumerator task = OnAction(unit, node);
  while (task.MoveNext()) co_yield task.Current();

  // Counted after the work is done; Valid compares this number with the unit's limit when the next
  // move is planned.
  if (data && data->m_category == EActionCategory::MOVE) unit->MoveCount += 1;
  NextQueueStep(EQueuePhase::AFTER);

  std::shared_ptr<CB_ActionData> card = CardData(node);
  // Cards of the category OTHER leave the views alone by default, the rest reset position and
  // state. The keys in "Animation" override each default separately, so an OTHER card can ask for
  // the state reset alone.
  const bool other = card && card->m_category == EActionCategory::OTHER;
  bool resetPos = !other, resetState = !other, resetAll = false;
  std::shared_ptr<CSON> param = card ? card->m_param() : nullptr;
  if (param && param->ContainsKey("Animation")) {
    CSON::ElementPtr e = param->Item("Animation");
    if (e && e->ElementType() == CSON::Element::EElementType::OBJECT) {
      std::shared_ptr<CSON> animation = e->Object();
      resetPos = animation->GetBoolean("ResetUnitPos", resetPos);
      resetState = animation->GetBoolean("ResetUnitState", resetState);
      resetAll = animation->GetBoolean("ResetAllUnit", resetAll);
    }
  }
  CB_Manager* m = Manager();
  std::shared_ptr<CB_TurnData_True> turn = m ? m->m_currentTurnData() : nullptr;
  if ((resetState || resetPos) && turn) {
    std::optional<std::vector<int32_t>> ids;
    // No id list means all units: it stays unset with ResetAllUnit, and the recorder gets an empty
    // list in that case.
    if (!resetAll) ids = StateResetUnitIds();
    CB_BuffStepRecorder::UnitReset(ids.value_or(std::vector<int32_t>()), resetPos, resetState);
    // The turn is cloned now, because the queued reset plays later and should show the units as
    // this action left them. It is queued before the flag is raised, so the waiting queue still
    // finds it.
    QueueNext(ResetAllUnitState(turn->Clone(ids ? &*ids : nullptr, CB_TurnData::ECloneMode::ANIMATION), ids,
                                resetPos, resetState));
  }
  *queueSet = true;
}

std::shared_ptr<CB_DamageInfoMap> CB_Action_General::GetUnitDamageInfo() { return std::make_shared<CB_DamageInfoMap>(); }

void CB_Action_General::SaveDamageInfo(CB_DamageInfoMap& map, int32_t unitId, const CB_DamageInfo& info) {
  // The first hit on a unit creates its list and further hits are appended, so several hits in one
  // action keep their order.
  map[unitId].push_back(info);
}

// Gives up this holder's share and leaves the caller's pointer null; the map lives on while
// someone else still holds it.
void CB_Action_General::ReturnDamageInfo(std::shared_ptr<CB_DamageInfoMap>& map) { map.reset(); }

// Plays the row's animation asset, if there is one, and ends without waiting if there is none. The
// row may hold a full animation object or just the name of an animation row.
engine::IEnumerator CB_Action_General::DoAnimation(int32_t unitId, std::vector<int32_t> targetIds, NodePtr node,
                                                   std::shared_ptr<CB_TurnData> before,
                                                   std::shared_ptr<CB_TurnData> after,
                                                   std::shared_ptr<CB_DamageInfoMap> damageInfo) {
  std::shared_ptr<CB_ActionData> data = actionData();
  std::shared_ptr<CSON> param = data ? data->m_param() : nullptr;
  CB_AnimationData animation;
  if (param && param->ContainsKey("Animation")) {
    CSON::ElementPtr e = param->Item("Animation");
    if (e && e->ElementType() == CSON::Element::EElementType::OBJECT) {
      animation = CActionReader::ReadActionAnimationData(*e->Object());
    } else if (e && e->ElementType() == CSON::Element::EElementType::STRING) {
      // A row may name its animation row directly.
      auto object = std::make_shared<CSON>();
      object->SetString("ActionAnimationId", e->String());
      animation = CActionReader::ReadActionAnimationData(*object);
    }
  }
  CB_ActionAnimation* player = nullptr;
  if (animation.AnimationAsset) {
    engine::GameObject* copy = animation.AnimationAsset->Instantiate();
    // An asset without this component gives no player; the animation is then skipped and the
    // damage map is still returned below.
    player = copy ? copy->GetComponent<CB_ActionAnimation>() : nullptr;
  }
  if (player) {
    engine::IEnumerator play = player->DoAnimation(unitId, std::move(targetIds), damageInfo, node, before, after);
    while (play.MoveNext()) co_yield play.Current();
  }
  ReturnDamageInfo(damageInfo);
}

// Moves the unit views to the state in the given turn data. It has no yield, so it is finished
// within one step of the queue.
engine::IEnumerator CB_Action_General::ResetAllUnitState(std::shared_ptr<CB_TurnData> turnData,
                                                         std::optional<std::vector<int32_t>> filter, bool setPos,
                                                         bool setState) {
  CB_WorldData* world = turnData ? turnData->m_worldData() : nullptr;
  if (!world) co_return;
  UnitList units;
  world->GetAllUnits(units);
  CB_Manager* m = Manager();
  for (const UnitPtr& u : units) {
    if (!u) continue;
    // An unset filter lets all units through, an empty one none.
    if (filter && std::find(filter->begin(), filter->end(), u->m_id) == filter->end()) continue;
    // The unit's values come from the turn data, but its view is looked up by id in the running
    // manager; a unit whose view is gone is passed over.
    std::shared_ptr<IB_UnitView> view = m ? m->UnitView(u->m_id) : nullptr;
    // The view is put where the battle put its unit (a move card, a push), turned as the unit is.
    if (setPos && view)
      if (engine::GameObject* object = view->ViewObject())
        if (engine::Transform* t = object->transform()) {
          t->localEulerAngles(u->m_rotation.ToEuler());
          t->localPosition(u->m_position.ToVector3());
        }
    if (setState && view) view->UpdateHud(u);
  }
}

// Resets the acting unit together with its targets, position and state both. Without a target list
// only the acting unit is reset, not all units, because the filter handed on is always set.
engine::IEnumerator CB_Action_General::ResetUnitState(int32_t unitId, std::optional<std::vector<int32_t>> targetIds,
                                                      std::shared_ptr<CB_TurnData> turnData) {
  std::vector<int32_t> ids = targetIds ? *targetIds : std::vector<int32_t>();
  ids.push_back(unitId);
  engine::IEnumerator task = ResetAllUnitState(std::move(turnData), std::move(ids), true, true);
  while (task.MoveNext()) co_yield task.Current();
}
