#include "tutorial/QvTutorialMasterManager.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/device/CInputManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/loop/Time.h"
#include "lobby/shell/CLobbyManager.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(QvTutorialMasterManager);

namespace {

// The primary pointer went down this frame: the mouse's left button or a finger.
bool TutorialPointerWentDown() {
  const engine::InputControl* left = engine::InputSystem::mouse().TryGetControl("leftButton");
  if (left && left->wasPressedThisFrame()) return true;
  const auto& touches = engine::InputSystem::touchscreen().touches();
  return std::any_of(touches.begin(), touches.end(), [](const engine::Touch& t) { return t.phase == engine::TouchPhase::Began; });
}

void TutorialBackAction(bool available) {
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->BackButtonAvailable(available);
}

}  // namespace

std::optional<std::string> QvTutorialMasterManager::PlayingChapter() const {
  QvTutorialChapterLogic* chapter = currentChapterCache_.Get();
  if (!playing_ || !chapter) return std::nullopt;
  return chapter->chapterID;
}

void QvTutorialMasterManager::StartPlayChapterNow(const std::string& chapterID) {
  QvTutorialChapterLogic* found = nullptr;
  for (const auto& ref : allTutorialChapters)
    if (QvTutorialChapterLogic* chapter = ref.Get(); chapter && chapter->chapterID == chapterID) {
      found = chapter;
      break;
    }
  if (!found) {
    CLog::Error(chapterID + " - tutorial not Found, abort call");
    return;
  }
  // A start while another chapter plays takes over the cache and the handle; the earlier task
  // runs on beside it, and ending either ends the newer one.
  currentChapterCache_ = found;
  playing_ = true;
  TutorialBackAction(false);
  if (CInputManager::IsInstanceExist()) CInputManager::Instance()->PauseAllActions();
  const uint32_t play = ++plays_;
  engine::Coroutine started = StartCoroutine(fullChapterPlay(found, play));
  if (!started && playing_ && plays_ == play) {
    // An inactive manager runs no task: leave the lobby as it was rather than wait forever.
    playing_ = false;
    if (CInputManager::IsInstanceExist()) CInputManager::Instance()->ResumeAllActions();
    TutorialBackAction(true);
    return;
  }
  if (playing_ && plays_ == play) coro_ = started;
}

engine::IEnumerator QvTutorialMasterManager::fullChapterPlay(QvTutorialChapterLogic* chapter, uint32_t playNumber) {
  if (engine::GameObject* root = containerRoot.Get()) root->SetActive(true);
  engine::Ref<QvTutorialChapterLogic> live(chapter);
  auto play = chapter->FullProcessOneChapter();
  co_yield play;
  // The task ends here by itself: when the handle is still its own, forget it so the end does
  // not stop the running task; a later start's handle is stopped by the end.
  if (plays_ == playNumber) coro_ = engine::Coroutine();
  FinishChapter();
}

void QvTutorialMasterManager::FinishChapter() {
  if (!gameObject() || IsPendingDestroy() || gameObject()->IsPendingDestroy()) return;
  if (coro_) StopCoroutine(coro_);
  coro_ = engine::Coroutine();
  playing_ = false;
  DisableEarlyExitChecking();
  if (CInputManager::IsInstanceExist()) CInputManager::Instance()->ResumeAllActions();
  engine::GameObject* root = containerRoot.Get();
  if (!root) return;
  root->SetActive(false);
  QvTutorialChapterLogic* chapter = currentChapterCache_.Get();
  if (!chapter) return;
  chapter->DoFinishCleanUp();
  OnChapterFinish.Invoke();
  TutorialBackAction(true);
}

void QvTutorialMasterManager::EnableEarlyExitChecking() {
  nowAllowEarlyExitLogic_ = true;
  waitTimeSum_ = 0;
  clickCount_ = 0;
}

void QvTutorialMasterManager::DisableEarlyExitChecking() { nowAllowEarlyExitLogic_ = false; }

void QvTutorialMasterManager::SetHigherThanMessageBox(bool shouldHigher) {
  if (engine::Camera* cam = camera.Get()) cam->depth(shouldHigher ? 99.0f : 89.0f);
}

void QvTutorialMasterManager::Update() {
  QvTutorialChapterLogic* chapter = currentChapterCache_.Get();
  if (!chapter || !chapter->skippable || !nowAllowEarlyExitLogic_) return;
  const bool pressed = TutorialPointerWentDown();
  waitTimeSum_ += engine::Time::unscaledDeltaTime();
  if (pressed) waitTimeSum_ += 0.2f;
  if (!(waitTimeSum_ > WAIT_TIME_SUM_THRESHOLD)) return;
  if (pressed) ++clickCount_;
  if (!(clickCount_ > CLICK_SUM_THRESHOLD) || isDialogBoxOpened_) return;
  waitTimeSum_ = 0;
  clickCount_ = 0;
  OpenSkipQuestion();
}

void QvTutorialMasterManager::OpenSkipQuestion() {
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (!ui) {
    CLog::Error("Tutorial skip question: no message box available");
    return;
  }
  isDialogBoxOpened_ = true;
  const std::string text = CLocalizationManager::GetString({"TutorialDialog", "EarlyExitPopUpBox", "WantToSkipMessage"});
  engine::Ref<QvTutorialMasterManager> self(this);
  ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO, [self](CUI_MessageBox* box, CUI_MessageBox::Result result) {
    QvTutorialMasterManager* manager = self.Get();
    if (manager) manager->isDialogBoxOpened_ = false;
    if (box) box->Dismiss();
    if (manager && result == CUI_MessageBox::Result::YES) manager->FinishChapter();
  });
}
