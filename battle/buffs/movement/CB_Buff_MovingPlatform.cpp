/*
 * Carries a platform unit and the units on it from station to station, in a ring. The station list
 * comes from the owner's status and is read at game start and on resume; after that, each entered
 * event moves the platform one station on. MoveToStation changes the places on the field at once,
 * hands out the buffs of the move, and records the ride for the view as a series of later
 * sub-actions. The index of the current station is the state that joins these calls, and it is
 * saved and restored with the buff. The last two methods report the database rows and assets that
 * the buffs in its lists need.
 */
#include "battle/buffs/movement/CB_Buff_MovingPlatform.h"

#include <algorithm>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/core/CB_Manager.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"

// Runs another routine to its end inside this coroutine and passes on each value it yields. The
// macro ends without a semicolon, which the caller supplies.
#define PLATFORM_INLINE(routine)                                    \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {

using UnitPtr = CB_Buff::UnitPtr;

// The parameter lists that MoveToStation hands out. GetSubDatabaseRowIds and GetAssetIds walk the
// same names, so a list added there has to be added here too, or its rows and assets go
// unreported.
constexpr const char* kLists[] = {"StationBuff", "OtherStationBuff", "BeforeMoveBuff", "AfterMoveBuff"};

}  // namespace

void CB_Buff_MovingPlatform::OnSetup() {
  CB_Buff_General::OnSetup();
  ActionId = ParamString("ActionId", "");
  Speed = ParamFloat("Speed", 1.0f);
}

// The result is never null: without an owner, a status or a "Station" list it simply has no
// stations, so OnAttach can ask for its size directly.
std::shared_ptr<CB_Buff_MovingPlatform::CUnitSetting> CB_Buff_MovingPlatform::ReadUnitSetting() const {
  UnitPtr owner = unitObject();
  auto setting = std::make_shared<CUnitSetting>();
  std::shared_ptr<CSON> stations = owner && owner->m_status ? owner->m_status->GetArray("Station") : nullptr;
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  for (int32_t i = 0; stations && i < stations->Count(); ++i) {
    CSON::ElementPtr e = stations->Item(i);
    // Entries that aren't objects are skipped, so a station's index counts the accepted entries,
    // not the positions in the data.
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    std::shared_ptr<CSON> o = e->Object();
    CStationData station;
    station.StationName = o->GetString("StationName", "");
    // A path given as a list, even an empty one, is the station's path; no list is no path.
    const int32_t pathAt = o->IndexOfKey("Path");
    const CSON::Element* pathElement = pathAt < 0 ? nullptr : o->Elements()[static_cast<size_t>(pathAt)].get();
    if (pathElement && pathElement->ElementType() == CSON::Element::EElementType::ARRAY) {
      station.Path.emplace();
      if (std::shared_ptr<CSON> path = o->GetArray("Path"))
        for (int32_t k = 0; k < path->Count(); ++k)
          if (CSON::ElementPtr p = path->Item(k); p && p->ElementType() == CSON::Element::EElementType::STRING)
            station.Path->emplace_back(p->RawString());
    }
    // The name is resolved to a unit id once, here. A station whose unit isn't found still joins
    // the list and keeps its index; MoveToStation looks the unit up again and copes with getting
    // none.
    if (UnitPtr unit = world && !station.StationName.empty() ? world->GetUnitObject(station.StationName) : nullptr)
      station.UnitObjId = unit->m_id;
    setting->Station.push_back(std::move(station));
  }
  return setting;
}

void CB_Buff_MovingPlatform::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  // Bad stage data must not leave a platform that divides by its station count or its speed.
  const size_t stations = ReadUnitSetting()->Station.size();
  // Written as a negated comparison so that a NaN speed is refused as well as zero and negative
  // ones. The stations are read here only to be counted; unitSetting is filled later, by the game
  // events.
  if (stations == 0 || !(Speed > 0.0f)) {
    CLog::Error("MovingPlatform " + LogName() + " refused: it needs a station and a speed above 0 (stations " +
                std::to_string(stations) + ")");
    Detach();
  }
}

engine::IEnumerator CB_Buff_MovingPlatform::OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) {
  PLATFORM_INLINE(CB_Buff_General::OnCustomEvent(eventname, param));
  // The stations must be read before the move below, which does nothing while unitSetting is null.
  // A resumed game only reads them: the platform stays where it is, and its index comes from
  // OnResumeState.
  if (eventname == CB_Manager::EVENT_GAME_START || eventname == CB_Manager::EVENT_GAME_RESUMED) unitSetting = ReadUnitSetting();
  if (eventname == EVENT_ENTERED) MoveToStation(currentIndex + 1, true);
  else if (eventname == CB_Manager::EVENT_GAME_START) MoveToStation(0, false);
}

