#pragma once
// The PvP top leaderboard at Lobby/Arena/ArenaPvP/TopLeaderBoard: the season's best players or
// guilds by rank, name and score, and the player's own row (or the own guild's) below them when
// it is on the board. The switch flips between players and guilds without loading anything
// again; every board comes through the season manager's board cache.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/PVP.h"

class IUI_Button;
class CL_Podium3DRenderer;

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
  std::vector<std::string> RowTexts() const;
  // The own row's text; empty while the own row is hidden.
  std::string OwnRowText() const;

  // A row's text in the row format ({0} rank, {1} name, {2} score): the players' score is cut to
  // whole points, the guilds' rounded.
  static std::string PlayerRowText(const std::string& format, int64_t rank, const std::string& name, double score);
  static std::string GuildRowText(const std::string& format, int64_t rank, const std::string& name, double score);

  // The podium of the first three ("Podium"): in the players' view each player's favourite unit,
  // in the guilds' view each guild master's, as long as the user list holds them.
  CL_Podium3DRenderer* Podium();
  void FillPodium();

  ERankingMode currentMode = ERankingMode::SoloMode;
  bool isSoloRanked = false;
  bool isGuildRanked = false;
  std::shared_ptr<PVP::PvpRankResult> soloTop;
  std::shared_ptr<PVP::PvpRankResult> guildTop;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator LoadBoard(int64_t generation);
  void ApplyMode();
  // Each shown player row wears the record's medal and the player's title; guild rows neither.
  void DressRows(bool solo);

  static engine::Ref<CL_ArenaPvP_TopLeaderBoard> _instance;
  bool loaded_ = false;
  int64_t generation_ = 0;
  std::vector<std::string> soloRows_, guildRows_;
  std::string soloOwn_, guildOwn_;
  engine::Ref<IUI_Button> switchButton_;
  engine::Ref<CL_Podium3DRenderer> podium_;
  int64_t switchHandle_ = 0;
};
