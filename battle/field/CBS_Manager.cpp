/*
 * Binds a battle scene's formation sets to their unit markers, forwards location tests to the
 * field marker and finds or makes the set a caller names. Awake has to run before a set is asked
 * for a slot, because the sets are stored with marker paths and get their markers and field marker
 * there. Fetching a set is not a pure read: a listed set may take over its box from the field on
 * the way.
 */
#include "battle/field/CBS_Manager.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CBS_Manager);
CLIENT_REGISTER_COMPONENT(CBS_Marker);

CBS_Manager::CBS_Manager(const CBS_Manager& o)
    : CSingleton<CBS_Manager>(o), m_fieldMarker(o.m_fieldMarker), BlockDisplay(o.BlockDisplay) {
  for (const auto& set : o.Formation) Formation.push_back(set ? std::make_shared<CB_FormationSet>(*set) : nullptr);
}

void CBS_Manager::Awake() {
  CSingleton<CBS_Manager>::Awake();
  engine::Transform* self = transform();
  for (auto& set : Formation) {
    if (!set) continue;
    // A copied set brings its source's markers along; new ones appended behind them would shift
    // every slot.
    set->UnitMarkers.clear();
    for (const std::string& path : set->UnitMarkerPaths) {
      engine::Transform* at = self ? self->Find(path) : nullptr;
      CBS_Marker* marker = at ? at->gameObject()->GetComponent<CBS_Marker>() : nullptr;
      if (!marker) CLog::Error("Formation set " + set->Name + ": no unit marker at " + path);
      // A marker that was not found still takes its place, so slot numbers keep matching the
      // paths; GetLocation answers none for that slot.
      set->UnitMarkers.emplace_back(marker);
    }
    set->SetFieldMarker(m_fieldMarker.Get());
  }
}

void CBS_Manager::Start() { ShowBlockDisplay(false); }

bool CBS_Manager::LocationAvailable(CGridVector location, CGridUnit radius) {
  CBS_FieldMarker* marker = m_fieldMarker.Get();
  return marker && marker->LocationAvaliable(location, radius);
}

bool CBS_Manager::UnitPassingLocationAvaliable(CGridVector point1, CGridVector point2) {
  CBS_FieldMarker* marker = m_fieldMarker.Get();
  return marker && marker->UnitPassingLocationAvaliable(point1, point2);
}

bool CBS_Manager::ProjectilePassingLocationAvaliable(CGridVector point1, CGridVector point2) {
  CBS_FieldMarker* marker = m_fieldMarker.Get();
  return marker && marker->ProjectileLocationAvaliable(point1, point2);
}

void CBS_Manager::ShowBlockDisplay(bool show) {
  if (engine::GameObject* display = BlockDisplay.Get()) display->SetActive(show);
}

std::shared_ptr<CB_FormationSet> CBS_Manager::GetFormationSet(const std::string& name) {
  using Mode = CB_FormationSet::EFormationSetMode;
  CBS_FieldMarker* marker = m_fieldMarker.Get();
  for (auto& set : Formation) {
    if (!set || set->Name != name) continue;
    // The box is looked up by the set's name. On a hit the set turns to InternalData, so later
    // calls skip the lookup; on a miss it stays FieldData and GetLocation searches by FieldDataId.
    if (set->FormationSetMode == Mode::FieldData && marker)
      if (auto box = std::dynamic_pointer_cast<CBS_FieldAreaData_OBB>(marker->GetAreaById(name))) set->SetAreaData(box);
    return set;
  }
  std::shared_ptr<CBS_FieldAreaData_OBB> area;
  if (marker) {
    // Formation sets stand in boxes only: a circle of that name counts as none.
    area = std::dynamic_pointer_cast<CBS_FieldAreaData_OBB>(marker->GetAreaById(name));
    if (!area || area->AreaUsage != CBS_FieldAreaData::EAreaUsage::PLAYER_SP) area = marker->GetOnePlayerSpawnPoint();
  }
  if (!area) return Formation.empty() ? nullptr : Formation.front();
  // The new set is not added to Formation, so each such call makes another one, and the caller's
  // pointer is what keeps it alive.
  auto made = std::make_shared<CB_FormationSet>();
  made->Name = name;
  made->SetFieldMarker(marker);
  made->SetAreaData(std::move(area));
  return made;
}
