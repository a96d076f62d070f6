#pragma once
// The next opponent at Lobby/Arena/ArenaPvP/NextOpponent: the player's current match, or, with
// the player's consent to one arena ticket (a free one while the day's allowance lasts, then a paid
// one of the season), the next opponent the server assigns. It shows the opponent's name, medal
// and defence and the time left until the match's deadline; the fight button opens the team
// formation ("TeamFormation") for the match, the resign button gives the match up, and a deadline
// that passes while the page is open resigns it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/hud/CB_PvPScreens.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/CGameServer_Stage.h"
#include "net/PVP.h"
#include "ui/popups/CUI_CostBox.h"

class CL_ArenaPvP_OpponentObject;
class CUI_Transition;
class IUI_Button;
class CL_TeamFormationPage;

class CL_ArenaPvP_NextOpponent : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "NextOpponent";
  static constexpr int32_t kDefaultDailyFreeTickets = 5;

  engine::Ref<IUI_Button> FightOpponentBtn;
  engine::Ref<IUI_Button> ResignBtn;
  engine::Ref<CLobbyPageBase> TeamFormationPage;
  // The opponent's card.
  engine::Ref<CL_ArenaPvP_OpponentObject> OpponentObject;

  static CL_ArenaPvP_NextOpponent* Instance() { return _instance.Get(); }

  // The cost line and message of the ticket one new match takes, from the day's count of free
  // matches (none: the flag is missing), the allowance and the paid tickets held.
  struct TicketCost {
    CUI_CostBox::ItemConsume line;
    std::string messageId;
  };
  static TicketCost TicketCostFor(std::optional<int32_t> dayCount, int32_t allowance, int32_t paidHeld,
                                  const std::string& seasonId);
  // The two screens of a resigned match: a loss against the match's whole defence, then the
  // scores of the skip reply's arena result, the medal known before (and after it, the medal of
  // the player's own record when the reply carries one) and the reply's items and units; other
  // kinds of grant are not listed. The own record, when there, is handed back to be kept.
  struct ResignScreens {
    CB_PvPResultScreen::PvpResultData result;
    CB_PvPResultScreen::PvpRewardData reward;
    std::shared_ptr<PVP::PvpPlayerData> selfPvpData;
  };
  static ResignScreens ResignScreensFor(const PVP::Match& match,
                                        const CGameServer::CStage::CAPI_SkipStage2::APIRespond* reply,
                                        const std::string& selfId, std::optional<PVP::PvpMedal> medalBefore,
                                        int32_t expBefore, int32_t expAfter);
  // The stage parameters of a friendly battle against that defence: {"ArenaPVP": its units with
  // their levels, places and cards (a weapon's quality only when it has one), the stronghold at
  // the opponent's player level when the defence has one, the opponent's id}.
  static std::shared_ptr<CSON> FriendlyBattleParam(const PVP::ConcreteDefenseHouse& house, const std::string& opponentId,
                                                   int32_t opponentLevel);
  // Fights the saved defence of that player (the player's own for practice) as a trial battle
  // with the team: nothing is sent, won or spent. Ends once the stage entry has been asked for,
  // or silently when the defence or the player cannot be had.
  static engine::IEnumerator FriendlyBattle(std::string opponentId, int32_t teamIndex, std::string chapterStageId);

  // Where the resign's screens are shown; the page itself unless the template names a place.
  engine::Ref<engine::Transform> ResignParent;
  // The page's frame transition, when the template gives it one.
  engine::Ref<CUI_Transition> Transition;

  // The allowance of free matches a day ("PVP"."DailyFreeTicket").
  static int32_t DailyFreeTickets();

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // The fight button: the seasons are loaded again, then the team formation for the match of a
  // running season opens.
  engine::IEnumerator PlayChallenge(std::string seasonId, int64_t matchId);
  // The resign button: the confirmation, then the resign.
  void DoResign();

  bool Showing() const { return _showing; }
  const std::shared_ptr<PVP::Match>& NextMatch() const { return _nextMatch; }
  const std::optional<PVP::Opponent>& NextOpponent() const { return _nextOpponent; }
  const std::string& OpponentName() const { return _opponentName; }
  std::string CountdownText() const;
  bool Resigning() const { return _resigning; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Bind();
  engine::IEnumerator EnterPage(std::string seasonId, bool animated);
  engine::IEnumerator SetOpponentPanel();
  engine::IEnumerator CheckPVPTicket(std::shared_ptr<std::optional<bool>> answer);
  engine::IEnumerator ResignFunc();
  // The server's half of a resign and its two screens; answers whether the match was given up.
  engine::IEnumerator Resign(int64_t matchId, std::function<void(bool)> answer);
  // The page's clean-up after a resign the server took: back to the ranking page.
  void _DoResign();
  engine::IEnumerator EnterBattle(int64_t matchId, std::string chapterStageId, int32_t teamIndex,
                                  std::function<void(bool)> done);
  void ShowOpponent();
  void WriteCountdown();
  void StartResign();
  engine::IEnumerator GoToFriendlyFormation(std::string parent, std::string rest, std::shared_ptr<CSON> cson);

  static engine::Ref<CL_ArenaPvP_NextOpponent> _instance;
  bool bound_ = false;
  bool _showing = false;
  bool _resigning = false;
  std::string _latestSeasonId;
  int64_t _nextMatchId = 0;
  std::shared_ptr<PVP::Match> _nextMatch;
  std::optional<PVP::Opponent> _nextOpponent;
  std::string _opponentName;
  // The opponent of the friendly battle the team formation prepares; empty for a ranked match.
  std::string _friendlyOpponentId;
  std::string _friendlyChapterStageId;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};
