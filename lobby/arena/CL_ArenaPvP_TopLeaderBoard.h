#pragma once
// The PvP top leaderboard at Lobby/Arena/ArenaPvP/TopLeaderBoard: the season's best players (with
// medal and title) or guilds (with icon and flag) in rows of their own, and the player's own row
// (or the own guild's) below them when it is on the board. The switch flips between players and
// guilds without loading anything again; every board comes through the season manager's board
// cache.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/PVP.h"

class IUI_Button;
class CL_ArenaPvP_GuildRankingObject;
class CL_ArenaPvP_PlayerRankingObject;
class CL_Podium3DRenderer;
class CUI_Transition;
namespace engine {
class Text;
class Transform;
}  // namespace engine

class CL_ArenaPvP_TopLeaderBoard : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "TopLeaderBoard";
  enum class ERankingMode : int32_t { SoloMode = 0, GuildMode = 1 };

  static CL_ArenaPvP_TopLeaderBoard* Instance() { return _instance.Get(); }

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // Flips between the players' and the guilds' board.
  void SwitchRanking();

  bool Loaded() const { return loaded_; }
  // The shown rows of the shown board, as rank, name and score.
  std::vector<std::string> RowTexts() const;
  // The own row's text; empty while the own row is hidden.
  std::string OwnRowText() const;

  // The podium of the first three ("Podium"): in the players' view each player's favourite unit,
  // in the guilds' view each guild master's, as long as the user list holds them.
  CL_Podium3DRenderer* Podium();
  void FillPodium();

  ERankingMode currentMode = ERankingMode::SoloMode;
  bool isSoloRanked = false;
  bool isGuildRanked = false;
  std::shared_ptr<PVP::PvpRankResult> soloTop;
  std::shared_ptr<PVP::PvpRankResult> guildTop;

  // The views, taken from the template by name.
  engine::Ref<IUI_Button> SwitchButton;
  engine::Ref<engine::Text> SwitchLabel;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CUI_Transition> PlayerResultWarp, GuildResultWarp, PlayerCurrentWarp, GuildCurrentWarp;
  engine::Ref<CL_ArenaPvP_PlayerRankingObject> currentPlayerResult;
  engine::Ref<CL_ArenaPvP_GuildRankingObject> currentGuildResult;
  engine::Ref<engine::Transform> playerResultTrs, guildResultTrs;
  std::vector<engine::Ref<CL_ArenaPvP_PlayerRankingObject>> playerResultList;
  std::vector<engine::Ref<CL_ArenaPvP_GuildRankingObject>> guildResultList;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator LoadBoard(int64_t generation);
  void Bind();
  void ApplyMode();
  // The row lists grown by copies of their first row to that many rows.
  void GrowPlayerRows(size_t count);
  void GrowGuildRows(size_t count);

  static engine::Ref<CL_ArenaPvP_TopLeaderBoard> _instance;
  bool loaded_ = false;
  int64_t generation_ = 0;
  bool bound_ = false;
  bool animated_ = false;
  engine::Ref<CL_Podium3DRenderer> podium_;
  int64_t switchHandle_ = 0;
};
