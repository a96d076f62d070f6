/*
 * Plays the intro timeline from under a black cover, then fades everything out and raises
 * OnFinish. PlayNow starts SetUp, which lifts the cover, takes the loading screen away, starts the
 * timeline and waits in realAnimPart. That loop polls once a frame and leaves through fadeOutAll
 * on the end marker, a missing timeline, an overrun or a confirmed skip. The scene objects are
 * fetched again after waits, because they may be gone by then.
 */
#include "publish/boot/CIntroManager.h"

#include <memory>
#include <optional>

#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// Waits until the tween is no longer active; a null tween ends the wait at once. The pointer is
// taken by value so that the coroutine keeps the tween alive between frames.
engine::IEnumerator WaitFor(std::shared_ptr<engine::Tween> tween) {
  while (tween && tween->IsActive()) co_yield nullptr;
}

}  // namespace

void CIntroManager::Awake() {
  if (engine::Image* cover = darkenOverlayBlack.Get()) cover->color(engine::Color::black());
}

void CIntroManager::PlayNow() { StartCoroutine(SetUp()); }

engine::IEnumerator CIntroManager::SetUp() {
  co_yield nullptr;
  co_yield engine::WaitForSeconds(1.0f);
  // This fade is not waited for: it runs on beside the loading screen's own fade and the start of
  // the timeline.
  if (engine::Image* cover = darkenOverlayBlack.Get()) engine::DOFade(cover, 0.0f, 1.0f);
  if (CLoadingScreen* loading = CGlobalManager::Loading()) co_yield loading->FadeOut();
  if (engine::PlayableDirector* director = playbleScript.Get()) director->Play();
  co_yield realAnimPart();
  OnFinish.Invoke();
}

// Detects the moment of release by comparing with the previous call, so it has to be polled once a
// frame: down, down, up gives false, false, true. Mouse and touch count as one pointer, so letting
// go of one while the other is held is no release.
bool CIntroManager::PointerReleased() {
  auto pressed = [](const char* path) {
    engine::InputControl* control = engine::InputSystem::FindControl(path);
    return control && control->IsPressed();
  };
  const bool down = pressed("<Mouse>/leftButton") || pressed("<Touchscreen>/press");
  const bool released = pointerWasDown_ && !down;
  pointerWasDown_ = down;
  return released;
}

engine::IEnumerator CIntroManager::realAnimPart() {
  bool skipped = false;
  // The marker has to be off before the loop starts, or its first pass would take the intro as
  // ended.
  if (engine::GameObject* end = isEndTrigger.Get()) end->SetActive(false);
  engine::Time::timeScale(1.0f);
  engine::Debug::Log("realAnimPart started");
  pointerWasDown_ = false;
  double watched = 0.0;
  for (;;) {
    engine::PlayableDirector* director = playbleScript.Get();
    engine::GameObject* end = isEndTrigger.Get();
    // Without a timeline there is nothing to wait for; a timeline that overruns its length by far
    // is taken as ended.
    const bool noTimeline = !director || !director->hasTimeline || !end;
    const bool overran = director && watched > director->duration + kEndTimeoutMargin;
    // noTimeline comes first because it covers a null end, which activeSelf() would otherwise be
    // called on.
    if (noTimeline || overran || end->activeSelf()) {
      if (noTimeline || overran) engine::Debug::LogWarning("realAnimPart ended without its end marker");
      engine::Debug::Log("realAnimPart play completed");
      co_yield fadeOutAll(skipped);
      co_return;
    }
    if (PointerReleased()) {
      const float now = engine::Time::timeSinceLevelLoad();
      allClickTimeRecord.push_back(now);
      const size_t n = allClickTimeRecord.size();
      // Compares the newest click with the first of the last CLICK_COUNT_TO_TRIGGER_EXIT ones:
      // were that 3, five records would compare index 4 with index 2. The size test keeps the
      // unsigned subtraction from wrapping.
      if (n >= static_cast<size_t>(CLICK_COUNT_TO_TRIGGER_EXIT) &&
          now - allClickTimeRecord[n - CLICK_COUNT_TO_TRIGGER_EXIT] < TIME_LIMIT_TOTRIGGER_EXIT) {
        // After a NO, a whole new run of clicks is needed to ask again.
        allClickTimeRecord.clear();
        // Speed zero holds the timeline while the box is open; watched stands still too, as the
        // wait below never reaches its update.
        director->rootSpeed(0.0);
        // Shared by the callback and this coroutine, so the answer stays valid whichever of them
        // goes first.
        auto answer = std::make_shared<std::optional<bool>>();
        CUI_Utility* ui = CGlobalManager::UIUtility();
        engine::Ref<CUI_MessageBox> box(
            ui ? ui->MessageBox(CLocalizationManager::GetString(std::vector<std::string>{"Intro", "SkipMessage"}),
                                CUI_MessageBox::MessageBoxType::YES_NO,
                                [answer](CUI_MessageBox* b, CUI_MessageBox::Result result) {
                                  *answer = result == CUI_MessageBox::Result::YES;
                                  if (b) b->Dismiss();
                                })
               : nullptr);
        // A box that goes away unanswered counts as NO.
        while (!answer->has_value() && box) co_yield nullptr;
        if (answer->value_or(false)) {
          engine::Debug::Log("realAnimPart user exited");
          skipped = true;
          engine::Debug::Log("realAnimPart play completed");
          co_yield fadeOutAll(true);
          co_return;
        }
        if (engine::PlayableDirector* d = playbleScript.Get()) {
          d->Resume();
          d->rootSpeed(1.0);
        }
        // Forgets any press from the time of the box, so that its release is not counted as a
        // click.
        pointerWasDown_ = false;
      }
    }
    watched += engine::Time::deltaTime();
    co_yield nullptr;
  }
}

engine::IEnumerator CIntroManager::fadeOutAll(bool earlyExit) {
  if (engine::Image* cover = darkenOverlayBlack.Get()) {
    // The cover may still be fading from the start: that fade gives way.
    engine::TweenManager::Kill(cover);
    // A skip darkens the picture at once and fades on from 0.6; the other endings start from a
    // clear cover.
    cover->color(engine::Color(0.0f, 0.0f, 0.0f, earlyExit ? 0.6f : 0.0f));
    co_yield WaitFor(engine::DOFade(cover, 1.0f, 0.5f));
  }
  if (engine::CanvasGroup* group = canvasGroup.Get()) co_yield WaitFor(engine::DOFade(group, 0.0f, 0.5f));
  if (engine::GameObject* root = allRoot.Get()) root->SetActive(false);
}
