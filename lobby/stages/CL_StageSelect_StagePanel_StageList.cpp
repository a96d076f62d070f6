/*
 * Asks the scroll view for its normalized position; a missing view is logged at Exception level
 * and the caller still gets a vector back.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_StageList.h"

#include "core/base/CLog.h"
#include "engine/ui/ScrollRect.h"

engine::Vector2 CL_StageSelect_StagePanel_StageList::GetScrollViewCurrentNormalizedPos() const {
  const engine::ScrollRect* scroll = ScrollView.Get();
  if (!scroll) {
    CLog::L(CLog::LogLevel::Exception, "The stage list has no scroll view", "CL_StageSelect_StagePanel_StageList");
    return {0.0f, 0.0f};
  }
  return scroll->normalizedPosition();
}
