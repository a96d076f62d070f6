#pragma once
// The player's missions, built from the game settings' "Missions" on first request and kept until
// the server's next game day (04:00 server time) or ClearCache; a mission the server has rewarded
// is the player's flag of the mission's id. A build and the warm-up of the list never hold a frame
// for long: they give the frame back once 15 ms have passed, checking every fourth mission.
#include <memory>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/events/CMission.h"

class CMissionManager : public engine::MonoBehaviour {
 public:
  using MissionList = std::vector<std::shared_ptr<CMission>>;
  // What GetAllMission and GetMission hand out.
  struct GetMissionClass {
    std::shared_ptr<MissionList> allMission;
  };

  // The start of the next game day at the last build; CTime::MinValue before one and after
  // ClearCache.
  CTime::LocalDateTime NextDayTime = CTime::MinValue;
  // Every mission of the settings, in their order (the list itself is handed out).
  std::shared_ptr<MissionList> AllMission = std::make_shared<MissionList>();

  // Fills the holder with the manager's own list, each mission not done with its availability
  // and progress read (so cached).
  engine::IEnumerator GetAllMission(std::shared_ptr<GetMissionClass> output);
  // The player's load, then the day's list through the global manager's mission manager: the
  // holder is filled as GetAllMission fills it (left empty without a manager).
  static engine::IEnumerator LoadPlayerAndAllMissions(std::shared_ptr<GetMissionClass> output);
  // Fills the holder with a new list holding the mission of that id, or a new empty list.
  engine::IEnumerator GetMission(std::string missionId, std::shared_ptr<GetMissionClass> output);
  // True when the player holds the mission's flag (regular flags, whatever the mission's kind).
  static bool IsMissionDone(const std::string& missionId);
  // The next request rebuilds the list; every mission forgets its progress and its state.
  void ClearCache();
  // Every mission forgets its progress.
  void ClearCacheProgress();
  // The build: the next game day, the inventory's saved copy, then the missions of the settings.
  engine::IEnumerator Init();

  bool IsBuilding() const { return initing; }
  // A list is built and still of the current game day: GetAllMission would hand it out as it is.
  bool IsListCurrent() const;

 private:
  // Builds when there is no list yet or the game day has turned, then waits for a build running.
  engine::IEnumerator EnsureBuilt();

  bool initing = false;
  bool init = false;
};
