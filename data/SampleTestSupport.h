#pragma once
// Test support: the sample game as the table compiler builds it, with the grade tables read anew,
// an empty player state, a server clock that tests set and no cached unit records (every one of
// them is put back by the engine fixture's ResetRegistry::ResetAll).
#include <chrono>

#include "core/app/CGlobalManager.h"
#include "data/CActionReader.h"
#include "engine/app/Application.h"
#include "data/TableTestSupport.h"
#include "lobby/events/CGameEventManager.h"
#include "data/AccessoryDataCache.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

namespace tabletest {

inline std::shared_ptr<CSON> YamlArray(const std::string& text) { return CSON::LoadCSONArrayByYaml(YAML::Load(text)); }

class SampleFixture : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::Application::SetPersistentDataPath(data_.path());
    // The player state, the event cache and the accessory cache come with the global manager.
    CGlobalManager::CreatePersistentObject();
    Step();
    ASSERT_TRUE(CGlobalManager::PlayerInfo());
  }

  // Every table through the registry's step load, texts in English.
  void LoadSample() {
    CDatabase* db = MakeRegistry();
    ASSERT_TRUE(RunUntilDone(db->StartCoroutine(db->LoadAssetOnEnteringGame(true))));
    CPlayerSetting::Language("en");
  }

  void SetServerNow(CGameServer::Instant now) {
    CGameServer::SetDeviceClock([now] { return now; });
  }
  void AddItem(const std::string& id, CPlayerInfo::CInventory::EItemType type, int32_t quantity,
               CPlayerInfo::CInventory::EInventoryType period = CPlayerInfo::CInventory::EInventoryType::REGULAR) {
    auto& inventory = CGlobalManager::PlayerInfo()->Inventory();
    CSaveManager::Inventory_SaveFile::Item saved;
    saved.InvId = id + "#" + std::to_string(static_cast<int32_t>(period));
    saved.ItemId = id;
    saved.Quantity = quantity;
    // Daily and weekly entries count once the period boundaries are taken.
    if (period != CPlayerInfo::CInventory::EInventoryType::REGULAR) inventory->CacheInventoryTime();
    inventory->CacheItem(saved, type, period);
  }
  void AddFlag(const std::string& id, int32_t quantity = 1,
               CPlayerInfo::CInventory::EInventoryType period = CPlayerInfo::CInventory::EInventoryType::REGULAR) {
    AddItem(id, CPlayerInfo::CInventory::EItemType::flag, quantity, period);
  }

 private:
  engine::TempDir data_;

};

}  // namespace tabletest
