#pragma once
// The game settings: the single data asset "_db_gamesetting", whose one part is a CSON object of
// named constants (GameConstant). Code reads a setting with the typed CSON reads and a default.
#include <memory>
#include <string>
#include <vector>

#include "data/CItemBonusManager.h"
#include "engine/loop/IEnumerator.h"
#include "engine/app/Resources.h"

class CSON;

class CGameSetting {
 public:
  static constexpr const char* kAssetId = "_db_gamesetting";

  CGameSetting();

  std::shared_ptr<CSON> GameConstant;
  std::shared_ptr<engine::TextAsset> m_Data;
  CItemBonusManager ItemBonus;

  // The single instance; taken from the asset loader's immediate form and loaded when there is
  // none (logs "Failed to get game setting asset!" and returns null when that fails).
  static std::shared_ptr<CGameSetting> Get();
  // Forgets the single instance (application start-up, tests).
  static void Init();

  // Reads the part into a new GameConstant (an empty object when it is missing or unreadable) and
  // lets the item bonus manager read its settings.
  void Load();
  bool IsLoaded() const;
  // Whether the last load found no asset, no part or a part it could not read.
  bool LoadFailed() const { return loadFailed_; }
  // Step task: unless reload is false and settings are held, loads the asset again through the
  // step-task loader, waits a frame, takes its part and reads it. When no asset comes, the settings
  // read before are kept and the failure is logged.
  engine::IEnumerator LoadAssetOnEnteringGame(bool reload);
  std::string GameDBVersion() const;
  std::shared_ptr<void> getSubObject() { return nullptr; }

  static std::shared_ptr<CGameSetting> FromDataAsset(const engine::DataAsset& data);

 private:
  static std::shared_ptr<CGameSetting>& Instance();
  bool loadFailed_ = false;
};

// Lists the asset ids of the setting "PreCacheBundlesList" to fetch in advance.
class CB_GameSetting_PreCacheTag {
 public:
  std::vector<std::string> GetPreCacheAssetIdList();
};
