/*
 * Turns stored team entries into editable team views and back, repairing each view on the way. A
 * getter takes the record from TheRecord, fits the stored list to its length, and lets
 * FromSavedTeam copy one entry into a new view. Edits to that view reach the record only through
 * SetTeam or SetSupportTeam, which rebuild the entry with ToSavedTeam and mark the record dirty.
 * Validate runs on both paths and before a battle team is built, and it looks up units, weapons
 * and design rows through the global player info and the database.
 */
#include "player/CPlayerInfo_CTeamFormation.h"

#include <algorithm>
#include <cmath>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"

using Formation = CPlayerInfo::CTeamFormation;

namespace {

// Null is a possible answer, and each caller here checks for it before reaching an inventory.
CPlayerInfo* Info() { return CGlobalManager::PlayerInfo(); }

}  // namespace

// Only reads the counter; Validate raises it after a weapon has passed. With a limit of 2, the
// first two copies see no entry and then 1, and the third sees 2 and is refused.
bool Formation::WeaponFits(CB_ActionData& action, const std::shared_ptr<CB_Database_UnitData>& unitRow,
                           const std::map<std::string, int32_t>& counter) {
  if (!action.m_desc) return false;
  if (!unitRow) return false;
  bool classFits = false;
  // One shared class is enough; an action that lists no class fits nobody.
  for (const auto& c : action.m_desc->m_unitClass) classFits = classFits || unitRow->ContainClass(c);
  if (!classFits) return false;
  const auto& param = action.m_param();
  const int32_t limit = param ? param->GetInt("TeamLimit", kDefaultTeamLimit) : kDefaultTeamLimit;
  auto it = counter.find(action.m_desc->m_id);
  if (it != counter.end() && it->second >= limit) return false;
  // An exclusive weapon without parameters names no owner, so it is refused for every unit.
  if (action.m_desc->m_type == CB_ActionDescriptor::EType::CHAR_WEAPON &&
      (!param || param->GetString("OwnerUnitId", "") != unitRow->m_id))
    return false;
  return true;
}

bool Formation::CountsTowardsTeamLimit(CB_ActionData& action) {
  return action.m_desc && action.m_param() && action.m_param()->ContainsKey("TeamLimit");
}

// ---- views ----

std::vector<std::string> Formation::TeamUnit::GetWeaponsAsInvId() const {
  // The fallback also applies when Validate has removed the last weapon of a place, so such a
  // place brings its unit's own deck.
  if (!WeaponInvIds.empty() || UnitInvId.empty()) return WeaponInvIds;
  auto unit = GetInvUnit();
  return unit ? unit->WeaponInvIds : std::vector<std::string>{};
}

std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> Formation::TeamUnit::GetInvUnit() const {
  if (UnitInvId.empty()) return nullptr;
  CPlayerInfo* info = Info();
  return info ? info->UnitInventory()->GetUnitByInvId(UnitInvId) : nullptr;
}

// A weapon that is not found is left out and the later cards move up, so a card's position need
// not equal its weapon's slot.
std::vector<CB_TeamUnit_CardData> Formation::TeamUnit::GetWeaponsData() const {
  std::vector<CB_TeamUnit_CardData> cards;
  CPlayerInfo* info = Info();
  if (!info) return cards;
  for (const auto& id : GetWeaponsAsInvId())
    if (auto weapon = info->WeaponInventory()->GetWeaponByInvId(id, true))
      cards.push_back(CB_TeamUnit_CardData{weapon->ActionId, weapon->WeaponQuality});
  return cards;
}

CB_TeamUnitData Formation::TeamUnit::ToTeamUnitData() const {
  CB_TeamUnitData data;
  if (auto unit = GetInvUnit()) {
    data.m_unitId = unit->UnitId;
    data.m_UnitLevel = unit->GetLevel();
    data.m_card = GetWeaponsData();
    data.m_accessories = unit->AccessoryIds;
  } else {
    data.m_card.clear();  // an empty place brings no cards
  }
  // Ownership and offset are set for empty places too, so a battle unit without an id still
  // carries its position.
  data.m_OwnerShip = EOwnership::SELF;
  data.IsOwnerGuildMember = IsOwnerGuildMember();
  data.FormationPos = PosOffset;
  return data;
}

