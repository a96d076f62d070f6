/*
 * Submits the mission or book page named by a unit's own status record, then queues a coroutine
 * that waits for the answer and shows the reward. Each attach runs straight through: submit, queue
 * the wait, detach. The answer therefore usually outlives the attached buff, and it travels
 * through state the coroutine can still reach: the Mission buff's own fields, or a shared optional
 * for BookPage. The shared base answers "Fainted" and "Active" only between attach and detach.
 */
#include "battle/buffs/flow/CB_Buff_Mission.h"

#include "battle/buffs/CB_BuffStepRecorder.h"

#include "battle/modes/IB_ModePresentation.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "ui/popups/CUI_Utility.h"

namespace {

CUI_Utility* UI() { return CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; }

// Reads the status record directly, so answers given by buffs play no part. A missing unit, record
// or key gives an empty string, which OnAttach still submits.
std::string OwnStatusText(const std::shared_ptr<CB_UnitObject>& owner, const char* key) {
  return owner && owner->m_status ? owner->m_status->GetString(key, "") : std::string();
}

}  // namespace

void CB_Buff_PickUp::OnGetStatus(CSON::Element& output) {
  CB_Buff_General::OnGetStatus(output);
  if (output.Key() == "Fainted") {
    output.Boolean(true);
  } else if (output.Key() == "Active") {
    output.String("Inactive");
  }
}

// Both answers may have been cached while the buff was attached, so they are dropped here.
// Otherwise the unit could go on reading as fainted.
void CB_Buff_PickUp::OnDetach() {
  CB_Buff_General::OnDetach();
  // The statuses this buff answered are the unit's own again.
  if (UnitPtr owner = unitObject()) {
    owner->CleanCachedStatus("Fainted");
    owner->CleanCachedStatus("Active");
    // And its standing pose is chosen again without the pick-up's "Fainted".
    CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::StandingPose, owner->m_id);
  }
}

void CB_Buff_PickUp::Submit(const std::string& id, IB_MissionSubmission::Callback callback) {
  IB_MissionSubmission* submission = IB_MissionSubmission::Current();
  if (!submission) {
    CLog::Error("the mission " + id + " cannot be submitted: this battle has no mission submission", "Buff");
    // The failure is delivered before Submit returns, so the reward step finds its answer already
    // there and ends after the pause without waiting for the bound.
    if (callback) callback(false, {});
    return;
  }
  submission->SubmitMissions({id}, false, std::move(callback));
}

void CB_Buff_Mission::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  const std::string id = OwnStatusText(unitObject(), "MissionId");
  // The submission may hold the callback for longer than the buff lives, so it gets only a weak
  // pointer. An answer that comes after the buff is gone is dropped.
  std::weak_ptr<CB_Buff_Mission> weak = std::static_pointer_cast<CB_Buff_Mission>(shared_from_this());
  Submit(id, [weak](bool success, const IB_MissionSubmission::Items& items) {
    if (auto buff = weak.lock()) {
      buff->missionRes = success;
      buff->itemGets = items;
    }
  });
  CB_Coroutine_Utility::Next(WaitAnima());
  Detach();
}

engine::IEnumerator CB_Buff_Mission::WaitAnima() {
  auto self = std::static_pointer_cast<CB_Buff_Mission>(shared_from_this());
  // The lambda captures nothing and takes the buff as a parameter, because parameters are kept in
  // the coroutine's frame while captures would die with the temporary closure. This strong pointer
  // keeps missionRes and itemGets alive after Detach.
  return [](std::shared_ptr<CB_Buff_Mission> buff) -> engine::IEnumerator {
    CUI_Utility* ui = UI();
    std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    co_yield engine::WaitForSeconds(REWARD_PAUSE);
    // The bound starts after the pause, so a missing answer ends the wait about 2 + 10 = 12
    // seconds of game time after the step began.
    const float deadline = engine::Time::time() + ANSWER_BOUND;
    while (!buff->missionRes) {
      if (engine::Time::time() > deadline) {
        CLog::Warn("the mission's answer did not come in time; the battle goes on", "Buff");
        break;
      }
      co_yield nullptr;
    }
    // The UI is looked up again after every wait, since it may have gone while the coroutine was
    // suspended.
    if ((ui = UI())) ui->DismissLoadingBox(box);
    if (!buff->missionRes.value_or(false)) co_return;
    CPerSceneCache* cache = CPerSceneCache::IsInstanceExist() ? CPerSceneCache::Instance() : nullptr;
    // Turned back on below once the display is over. Keep early exits out of the stretch between
    // the two calls.
    if (cache) cache->UseQueue(false);
    if ((ui = UI())) {
      // Shared with the callback, which may still fire after the time bound has ended this
      // coroutine.
      auto finished = std::make_shared<bool>(false);
      ui->ShowItemGetDisplay(buff->itemGets, false, [finished](bool) { *finished = true; });
      // The item presentation ends when the player closes it; a presentation that never reports
      // back lets the battle go on after the bound of real time a player may take.
      const float closeBy = engine::Time::realtimeSinceStartup() + 600.0f;
      while (!*finished && engine::Time::realtimeSinceStartup() < closeBy) co_yield nullptr;
    }
    if (cache && CPerSceneCache::IsInstanceExist()) cache->UseQueue(true);
  }(std::move(self));
}

void CB_Buff_BookPage::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  const std::string id = OwnStatusText(unitObject(), "BookPageId");
  // The page is the player's only once the server says so: its answer decides whether it shows.
  auto answer = std::make_shared<std::optional<bool>>();
  Submit(id, [answer](bool success, const IB_MissionSubmission::Items&) { *answer = success; });
  CB_Coroutine_Utility::Next(WaitAnima(id, answer));
  Detach();
}

// Both arguments are taken by value because the coroutine runs on after OnAttach has returned and
// the buff has detached. Being static, it needs nothing from the buff itself.
engine::IEnumerator CB_Buff_BookPage::WaitAnima(std::string bookPageId, std::shared_ptr<std::optional<bool>> answer) {
  CUI_Utility* ui = UI();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  co_yield engine::WaitForSeconds(REWARD_PAUSE);
  const float deadline = engine::Time::time() + ANSWER_BOUND;
  while (answer && !answer->has_value()) {
    if (engine::Time::time() > deadline) {
      CLog::Warn("the book page's answer did not come in time; the page is not shown", "Buff");
      break;
    }
    co_yield nullptr;
  }
  if ((ui = UI())) ui->DismissLoadingBox(box);
  if (!answer || !answer->value_or(false)) co_return;
  if (IB_ModePresentation* presentation = IB_ModePresentation::Current()) {
    // The presentation's coroutine is stepped by hand and its yields are passed on, so this step
    // lasts as long as the page does. An empty enumerator ends it at once.
    engine::IEnumerator page = presentation->ShowBookPageData(bookPageId);
    while (page && page.MoveNext()) co_yield page.Current();
  }
}
