#pragma once
// The wanted-boss events at Lobby/Arena/ArenaPvE: one button per current or near event
// (CL_ArenaPvE_WantedBossButton), listed by round. A button opens the event's ranking page
// ("RankingPage" with "BossId").
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "lobby/arena/CWantedBossEventManager.h"
#include "lobby/shell/CLobbyPageBase.h"

class CL_ArenaPage;
class CL_ArenaPvE_RankingPage;
class CL_ArenaPvE_TopLeaderBoard;
class CL_ArenaPvE_WantedBossButton;
class CUI_Transition;
namespace engine {
class GameObject;
}

class CL_ArenaPvE : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "ArenaPvE";
  using Event = CWantedBossEventManager::CWantedBossEvent;
  using EStatus = CWantedBossEventManager::EWantedBossEventStatus;

  engine::Ref<CL_ArenaPage> ArenaPage;
  engine::Ref<CL_ArenaPvE_RankingPage> RankingPage;
  // Prepared by the set-up, after the ranking page.
  engine::Ref<CL_ArenaPvE_TopLeaderBoard> LeaderBoardPage;
  // Catches presses under the list; active while the page is shown.
  engine::Ref<engine::GameObject> Block;
  // Shows and hides the list.
  engine::Ref<CUI_Transition> Transition;
  // Where the buttons' copies go, and the buttons: the first is the template.
  engine::Ref<engine::Transform> parent;
  std::vector<engine::Ref<CL_ArenaPvE_WantedBossButton>> wantedBossButtons;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void InnerShow(bool show, bool animated);
  engine::IEnumerator SetupPage();

  // The events listed: by round (none counts as 0), without those not shown.
  static std::vector<std::shared_ptr<Event>> ListedEvents(std::vector<std::shared_ptr<Event>> events,
                                                          CWantedBossEventManager::Instant now);
  // The status caption of an event; empty for one not shown.
  static std::string StatusText(const Event& event, CWantedBossEventManager::Instant now);
  // The time until a start: whole days, else hours, else minutes, else seconds.
  static std::string StartCountdown(std::chrono::milliseconds span);
  // The time left of a running event: its days and "hh：mm".
  static std::string RemainTime(std::chrono::milliseconds span);
  static const char* StatusSprite(EStatus status);

  const std::vector<std::shared_ptr<Event>>& Shown() const { return shown_; }

 protected:
  void Awake() override;

 private:
  void Bind();
  void OpenRanking(int32_t bossId);

  bool bound_ = false;
  bool animated_ = false;
  int64_t generation_ = 0;
  std::vector<std::shared_ptr<Event>> shown_;
};
