#include "battle/hud/CBUI_BattleScreens.h"

#include <string>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/core/targets/IStageTarget.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CBUI_Victory);
CLIENT_REGISTER_COMPONENT(CB_GameOverScreen);
CLIENT_REGISTER_COMPONENT(CB_TimesUpScreen);

// ---- victory

void CBUI_Victory::Play(std::function<void()> callback) {
  _callback = std::move(callback);
  canOut = false;
  gameObject()->SetActive(true);
  // One crown per extra stage target, lit when the target is met.
  std::vector<bool> finished;
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->StageTarget)
    for (const auto& target : manager->StageTarget->ExtraTargets)
      finished.push_back(target && target->Finished());
  for (size_t i = 0;; ++i) {
    engine::Transform* crown = transform()->Find("Crowns/Crown" + std::to_string(i));
    if (!crown) break;
    crown->gameObject()->SetActive(i < finished.size() && finished[i]);
  }
  StopAllCoroutines();
  StartCoroutine(OutWait());
}

engine::IEnumerator CBUI_Victory::OutWait() {
  co_yield engine::WaitForSecondsRealtime(0.8f);
  co_yield engine::WaitForSecondsRealtime(0.8f);
  canOut = true;
  co_yield engine::WaitForSecondsRealtime(3.0f);
  Continue();
}

void CBUI_Victory::OnPointerClick(engine::PointerEventData& eventData) {
  (void)eventData;
  Continue();
}

void CBUI_Victory::Continue() {
  if (!canOut || !_callback) return;
  auto callback = std::move(_callback);
  _callback = nullptr;
  canOut = false;
  callback();
}

// ---- defeat

void CB_GameOverScreen::Show(std::function<void(HideAction)> callback) {
  timer = 0.0f;
  pressed = false;
  _callback = std::move(callback);
  gameObject()->SetActive(true);
}

void CB_GameOverScreen::Hide() { gameObject()->SetActive(false); }

void CB_GameOverScreen::Update() {
  timer += engine::Time::unscaledDeltaTime();
  if (!_callback || timer <= TimeBeforeCanControl) return;
  if (!pressed && timer <= AutoContinueTime) return;
  auto callback = std::move(_callback);
  _callback = nullptr;
  engine::Ref<CB_GameOverScreen> self(this);
  callback([self] {
    if (self) self->Hide();
  });
}

void CB_GameOverScreen::OnPointerClick(engine::PointerEventData& eventData) {
  (void)eventData;
  pressed = true;
}

// ---- times up

void CB_TimesUpScreen::Show(std::function<void(HideAction)> callback) {
  timer = 0.0f;
  pressed = false;
  hided = false;
  _callback = std::move(callback);
  gameObject()->SetActive(true);
  StopAllCoroutines();
  StartCoroutine(AutoHandOver());
}

engine::IEnumerator CB_TimesUpScreen::AutoHandOver() {
  co_yield engine::WaitForSecondsRealtime(5.0f);
  HandOver();
}

void CB_TimesUpScreen::HandOver() {
  if (!_callback) return;
  auto callback = std::move(_callback);
  _callback = nullptr;
  engine::Ref<CB_TimesUpScreen> self(this);
  callback([self] {
    if (self) self->Hide();
  });
}

void CB_TimesUpScreen::Hide() {
  if (hided) return;
  hided = true;
  gameObject()->SetActive(false);
}

void CB_TimesUpScreen::Update() {
  timer += engine::Time::unscaledDeltaTime();
  if (pressed && timer > TimeBeforeCanControl) HandOver();
}

void CB_TimesUpScreen::OnPointerClick(engine::PointerEventData& eventData) {
  (void)eventData;
  pressed = true;
}