CB_TeamData Formation::Team::ToTeamData() {
  // Validation repairs this view itself, so building the battle team can change the places the
  // caller holds.
  Validate();
  CB_TeamData team;
  team.m_teamName = EB_Team::Player1;
  for (const auto& place : Units) team.m_unit.push_back(place->ToTeamUnitData());
  return team;
}

// Empty places stay in the list as empty strings, so an entry's position is its place: units in
// the first two of four places give two ids and two empty strings.
std::vector<std::string> Formation::Team::GetUnitInvIds() const {
  std::vector<std::string> ids;
  for (const auto& u : Units) ids.push_back(u->UnitInvId);
  return ids;
}

// Counts the places that name a unit, without asking whether the player holds it.
int32_t Formation::Team::GetTeamMemberCount() const {
  int32_t n = 0;
  for (const auto& u : Units) n += u->UnitInvId.empty() ? 0 : 1;
  return n;
}

// Works in a fixed order: duplicates, place order, then weapons. Of two places with the same unit,
// the one earlier in the list keeps it, judged before sorting. The sort must come before the
// weapon pass because the limit counter runs through the places in order, so earlier places get
// the limited copies first.
void Formation::Team::Validate() {
  for (size_t i = 0; i < Units.size(); ++i)
    for (size_t j = 0; j < Units.size(); ++j)
      if (i != j && !Units[i]->UnitInvId.empty() && Units[i]->UnitInvId == Units[j]->UnitInvId) Units[j]->UnitInvId.clear();
  std::stable_sort(Units.begin(), Units.end(), [](const auto& a, const auto& b) { return a->IndexInTeam() < b->IndexInTeam(); });
  std::map<std::string, int32_t> counter;
  CPlayerInfo* info = Info();
  // Without player info, duplicates and order are still repaired but weapons stay unchecked.
  if (!info) return;
  auto& weapons = *info->WeaponInventory();
  for (size_t i = 0; i < Units.size(); ++i) {
    TeamUnit& place = *Units[i];
    auto unit = place.GetInvUnit();
    // A place without a held unit is skipped whole: its weapon list and index stay as they were.
    if (!unit) continue;
    auto unitRow = CDatabase::Unit().IsLoaded() ? CDatabase::Unit().GetData(unit->UnitId) : nullptr;
    // The unit's default deck, as the first owned weapon of each default action.
    std::vector<std::string> defaults;
    if (unitRow && unitRow->m_param()) {
      auto list = unitRow->m_param()->GetArray("DefWeapons");
      for (const auto& e : list->Elements()) {
        if (!e || e->ElementType() != CSON::Element::EElementType::STRING) continue;
        auto owned = weapons.GetWeaponByActionId(e->RawString());
        // A default action the player holds no weapon for still takes a slot, as an empty string,
        // so the other defaults keep their slots.
        defaults.push_back(owned.empty() ? std::string() : owned.front()->InvId());
      }
      // "DefWeapons" lists the deck from its last slot to its first.
      std::reverse(defaults.begin(), defaults.end());
    }
    place.IndexInTeam(static_cast<int32_t>(i));
    for (size_t s = 0; s < place.WeaponInvIds.size(); ++s) {
      auto weapon = weapons.GetWeaponByInvId(place.WeaponInvIds[s], true);
      std::shared_ptr<CB_ActionData> action =
          weapon && CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(weapon->ActionId) : nullptr;
      // A held weapon whose action can't be looked up stays, so a deck is not stripped while the
      // action table is not loaded.
      if (weapon && !action) continue;
      if (weapon && WeaponFits(*action, unitRow, counter)) {
        if (CountsTowardsTeamLimit(*action)) ++counter[action->m_desc->m_id];
        continue;
      }
      // The default goes in by slot, neither checked nor counted. With one default w1, a deck of
      // an unfitting w2 and an unknown w9 becomes w1 and an empty string, and the erase below
      // leaves just w1.
      place.WeaponInvIds[s] = s < defaults.size() ? defaults[s] : std::string();
    }
    // Erasing waits until the loop is done, because removing an entry earlier would shift the
    // later weapons against their default slots.
    std::erase_if(place.WeaponInvIds, [](const std::string& id) { return id.empty(); });
  }
}

