/*
 * Drives the reveal as a chain of coroutines: a tap, the lever, an ejection per result, a tap and
 * a presentation per result, then the blur and OnFullyFinished. SetUp has to run before
 * StartAnimationNow, because while finished_ is still true both skips and the final notice do
 * nothing. The skip button stops the chain and carries on through playSingleUntilFinish, which the
 * presentation's OnFinish calls again; the extra skip drops the units left. All three ways pass
 * through CleanUpAndBlur and end in NoticeFinishAndEnterResult, which reports once per SetUp. The
 * time scale is global, so it is put back to 1 on the way out.
 */
#include "lobby/lottery/scene/QvCharacterLotteryMasterController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "assets/CAssetResolver.h"
#include "battle/hud/CBUI_BattleScreenEffects.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "services/audio/CAudioManager.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "lobby/lottery/scene/QvCharacterLotteryTypingButtonManager.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(QvCharacterLotteryMasterController);

namespace {

// A weak handle: a reveal torn down with its scene reads as none.
engine::Ref<QvCharacterLotteryMasterController> g_characterReveal;

void ShowRevealObject(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void ShowRevealButton(const engine::Ref<CUI_UGUIButton>& b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}
// The machine and its side groups are drawn in the canvas, not by the camera the pause blur
// takes: left there, their bare keys and blocks would stand sharp behind the results. They leave
// when the blur starts and come back with the next reveal.
void ShowRevealMachine(engine::Transform* root, bool on) {
  if (!root) return;
  for (const char* part : {"Machine", "Sides"})
    if (engine::Transform* t = root->Find(part)) t->gameObject()->SetActive(on);
}
void SetRevealDynamicResolution(bool on) {
  if (QvDynamicResolutionManager* d = QvDynamicResolutionManager::Current()) d->shouldApplyAutoDynamicResolution = on;
}
// The effect callers are separate types that share just a VfxStartNow method, hence the template.
// An unset caller is skipped, so the reveal runs on without that effect.
template <class T>
void StartRevealEffect(const engine::Ref<T>& caller) {
  if (T* c = caller.Get()) c->VfxStartNow();
}

// Does not clamp t: a value outside 0 to 1 runs past the end points, so callers clamp their curve
// values first.
engine::Vector3 RevealLerp(const engine::Vector3& a, const engine::Vector3& b, float t) {
  return engine::Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

}  // namespace

QvCharacterLotteryMasterController* QvCharacterLotteryMasterController::Instance() { return g_characterReveal.Get(); }

int32_t QvCharacterLotteryMasterController::RarityLevel(int32_t rarity) { return std::clamp(rarity, 3, 5) - 3; }

// Gives 3 both when the unit table is not loaded and when it has no such row, so an unknown unit
// gets the 3-star sheet and is left out of SkipTargets.
int32_t QvCharacterLotteryMasterController::UnitRarity(const std::string& unitId) {
  auto row = CDatabase::Unit().IsLoaded() ? CDatabase::Unit().GetData(unitId) : nullptr;
  return row ? row->m_rarity : 3;
}

// Goes over the results once per level, which groups the 5-star units first and keeps the draw
// order inside each group. For rarities 4, 5, 3, 5, 4 and from = 1, the first pass takes indices 1
// and 3 and the second takes index 4. A negative from is raised to 0 before the cast, which would
// otherwise turn it into a huge index; a from past the end gives an empty queue.
std::deque<QvCharacterLotteryMasterController::SingleLotteryResultInfo> QvCharacterLotteryMasterController::SkipTargets(
    const std::vector<SingleLotteryResultInfo>& results, int32_t from) {
  std::deque<SingleLotteryResultInfo> out;
  for (int32_t level : {2, 1})
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < results.size(); ++i)
      if (RarityLevel(UnitRarity(results[i].unitID)) == level) out.push_back(results[i]);
  return out;
}

float QvCharacterLotteryMasterController::ExtraSkipDelay(int32_t rarity) { return std::clamp(rarity, 3, 5) == 5 ? 4.0f : 1.0f; }

// Both rare levels take 1.6 times as long: with the default 0.25 a 3-star sheet takes 0.25 seconds
// and a 4-star or 5-star one 0.4.
float QvCharacterLotteryMasterController::EjectDuration(int32_t level) const {
  return level >= 1 ? CVEjectUpwardAnimationDuration * 1.6f : CVEjectUpwardAnimationDuration;
}

// Closes a fraction of the gap that is left to 1, not of the first gap, so the effect builds up
// from frame to frame. With the linear curve, a scale of 0.2 at t = 0.5 becomes 0.2 + 0.8 * 0.5 =
// 0.6, and the next frame starts from 0.6. The clamp keeps the result between the given scale and
// 1.
float QvCharacterLotteryMasterController::EasedTimeScale(float timeScale, float t) const {
  return timeScale + (1.0f - timeScale) * std::clamp(CVEjectHighRareTimeSlowTimeCurve.Evaluate(t), 0.0f, 1.0f);
}

// Splits both vectors into length and direction, blends the lengths linearly and turns the
// direction by a share of the angle between them. From (2, 0, 0) to (0, 4, 0) at t = 0.5 the
// length is 3 and the turn 45 degrees, which gives about (2.12, 2.12, 0).
engine::Vector3 QvCharacterLotteryMasterController::Slerp(const engine::Vector3& a, const engine::Vector3& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = a.magnitude(), lb = b.magnitude();
  // A vector of almost no length has no usable direction, and dividing by its length would blow
  // up.
  if (la < 1e-6f || lb < 1e-6f) return RevealLerp(a, b, t);
  const engine::Vector3 da = a / la, db = b / lb;
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns NaN.
  const float cosAngle = std::clamp(da.x * db.x + da.y * db.y + da.z * db.z, -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  const float length = la + (lb - la) * t;
  // For nearly equal directions the perpendicular below would shrink to nothing, so the directions
  // are blended straight and then scaled.
  if (angle < 1e-5f) return RevealLerp(da, db, t) * length;
  // The direction turns in the plane of both (any plane holding a when they point apart).
  engine::Vector3 ortho = db - da * cosAngle;
  // With opposite directions the perpendicular part is zero and an axis stands in for it: x,
  // unless a lies mostly along x, then y. Taking off the axis's share along a leaves a vector at
  // right angles to it, and the 0.9 limit keeps that vector well away from zero length.
  if (ortho.magnitude() < 1e-6f) ortho = std::fabs(da.x) < 0.9f ? engine::Vector3(1.0f, 0.0f, 0.0f) - da * da.x
                                                                 : engine::Vector3(0.0f, 1.0f, 0.0f) - da * da.y;
  ortho = ortho / ortho.magnitude();
  const float turned = angle * t;
  return (da * std::cos(turned) + ortho * std::sin(turned)) * length;
}

void QvCharacterLotteryMasterController::Awake() {
  g_characterReveal = engine::Ref<QvCharacterLotteryMasterController>(this);
  BindViews();
}

void QvCharacterLotteryMasterController::OnDestroy() {
  // Clears the handle just when it still points here, so a newer reveal that registered in its own
  // Awake before this one went away stays reachable.
  if (g_characterReveal.Get() == this) g_characterReveal = engine::Ref<QvCharacterLotteryMasterController>();
  // A reveal torn down half way never leaves the game in slow motion.
  engine::Time::timeScale(1.0f);
}

// Looks the views up by their path under the reveal's root, so renaming or moving a node in the
// scene means changing the path here. Points, camera and presentation that were already set are
// kept.
void QvCharacterLotteryMasterController::BindViews() {
  engine::Transform* root = transform();
  TemplateViews::Bind(fullScreenClickReceiver, root, "ClickReceiver");
  TemplateViews::Bind(skipButton, root, "SkipBtn");
  TemplateViews::Bind(extraSkipButtonWhenPlayingGetCharAnimation, root, "ExtraSkipBtn");
  // The extra skip stands on a canvas of its own beside the reveal's, in front of the new unit's page.
  TemplateViews::Bind(extraSkipButtonWhenPlayingGetCharAnimation, root->root(), "RevealFront/ExtraSkipBtn");
  TemplateViews::BindObject(CVGO3Star, root, "Machine/Sheets/Sheet3");
  TemplateViews::BindObject(CVGO4Star, root, "Machine/Sheets/Sheet4");
  TemplateViews::BindObject(CVGO5Star, root, "Machine/Sheets/Sheet5");
  TemplateViews::BindObject(ClickNoticeGO, root, "ClickNotice");
  TemplateViews::BindObject(clickCVNoticeGO, root, "ClickSheetNotice");
  TemplateViews::BindObject(dialogGO, root, "Dialog");
  // A path that is not found leaves the point empty; the animations test their points before
  // moving anything, so that movement is left out while its timing stays the same.
  auto bindPoint = [root](engine::Ref<engine::Transform>& ref, const char* path) {
    if (!ref) ref = engine::Ref<engine::Transform>(root->Find(path));
  };
  bindPoint(CVStartPos, "Machine/SheetStart");
  bindPoint(CVEndPos, "Machine/SheetEnd");
  bindPoint(CVToClickStartPos, "Machine/ToClickStart");
  bindPoint(CVToClickStopPos, "Machine/ToClickStop");
  bindPoint(typeMachineSlider, "Machine/Slider");
  bindPoint(typeMachineSliderLeftPos, "Machine/SliderLeft");
  bindPoint(typeMachineSliderRightPos, "Machine/SliderRight");
  bindPoint(typeMachineSliderOriginalPos, "Machine/SliderRest");
  TemplateViews::Bind(ShockWaveCaller, root, "Effects/ShockWave");
  TemplateViews::Bind(ShockWaveCallerFlatten, root, "Effects/ShockWaveFlatten");
  TemplateViews::Bind(RadialBlurCaller, root, "Effects/RadialBlur");
  TemplateViews::Bind(BrightnessVignetteCaller, root, "Effects/BrightnessVignette");
  TemplateViews::Bind(CameraShackCaller, root, "Effects/CameraShake");
  TemplateViews::Bind(pullLeverAnimator, root, "Machine/Lever");
  // The machine's camera is the one of the reveal's own scene.
  if (!mainCamera)
    for (engine::GameObject* go : gameObject()->scene().GetRootGameObjects())
      if (go->name() == "Main Camera")
        if (auto* cam = go->GetComponent<engine::Camera>()) mainCamera = engine::Ref<engine::Camera>(cam);
  TemplateViews::Bind(machineStopParticle, root, "Machine/StopParticle");
  // Collects the ids of the clips that are set, so that one preload covers them all; with none set
  // no preload starts.
  std::vector<std::string> sounds;
  for (const auto* clip : {&typingLoop, &sfxPullStick, &sfxUnpullStick, &sfxPaperOut, &sfxPaperOutExtra_5Star, &sfx4StarExtra, &sfxPaperRead})
    if (!clip->empty()) sounds.push_back(clip->id);
  if (!sounds.empty()) StartCoroutine(CAssetResolver::Preload(std::move(sounds), "the unit reveal"));
  if (!GetNewCharPrefabMasterController)
    if (engine::Transform* t = root->Find("NewUnit"))
      GetNewCharPrefabMasterController = engine::Ref<Qv_GetNewCharPrefabMasterController>(
          t->gameObject()->GetComponent<Qv_GetNewCharPrefabMasterController>());
}

// Undoes what CleanUpAndBlur hid and resets the state of the last run. The skip button shows from
// here on, but its handler ignores releases until StartAnimationNow sets started_.
void QvCharacterLotteryMasterController::SetUp() {
  if (auto* p = GetNewCharPrefabMasterController.Get()) p->ResetRuning();
  if (CUI_UGUIButton* r = fullScreenClickReceiver.Get()) {
    r->gameObject()->SetActive(true);
    // Also drops the press handler that a waitForUserClick stopped half way could not take off
    // itself.
    r->OnPressed.Clear();
  }
  ShowRevealButton(skipButton, true);
  ShowRevealObject(dialogGO.Get(), true);
  ShowRevealMachine(transform(), true);
  finished_ = false;
  started_ = false;
  ejected_ = 0;
  playedSounds_.clear();
  // The extra skip can end a reveal during a presentation, while this is false; left that way, the
  // next reveal would refuse the skip button.
  isAllowExitClick = true;
  isWaitingForUserClick = false;
}

// The results and the index are filled in before the coroutine starts, because it reads both, as
// does a skip.
void QvCharacterLotteryMasterController::StartAnimationNow(std::vector<SingleLotteryResultInfo> results) {
  allResultsCache = std::move(results);
  currentCharPlayIndex = 0;
  started_ = true;
  StartCoroutine(fullLotteryAnimation());
  if (CUI_UGUIButton* b = skipButton.Get()) {
    // Clearing first keeps one handler per button when the reveal is started again. The handler
    // asks Instance() at the moment of the release instead of holding this, so a button that
    // outlives the reveal finds null and does nothing.
    b->OnUp.Clear();
    b->OnUp.Add([](IUI_Button*) {
      if (auto* c = Instance()) c->EarlyExitButton_OnUp();
    });
  }
  if (CUI_UGUIButton* b = extraSkipButtonWhenPlayingGetCharAnimation.Get()) {
    b->OnUp.Clear();
    b->OnUp.Add([](IUI_Button*) {
      if (auto* c = Instance()) c->PressExtraSkipButtonWhenPlayingGetNewCharAnimation();
    });
  }
}

// Awaits its steps one after another: all sheets shoot out in draw order first, and then the same
// list is gone through again to open them.
engine::IEnumerator QvCharacterLotteryMasterController::fullLotteryAnimation() {
  ShowRevealObject(dialogGO.Get(), false);
  // CVEjectingCameraEdit moves the camera relative to where it stands, and a skipped run can leave
  // it part way up, so each run starts from the same place and size.
  if (engine::Camera* cam = mainCamera.Get()) {
    cam->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    cam->orthographicSize(6.5f);
  }
  ShowRevealObject(ClickNoticeGO.Get(), true);
  co_yield waitForUserClick(fullScreenClickReceiver, 0.0f);
  ShowRevealObject(ClickNoticeGO.Get(), false);
  CLog::Info("lottery: the lever is pulled for " + std::to_string(allResultsCache.size()) + " sheets", "QvCharacterLotteryMasterController");
  SetRevealDynamicResolution(false);
  if (engine::Animator* lever = pullLeverAnimator.Get()) lever->Play(kPullLever);
  PlayRevealSound(sfxPullStick);
  TypingLoop(true);
  // The keys type while the sheets shoot out.
  if (auto* keys = QvCharacterLotteryTypingButtonManager::Instance()) keys->shouldType = true;
  // With the default amounts the camera rises by 1 and its size goes from 6.5 towards 5.5, which
  // brings the machine closer; the reversed call further down applies the opposite offsets.
  co_yield CVEjectingCameraEdit(cameraUpwardMovementWhenCVEjecting, CVEjectCameraSizeDiff, false);
  PlayMachineParticle();
  for (const auto& info : allResultsCache) co_yield singleCharLotteryPreviewAnimation(info);
  TypingLoop(false);
  PlayRevealSound(sfxUnpullStick);
  if (auto* keys = QvCharacterLotteryTypingButtonManager::Instance()) keys->shouldType = false;
  PlayMachineParticle();
  StartRevealEffect(ShockWaveCaller);
  StartRevealEffect(RadialBlurCaller);
  StartRevealEffect(BrightnessVignetteCaller);
  if (engine::Animator* lever = pullLeverAnimator.Get()) lever->Play(kPullLeverReverse);
  co_yield CVEjectingCameraEdit(cameraUpwardMovementWhenCVEjecting, CVEjectCameraSizeDiff, true);
  for (const auto& info : allResultsCache) {
    co_yield singleLotteryAnimation(info);
    // Counted after the unit's presentation is over, so a skip pressed while its sheet waits for a
    // tap still includes that unit.
    ++currentCharPlayIndex;
  }
  co_yield engine::WaitForSeconds(0.75f);
  // This routine is the one running: it ends by itself right after.
  CleanUpAndBlur(false);
  NoticeFinishAndEnterResult();
}

// May return null when the template was not bound; both callers go on without a sheet then.
engine::GameObject* QvCharacterLotteryMasterController::SheetTemplate(int32_t level) const {
  return level == 2 ? CVGO5Star.Get() : level == 1 ? CVGO4Star.Get() : CVGO3Star.Get();
}

// Shoots one sheet out of the machine and destroys it again; singleLotteryAnimation makes a fresh
// copy for the opening. Its length is counted in scaled time, so the slow motion stretches a rare
// sheet further.
engine::IEnumerator QvCharacterLotteryMasterController::singleCharLotteryPreviewAnimation(SingleLotteryResultInfo info) {
  const int32_t level = RarityLevel(UnitRarity(info.unitID));
  engine::GameObject* source = SheetTemplate(level);
  // The copy goes under the template's own parent, so it takes the same place in the machine's
  // hierarchy.
  engine::GameObject* sheet = source ? engine::Object::Instantiate(source, source->transform()->parent()) : nullptr;
  if (sheet) {
    sheet->SetActive(true);
    // Listed so that CleanUpAndBlur can destroy the sheet if a skip stops this coroutine before it
    // does so itself.
    tmpList.emplace_back(sheet);
  } else {
    CLog::Warn("QvCharacterLotteryMasterController: no sheet for rarity level " + std::to_string(level), "QvCharacterLotteryMasterController");
  }
  const float duration = EjectDuration(level);
  PlayRevealSound(sfxPaperOut);
  if (level == 2) PlayRevealSound(sfxPaperOutExtra_5Star);
  // A rarer unit slows the whole game down; the scale works its way back to 1 over the sheet.
  if (level >= 1) {
    StartRevealEffect(BrightnessVignetteCaller);
    StartRevealEffect(RadialBlurCaller);
    StartRevealEffect(ShockWaveCallerFlatten);
    engine::Time::timeScale(0.2f);
    PlayRevealSound(sfx4StarExtra);
  }
  StartRevealEffect(CameraShackCaller);
  engine::Ref<engine::GameObject> ref(sheet);
  // At 60 frames a second and 0.25 seconds, t grows by about 0.067 a frame, so a 3-star sheet
  // takes about 15 frames.
  for (float t = 0.0f; t < 1.0f; t += engine::Time::deltaTime() / duration) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    if (typeMachineSlider && typeMachineSliderLeftPos && typeMachineSliderRightPos)
      typeMachineSlider->position(RevealLerp(typeMachineSliderLeftPos->position(), typeMachineSliderRightPos->position(), c));
    // The curve's value is clamped, so a curve that overshoots still stops the sheet at its end
    // point. The handle is tested again because the sheet may be gone after a yield.
    if (ref && CVStartPos && CVEndPos)
      ref->transform()->position(
          RevealLerp(CVStartPos->position(), CVEndPos->position(), std::clamp(CVEjectUpwardAnimation.Evaluate(t), 0.0f, 1.0f)));
    // Runs for all levels: at a scale of 1 there is no gap to close, so a 3-star sheet leaves the
    // scale as it is.
    engine::Time::timeScale(EasedTimeScale(engine::Time::timeScale(), t));
    co_yield nullptr;
  }
  if (ref) engine::Object::Destroy(ref.Get());
  if (typeMachineSlider && typeMachineSliderOriginalPos) typeMachineSlider->position(typeMachineSliderOriginalPos->position());
  // The loop ends without evaluating t = 1, so the scale may still be short of 1; setting it keeps
  // the slowdown from carrying over into the next sheet.
  engine::Time::timeScale(1.0f);
  ++ejected_;
}

// Slides one sheet to the front, waits for a tap unless one already came during the slide, then
// plays the presentation and waits for its end. That end arrives through OnFinish, which sets
// presentationFinished_ for the loop to poll.
engine::IEnumerator QvCharacterLotteryMasterController::singleLotteryAnimation(SingleLotteryResultInfo info) {
  const int32_t rarity = UnitRarity(info.unitID);
  const int32_t level = RarityLevel(rarity);
  engine::GameObject* source = SheetTemplate(level);
  engine::GameObject* sheet = source ? engine::Object::Instantiate(source, source->transform()->parent()) : nullptr;
  engine::Ref<engine::GameObject> ref(sheet);
  if (sheet) {
    sheet->SetActive(true);
    sheet->transform()->localScale(engine::Vector3(1.2f, 1.2f, 1.2f));
    tmpList.emplace_back(sheet);
  }
  co_yield nullptr;
  PlayRevealSound(sfxPaperRead);
  if (level == 2) PlayRevealSound(sfxPaperOutExtra_5Star);
  // Must be cleared before the slide, since a tap left over from the previous sheet would end the
  // loop at once and also skip the wait for a tap.
  quickTapped_ = false;
  // A tap during the slide opens an owned 3-star unit at once.
  const bool quick = info.newestRank != 0 && level == 0;
  if (quick && fullScreenClickReceiver) {
    fullScreenClickReceiver->OnPressed.Clear();
    fullScreenClickReceiver->OnPressed.Add([this](IUI_Button*) { quickTapped_ = true; });
  }
  // The slide lasts half a second, and a quick tap ends it at the next check.
  for (float t = 0.0f; t < 1.0f && !quickTapped_; t += engine::Time::deltaTime() / 0.5f) {
    if (ref && CVToClickStartPos && CVToClickStopPos)
      ref->transform()->position(RevealLerp(CVToClickStartPos->position(), CVToClickStopPos->position(),
                                            std::clamp(CVToClickMoveCurve.Evaluate(t), 0.0f, 1.0f)));
    co_yield nullptr;
  }
  if (quick && fullScreenClickReceiver) fullScreenClickReceiver->OnPressed.Clear();
  if (!quickTapped_) {
    ShowRevealObject(clickCVNoticeGO.Get(), true);
    co_yield waitForUserClick(fullScreenClickReceiver, 0.0f);
    ShowRevealObject(clickCVNoticeGO.Get(), false);
  }
  // The plain skip is refused while a presentation plays; the extra skip button is the way out
  // until this is set back at the end.
  isAllowExitClick = false;
  EnableExtraSkipButtonAfter1s(rarity);
  // The flag is reset and the handler added before PlayNow, so an end reported during that very
  // call is not lost or overwritten.
  presentationFinished_ = false;
  Qv_GetNewCharPrefabMasterController* presentation = GetNewCharPrefabMasterController.Get();
  if (presentation) {
    presentation->gameObject()->SetActive(true);
    // Leaves the handler added next as the sole listener, so a playSingleUntilFinish from an
    // earlier skip cannot run in the normal chain.
    presentation->OnFinish.Clear();
    presentation->OnFinish.Add([this] { presentationFinished_ = true; });
    presentation->PlayNow(info.unitID, info.fromRank, info.newestRank, Qv_GetNewCharPrefabMasterController::Mode::Lottery);
  } else {
    CLog::Warn("QvCharacterLotteryMasterController: no new-unit presentation in the scene; " + info.unitID + " opens without it",
               "QvCharacterLotteryMasterController");
    presentationFinished_ = true;
  }
  // The sheet stays for a second while the presentation opens, and is then destroyed. Even a
  // presentation that ends sooner holds the chain for that second.
  co_yield engine::WaitForSeconds(1.0f);
  if (ref) engine::Object::Destroy(ref.Get());
  while (!presentationFinished_) co_yield nullptr;
  if (presentation) {
    presentation->OnFinish.Clear();
    presentation->gameObject()->SetActive(false);
  }
  // A presentation ended before the extra skip's timer ran out: the timer would show the button
  // over the machine, with no presentation left for it to end.
  if (extraSkipTask_) StopCoroutine(extraSkipTask_);
  ShowRevealButton(extraSkipButtonWhenPlayingGetCharAnimation, false);
  isAllowExitClick = true;
}

// Moves and zooms the camera from its present state by the given offsets, or by their negatives
// when reversed. Without a camera it ends at once and the reveal goes on.
engine::IEnumerator QvCharacterLotteryMasterController::CVEjectingCameraEdit(float upward, float sizeDiff, bool reverse) {
  engine::Ref<engine::Camera> cam = mainCamera;
  if (!cam) co_return;
  const engine::Vector3 start = cam->transform()->position();
  const engine::Vector3 end = start + engine::Vector3(0.0f, reverse ? -upward : upward, 0.0f);
  const float size0 = cam->orthographicSize();
  const float size1 = size0 + (reverse ? -sizeDiff : sizeDiff);
  // About a third of a second; the last frame is the one before t reaches 1.
  for (float t = 0.0f; t < 1.0f; t += 3.0f * engine::Time::deltaTime()) {
    // The camera may have gone with its scene between two frames, so it is tested again after each
    // yield.
    if (!cam) co_return;
    // The positions are world positions, so the turn is measured around the world's origin, and
    // the path is a slight arc unless one end lies there.
    cam->transform()->position(Slerp(start, end, CVEjectCameraPosTimeCurve.Evaluate(t)));
    cam->orthographicSize(size0 + std::clamp(CVEjectCameraSizeDiffTimeCurve.Evaluate(t), 0.0f, 1.0f) * (size1 - size0));
    co_yield nullptr;
  }
}

// The wait comes from ExtraSkipDelay, not from the name: 4 seconds for a 5-star unit and 1 second
// for the others. An older timer is stopped first, or it could show the button too early in the
// next unit's presentation.
void QvCharacterLotteryMasterController::EnableExtraSkipButtonAfter1s(int32_t rarity) {
  ShowRevealButton(extraSkipButtonWhenPlayingGetCharAnimation, false);
  if (extraSkipTask_) StopCoroutine(extraSkipTask_);
  extraSkipTask_ = StartCoroutine(ShowExtraSkipAfter(ExtraSkipDelay(rarity)));
}

engine::IEnumerator QvCharacterLotteryMasterController::ShowExtraSkipAfter(float seconds) {
  co_yield engine::WaitForSeconds(seconds);
  ShowRevealButton(extraSkipButtonWhenPlayingGetCharAnimation, true);
}

// Waits until the button is pressed, by adding a handler that sets a flag and checking that flag
// once a frame. One wait can run at a time, because the flags are shared members; a second call
// logs an error and returns without waiting.
engine::IEnumerator QvCharacterLotteryMasterController::waitForUserClick(engine::Ref<CUI_UGUIButton> button, float minimum) {
  if (isWaitingForUserClick) {
    engine::Debug::LogError("waitForUserClick is locked already , abort call");
    co_return;
  }
  // Without a button the caller goes on as if it had been pressed. This comes before the lock is
  // taken, so there is nothing to release.
  if (!button) co_return;
  isWaitingForUserClick = true;
  isTargetButtonClicked = false;
  allowClick = false;
  // A press before the minimum has passed is dropped, not remembered: with a minimum of 0.5, a
  // press at 0.3 does nothing and another is needed. With 0, presses count from the first pass of
  // the loop.
  const int id = button->OnPressed.Add([this](IUI_Button*) {
    if (allowClick) isTargetButtonClicked = true;
  });
  float waited = 0.0f;
  while (true) {
    if (waited >= minimum) allowClick = true;
    if (isTargetButtonClicked) break;
    co_yield nullptr;
    waited += engine::Time::deltaTime();
    // A button destroyed during the wait ends it, since no press could come any more.
    if (!button) break;
  }
  // Removes its own handler by id, so other listeners on the button stay.
  if (button) button->OnPressed.Remove(id);
  isWaitingForUserClick = false;
}

// Does nothing before the start, during a presentation of the normal chain or after the end.
// Otherwise it drops the chain and presents just the rare units that are left.
void QvCharacterLotteryMasterController::EarlyExitButton_OnUp() {
  if (!isAllowExitClick || finished_ || !started_) return;
  StopAllCoroutines();
  // A stopped waitForUserClick does not reach the line that frees this lock, and the next wait
  // would then abort.
  isWaitingForUserClick = false;
  CleanUpAndBlur();
  if (auto* p = GetNewCharPrefabMasterController.Get()) p->ResetRuning();
  // During the ejections the index is still 0, so all rare units are shown; if the sheet at index
  // 3 is waiting, units 0 to 2 are not shown again.
  allTargets = SkipTargets(allResultsCache, currentCharPlayIndex);
  CLog::Info("lottery: skipped to " + std::to_string(allTargets.size()) + " rare units", "QvCharacterLotteryMasterController");
  if (auto* p = GetNewCharPrefabMasterController.Get()) {
    // The old handler is taken off first, because two of them would take two units off the queue
    // for one finished presentation.
    p->OnFinish.Remove(playbackHandle_);
    playbackHandle_ = p->OnFinish.Add([this] { playSingleUntilFinish(); });
  }
  // Starts the first unit directly; the later calls come from OnFinish.
  playSingleUntilFinish();
}

// Shows the next rare unit, or ends the reveal when none is left. With three units it runs four
// times: three calls take one each, and the fourth finds the queue empty and reports the end.
void QvCharacterLotteryMasterController::playSingleUntilFinish() {
  Qv_GetNewCharPrefabMasterController* p = GetNewCharPrefabMasterController.Get();
  if (p) p->gameObject()->SetActive(false);
  // Without a presentation the rare units cannot be shown one by one: the results follow.
  if (allTargets.empty() || !p) {
    if (p) p->OnFinish.Remove(playbackHandle_);
    NoticeFinishAndEnterResult();
    return;
  }
  p->gameObject()->SetActive(true);
  // Copied before pop_front, which destroys the queue's own element.
  SingleLotteryResultInfo next = allTargets.front();
  allTargets.pop_front();
  EnableExtraSkipButtonAfter1s(UnitRarity(next.unitID));
  p->PlayNow(next.unitID, next.fromRank, next.newestRank, Qv_GetNewCharPrefabMasterController::Mode::Lottery);
}

// Serves both the normal chain and the run of rare units after a skip. The handler is removed
// before the presentation is switched off, so playSingleUntilFinish is not called for a unit that
// was cut short.
void QvCharacterLotteryMasterController::PressExtraSkipButtonWhenPlayingGetNewCharAnimation() {
  if (finished_) return;
  if (auto* p = GetNewCharPrefabMasterController.Get()) {
    p->OnFinish.Remove(playbackHandle_);
    p->gameObject()->SetActive(false);
  }
  // The unit's voice is cut with its presentation.
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr) audio->StopAllVoice();
  allTargets.clear();
  CleanUpAndBlur();
  NoticeFinishAndEnterResult();
}

