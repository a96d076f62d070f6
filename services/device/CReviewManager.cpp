#include "services/device/CReviewManager.h"

#include "core/base/CLog.h"
#include "services/analytics/AnalyticsSink.h"

namespace {
constexpr const char* kCategory = "CReviewManager";
}  // namespace

void CReviewManager::Start() { CLog::Debug("Initializing review manager...", kCategory); }

engine::IEnumerator CReviewManager::PromptForReview() {
  CLog::Debug("Prompting user for review...", kCategory);
  AnalyticsSink::Write("review", "prompt", nlohmann::ordered_json::object());
  CLog::Debug("User review done...", kCategory);
  co_return;
}