std::string CPlayerInfo::CTeamFormation::TeamConcrete::TeamName() const {
  if (!_TeamName.empty()) return _TeamName;
  // Without the texts (before they load) the English form stands.
  std::string name = CLocalizationManager::GetFormattedString("Lobby.TeamFormation.TeamFormation.DefaultTeamName", {_Index + 1});
  return name.empty() ? "Team " + std::to_string(_Index + 1) : name;
}

// The index comes from the position in the list, not from the number stored in the entry. Each
// place holds a plain pointer to its team, so whoever keeps a place must keep the team alive as
// well.
std::shared_ptr<Formation::TeamConcrete> Formation::TeamConcrete::FromSavedTeam(const TeamFormationInfo& saved,
                                                                                int32_t position) {
  auto team = std::make_shared<TeamConcrete>();
  team->_Index = position;
  team->_TeamName = saved.TeamName;
  for (const auto& s : saved.Units) {
    auto place = std::make_shared<TeamUnitConcrete>();
    place->_IndexInTeam = static_cast<int32_t>(team->Units.size());
    place->_Team = team.get();
    place->UnitInvId = s.UnitInvId;
    place->WeaponInvIds = s.WeaponInvIds;
    place->PosOffset = CGridVector(static_cast<float>(s.PosOffsetX), static_cast<float>(s.PosOffsetY));
    team->Units.push_back(place);
  }
  // Fills up to four places but cuts nothing: one saved unit gains three empty places, while five
  // saved units stay five.
  while (team->Units.size() < static_cast<size_t>(kUnitSlots)) {
    auto place = std::make_shared<TeamUnitConcrete>();
    place->_IndexInTeam = static_cast<int32_t>(team->Units.size());
    place->_Team = team.get();
    team->Units.push_back(place);
  }
  team->Validate();
  return team;
}

void Formation::TeamConcrete::ToSavedTeam(TeamFormationInfo& saved) {
  Validate();
  saved.Units.clear();
  for (const auto& place : Units) {
    UnitFormationInfo u;
    u.UnitInvId = place->UnitInvId;
    u.WeaponInvIds = place->WeaponInvIds;
    // Truncation goes towards zero, so 1.7 is stored as 1 and -1.2 as -1, where rounding down
    // would give -2.
    u.PosOffsetX = static_cast<int32_t>(std::trunc(place->PosOffset.x.unit));
    u.PosOffsetY = static_cast<int32_t>(std::trunc(place->PosOffset.y.unit));
    saved.Units.push_back(std::move(u));
  }
  // Stores the raw name, so an unnamed team stays unnamed and its default name keeps following the
  // language.
  saved.TeamName = _TeamName;
}

// ---- the module ----

std::shared_ptr<Formation::Record> Formation::Init() {
  auto record = std::make_shared<Record>();
  record->AdditionalTeamSlot = 0;
  for (int32_t i = 0; i < BaseTeamCount; ++i) record->Teams.push_back(TeamFormationInfo{i, "", {}});
  // One entry is enough to start with, since the support getters and setter extend the list to
  // five before using it.
  record->SupTeams.push_back(TeamFormationInfo{0, "", {}});
  return record;
}

Formation::Record& Formation::TheRecord() {
  if (auto record = GetRawData()) return *record;
  // Built once and kept, so calls made before a record is loaded all work on the same default.
  if (!fallback_) fallback_ = Init();
  return *fallback_;
}

// Changes the list in place and leaves it alone for a negative count. Three teams fitted to 5 gain
// numbers 3 and 4; five fitted to 3 lose the last two, whatever they hold.
void Formation::FitTeams(std::vector<TeamFormationInfo>& teams, int32_t count) {
  if (count < 0) return;
  while (teams.size() < static_cast<size_t>(count)) teams.push_back(TeamFormationInfo{static_cast<int32_t>(teams.size()), "", {}});
  if (teams.size() > static_cast<size_t>(count)) teams.resize(static_cast<size_t>(count));
}

