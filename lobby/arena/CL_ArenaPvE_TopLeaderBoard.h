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

class CL_Podium3DRenderer;
class IUI_Button;
template <class T>
class CLoadHelper;
namespace engine {
class SpriteAsset;
class Transform;
}  // namespace engine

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
  // A row's text: the place (only from the fourth on, the first three have their medal), the name
  // and the score.
  static std::string RowText(const CWantedBossEventManager::LeaderBoardRecord& record, const std::string& name);

  // The podium of the first three: in the solo view each player's first known team unit, in the
  // guild view each guild master's support unit of any class (a place stays empty otherwise).
  engine::Ref<CL_Podium3DRenderer> Podium3DRenderer;
  CL_Podium3DRenderer* Podium();
  void FillPodium();

  ERankingMode currentMode = ERankingMode::SoloMode;
  bool isSoloRanked = false, isGuildRanked = false;
  std::shared_ptr<CWantedBossEventManager::LeaderBoard> soloTop, guildTop;

 protected:
  void OnDestroy() override;

 private:
  engine::IEnumerator Enter(int32_t bossId, int64_t generation);

  int64_t generation_ = 0;
  // The places' medals: shown for ranks 1 to 3 ("UI_ArenaPvE_Rank<n>"), one picture load a row.
  void ShowRankImages(engine::Transform* rows, const std::vector<int64_t>& ranks);

  std::vector<std::string> soloRows_, guildRows_;
  std::vector<int64_t> soloRanks_, guildRanks_;
  std::vector<std::shared_ptr<CLoadHelper<engine::SpriteAsset>>> rankImageLoaders_;
  std::vector<int64_t> rankImageShown_;
  std::string soloOwn_, guildOwn_;
  engine::Ref<IUI_Button> switchButton_;
  int64_t switchHandle_ = 0;
};
