#pragma once
// The "UserWeaponInventory" API module (disintegrating weapons) and the writer of the "_weapon"
// section of every reply: it reads the section and hands it to the player's state, whose merge
// adds, replaces and removes weapons in the weapon save record and the weapon inventory's maps, a
// few per frame, and writes the save file after every merge.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/CGameServer.h"

class CGameServer::CWeaponInventory : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  static constexpr int64_t kFrameBudgetMs = 10;

  struct Weapon {
    std::string invId, actionId;
    int32_t quality = 1;
  };
  struct ModifiedSave {
    int32_t additionalSlot = -1;
    std::vector<Weapon> weapons;
    std::vector<Weapon> weaponsRemove;
    bool clear = false;
  };

  class CAPI_Fetch : public ServerRespond {
   public:
    engine::IEnumerator Request();
  };
  class CAPI_Disintegrate : public ServerRespond {
   public:
    // The ids travel as numbers; one that is not a number goes as 0.
    static std::string WeaponInvIdsField(const std::vector<std::string>& weaponInvIds);
    engine::IEnumerator Request(std::vector<std::string> weaponInvIds);
  };

  explicit CWeaponInventory(CGameServer* gameServer);
  ~CWeaponInventory() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_Disintegrate> API_Disintegrate();

  std::string ModifiedKey() const override { return "_weapon"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // Reads a section, plain and table forms alike; false (logged) when it is no JSON object.
  static bool ReadSection(const std::string& json, ModifiedSave& out);

  // The merge of a read section into the player's state, which installs it; without one a read
  // section goes nowhere. It runs inside the writer's step task.
  using Merge = std::function<engine::IEnumerator(CWeaponInventory& writer, ModifiedSave section)>;
  static void SetMerge(Merge merge);

  // Kept for the module's shape; this writer saves after every merge.
  float cacheTime = -99999.0f;
};