int32_t Formation::GetTeamCount() { return TheRecord().AdditionalTeamSlot + BaseTeamCount; }

std::shared_ptr<Formation::Team> Formation::GetTeam(int32_t index) {
  Record& r = TheRecord();
  const int32_t count = GetTeamCount();
  if (count < 0) {
    CLog::Error("count: " + std::to_string(static_cast<int64_t>(r.Teams.size()) - count) + " or maxTeamCount: " +
                std::to_string(count) + " less than zero, (count < 0 || maxTeamCount < 0),  GetTeam(int index)");
    return nullptr;
  }
  // This fits the stored record itself, so merely reading a team can lengthen or trim the saved
  // list.
  FitTeams(r.Teams, count);
  // An index past the last team gives null quietly; after the fit above, only a negative one
  // reaches the error log.
  if (index >= count) return nullptr;
  if (index < 0 || static_cast<size_t>(index) >= r.Teams.size()) {
    CLog::Error("Index out of range: " + std::to_string(index) +
                ", (index < 0 || Data.Data.Teams.Count <= index),  GetTeam(int index)");
    return nullptr;
  }
  auto team = TeamConcrete::FromSavedTeam(r.Teams[static_cast<size_t>(index)], index);
  team->Validate();
  return team;
}

std::vector<std::shared_ptr<Formation::Team>> Formation::GetAllTeam() {
  std::vector<std::shared_ptr<Team>> out;
  Record& r = TheRecord();
  FitTeams(r.Teams, GetTeamCount());
  for (size_t i = 0; i < r.Teams.size(); ++i) {
    auto team = TeamConcrete::FromSavedTeam(r.Teams[i], static_cast<int32_t>(i));
    team->Validate();
    out.push_back(team);
  }
  return out;
}

void Formation::SetTeam(Team& team) {
  Record& r = TheRecord();
  FitTeams(r.Teams, GetTeamCount());
  auto* concrete = dynamic_cast<TeamConcrete*>(&team);
  team.Validate();
  // The view's index is checked against the present count, so a view taken before the count shrank
  // is dropped without marking the record dirty. The view itself has been validated by then.
  if (!concrete || team.Index() < 0 || team.Index() >= GetTeamCount() || static_cast<size_t>(team.Index()) >= r.Teams.size())
    return;
  concrete->ToSavedTeam(r.Teams[static_cast<size_t>(team.Index())]);
  SetDirty();
}

std::shared_ptr<Formation::Team> Formation::GetSupportTeam(int32_t index) {
  Record& r = TheRecord();
  FitTeams(r.SupTeams, kSupportTeamCount);
  if (index < 0 || index >= kSupportTeamCount) return nullptr;
  auto team = TeamConcrete::FromSavedTeam(r.SupTeams[static_cast<size_t>(index)], index);
  team->Validate();
  return team;
}

std::vector<std::shared_ptr<Formation::Team>> Formation::GetAllSupportTeam() {
  std::vector<std::shared_ptr<Team>> out;
  // The index stays within the fitted five, so no entry is null.
  for (int32_t i = 0; i < kSupportTeamCount; ++i) out.push_back(GetSupportTeam(i));
  return out;
}

// Support and battle views have the same type and both count from 0, so nothing in a view tells
// its list. The caller must pick the matching setter, or the team of the same number in the other
// list is overwritten.
void Formation::SetSupportTeam(Team& team) {
  Record& r = TheRecord();
  FitTeams(r.SupTeams, kSupportTeamCount);
  auto* concrete = dynamic_cast<TeamConcrete*>(&team);
  team.Validate();
  if (!concrete || team.Index() < 0 || team.Index() >= kSupportTeamCount) return;
  concrete->ToSavedTeam(r.SupTeams[static_cast<size_t>(team.Index())]);
  SetDirty();
}
