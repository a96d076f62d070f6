/*
 * Logs the component's start, and answers a review prompt with log lines and one analytics event
 * that carries an empty object, finishing without yielding a frame.
 */
#include "services/device/CReviewManager.h"

#include "core/base/CLog.h"
#include "services/analytics/AnalyticsSink.h"

namespace {
constexpr const char* kReviewCategory = "CReviewManager";
}  // namespace

void CReviewManager::Start() { CLog::Debug("Initializing review manager...", kReviewCategory); }

engine::IEnumerator CReviewManager::PromptForReview() {
  CLog::Debug("Prompting user for review...", kReviewCategory);
  AnalyticsSink::Write("review", "prompt", nlohmann::ordered_json::object());
  CLog::Debug("User review done...", kReviewCategory);
  co_return;
}
