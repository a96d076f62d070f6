#pragma once
// The player's account, inventories and progress as the client knows them. Each part is created
// empty on first use and never replaced; the server's replies fill the parts through the section
// writers of the API modules. Five parts are mirrored in local save files (CSaveManager): Load
// and Save walk them in a fixed order. The part classes live in headers of their own
// (CPlayerInfo_<Part>.h), included at the end of this one, but for the team formations, whose
// header needs the inventories whole and is included where the teams are used, and for the friend
// list and the other players' cache, which build on the teams.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/CGeneralItem.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CUnitLevel;
class CSaveManager;
class CB_ChapterStageData;
struct GameEvent;

class CPlayerInfo : public engine::MonoBehaviour {
 public:
  enum class EOwnership : int32_t { SELF = 0, FRIEND = 1, STRANGER = 2, NPC = 3 };

  // Who owns a unit, weapon or team.
  class IAssetOwnership {
   public:
    virtual ~IAssetOwnership() = default;
    virtual EOwnership Ownership() const = 0;
    virtual std::string Owner() const = 0;
    virtual bool IsOwnerGuildMember() const = 0;
  };
  // Everything the signed-in player owns; the owner is read from the account at each call.
  class CSelfAssetOwnership : public IAssetOwnership {
   public:
    EOwnership Ownership() const override { return EOwnership::SELF; }
    std::string Owner() const override;
    bool IsOwnerGuildMember() const override { return true; }
  };

  // An item as a reward or cost line: id, type (0 for an item) and quantity.
  using CGeneralItem = ::CGeneralItem;

  class LocalSaveBase;
  template <class T>
  class LocalSaveClass;
  class CTitleData;
  class CAccountInfo;
  class CAccountInfo_Self;
  class CInventory;
  class CUnitInventory;
  class CWeaponInventory;
  class CTeamFormation;
  class CPlayerStageInfo;
  class CFriendList;
  class CUserList;
  class CMailbox;
  class CLoginEvent;
  class CGuildCache;
  class CForge;
  class CBranch;
  class CTreasureBox;
  // The pages and dialogs the parts open above the player's state (CPlayerInfo_IPresenter.h).
  class IPresenter;

  CPlayerInfo();
  ~CPlayerInfo() override;

  // ---- the parts, each made on first use ----
  const std::shared_ptr<CAccountInfo_Self>& AccountInfo();
  const std::shared_ptr<CInventory>& Inventory();
  const std::shared_ptr<CUnitInventory>& UnitInventory();
  const std::shared_ptr<CWeaponInventory>& WeaponInventory();
  const std::shared_ptr<CTeamFormation>& TeamFormation();
  const std::shared_ptr<CPlayerStageInfo>& StageInfo();
  const std::shared_ptr<CFriendList>& FriendList();
  const std::shared_ptr<CUserList>& UserList();
  const std::shared_ptr<CMailbox>& Mailbox();
  const std::shared_ptr<CLoginEvent>& LoginEvent();
  const std::shared_ptr<CForge>& Forge();
  const std::shared_ptr<CBranch>& Branch();
  // Not saved on the device.
  const std::shared_ptr<CTreasureBox>& TreasureBox();
  // Not saved on the device.
  const std::shared_ptr<CGuildCache>& GuildCache();

  // Loads the saved parts one after another (item inventory, team formations, unit inventory,
  // weapon inventory, forge; those that exist), each started on the global manager.
  engine::IEnumerator Load();
  // Saves them in the same order; a part writes only when it is dirty.
  engine::IEnumerator Save();

  // Called when the server names the signed-in player: when the save files are another player's,
  // they are deleted and every saved part starts again from its default record, before anything
  // of this player is merged.
  void OnPlayerIdentified(const std::string& playerId);

  // The player-name rename dialog on the shared scheduler: a text box asks for a name until the
  // server has renamed the player (or answered that the rename's cost is not held); refused names
  // and server errors show their error code and ask again. The callback hears true when it closes.
  void RenameAccountNameWithUI(std::function<void(bool)> callback);

  // The preview asset ids of every valid unit and weapon the player owns, each once, in id order;
  // an entry whose unit or action row the tables lack adds none.
  std::vector<std::string> GetUserAssetIdList();

  // ---- experience curves (single precision, as the server computes them) ----
  static int32_t GetUnitLevelFromTotalExp(int32_t totalExp);
  static int32_t GetTotalExplFromLevel(int32_t level);
  static int32_t GetFavorabilityLevelFromFavorability(int32_t points);
  static int32_t GetFavorabilityFromFavorabilityLevel(int32_t level);
  static int32_t GetForgeLevelFromTotalExp(int32_t totalExp);
  // The same curve over given constants (the server reads them from its own copy of the settings).
  static int32_t GetForgeLevelFromTotalExp(int32_t totalExp, float expA, float expB, float expC);
  static int32_t GetTotalExplFromForgeLevel(int32_t level);
  static int32_t GetAccountLevelFromTotalExp(int32_t totalExp);
  static int32_t GetTotalExplFromAccountLevel(int32_t level);
  static int32_t MaxAccountLevel();

  // ---- stage stamina ----
  // The factor of the running "StageStaminaBonus" events for the stage: the last match wins.
  static float GetStageStaminaBonus(const CB_ChapterStageData& stage);
  static int32_t GetStageStamina(const CB_ChapterStageData& stage);
  static int32_t GetStageUnitStamina(const CB_ChapterStageData& stage);

  // The running client's inventories; without a player state nothing is owned.
  static const CInventory& CurrentInventory();
  static const CUnitInventory& CurrentUnitInventory();

  // ---- what the rooms above install at start-up ----
  // The presenter of the parts' pages and dialogs; none installed (or null) leaves the one that
  // shows nothing.
  static void SetPresenter(std::shared_ptr<IPresenter> presenter);
  static IPresenter& Presenter();
  // The lobby's cached game events that are on at the instant (the server's clock), in the
  // cache's order; without a source there are none.
  using GameEventSource =
      std::function<std::vector<std::shared_ptr<GameEvent>>(std::chrono::sys_time<std::chrono::milliseconds>)>;
  static void SetGameEventSource(GameEventSource source);

 private:
  // The saved parts made so far, in the load order.
  std::vector<LocalSaveBase*> SavedParts() const;
  engine::IEnumerator RenameAccountName(std::function<void(bool)> callback);

  std::shared_ptr<CInventory> _Inventroy;
  std::shared_ptr<CAccountInfo_Self> _AccountInfo;
  std::shared_ptr<CPlayerStageInfo> _playerStageInfo;
  std::shared_ptr<CUnitInventory> _UnitInventory;
  std::shared_ptr<CWeaponInventory> _WeaponInventory;
  std::shared_ptr<CTeamFormation> _TeamFormation;
  std::shared_ptr<CFriendList> _FriendList;
  std::shared_ptr<CUserList> _UserList;
  std::shared_ptr<CMailbox> _Mailbox;
  std::shared_ptr<CLoginEvent> _LoginEvent;
  std::shared_ptr<CGuildCache> _GuildCache;
  std::shared_ptr<CForge> _Forge;
  std::shared_ptr<CBranch> _branch;
  std::shared_ptr<CTreasureBox> _TreasureBox;
};

CLIENT_ENUM(CPlayerInfo::EOwnership, SELF, FRIEND, STRANGER, NPC);

#include "player/CPlayerInfo_LocalSaveClass.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/CPlayerInfo_CPlayerStageInfo.h"
