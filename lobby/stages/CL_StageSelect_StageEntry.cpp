#include "lobby/stages/CL_StageSelect_StageEntry.h"

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"

namespace {
const engine::ResetRegistry::Registration kReset_CL_StageSelect_StageEntry("CL_StageSelect_StageEntry", [] {
  CL_StageSelect_StageEntry::SetOpener(nullptr);
  CL_StageSelect_StageEntry::SetOpenerWithUI(nullptr);
});
}

engine::IEnumerator CL_StageSelect_StageEntry::EnterStage(EnterParam param, std::shared_ptr<COperationResult> result) {
  if (!opener_) {
    CLog::Error("[CL_StageSelect_StageEntry] no battle entry for stage " + param.ChapterStageId);
    if (result) result->err = "ERROR_UNKNOWN";
    co_return;
  }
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
