#pragma once
// A mission: a goal of the game settings whose progress is counted from the player state. It is
// done once the player holds the flag item of the mission's id; the server grants the rewards
// when the mission is submitted, judging it by the goal rules it shares with the lobby
// (CMissionGoal and the kinds' goal records).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/crypto/CTime.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/missions/CMissionGoal.h"

class CSON;

class CMission : public CMissionGoal {
 public:
  // One reward or one item a mission counts.
  struct ItemData {
    std::string ItemId;
    CPlayerInfo::CInventory::EItemType Type = CPlayerInfo::CInventory::EItemType::item;
    int32_t Quantity = 1;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(ItemData, ItemId), CLIENT_FIELD(ItemData, Type), CLIENT_FIELD(ItemData, Quantity)};
    }
  };
  // Success, and the items the server granted (none on failure).
  using SubmitCallback = std::function<void(bool, const std::optional<std::vector<CGameServer::CGeneralServerItem>>&)>;

  virtual ~CMission() = default;

  virtual const std::string& Id() const = 0;
  virtual const std::string& Category() const = 0;
  // The deadline; CTime::MinValue when there is none.
  virtual CTime::LocalDateTime ValidBeforeDateTime() const = 0;
  virtual int32_t RawProgress() = 0;
  virtual int32_t Progress() = 0;
  virtual int32_t TotalProgress() = 0;
  virtual bool isDone() = 0;
  virtual bool isAvailable() = 0;
  virtual const std::vector<ItemData>& GetRewards() const = 0;
  virtual void SetUp(CSON& definition) = 0;
  virtual engine::IEnumerator Submit(bool showUI, SubmitCallback callback) = 0;
  virtual void CleanCachedProgress() = 0;
  virtual void CleanCachedInfo() = 0;

  // A new mission of that kind name (exact spelling); none for a name no kind has.
  static std::shared_ptr<CMission> GetMission(std::string_view type);
};
