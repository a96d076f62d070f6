/*
 * Passes a chosen stage on to whichever battle opener sits in one of two static slots, one for
 * entries run as a step task and one for entries that answer through a callback. The slots are
 * independent: each entry call checks its own, and HasOpener speaks for the step task's alone.
 * FriendUnitOf is a separate step that prepares the friend's unit data for an EnterParam.
 */
#include "lobby/stages/CL_StageSelect_StageEntry.h"

#include "core/base/CLog.h"
#include "core/app/CGlobalManager.h"
#include "engine/base/ResetRegistry.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CUserList.h"

namespace {
// The slots are static, so without this an opener and whatever it captured would outlive a reset.
const engine::ResetRegistry::Registration kReset_CL_StageSelect_StageEntry("CL_StageSelect_StageEntry", [] {
  CL_StageSelect_StageEntry::SetOpener(nullptr);
  CL_StageSelect_StageEntry::SetOpenerWithUI(nullptr);
});
}

std::optional<CGameServer::CStage::CFriendUnitData> CL_StageSelect_StageEntry::FriendUnitOf(const std::string& friendUserId,
                                                                                        int32_t supportClass) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (friendUserId.empty() || !player || !player->UserList()) return std::nullopt;
  // Each link yields null when the one before it did, so the single check on the unit covers them
  // all.
  auto user = player->UserList()->GetUserInCache(friendUserId, false);
  auto support = user ? user->GetSupportUnit(supportClass) : nullptr;
  auto unit = support ? support->Unit : nullptr;
  if (!unit) return std::nullopt;
  CGameServer::CStage::CFriendUnitData data;
  data.unitId = unit->UnitId;
  data.totalExp = unit->TotalExp();
  data.skillLevel = unit->SkillLevel();
  data.passive1Level = unit->Passive1Level();
  data.passive2Level = unit->Passive2Level();
  data.defenseLevel = unit->DefenseLevel();
  data.breakLevel = unit->BreakLevel();
  data.extraStarLevel = unit->ExtraStarLevel();
  data.accessoryIds = unit->AccessoryIds;
  return data;
}

engine::IEnumerator CL_StageSelect_StageEntry::EnterStage(EnterParam param, std::shared_ptr<COperationResult> result) {
  if (!opener_) {
    CLog::Error("[CL_StageSelect_StageEntry] no battle entry for stage " + param.ChapterStageId);
    if (result) result->err = "ERROR_UNKNOWN";
    co_return;
  }
  // Nothing may read param after this move; the shared result stays readable to the caller.
  engine::IEnumerator entry = opener_(std::move(param), result);
  co_yield entry;
}

void CL_StageSelect_StageEntry::EnterStageWithUI(EnterWithUIParam param, std::function<void(bool)> callback) {
  if (!openerWithUI_) {
    CLog::Error("[CL_StageSelect_StageEntry] no battle entry for stage " + param.ChapterStageId);
    if (callback) callback(false);
    return;
  }
  openerWithUI_(std::move(param), std::move(callback));
}
