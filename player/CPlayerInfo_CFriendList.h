#pragma once
// The player's friend relations as the server last reported them: friends and the strangers it
// offers as support players (one map by user id), the friend requests received (a second map), and
// the friend slots bought. Only the "_friendList" section writer changes them; nothing is saved on
// the device, the friend page fetches the list again after a start.
//
// Beside them, the types that stand for another player on the friend, support, guild and arena
// screens: the player's public data with the support units it lends (CFriendUserData), and the
// lent units, weapons and team places that take part in the player's own teams.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/InsertionOrderedMap.h"
#include "core/crypto/CTime.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"

class CPlayerInfo::CFriendList {
 public:
  enum class EFriendType : int32_t { FRIEND = 0, STRANGER = 1, SYSTEM = 2 };
  enum class FriendSupportClass : int32_t { Any = 0, Sword = 1, Bow = 2, Wand = 3, Book = 4 };

  // Friend slots every player has.
  static constexpr int32_t kBaseFriendCount = 50;

  // One entry of either map.
  struct CFriendListData {
    std::string UserId = "100100100";
    EFriendType FriendType = EFriendType::FRIEND;
    // What the server counts with a friend: its support is offered while this is above 0, or
    // once the friend has logged in after UpdateTime.
    int32_t Chance = 1;
    CTime::LocalDateTime UpdateTime = CTime::MinValue;
  };

  // Another player's unit: its own levels, never the player's inventory.
  class CFriendUnit : public CPlayerInfo::CUnitInventory::Unit {
   public:
    std::string _invId;
    int32_t _skillLevel = 1, _passive1Level = 1, _passive2Level = 1;
    int32_t _breakLevel = 0, _extraStarLevel = 0;
    int32_t _defenseLevel = 1;
    std::string _Owner;
    EOwnership _Ownership = EOwnership::FRIEND;
    int32_t _favorability = 0;

    EOwnership Ownership() const override { return _Ownership; }
    std::string Owner() const override { return _Owner; }
    std::string InvId() const override { return _invId; }
    // A lent unit is always fit to fight.
    int32_t Stamina() override { return 9999; }
    std::chrono::seconds TimeToRecoverFullStamina() override { return std::chrono::seconds(0); }
    int32_t SkillLevel() const override { return _skillLevel; }
    void SkillLevel(int32_t v) override { _skillLevel = v; }
    int32_t Passive1Level() const override { return _passive1Level; }
    void Passive1Level(int32_t v) override { _passive1Level = v; }
    int32_t Passive2Level() const override { return _passive2Level; }
    void Passive2Level(int32_t v) override { _passive2Level = v; }
    int32_t BreakLevel() const override { return _breakLevel; }
    void BreakLevel(int32_t v) override { _breakLevel = v; }
    int32_t ExtraStarLevel() const override { return _extraStarLevel; }
    void ExtraStarLevel(int32_t v) override { _extraStarLevel = v; }
    int32_t Favorability() const override { return _favorability; }
    void Favorability(int32_t v) override { _favorability = v; }
    int32_t DefenseLevel() const override { return _defenseLevel; }
    void DefenseLevel(int32_t v) override { _defenseLevel = v; }
    // Reads as away, so that nothing offers to add stamina to another player's unit.
    EExploreMode ExploreMode() const override { return EExploreMode::On; }
    std::shared_ptr<Unit> Clone() const override;
  };

  class CFriendWeapon : public CPlayerInfo::CWeaponInventory::Weapon {
   public:
    std::string _InvId;
    std::string _Owner;
    EOwnership _Ownership = EOwnership::FRIEND;
    EOwnership Ownership() const override { return _Ownership; }
    std::string Owner() const override { return _Owner; }
    std::string InvId() const override { return _InvId; }
  };

  struct CFriendSupportUnit {
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> Unit;
    std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> Weapons;
  };

  // A lent unit in one of the player's teams.
  class CFriendTeamUnit : public CPlayerInfo::CTeamFormation::TeamUnit {
   public:
    const CPlayerInfo::CTeamFormation::Team* _team = nullptr;
    int32_t _indexInTeam = 0;
    EOwnership _Ownership = EOwnership::FRIEND;
    bool _IsGuildMember = false;
    std::string _Owner;
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> _unit;
    std::vector<CB_TeamUnit_CardData> _weaponCarddata;

