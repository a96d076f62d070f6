#pragma once
// The top leaderboard of one wanted-boss event at …/RankingPage/TopLeaderBoard?BossId=<id>: the
// best players or, switched, the best guilds, with the player's own solo or guild result below.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "lobby/arena/CWantedBossEventManager.h"
#include "lobby/shell/CLobbyPageBase.h"

class IUI_Button;

class CL_ArenaPvE_TopLeaderBoard : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "TopLeaderBoard";
  enum class ERankingMode : int32_t { SoloMode = 0, GuildMode = 1 };

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // Flips between the solo and the guild view.
  void Switch();
  void ApplySwitch();

  ERankingMode currentMode = ERankingMode::SoloMode;
  bool isSoloRanked = false, isGuildRanked = false;
  std::shared_ptr<CWantedBossEventManager::LeaderBoard> soloTop, guildTop;

 protected:
  void OnDestroy() override;

 private:
  engine::IEnumerator Enter(int32_t bossId, int64_t generation);

  int64_t generation_ = 0;
  std::vector<std::string> soloRows_, guildRows_;
  std::string soloOwn_, guildOwn_;
  engine::Ref<IUI_Button> switchButton_;
  int64_t switchHandle_ = 0;
};
