/*
 * Keeps the id of the waiting chapter outside the component, so a request can arrive while no
 * lobby is in the scene. A request and the component's own start both lead to one coroutine, which
 * waits for the lobby, subscribes to the chapter end, reports the begin event and asks the player
 * to start. The finish callback then starts the flag grant, reports completion, clears the id and
 * drops the subscription.
 */
#include "lobby/tutorial/CLobbyTutorial.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/tutorial/ILobbyTutorialPlayer.h"
#include "player/CGameProgressManager.h"
#include "services/analytics/CAnalyticsManager.h"

CLIENT_REGISTER_COMPONENT(CLobbyTutorial);

namespace {
// Built on first use, so it exists for whichever caller comes first, static initialisers included.
std::string& Id() {
  static std::string id;
  return id;
}
const engine::ResetRegistry::Registration kReset_CLobbyTutorial{"CLobbyTutorial", [] { Id().clear(); }};

void Report(CAnalyticsEventType type, const std::string& id) {
  CAnalyticsManager* analytics = CGlobalManager::Analytics();
  if (!analytics) return;
  CSON::CSONPtr parameters = CSON::New();
  parameters->SetString("tutorial_id", id);
  analytics->OnEvent(type, parameters);
}
}  // namespace

void CLobbyTutorial::SetTutorialId(std::string id) {
  Id() = std::move(id);
  if (CLobbyTutorial* tutorial = Instance()) tutorial->Wait();
}

const std::string& CLobbyTutorial::TutorialId() { return Id(); }

void CLobbyTutorial::Start() { Wait(); }

void CLobbyTutorial::Wait() {
  if (waiting_) return;
  waiting_ = true;
  StartCoroutine(WaitLobbyReady());
}

void CLobbyTutorial::OnDestroy() {
  Unsubscribe();
  CSingleton::OnDestroy();
}

void CLobbyTutorial::Unsubscribe() {
  if (subscription_)
    if (ILobbyTutorialPlayer* tutorials = ILobbyTutorialPlayer::Installed()) tutorials->RemoveChapterFinishListener(subscription_);
  subscription_ = 0;
}

engine::IEnumerator CLobbyTutorial::WaitLobbyReady() {
  while (!CLobbyManager::Instance() || !CLobbyManager::Instance()->Ready()) co_yield nullptr;
  // Cleared before the chapter starts, so a request made from here on gets a wait of its own.
  waiting_ = false;
  // At most one subscription, however often the wait runs.
  Unsubscribe();
  if (ILobbyTutorialPlayer* tutorials = ILobbyTutorialPlayer::Installed()) {
    // The listener goes through a Ref and does nothing once that gives null, so it does not rely
    // on the component outliving the subscription.
    engine::Ref<CLobbyTutorial> self(this);
    auto onFinish = [self] {
      if (CLobbyTutorial* tutorial = self.Get()) tutorial->OnChapterFinish();
    };
    subscription_ = tutorials->AddChapterFinishListener(onFinish);
  }
  // Read only after the wait: of several requests made meanwhile, the last one plays.
  const std::string id = Id();
  // With no chapter waiting the pass ends here, but the subscription made above stays.
  if (id.empty()) co_return;
  Report(CAnalyticsEventType::TutorialBegin, id);
  if (ILobbyTutorialPlayer* tutorials = ILobbyTutorialPlayer::Installed()) tutorials->StartPlayChapterNow(id);
}

void CLobbyTutorial::OnChapterFinish() {
  // The listener is told no chapter id, so the waiting id is the one granted and reported.
  const std::string id = Id();
  if (!id.empty()) {
    // On the global manager: the grant completes even when the lobby scene ends meanwhile.
    if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(SetFlag(id));
    Report(CAnalyticsEventType::TutorialComplete, id);
    Id().clear();
  }
  Unsubscribe();
}

engine::IEnumerator CLobbyTutorial::SetFlag(std::string flag) {
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (!progress) co_return;
  co_yield progress->SetFlag(flag, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX);
  // Fetched again, because the manager may have gone while the coroutine was suspended.
  if ((progress = CGlobalManager::GameProgress()))
    co_yield progress->CheckFlag(nullptr, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX);
}