    EOwnership Ownership() const override { return _Ownership; }
    std::string Owner() const override { return _Owner; }
    bool IsOwnerGuildMember() const override { return _IsGuildMember; }
    const CPlayerInfo::CTeamFormation::Team* GetTeam() const override { return _team; }
    int32_t IndexInTeam() const override { return _indexInTeam; }
    void IndexInTeam(int32_t index) override { _indexInTeam = index; }
    std::vector<CB_TeamUnit_CardData> GetWeaponsData() const override { return _weaponCarddata; }
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> GetInvUnit() const override { return _unit; }
    // The battle unit marked with its owner.
    CB_TeamUnitData ToTeamUnitData() const override;
  };

  // Another player as the screens show it.
  class CFriendUserData {
   public:
    enum class EUserDataSortOption : int32_t {
      PlayerLogin_Desc = 0,
      PlayerLogin_Asc = 1,
      UnitLv_Desc = 2,
      UnitLv_Asc = 3,
      UnitRarity_Desc = 4,
      UnitRarity_Asc = 5,
    };

    std::shared_ptr<CPlayerInfo::CAccountInfo> AccountInfo = std::make_shared<CPlayerInfo::CAccountInfo>();
    EFriendType FriendType = EFriendType::FRIEND;
    // One entry per support class (slot 0 is Any); an entry may be empty.
    std::vector<std::shared_ptr<CFriendSupportUnit>> Units;
    CTime::LocalDateTime UpdateTime{};

    // The support unit of the class (possibly an empty slot); none outside the list.
    std::shared_ptr<CFriendSupportUnit> GetSupportUnit(int32_t supportClass) const;
    // The signed-in player is in a guild, and in this player's.
    bool IsGuildMember() const;
    // Sets the relation and marks every lent unit and weapon as a stranger's or a friend's.
    void SetFriendType(EFriendType type);
    // The support unit of the class as a member of one of the player's teams.
    std::shared_ptr<CPlayerInfo::CTeamFormation::TeamUnit> ToTeamUnit(const CPlayerInfo::CTeamFormation::Team* team,
                                                                      int32_t indexInTeam, int32_t supportClass) const;
    // Negative when this player comes first: system players, then friends, then strangers, and
    // within one relation by the option.
    int32_t CompareTo(const CFriendUserData& other, EUserDataSortOption option, int32_t supportClass) const;
  };

  int32_t AdditionalFriendSlot = 0;

  void CleanFriendList() { friendList_.Clear(); }
  void CleanRequestList() { requestList_.Clear(); }
  // Stores each entry under its user id, in order; a later entry replaces an earlier one.
  void AddFriendList(const std::vector<CFriendListData>& entries) { Add(friendList_, entries); }
  // Drops the entries with those user ids; absent ones are skipped.
  void RemoveFriendList(const std::vector<CFriendListData>& entries) { Remove(friendList_, entries); }
  void AddRequestList(const std::vector<CFriendListData>& entries) { Add(requestList_, entries); }
  void RemoveRequestList(const std::vector<CFriendListData>& entries) { Remove(requestList_, entries); }
  // The entries in the order their ids first arrived.
  std::vector<CFriendListData> GetFriendList() const { return Values(friendList_); }
  std::vector<CFriendListData> GetRequestList() const { return Values(requestList_); }
  bool IsFriend(std::string_view userId) const;
  int32_t MaxFriendCount() const { return kBaseFriendCount + AdditionalFriendSlot; }

 private:
  using Map = InsertionOrderedMap<CFriendListData>;
  static void Add(Map& map, const std::vector<CFriendListData>& entries);
  static void Remove(Map& map, const std::vector<CFriendListData>& entries);
  static std::vector<CFriendListData> Values(const Map& map);

  Map friendList_;
  Map requestList_;
};

CLIENT_ENUM(CPlayerInfo::CFriendList::EFriendType, FRIEND, STRANGER, SYSTEM);
CLIENT_ENUM(CPlayerInfo::CFriendList::FriendSupportClass, Any, Sword, Bow, Wand, Book);
