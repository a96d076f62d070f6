#pragma once
// The wanted-boss event: the server's boss events and their boards, fetched on demand and kept
// until the cache is cleared (every server entry clears it).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object/MonoBehaviour.h"

namespace WantedBoss {
class WantedBoss;
struct WantedBossLeaderboard;
}  // namespace WantedBoss

class CWantedBossEventManager : public engine::MonoBehaviour {
 public:
  std::vector<std::shared_ptr<WantedBoss::WantedBoss>> WantedBossEvents;
  // Boards by event id.
  std::unordered_map<std::string, std::shared_ptr<WantedBoss::WantedBossLeaderboard>> Leaderboards;

  // Forgets the events and the boards, so that the next reads fetch them again.
  void ClearCache();
};
