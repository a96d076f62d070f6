/*
 * Watches a playing cinematic from a coroutine that makes one pass per frame. A pass first tests
 * whether the cinematic is over, then turns pointer releases into taps and, after enough quick
 * ones, holds the timeline while a message box is open. The natural end and a confirmed skip both
 * go through the setup's end callback; a vanished owner leaves without it. The tap record is
 * reached by a raw pointer into the owner, so the owner is tested before the record is used.
 */
#include "boot/CCinematicWatch.h"

#include <memory>
#include <optional>

#include "core/app/CGlobalManager.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// A path without a control, as for a touchscreen on a device that has none, reads as not pressed.
bool Pressed(const char* path) {
  engine::InputControl* control = engine::InputSystem::FindControl(path);
  return control && control->IsPressed();
}

}  // namespace

// Expects the times in ascending order. Taps at 4.0, 4.3 and 4.9 span 0.9 seconds and ask to skip;
// 4.0, 4.5 and 5.0 span exactly the limit and do not. The size test keeps the index of the
// third-latest tap from wrapping below zero.
bool CCinematicWatch::AsksToSkip(const std::vector<float>& taps) {
  const size_t n = taps.size();
  if (n < static_cast<size_t>(CLICK_COUNT_TO_TRIGGER_EXIT)) return false;
  return taps[n - 1] - taps[n - CLICK_COUNT_TO_TRIGGER_EXIT] < TIME_LIMIT_TOTRIGGER_EXIT;
}

engine::IEnumerator CCinematicWatch::Run(Setup setup) {
  bool skipped = false;
  // A marker that is already on in the scene would end the watch in its first pass.
  if (engine::GameObject* end = setup.endTrigger.Get()) end->SetActive(false);
  engine::Time::timeScale(1.0f);
  engine::Debug::Log("realAnimPart started");
  // The primary pointer (a mouse button or a touch) counts as tapped when it goes up.
  bool pointerWasDown = false;
  double watched = 0.0;
  for (;;) {
    if (!setup.owner) co_return;
    // The references are resolved again in each pass, because the objects can be destroyed between
    // frames.
    engine::PlayableDirector* director = setup.director.Get();
    engine::GameObject* end = setup.endTrigger.Get();
    const bool noTimeline = !director || !director->hasTimeline || !end;
    // A timeline of 30 seconds is given up once more than 40 have been watched. Frames spent
    // waiting for the box's answer are not added, so a long pause does not use up the margin.
    const bool overran = director && watched > director->duration + kEndTimeoutMargin;
    if (noTimeline || overran || end->activeSelf()) {
      if (noTimeline || overran) engine::Debug::LogWarning("realAnimPart ended without its end marker");
      engine::Debug::Log("realAnimPart play completed");
      if (setup.end) co_yield setup.end(skipped);
      co_return;
    }
    const bool down = Pressed("<Mouse>/leftButton") || Pressed("<Touchscreen>/press");
    const bool released = pointerWasDown && !down;
    pointerWasDown = down;
    if (released && setup.taps) {
      setup.taps->push_back(engine::Time::timeSinceLevelLoad());
      if (AsksToSkip(*setup.taps)) {
        // Without this, the old taps would still count after a NO, and a single quick tap could
        // bring the question back.
        setup.taps->clear();
        director->rootSpeed(0.0);
        // Shared with the callback, so it stays valid for whichever of the box and this coroutine
        // lasts longer. The empty optional tells "not answered yet" from NO.
        auto answer = std::make_shared<std::optional<bool>>();
        CUI_Utility* ui = CGlobalManager::UIUtility();
        CUI_MessageBox::Callback onAnswer = [answer](CUI_MessageBox* b, CUI_MessageBox::Result result) {
          *answer = result == CUI_MessageBox::Result::YES;
          if (b) b->Dismiss();
        };
        // Without a UI there is no box: the wait below is passed over, and the timeline goes on as
        // after a NO.
        engine::Ref<CUI_MessageBox> box(
            ui ? ui->MessageBox(CLocalizationManager::GetString(setup.skipMessage), CUI_MessageBox::MessageBoxType::YES_NO,
                                onAnswer)
               : nullptr);
        // A box that goes away unanswered counts as NO.
        while (!answer->has_value() && box) co_yield nullptr;
        if (!setup.owner) co_return;
        if (answer->value_or(false)) {
          engine::Debug::Log("realAnimPart user exited");
          skipped = true;
          engine::Debug::Log("realAnimPart play completed");
          if (setup.end) co_yield setup.end(true);
          co_return;
        }
        // Looked up again, since the director may have gone while the box was open.
        if (engine::PlayableDirector* d = setup.director.Get()) {
          d->Resume();
          d->rootSpeed(1.0);
        }
        pointerWasDown = false;
      }
    }
    watched += engine::Time::deltaTime();
    co_yield nullptr;
  }
}
