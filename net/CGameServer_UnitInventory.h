#pragma once
// The "UserUnitInventory" API module (raising units, refilling their stamina, setting what they
// carry) and the writer of the "_unit" section of every reply: it reads the section and hands it
// to the player's state, whose merge brings the units into the unit save record and the unit
// inventory's maps, a few units per frame, and writes the save file at most once every 150 s.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/CGameServer.h"
#include "net/ItemUsage.h"

class CGameServer::CUnitInventory : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  static constexpr float kSaveInterval = 150.0f;
  static constexpr int64_t kFrameBudgetMs = 10;

  // One unit of the section.
  struct Unit {
    std::string invId, unitId;
    int32_t totalExp = 0, skillLevel = 1, passive1Level = 1, passive2Level = 1, defenseLevel = 1, breakLevel = 0;
    int32_t stamina = 0;
    int32_t staminaSetTime = 0;  // seconds since 1970 UTC
    int32_t extraStarLevel = 0, favorability = 0;
    int32_t explore = 0;  // 0 or 1 (the saved mode's values); anything else keeps the saved mode
    int32_t exploreStamina = 0;
    int32_t exploreTimeEnd = 0;  // seconds since 1970 UTC
    std::vector<std::string> weaponInvIds, accessoryIds;
  };
  struct ModifiedSave {
    std::vector<Unit> units;
    bool clear = false;
  };

  class CAPI_Fetch : public ServerRespond {
   public:
    engine::IEnumerator Request();
  };
  class CAPI_LevelUp : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string unitInvId, std::vector<ItemUsage> usage);
  };
  class CAPI_SkillUp : public ServerRespond {
   public:
    enum class EUpgradeType : int32_t { ACTIVE = 0, PASSIVE_1 = 1, PASSIVE_2 = 2, STAR = 3, DEFENSE = 4, BREAK = 5 };
    static const char* UpgradeTypeText(EUpgradeType type);
    engine::IEnumerator Request(std::string unitInvId, EUpgradeType type);
  };
  class CAPI_StaminaRefill : public ServerRespond {
   public:
    struct UnitStaminaRefill {
      std::string unitInvId;
      int32_t refill = 0;
    };
    struct StaminaRefillParam {
      std::vector<UnitStaminaRefill> Units;
    };
    engine::IEnumerator Request(StaminaRefillParam param);
  };
  class CAPI_SetAccessories : public ServerRespond {
   public:
    struct AccessoryParam {
      std::string unitInvId;
      std::vector<std::string> accessoryIds;
    };
    struct AccessoryParams {
      std::vector<AccessoryParam> Params;
    };
    engine::IEnumerator Request(AccessoryParams params);
  };
  class CAPI_SetWeaponInvIds : public ServerRespond {
   public:
    struct WeaponInvParam {
      // None when the player owns no such unit: the server then refuses the entry.
      std::optional<std::string> unitInvId;
      std::vector<std::string> weaponInvIds;
    };
    engine::IEnumerator Request(std::vector<WeaponInvParam> params);
  };

  explicit CUnitInventory(CGameServer* gameServer);
  ~CUnitInventory() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_LevelUp> API_LevelUp();
  std::shared_ptr<CAPI_SkillUp> API_SkillUp();
  std::shared_ptr<CAPI_StaminaRefill> API_StaminaRefill();
  std::shared_ptr<CAPI_SetAccessories> API_SetAccessories();
  std::shared_ptr<CAPI_SetWeaponInvIds> API_SetWeaponInvIds();

  std::string ModifiedKey() const override { return "_unit"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // Reads a section, plain and table forms alike; false (logged) when it is no JSON object.
  // Members of the wrong type read as their defaults.
  static bool ReadSection(const std::string& json, ModifiedSave& out);

  // The merge of a read section into the player's state, which installs it; without one a read
  // section goes nowhere. It runs inside the writer's step task.
  using Merge = std::function<engine::IEnumerator(CUnitInventory& writer, ModifiedSave section)>;
  static void SetMerge(Merge merge);
  // The unit id of the player's unit of an inventory id, which the raising requests report to
  // analytics; the player's state installs it, and without it the id is empty.
  using UnitIdLookup = std::function<std::string(const std::string& unitInvId)>;
  static void SetUnitIdLookup(UnitIdLookup lookup);

  float cacheTime = -99999.0f;
};
