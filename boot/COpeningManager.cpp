/*
 * Plays the opening cinematic, records that it was seen and leads on to the lobby. Start launches
 * the timeline and SetUp, which waits in turn for the loading screen, the cinematic, the progress
 * flag and the progress check. CCinematicWatch follows the timeline and the taps and calls back
 * into DoExitAction for the fade to black. BuildScene makes the objects that these steps work on.
 */
#include "boot/COpeningManager.h"

#include <functional>
#include <memory>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/CLoadingScreen.h"
#include "core/base/CLog.h"
#include "engine/anim/Animator.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyLoginEvent.h"
#include "player/CGameProgressManager.h"
#include "publish/kits/TASDKConst.h"
#include "services/analytics/TASDKHelper.h"

namespace {

// Ends at once for a null or finished tween; the shared pointer keeps the tween alive during the
// wait.
engine::IEnumerator WaitFor(std::shared_ptr<engine::Tween> tween) {
  while (tween && tween->IsActive()) co_yield nullptr;
}

// Turns ShouldShow back on after SetUp has turned it off, so the login event is asked for only
// when this action runs.
void EnterLobby() {
  CLobbyLoginEvent::ShouldShow = true;
  if (CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby()) lobby->load(false);
}

}  // namespace

void COpeningManager::Start() {
  TASDKHelper::eventCustom(TASDKConst::taEventStageC0Opening, {});
  // The timeline plays from the scene's start.
  if (engine::PlayableDirector* director = playbleScript.Get()) director->Play();
  StartCoroutine(SetUp());
}

engine::IEnumerator COpeningManager::SetUp() {
  co_yield nullptr;
  if (CLoadingScreen* loading = CGlobalManager::Loading()) co_yield loading->FadeOut();
  co_yield realAnimPart();
  engine::Debug::Log("COpeningManager save and exit now");
  CGlobalManager* gm = CGlobalManager::Instance();
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (gm && progress) {
    // Run by the global manager, so that saving does not depend on this opening's own coroutines.
    // SetUp still waits for it, so the flag is handled before the progress check begins.
    engine::IEnumerator grant = progress->SetFlag(kOpeningFlag, CGameProgressManager::ELoadingMode::NONE);
    co_yield gm->StartCoroutine(std::move(grant));
  }
  TASDKHelper::eventCustom(TASDKConst::taEventStageC0Finish, {});
  // Has to come before CheckProgress, whose action EnterLobby may set it to true.
  CLobbyLoginEvent::ShouldShow = false;
  if (!gm) co_return;
  co_yield gm->StartCoroutine(CheckProgress());
}

engine::IEnumerator COpeningManager::CheckProgress() {
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (!progress) {
    EnterLobby();
    co_return;
  }
  // Real time keeps the limit the same whatever the game's time scale is.
  const double until = engine::Time::realtimeSinceStartupAsDouble() + kCheckWaitSeconds;
  while (progress->IsChecking() && engine::Time::realtimeSinceStartupAsDouble() < until) {
    co_yield nullptr;
    // Fetched again after every frame, since the manager may have gone during the wait; the
    // pointer from before must not be used then.
    progress = CGlobalManager::GameProgress();
    if (!progress) co_return;
  }
  // Reached with the check still running only when the time limit has passed; it is logged and the
  // opening goes on.
  if (progress->IsChecking()) CLog::Error("The progress check of the login still runs; the opening checks anyway");
  std::function<void()> normalAction = EnterLobby;
  engine::IEnumerator check = progress->CheckFlag(normalAction, CGameProgressManager::ELoadingMode::NONE);
  co_yield std::move(check);
}

engine::IEnumerator COpeningManager::realAnimPart() {
  CCinematicWatch::Setup watch;
  watch.owner = engine::Ref<engine::MonoBehaviour>(this);
  watch.director = playbleScript;
  watch.endTrigger = isEndTrigger;
  // The watch gets a pointer to this object's own list, so the list has to outlive the watch.
  watch.taps = &allClickTimeRecord;
  watch.skipMessage = {"Opening", "SkipMessage"};
  // The watch runs the end only while its owner, this opening, exists.
  watch.end = [this](bool skipped) { return DoExitAction(skipped); };
  return CCinematicWatch::Run(std::move(watch));
}

engine::IEnumerator COpeningManager::DoExitAction(bool earlyExit) {
  engine::GameObject* below = playbleScript ? playbleScript->gameObject() : gameObject();
  // The timeline and the animators stop first, or they could keep writing the values that the
  // fades below change.
  if (engine::PlayableDirector* director = playbleScript.Get()) director->enabled(false);
  for (engine::Animator* animator : below->GetComponentsInChildren<engine::Animator>(true)) animator->enabled(false);
  // These fades are not waited for; they start together with the cover's and last the same half
  // second.
  for (engine::Text* text : below->GetComponentsInChildren<engine::Text>(true)) engine::DOFade(text, 0.0f, 0.5f);
  if (engine::Image* cover = masterDark.Get()) {
    // An older tween on the cover would go on changing the colour set in the next line.
    engine::TweenManager::Kill(cover);
    // A skip jumps to 0.6 and fades the remaining 0.4, while a natural end fades the whole way
    // from transparent, both in half a second.
    cover->color(engine::Color(0.0f, 0.0f, 0.0f, earlyExit ? 0.6f : 0.0f));
    co_yield WaitFor(engine::DOFade(cover, 1.0f, 0.5f));
  }
}

void COpeningManager::BuildScene() {
  engine::GameObject* root = engine::GameObject::CreateUI("COpeningManager");
  COpeningManager* manager = root->AddComponent<COpeningManager>();
  engine::PlayableDirector* director = root->AddComponent<engine::PlayableDirector>();
  director->hasTimeline = true;
  director->duration = kTimelineSeconds;
  engine::GameObject* end = engine::GameObject::CreateUI("isEndTrigger", root->transform());
  // The marker must start switched off, because its coming on is what tells the watch that the
  // timeline has ended.
  end->SetActive(false);
  director->activateAtEnd.push_back(end);
  manager->playbleScript = director;
  manager->isEndTrigger = end;
  manager->frameCanvasGroup = engine::GameObject::CreateUI("frame", root->transform())->AddComponent<engine::CanvasGroup>();
  engine::Image* dark = engine::GameObject::CreateUI("masterDark", root->transform())->AddComponent<engine::Image>();
  dark->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  manager->masterDark = dark;
}