// Destroys the sheets left, stops sound and typing, hides the controls and blurs the scene. With
// stopTasks false the calling coroutine keeps running and just the extra skip's timer is stopped,
// which would otherwise show its button over the results.
void QvCharacterLotteryMasterController::CleanUpAndBlur(bool stopTasks) {
  for (auto& sheet : tmpList)
    if (sheet) engine::Object::Destroy(sheet.Get());
  tmpList.clear();
  if (auto* p = GetNewCharPrefabMasterController.Get()) p->gameObject()->SetActive(false);
  if (auto* keys = QvCharacterLotteryTypingButtonManager::Instance()) keys->shouldType = false;
  TypingLoop(false);
  if (stopTasks) StopAllCoroutines();
  else if (extraSkipTask_) StopCoroutine(extraSkipTask_);
  isWaitingForUserClick = false;
  // A sheet stopped in the middle of its slow motion leaves the scale as low as 0.2.
  engine::Time::timeScale(1.0f);
  if (fullScreenClickReceiver) fullScreenClickReceiver->gameObject()->SetActive(false);
  ShowRevealButton(skipButton, false);
  ShowRevealButton(extraSkipButtonWhenPlayingGetCharAnimation, false);
  ShowRevealObject(dialogGO.Get(), false);
  ShowRevealObject(ClickNoticeGO.Get(), false);
  ShowRevealObject(clickCVNoticeGO.Get(), false);
  // The results show over the machine blurred behind them.
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.25f, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  ShowRevealMachine(transform(), false);
  // The reveal turned automatic resolution off for its own frames only.
  SetRevealDynamicResolution(true);
}

