/*
 * Shows a marker and enables its button only while the last part of the lobby URL is empty or the
 * lobby's own. Start launches a coroutine that waits for the lobby manager to be ready, registers
 * a page-change callback and applies the current URL once; later changes arrive through the
 * callback. Update pulses the marker's alpha while it is active.
 */
#include "lobby/shell/CL_LobbyEntryIndicator.h"

#include <algorithm>
#include <cmath>

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyManager.h"

CLIENT_REGISTER_COMPONENT(CL_LobbyEntryIndicator);

// Maps the sine from -1..1 to 0..1 and then to an alpha of 1..0.3. At 3π/4 seconds the sine is -1,
// so t is 0 and the alpha 1; a full pulse takes π seconds.
float CL_LobbyEntryIndicator::PulseAlpha(float timeSinceLevelLoad) {
  const float t = std::clamp(std::sin(2.0f * timeSinceLevelLoad) * 0.5f + 0.5f, 0.0f, 1.0f);
  return 1.0f - 0.7f * t;
}

void CL_LobbyEntryIndicator::Start() {
  if (engine::Image* indicator = Indicator.Get()) indicator->gameObject()->SetActive(false);
  // On the global manager: the wait goes on while this object is inactive.
  engine::IEnumerator task = StartUp(engine::Ref<CL_LobbyEntryIndicator>(this));
  if (CGlobalManager* global = CGlobalManager::Instance())
    global->StartCoroutine(task);
  else
    StartCoroutine(task);
}

engine::IEnumerator CL_LobbyEntryIndicator::StartUp(engine::Ref<CL_LobbyEntryIndicator> self) {
  co_yield nullptr;
  while (!CLobbyManager::Instance()) co_yield nullptr;
  while (CLobbyManager::Instance() && !CLobbyManager::Instance()->Ready()) co_yield nullptr;
  CLobbyManager* manager = CLobbyManager::Instance();
  // Both can be gone here: the wait may outlive this component, and the loop above also ends when
  // the manager disappears.
  if (!self || !manager) co_return;
  self->callback_ = manager->AddPostPageChangeCallback([self](const std::string& url, const std::shared_ptr<CSON>&) {
    if (CL_LobbyEntryIndicator* indicator = self.Get()) indicator->pageChanged(url);
  });
  // The callback reports later changes only, so the present page is applied by hand; no history
  // counts as the home.
  auto* history = CLobbyManager::History();
  self->pageChanged(history ? history->CurrentUrl().url : std::string());
}

void CL_LobbyEntryIndicator::OnDestroy() {
  // Zero means that StartUp never got as far as registering, so there is nothing to remove.
  if (callback_)
    if (CLobbyManager* manager = CLobbyManager::Instance()) manager->RemovePostPageChangeCallback(callback_);
  callback_ = 0;
}

void CL_LobbyEntryIndicator::pageChanged(const std::string& url) {
  const std::string last = CUI_URL::URL(url).Last();
  const bool home = last.empty() || last == CLobbyManager::URL;
  if (engine::Image* indicator = Indicator.Get()) indicator->gameObject()->SetActive(home);
  if (IUI_Button* button = Button.Get()) button->SetEnable(home);
}

void CL_LobbyEntryIndicator::Update() {
  engine::Image* indicator = Indicator.Get();
  if (!indicator || !indicator->gameObject()->activeSelf()) return;
  indicator->color(engine::Color(1.0f, 1.0f, 1.0f, PulseAlpha(engine::Time::timeSinceLevelLoad())));
}
