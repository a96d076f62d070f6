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

class CL_ArenaPvE_GuildRankingObject;
class CL_ArenaPvE_PlayerRankingObject;
class CL_Podium3DRenderer;
class CUI_Transition;
class IUI_Button;
namespace engine {
class Text;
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

  // The podium of the first three: in the solo view each player's first known team unit, in the
  // guild view each guild master's support unit of any class (a place stays empty otherwise).
  engine::Ref<CL_Podium3DRenderer> Podium3DRenderer;
  CL_Podium3DRenderer* Podium();
  void FillPodium();

  // The two lists (the first row of each laid out as the template, copies made as the boards
  // grow), the player's own solo and guild rows, and the transitions that show each.
  engine::Ref<CUI_Transition> PlayerResultWarp, GuildResultWarp, PlayerCurrentWarp, GuildCurrentWarp;
  // Shows and hides the page.
  engine::Ref<CUI_Transition> Transition;
  // Flips between the two views; its caption names the view it leads to.
  engine::Ref<IUI_Button> SwitchButton;
  engine::Ref<engine::Text> SwitchLabel;
  engine::Ref<CL_ArenaPvE_PlayerRankingObject> currentPlayerResult;
  engine::Ref<CL_ArenaPvE_GuildRankingObject> currentGuildResult;
  engine::Ref<engine::Transform> playerResultTrs, guildResultTrs;
  std::vector<engine::Ref<CL_ArenaPvE_PlayerRankingObject>> playerResultList;
  std::vector<engine::Ref<CL_ArenaPvE_GuildRankingObject>> guildResultList;

  ERankingMode currentMode = ERankingMode::SoloMode;
  bool isSoloRanked = false, isGuildRanked = false;
  // Whether an event has the board's boss: the empty board says which of the two it is.
  bool bossKnown_ = true;
  std::shared_ptr<CWantedBossEventManager::LeaderBoard> soloTop, guildTop;

 protected:
  void OnDestroy() override;

 private:
  engine::IEnumerator Enter(int32_t bossId, int64_t generation);

  int64_t generation_ = 0;
  void Bind();
  // Copies of the list's template row until it holds count rows; rows are reused, the list only grows.
  template <class Row>
  void GrowList(engine::Transform* parent, std::vector<engine::Ref<Row>>& list, size_t count);
  int64_t switchHandle_ = 0;
};
