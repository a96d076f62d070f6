/*
 * Keeps the friend and request maps by user id and turns another player's data into what the
 * player's own teams and lists need. ToTeamUnit looks up the support unit of a class and wraps it,
 * with its weapons as cards, as a team member; that member's ToTeamUnitData then carries the owner
 * into battle. A changed relation has to go through SetFriendType, since writing the field alone
 * leaves the old ownership on the lent units and weapons. CompareTo orders players by relation
 * first and then by the chosen option.
 */
#include "player/CPlayerInfo_CFriendList.h"

#include "data/CB_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"

using FriendList = CPlayerInfo::CFriendList;

namespace {

// Reduces a 64-bit difference to -1, 0 or 1. A plain cast to int32_t would drop the high bits: a
// difference of 4294967296 ticks would read as 0, a tie.
int32_t Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// System players first, then friends, then strangers.
int32_t TypeRank(FriendList::EFriendType type) {
  // The enum values can't serve as ranks themselves: SYSTEM is 2 there and would sort last.
  switch (type) {
    case FriendList::EFriendType::SYSTEM:
      return 0;
    case FriendList::EFriendType::FRIEND:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

// ---- the maps ----

void FriendList::Add(Map& map, const std::vector<CFriendListData>& entries) {
  for (const auto& e : entries) map.Set(e.UserId, e);
}

void FriendList::Remove(Map& map, const std::vector<CFriendListData>& entries) {
  for (const auto& e : entries) map.Remove(e.UserId);
}

std::vector<FriendList::CFriendListData> FriendList::Values(const Map& map) {
  std::vector<CFriendListData> out;
  out.reserve(map.Size());
  for (const auto& [id, entry] : map) out.push_back(entry);
  return out;
}

bool FriendList::IsFriend(std::string_view userId) const {
  const CFriendListData* e = friendList_.Find(userId);
  // Strangers are kept in the same map, so finding the id isn't enough.
  return e && e->FriendType == EFriendType::FRIEND;
}

// ---- lent units ----

std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> FriendList::CFriendUnit::Clone() const {
  auto copy = std::make_shared<CFriendUnit>();
  // The copy is made field by field: a field added to the class but not here would stay at its
  // default in the copy.
  copy->UnitId = UnitId;
  copy->_totalExp = _totalExp;
  copy->_invId = _invId;
  copy->_Owner = _Owner;
  copy->_Ownership = _Ownership;
  copy->_skillLevel = _skillLevel;
  copy->_passive1Level = _passive1Level;
  copy->_passive2Level = _passive2Level;
  copy->_breakLevel = _breakLevel;
  copy->_extraStarLevel = _extraStarLevel;
  copy->_defenseLevel = _defenseLevel;
  copy->_favorability = _favorability;
  copy->WeaponInvIds = WeaponInvIds;
  copy->AccessoryIds = AccessoryIds;
  return copy;
}

CB_TeamUnitData FriendList::CFriendTeamUnit::ToTeamUnitData() const {
  CB_TeamUnitData data = TeamUnit::ToTeamUnitData();
  if (_Ownership == EOwnership::FRIEND || _Ownership == EOwnership::STRANGER) data.m_OwnerShip = _Ownership;
  data.m_Owner = _Owner;
  return data;
}

// ---- another player ----

std::shared_ptr<FriendList::CFriendSupportUnit> FriendList::CFriendUserData::GetSupportUnit(int32_t supportClass) const {
  // With five entries the classes 0 to 4 pass. A class out of range and an empty slot both give
  // null, so callers need only one test.
  if (supportClass < 0 || static_cast<size_t>(supportClass) >= Units.size()) return nullptr;
  return Units[static_cast<size_t>(supportClass)];
}

bool FriendList::CFriendUserData::IsGuildMember() const {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return false;
  const int32_t own = info->AccountInfo()->Guild;
  // 0 stands for no guild. Without the first test, two players who are in none would count as
  // members of the same one.
  return own != 0 && AccountInfo && own == AccountInfo->Guild;
}

void FriendList::CFriendUserData::SetFriendType(EFriendType type) {
  FriendType = type;
  const EOwnership owner = type == EFriendType::STRANGER ? EOwnership::STRANGER : EOwnership::FRIEND;
  for (const auto& support : Units) {
    if (!support) continue;
    // The cast gives null for an empty pointer and for a unit of another class; both are left as
    // they are.
    if (auto* unit = dynamic_cast<CFriendUnit*>(support->Unit.get())) unit->_Ownership = owner;
    for (const auto& w : support->Weapons)
      if (auto* weapon = dynamic_cast<CFriendWeapon*>(w.get())) weapon->_Ownership = owner;
  }
}

std::shared_ptr<CPlayerInfo::CTeamFormation::TeamUnit> FriendList::CFriendUserData::ToTeamUnit(
    const CPlayerInfo::CTeamFormation::Team* team, int32_t indexInTeam, int32_t supportClass) const {
  auto unit = std::make_shared<CFriendTeamUnit>();
  unit->_Owner = AccountInfo ? AccountInfo->PlayerId : std::string();
  // The mark starts as FRIEND, so only a stranger needs it set; a system player's unit joins as a
  // friend's.
  if (FriendType == EFriendType::STRANGER) unit->_Ownership = EOwnership::STRANGER;
  const auto support = GetSupportUnit(supportClass);
  unit->_unit = support ? support->Unit : nullptr;
  unit->_team = team;
  unit->_indexInTeam = indexInTeam;
  unit->UnitInvId = unit->_unit ? unit->_unit->InvId() : std::string();
  unit->_IsGuildMember = IsGuildMember();
  // An empty weapon slot still adds a card, with no action and quality NONE, so that card
  // positions keep matching weapon positions.
  if (support)
    for (const auto& w : support->Weapons)
      unit->_weaponCarddata.push_back(w ? CB_TeamUnit_CardData{w->ActionId, w->WeaponQuality}
                                        : CB_TeamUnit_CardData{std::string(), EWeaponQuality::NONE});
  return unit;
}

int32_t FriendList::CFriendUserData::CompareTo(const CFriendUserData& other, EUserDataSortOption option,
                                               int32_t supportClass) const {
  if (FriendType != other.FriendType) return Sign(TypeRank(FriendType) - TypeRank(other.FriendType));
  auto supportUnit = [supportClass](const CFriendUserData& user) {
    auto s = user.GetSupportUnit(supportClass);
    return s ? s->Unit : nullptr;
  };
  auto level = [&](const CFriendUserData& user) -> int64_t {
    auto unit = supportUnit(user);
    return unit ? unit->GetLevel().m_UnitLevel : 0;
  };
  auto rarity = [&](const CFriendUserData& user) -> int64_t {
    auto unit = supportUnit(user);
    // Until the unit table is loaded every unit counts 0, and players of one relation compare
    // equal by rarity.
    if (!unit || !CDatabase::Unit().IsLoaded()) return 0;
    const CUnitLevel unitLevel = unit->GetLevel();
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), &unitLevel, true);
    return data ? data->m_rarity : 0;
  };
  auto online = [](const CFriendUserData& user) -> int64_t {
    return user.AccountInfo ? user.AccountInfo->LastOnlineTime().time_since_epoch().count() : 0;
  };
  switch (option) {
    case EUserDataSortOption::PlayerLogin_Desc:
      // Descending options swap the operands. If this player was last seen at 9 and the other at
      // 2, then 2 - 9 gives -1 and this player comes first.
      return Sign(online(other) - online(*this));
    case EUserDataSortOption::PlayerLogin_Asc:
      return Sign(online(*this) - online(other));
    case EUserDataSortOption::UnitLv_Desc:
      return Sign(level(other) - level(*this));
    case EUserDataSortOption::UnitLv_Asc:
      return Sign(level(*this) - level(other));
    case EUserDataSortOption::UnitRarity_Desc:
      return Sign(rarity(other) - rarity(*this));
    case EUserDataSortOption::UnitRarity_Asc:
      return Sign(rarity(*this) - rarity(other));
  }
  return 0;
}
