#pragma once
// The arena at the lobby's address Lobby/Arena: the running PvP season, the player's rank and score
// in it, and the next opponent the server matched (name, score and defence), with the button that
// takes the player into the match. The fight opens the team formation inside the page (its sub
// page "TeamFormation", in the game mode PVP) and enters the season's arena stage with the chosen
// team and the match; the server hands the battle the defence of its own match. After the battle
// the lobby comes back to this page.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/PVP.h"

class CSON;
class IUI_Button;
namespace engine {
class Text;
}  // namespace engine

class CL_ArenaPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "Arena";

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  static CL_ArenaPage* Instance() { return _instance.Get(); }
  static bool IsInstanceExist() { return static_cast<bool>(_instance); }

  engine::Ref<engine::Text> SeasonLabel;
  engine::Ref<engine::Text> RankLabel;
  engine::Ref<engine::Text> OpponentLabel;
  engine::Ref<engine::Text> OpponentTeamLabel;
  engine::Ref<IUI_Button> FightOpponentBtn;
  engine::Ref<CLobbyPageBase> TeamFormationPage;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // What the page shows once its requests have answered.
  bool Loaded() const { return loaded_; }
  const std::optional<PVP::PVPSeason>& LatestSeason() const { return _latestSeason; }
  const std::optional<PVP::PvpPlayerData>& MyRecord() const { return _myRecord; }
  const std::optional<PVP::Opponent>& NextOpponent() const { return _nextOpponent; }
  const std::shared_ptr<PVP::Match>& NextMatch() const { return _nextMatch; }

  // The fight button: with a running season and a match, the team formation for the match.
  void PlayChallenge();
  // The stage parameters of a ranked attack on the match.
  static std::shared_ptr<CSON> StageParam(int64_t matchId);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  // The season, the player's own record and the next opponent; the panel follows.
  engine::IEnumerator LoadArena();
  void Refresh();
  // The chosen team enters the match; answers whether the battle was entered.
  engine::IEnumerator EnterBattle(int64_t matchId, std::string chapterStageId, int32_t teamIndex,
                                  std::function<void(bool)> done);

  static engine::Ref<CL_ArenaPage> _instance;
  bool bound_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  std::optional<PVP::PVPSeason> _latestSeason;
  std::optional<PVP::PvpPlayerData> _myRecord;
  int64_t _total = 0;
  std::optional<PVP::Opponent> _nextOpponent;
  std::shared_ptr<PVP::Match> _nextMatch;
  std::optional<std::string> _opponentName;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};
