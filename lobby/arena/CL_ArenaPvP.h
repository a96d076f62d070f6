#pragma once
// The PvP arena's entry at Lobby/Arena/ArenaPvP: it makes sure a PvP season is known, sets the
// lobby's title and hands every address below it to the ranking page. Without a season it says so
// and goes back.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/PVP.h"

class CL_ArenaPage;
class CUI_Transition;
class CL_ArenaPvP_RankingPage;
class CL_ArenaPvP_TopLeaderBoard;

class CL_ArenaPvP : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "ArenaPvP";

  engine::Ref<CL_ArenaPage> ArenaPage;
  // Catches presses under the PvP pages; active exactly while this page is shown.
  engine::Ref<engine::GameObject> Block;
  // Shows and hides the page.
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CL_ArenaPvP_RankingPage> RankingPage;
  // Prepared during set-up, after the ranking page: it binds the board's frame and its switch.
  engine::Ref<CL_ArenaPvP_TopLeaderBoard> LeaderBoardPage;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // The seasons from the season manager and the latest of them.
  engine::IEnumerator LoadSeason();
  const std::optional<std::string>& LatestSeasonId() const { return _latestSeasonId; }
  const std::shared_ptr<PVP::PVPSeason>& LatestSeason() const { return _latestSeason; }

 protected:
  void Awake() override;

 private:
  void Bind();
  void InnerShow(bool show, bool animated);
  engine::IEnumerator CoLoadUrl(std::string parent, std::string url, std::shared_ptr<CSON> cson, int64_t generation);

  bool bound_ = false;
  bool animated_ = false;
  int64_t generation_ = 0;
  std::vector<std::shared_ptr<PVP::PVPSeason>> _seasons;
  std::optional<std::string> _latestSeasonId;
  std::shared_ptr<PVP::PVPSeason> _latestSeason;
};
