#pragma once
// What every mission kind shares: the definition's id, category, deadline, unlock conditions and
// rewards, the done and available tests with their caches, and the submission to the server.
// Done and available are cached only once true: a flag that arrives turns them true at the next
// read, and only a cache clean (or a new list) turns them back.
#include <optional>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "lobby/events/CMission.h"

class CMissionGeneral : public CMission {
 public:
  struct CMissionData_General {
    std::string Id;
    std::string Category;
    std::vector<ItemData> Reward;
    std::vector<std::shared_ptr<CSON>> Unlock;
    CTime::LocalDateTime ValidBeforeDateTime = CTime::MinValue;
  };

  const std::string& Id() const override { return GeneralMissionData.Id; }
  const std::string& Category() const override { return GeneralMissionData.Category; }
  CTime::LocalDateTime ValidBeforeDateTime() const override { return GeneralMissionData.ValidBeforeDateTime; }
  int32_t Progress() override;
  bool isDone() override;
  bool isAvailable() override;
  const std::vector<ItemData>& GetRewards() const override { return GeneralMissionData.Reward; }
  void SetUp(CSON& definition) override;
  engine::IEnumerator Submit(bool showUI, SubmitCallback callback) override;
  void CleanCachedProgress() override { _progressCached = false; }
  void CleanCachedInfo() override {
    _isDone.reset();
    _isAvailable.reset();
  }

  // Submits the missions of those ids. With showUI, a delayed loading box covers the request and
  // the granted items are shown; a failure shows the error-code box either way.
  static engine::IEnumerator SubmitMissions(std::vector<std::string> ids, bool showUI, SubmitCallback callback);

  // The inventory whose flags tell this mission's state: "DAILY" and "WEEKLY" (exact case) choose
  // the daily and weekly ones.
  CPlayerInfo::CInventory::EInventoryType InventoryType() const { return _invType; }

 protected:
  // Reads the kind's parameters from the definition's "Mission" object, starting from their
  // defaults (a mission set up again forgets what it read before); a missing object leaves them
  // at their defaults.
  template <typename T>
  static void ReadMissionData(CSON& definition, T& out) {
    out = T{};
    if (definition.ContainsKey("Mission"))
      if (auto mission = definition.GetObject("Mission")) CSON::ToObject(*mission, out);
  }

  CMissionData_General GeneralMissionData;

 private:
  int32_t _progress = 0;
  bool _progressCached = false;
  std::optional<bool> _isDone;
  std::optional<bool> _isAvailable;
  CPlayerInfo::CInventory::EInventoryType _invType = CPlayerInfo::CInventory::EInventoryType::REGULAR;
};
