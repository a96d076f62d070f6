#pragma once
// The hand-off from the stage select pages to the battle: what entering a stage names, and the one
// opener that enters it. The battle scene controller installs its opener once it can enter stages;
// until then an entry fails with a logged error, so a page never waits for a battle that cannot
// come.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/loop/IEnumerator.h"
#include "core/base/COperationResult.h"
#include "net/CGameServer_Stage.h"

class CSON;

class CL_StageSelect_StageEntry {
 public:
  struct EnterParam {
    std::string ChapterStageId;
    std::string LevelId;
    int32_t TeamIndex = 0;
    std::string FriendUserId;
    int32_t FriendReplaceUnitIndex = -1;
    // The levels of the friend's lent unit, copied from the user cache by the page.
    std::optional<CGameServer::CStage::CFriendUnitData> FriendUnitData;
  };
  // The friend's unit of that support class as the stage request names it: none without a friend,
  // a cached user of that id or a unit in that class.
  static std::optional<CGameServer::CStage::CFriendUnitData> FriendUnitOf(const std::string& friendUserId, int32_t supportClass);
  // The entry after team formation: the battle scene checks the team, keys, tickets, stamina and
  // exploration with its own boxes, enters and answers whether it did.
  struct EnterWithUIParam {
    int32_t TeamIndex = 0;
    std::string FriendUserId;
    int32_t FriendReplaceIndex = -1;
    int32_t FriendSupportClass = 0;
    std::string ChapterStageId;
    // The stage parameters handed to the battle (the arena's match and defence); none: empty.
    std::shared_ptr<CSON> Param;
    // The checks of a stage entered from the arena instead of the stage select: no stamina, no
    // weekly keys or boss tickets, and the season's attack ban list.
    bool ArenaEntry = false;
    // A battle played on the client alone: no stage request, no result, nothing granted.
    bool TrialMode = false;
  };
  // A step task that enters the stage and leaves its outcome in the result.
  using Opener = std::function<engine::IEnumerator(EnterParam, std::shared_ptr<COperationResult>)>;
  using OpenerWithUI = std::function<void(EnterWithUIParam, std::function<void(bool)>)>;

  static void SetOpener(Opener opener) { opener_ = std::move(opener); }
  static void SetOpenerWithUI(OpenerWithUI opener) { openerWithUI_ = std::move(opener); }
  static bool HasOpener() { return static_cast<bool>(opener_); }
  static engine::IEnumerator EnterStage(EnterParam param, std::shared_ptr<COperationResult> result);
  // Answers false at once (logged) while no battle entry is installed.
  static void EnterStageWithUI(EnterWithUIParam param, std::function<void(bool)> callback);

 private:
  inline static Opener opener_;
  inline static OpenerWithUI openerWithUI_;
};
