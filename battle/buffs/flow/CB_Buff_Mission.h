#pragma once
// The pick-up buffs of the field: Mission and BookPage are attached to a unit whose own status
// record names a mission or a book page. They submit it to the game server through the mission
// submission the lobby installs (the battle does not reach the lobby itself), and then show the
// granted items or the book page in the battle's step queue. While they attach, the unit reads as
// fainted and inactive. Every wait has an end: an answer that never comes, or a battle without a
// submission, ends the reward step after ten seconds of game time with a log line.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServer_CGeneralServerItem.h"

// What the battle asks of the mission submission: post the missions of those ids, then call back
// with the success flag and the granted items. The lobby's mission module installs its answer.
class IB_MissionSubmission {
 public:
  using Items = std::vector<CGameServer::CGeneralServerItem>;
  using Callback = std::function<void(bool success, const Items& items)>;
  virtual ~IB_MissionSubmission() = default;
  virtual void SubmitMissions(std::vector<std::string> ids, bool showUI, Callback callback) = 0;

  // The installed submission, or null; the installer keeps it alive and removes it before it goes.
  static IB_MissionSubmission* Current() { return current_; }
  static void Install(IB_MissionSubmission* submission) { current_ = submission; }

 private:
  static inline IB_MissionSubmission* current_ = nullptr;
};

inline const engine::ResetRegistry::Registration kMissionSubmissionReset{"IB_MissionSubmission",
                                                                         [] { IB_MissionSubmission::Install(nullptr); }};

// What Mission and BookPage share: the status answers while they attach and the deadly pose's
// re-check when they leave.
class CB_Buff_PickUp : public CB_Buff_General {
 public:
  // Game time after which a reward step stops waiting for the server.
  static constexpr float ANSWER_BOUND = 10.0f;
  // Game time the loading box covers before the reward is shown.
  static constexpr float REWARD_PAUSE = 2.0f;
  void OnGetStatus(CSON::Element& output) override;
  void OnDetach() override;

 protected:
  // Submits the id; the callback (when given) receives the answer. Without a submission the
  // answer is a failure, logged.
  void Submit(const std::string& id, IB_MissionSubmission::Callback callback);
};

class CB_Buff_Mission : public CB_Buff_PickUp {
 public:
  static constexpr const char* TYPE_NAME = "Mission";
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnAttach() override;
  engine::IEnumerator WaitAnima();

  std::optional<bool> missionRes;
  IB_MissionSubmission::Items itemGets;
};

class CB_Buff_BookPage : public CB_Buff_PickUp {
 public:
  static constexpr const char* TYPE_NAME = "BookPage";
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnAttach() override;
  // Shows the page once the server has taken the pick-up (answer true), after the reward pause;
  // a refusal, or no answer within ANSWER_BOUND, shows nothing.
  static engine::IEnumerator WaitAnima(std::string bookPageId, std::shared_ptr<std::optional<bool>> answer);
};

CLIENT_REGISTER_BUFF(CB_Buff_Mission, CB_Buff_Mission::TYPE_NAME);
CLIENT_REGISTER_BUFF(CB_Buff_BookPage, CB_Buff_BookPage::TYPE_NAME);