void CB_Buff_MovingPlatform::MoveToStation(int32_t index, bool animate) {
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  UnitPtr platform = unitObject();
  if (!unitSetting || !world || !platform) return;
  const int32_t n = static_cast<int32_t>(unitSetting->Station.size());
  if (n == 0) return;
  // Wraps in both directions. With three stations, index 3 gives 0, and -1 gives (-1 + 3) % 3 = 2,
  // where a plain % would leave -1.
  const int32_t to = ((index % n) + n) % n;
  if (to == currentIndex) return;
  const int32_t previous = currentIndex;
  // The index moves on before the station's unit and the action are looked up, so when either is
  // missing the next event goes on to the following station instead of trying this one again.
  currentIndex = to;
  UnitPtr station = world->GetUnitObject(unitSetting->Station[static_cast<size_t>(to)].UnitObjId);
  if (!station) return;
  std::shared_ptr<CB_ActionData> row = ActionId.empty() ? nullptr : CDatabase::Action().GetData(ActionId);
  std::shared_ptr<CB_Action> action = row ? CB_Action::Get(row) : nullptr;
  if (!action) return;
  NodePtr node = CB_ActionNode::Build(row, platform.get(), EWeaponQuality::NORMAL, true);
  // The action picks the passengers around the platform's present place, so the node is built and
  // its targets are taken before anything is moved.
  node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = platform->m_position;
  action->ProcessActionNode(platform, nullptr, node);
  const CB_Action::UnitList carried = action->GetTarget(platform, node, nullptr);
  for (const UnitPtr& u : carried)
    if (u) {
      // Passengers are set on the station's own position; their offsets from the platform are not
      // kept.
      u->m_position = station->m_position;
      u->CleanAllCachedStatus();
    }
  const CGridVector from = platform->m_position;
  platform->m_position = station->m_position;
  platform->CleanAllCachedStatus();
  // What is recorded after this call belongs to the next sub-action, and so is shown after what
  // was recorded before it.
  const auto nextStep = [] { CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1); };
  UnitPtr leaving = previous >= 0 && previous < n
                        ? world->GetUnitObject(unitSetting->Station[static_cast<size_t>(previous)].UnitObjId)
                        : nullptr;
  // The ride is drawn from the station being left. On a first move, or when that station's unit is
  // gone, it starts from the platform's old place, which is why that was saved before being
  // overwritten.
  const CGridVector start = leaving ? leaving->m_position : from;
  if (animate) {
    // The passengers' views are snapped onto the station they leave (0.2 s) while the camera comes
    // to the platform; what the buffs handed out below show comes after that, before the ride.
    // Every carried unit's view is moved, not only the last one listed: each of them has moved on
    // the field, and a view left behind would be drawn where its unit no longer stands.
    CB_BuffStepRecorder::MoveLook snap;
    snap.time = 0.2f;
    snap.delay = 0.0f;
    for (const UnitPtr& u : carried)
      if (u) CB_BuffStepRecorder::Move(u->m_id, start.x.unit, start.y.unit, 0.0f, snap);
    CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::CameraFocus, platform->m_id);
    nextStep();
  }
  const auto attach = [&](const char* key, const std::vector<UnitPtr>& units) {
    if (std::shared_ptr<CSON> list = ParamArray(key); list && !units.empty()) AttachBuffToTargets(units, list);
  };
  attach("BeforeMoveBuff", carried);
  // Each station whose unit exists gets one of the two lists: with three stations and currentIndex
  // 1, station 1 gets StationBuff, and stations 0 and 2 get OtherStationBuff.
  for (size_t k = 0; k < unitSetting->Station.size(); ++k)
    if (UnitPtr unit = world->GetUnitObject(unitSetting->Station[k].UnitObjId))
      attach(static_cast<int32_t>(k) == currentIndex ? "StationBuff" : "OtherStationBuff", {unit});
  if (animate) {
    nextStep();
    // The platform and its passengers then ride leg by leg, the camera following: along the leaving
    // station's path of field areas, or straight to the station when it has none, each leg lasting
    // its length over the platform's speed. An empty path has no leg: the views stay where they are.
    std::vector<CGridVector> legs;
    // Three cases meet here: a null pointer or an empty optional means a straight ride, while a
    // list, even one with nothing in it, is followed as written. The path belongs to the station
    // being left, not to the one being reached.
    const std::optional<std::vector<std::string>>* path =
        leaving && previous >= 0 ? &unitSetting->Station[static_cast<size_t>(previous)].Path : nullptr;
    if (path && path->has_value()) {
      CBS_Manager* scene = CBS_Manager::Instance();
      CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
      // Ids with no matching area are dropped, and the ride goes straight on to the next area that
      // is found.
      for (const std::string& id : **path)
        if (auto area = marker ? marker->GetAreaById(id) : nullptr) legs.push_back(area->GridPosition());
    } else {
      legs.push_back(station->m_position);
    }
    CGridVector at = start;
    CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::CameraFollow, platform->m_id, 1);
    for (const CGridVector& leg : legs) {
      CB_BuffStepRecorder::MoveLook ride;
      // A leg of length 6 at speed 2 lasts 3 seconds. The division relies on OnAttach having
      // refused speeds that are not above 0.
      ride.time = CGridVector::Distance(at, leg).unit / Speed;
      ride.delay = 0.0f;
      CB_BuffStepRecorder::Move(platform->m_id, leg.x.unit, leg.y.unit, 0.0f, ride);
      // Passengers get the same target and timing as the platform within one sub-action, so they
      // travel together; the step is advanced only after the last of them.
      for (const UnitPtr& u : carried)
        if (u) CB_BuffStepRecorder::Move(u->m_id, leg.x.unit, leg.y.unit, 0.0f, ride);
      nextStep();
      at = leg;
    }
    CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::CameraFollow, platform->m_id, 0);
    nextStep();
  }
  // From here on, animated and immediate moves are alike again. AfterMoveBuff goes to the
  // passengers chosen before the move, not to whoever stands at the station now.
  manager->TriggerSpawnEvent(nullptr);
  attach("AfterMoveBuff", carried);
}

