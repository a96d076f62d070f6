/*
 * Shows passing time as a clock with two hands and a tick number, and keeps it in view for at
 * least a second of real time. Show switches the wrap on and notes the time, SetTick turns the
 * hands, and Hide starts a coroutine that switches the wrap off once the second is over. The show
 * flag drops as soon as Hide is accepted, so it can be false while the clock is still visible.
 */
#include "battle/hud/CBUI_BattlePanels.h"

#include <string>

#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"

CLIENT_REGISTER_COMPONENT(CBUI_TimeMovingPanel);

float CBUI_TimeMovingPanel::LargeHandAngle(int32_t tick) {
  return static_cast<float>((-tick) % 12) / 12.0f * 360.0f;
}

// The division drops the remainder, so this hand moves in steps of 30 degrees: tick 13 gives -1
// and -30 degrees, tick 150 gives -12, which wraps to 0.
float CBUI_TimeMovingPanel::SmallHandAngle(int32_t tick) {
  return static_cast<float>((tick / -12) % 12) / 12.0f * 360.0f;
}

void CBUI_TimeMovingPanel::Start() {
  // Follows the flag instead of always hiding, so a Show that came before Start is not undone.
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Wrap"), show);
  if (m_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    if (!manager->timeMovingPanel) manager->timeMovingPanel = engine::Ref<CBUI_TimeMovingPanel>(this);
    m_registered = true;
  }
}

void CBUI_TimeMovingPanel::Show() {
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Wrap"), true);
  if (show) return;
  showTime = engine::Time::realtimeSinceStartup();
  show = true;
  // A hide still waiting from before would otherwise take the newly shown clock away.
  if (cor) StopCoroutine(cor);
  cor = engine::Coroutine();
}

void CBUI_TimeMovingPanel::SetTick(int32_t tickF, int32_t tickT) {
  auto turn = [](engine::Transform* hand, float from, float to) {
    if (!hand) return;
    // A turn still running would keep moving the hand away from its new starting angle.
    engine::TweenManager::Kill(hand);
    hand->localEulerAngles(engine::Vector3(0.0f, 0.0f, from));
    engine::DOLocalRotate(hand, engine::Vector3(0.0f, 0.0f, to), 0.3f)->SetEase(engine::Ease::OutBack).SetUpdate(true);
  };
  turn(CBUI_Utility::Part<engine::Transform>(this, "Wrap/Pointer"), LargeHandAngle(tickF), LargeHandAngle(tickT));
  turn(CBUI_Utility::Part<engine::Transform>(this, "Wrap/PointerSmall"), SmallHandAngle(tickF), SmallHandAngle(tickT));
  if (engine::Text* text = CBUI_Utility::Part<engine::Text>(this, "Wrap/Tick")) text->text(std::to_string(tickT));
}

void CBUI_TimeMovingPanel::Hide() {
  if (!show || (cor && !cor.IsDone())) return;
  show = false;
  cor = StartCoroutine(HideAfterAShow());
}

engine::IEnumerator CBUI_TimeMovingPanel::HideAfterAShow() {
  while (engine::Time::realtimeSinceStartup() - showTime < 1.0f) co_yield nullptr;
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Wrap"), false);
}
