#pragma once
// What the arena mode and its screens ask of the arena's season records (held by the lobby's
// arena manager): the players' records of the latest season with their medals, the own record,
// and the own record the server sends back with a match's result. The composition root installs
// the answer; a battle without one (a tool, a test) shows no medals and sends its result all the
// same.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "net/PVP.h"

class IB_ArenaSeason {
 public:
  virtual ~IB_ArenaSeason() = default;
  // Step task: the seasons and these players' records of the latest season, fetched when stale.
  virtual engine::IEnumerator LoadCurrentRanks(std::vector<std::string> userIds) = 0;
  // Step task: the own record of the latest season, fetched when stale.
  virtual engine::IEnumerator LoadMyCurrentRank() = 0;
  // The medal of a player's cached, unexpired record of the latest season, or none.
  virtual std::optional<PVP::PvpMedal> MedalOf(const std::string& userId) = 0;
  // The own record, or none while it is not known.
  virtual std::shared_ptr<PVP::PvpPlayerData> MyRank() const = 0;
  virtual void MyRank(std::shared_ptr<PVP::PvpPlayerData> rank) = 0;

  static IB_ArenaSeason* Current() { return current_.get(); }
  static std::shared_ptr<IB_ArenaSeason> Installed() { return current_; }
  static void Install(std::shared_ptr<IB_ArenaSeason> season) { current_ = std::move(season); }

 private:
  static inline std::shared_ptr<IB_ArenaSeason> current_;
};
