#pragma once
// The "UserInventory" API module and the writer of the "_inventory" section of every reply: it
// reads the section and hands it to the player's state, whose merge brings the added, replaced and
// removed entries of the three periods, their ends of validity and the magic bar counts into the
// item inventory, a few entries per frame so that a large section never holds a frame beyond its
// budget, and writes the save file at most once every 150 s.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/CGameServer.h"

class CGameServer::CInventory : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  // Engine seconds between two file writes of the writer.
  static constexpr float kSaveInterval = 150.0f;
  // Milliseconds of merging after which the writer waits for the next frame. Half the frame's
  // 10 ms share, so that a frame with its last five entries and the frame's other work stays
  // inside it.
  static constexpr int64_t kFrameBudgetMs = 5;

  struct Item {
    std::string invId;
    std::string itemId;
    int32_t quantity = 0;
    std::optional<int64_t> timeEnd;
  };
  struct ItemLifeTime {
    std::string invId;
    int64_t timeEnd = 0;
  };
  struct Inventory {
    std::vector<Item> unit, weapon, item, flag;
  };
  // The "_inventory" section; lists left none when the section lacks them.
  struct ModifiedSave {
    std::optional<Inventory> inventory, inventoryRemove, inventoryDaily, inventoryWeekly;
    std::optional<std::vector<ItemLifeTime>> itemLifeTime, itemLifeTimeRemove;
    int32_t magicBarFree = -1;
    int32_t magicBarPaid = -1;
    std::optional<std::map<std::string, int32_t>> channelMagicBarFree, channelMagicBarPaid;
    bool clear = false;
    bool clearDaily = false;
    bool clearWeekly = false;
  };

  class CAPI_Fetch : public CGameServer::ServerRespond {
   public:
    engine::IEnumerator Request();
  };

  explicit CInventory(CGameServer* gameServer);
  ~CInventory() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();

  std::string ModifiedKey() const override { return "_inventory"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // Reads a section, plain and table forms alike; false (logged) when it is no JSON object.
  static bool ReadSection(const std::string& json, ModifiedSave& out);

  // The merge of a read section into the player's state, which installs it; without one a read
  // section goes nowhere. It runs inside the writer's step task.
  using Merge = std::function<engine::IEnumerator(CInventory& writer, ModifiedSave section)>;
  static void SetMerge(Merge merge);

  // Engine time of the writer's last file write.
  float cacheTime = -99999.0f;
  // The merge's clock (milliseconds) when it last paused between ends of validity; kept from one
  // section to the next.
  int64_t _timeNow = 0;
};