// The id is noted before the audio manager is looked up, so PlayedSounds() lists a sound even when
// there was no manager to play it.
void QvCharacterLotteryMasterController::PlayRevealSound(const engine::AssetRef<engine::AudioClip>& clip) {
  if (clip.empty()) return;
  playedSounds_.push_back(clip.id);
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->PlaySFX(CAssetResolver::Get(clip));
}

// Stopping needs neither clip nor manager, so it can be called at any time, as CleanUpAndBlur
// does. Without a manager the loop still plays, but is not routed to the effects' group.
void QvCharacterLotteryMasterController::TypingLoop(bool on) {
  if (!on) {
    audioSourcePlayer.Stop();
    return;
  }
  if (typingLoop.empty()) return;
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->SetMatchGroup(&audioSourcePlayer, CAudioManager::kSFXGroup);
  audioSourcePlayer.clip(CAssetResolver::Get(typingLoop));
  audioSourcePlayer.loop = true;
  audioSourcePlayer.Play();
}

// Plays twice in a full run, despite the field's name: when the camera has risen and when the
// typing stops.
void QvCharacterLotteryMasterController::PlayMachineParticle() {
  engine::ParticleSystem* ps = machineStopParticle.Get();
  if (!ps) return;
  // With its children, as one burst.
  for (engine::ParticleSystem* p : ps->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) p->Play();
}

// The flag is set before the listeners are called, so a listener that leads back here cannot
// report the end a second time. It is set even when nobody listens, so Finished() is right in that
// case too.
void QvCharacterLotteryMasterController::NoticeFinishAndEnterResult() {
  if (finished_) return;
  finished_ = true;
  engine::Time::timeScale(1.0f);
  if (OnFullyFinished.size() == 0) return;
  CLog::Debug("CharLottery animation finished, safe to show all results now");
  OnFullyFinished.Invoke();
}