void CB_Buff_MovingPlatform::OnGetState() {
  CB_Buff_General::OnGetState();
  // The index is kept in the buff's own parameters, under the key that OnResumeState reads back.
  // When the key is absent there, the platform counts as being at station 0.
  if (BuffDataPtr record = buffData()) record->ChangeParam([this](CSON& p) { p.SetInt("_currentIndex", currentIndex); });
}

void CB_Buff_MovingPlatform::OnResumeState() {
  CB_Buff_General::OnResumeState();
  currentIndex = ParamInt("_currentIndex", 0);
}

std::optional<std::vector<CDatabaseRow>> CB_Buff_MovingPlatform::GetSubDatabaseRowIds() {
  // The base class may report no rows at all; that becomes an empty list here, so the children's
  // rows can be added to it.
  std::vector<CDatabaseRow> rows = CB_Buff_General::GetSubDatabaseRowIds().value_or(std::vector<CDatabaseRow>{});
  for (const char* key : kLists) {
    std::shared_ptr<CSON> list = ParamArray(key);
    for (int32_t i = 0; list && i < list->Count(); ++i) {
      CSON::ElementPtr e = list->Item(i);
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      Probe(*e->Object(), [&rows](const std::shared_ptr<CB_Buff>& child) {
        if (auto childRows = child->GetSubDatabaseRowIds())
          for (const CDatabaseRow& r : *childRows)
            if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
      });
    }
  }
  // An empty result is given back as no value, so callers have a single form of "nothing needed"
  // to handle.
  if (rows.empty()) return std::nullopt;
  return rows;
}

void CB_Buff_MovingPlatform::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) {
  (void)mode;
  // Unlike the row search above, this one goes a level deeper: it probes the children under each
  // entry's "Buff" list, not the entry itself. The children are asked in FULL mode whatever mode
  // the caller passed, and the output set absorbs repeated ids.
  for (const char* key : kLists) {
    std::shared_ptr<CSON> list = ParamArray(key);
    for (int32_t i = 0; list && i < list->Count(); ++i) {
      CSON::ElementPtr e = list->Item(i);
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->Object()) continue;
      // The entry as it attaches: its buff row's parameters under what the entry itself gives.
      const CBuffDescData desc = CActionReader::ReadBuffDescData(*e->Object());
      if (!desc.param) continue;
      // The element's type is checked before the list is fetched, so an entry without "Buff", or
      // with something other than a list there, is passed over.
      const int32_t at = desc.param->IndexOfKey("Buff");
      const CSON::Element* children = at < 0 ? nullptr : desc.param->Elements()[static_cast<size_t>(at)].get();
      if (!children || children->ElementType() != CSON::Element::EElementType::ARRAY) continue;
      std::shared_ptr<CSON> trees = desc.param->GetArray("Buff");
      for (int32_t k = 0; trees && k < trees->Count(); ++k)
        if (CSON::ElementPtr child = trees->Item(k); child && child->ElementType() == CSON::Element::EElementType::OBJECT)
          if (std::shared_ptr<CSON> object = child->Object())
            Probe(*object, [&output_assets](const std::shared_ptr<CB_Buff>& buff) {
              buff->GetAssetIds(EDependencyMode::FULL, output_assets);
            });
    }
  }
}
