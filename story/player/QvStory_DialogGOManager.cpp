/*
 * Spawns a box for a story line that carries dialogue, stacks the older boxes above it and lets
 * the player scroll back through them. StartUpdateToDialog starts one task for the box and one for
 * the log fade; the box task waits for the character stage, then starts a third that moves the
 * stack. Three flags together decide whether the line is finished. Update repeats the layout pass,
 * so mode changes and scrolling also show between lines. Scrolling moves the holder's local y,
 * which is zero at the newest box and negative further back.
 */
#include "story/player/QvStory_DialogGOManager.h"

#include <algorithm>
#include <cmath>

#include "core/device/CInputManager.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/PointerEventData.h"
#include "data/CB_StoryData.h"
#include "graphics/scene/QvTransformUtil.h"
#include "story/player/QvStory_Util.h"

CLIENT_REGISTER_COMPONENT(QvStory_DialogGOManager);

namespace {

bool PointerHeld() {
  // A missing mouse button control counts as not held.
  const engine::InputControl* left = engine::InputSystem::mouse().TryGetControl("leftButton");
  return left && left->IsPressed();
}

// Positions in the dialogue area's own space: the speaking position and the box holder sit in it.
engine::Vector3 AreaPos(const engine::Transform* area, const engine::Transform* node) {
  return area->InverseTransformPoint(node->position());
}

// Screen fractions make drag thresholds independent of resolution: (960, 540) on a 1920 by 1080
// screen gives (0.5, 0.5). The minimum of 1 avoids a division by zero.
engine::Vector2 Normalized(engine::Vector2 pixels) {
  const float w = static_cast<float>(std::max(engine::Screen::width(), 1));
  const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
  return {pixels.x / w, pixels.y / h};
}

}  // namespace

// Copies the settings and scene references only. The box list, drag state, fade values and
// OnEnterHistoryMode start fresh in the copy.
QvStory_DialogGOManager::QvStory_DialogGOManager(const QvStory_DialogGOManager& other)
    : Cloneable(other),
      allowUserClick(other.allowUserClick),
      shouldAutoNext(other.shouldAutoNext),
      autoNextWaitTime(other.autoNextWaitTime),
      textShowSpeed(other.textShowSpeed),
      SingleDialogueControllerTemplate(other.SingleDialogueControllerTemplate),
      talkAreaSpawnPos(other.talkAreaSpawnPos),
      charGOManager(other.charGOManager),
      allSpawnedDialogHolder(other.allSpawnedDialogHolder),
      draggedModeSpriteOverlay(other.draggedModeSpriteOverlay) {}

void QvStory_DialogGOManager::Init(const std::shared_ptr<CB_StoryData>& story, const QvStory_PrefabMasterController::Lines&) {
  language = story ? std::string(story->m_language.view()) : std::string();
  if (language != "zh-tw" && language != "en" && language != "jp")
    engine::Debug::LogWarning("[Story] the story's language \"" + language + "\" has no reveal speed: the boxes type at the \"en\" speed");
  // The template stays inactive so that it is not shown itself; LineTask activates each clone.
  if (QvStory_SingleDialogueController* t = SingleDialogueControllerTemplate.Get()) t->gameObject()->SetActive(false);
}

void QvStory_DialogGOManager::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  StartCoroutine(LineTask(line));
  StartCoroutine(LogFadeTask(line));
  // A line that does not define the mode leaves the previous one in force. Update eases the look
  // towards it, so the switch is gradual.
  if (line->isSingleDialogModeDefined()) isInSingleDialogMode = line->isSingleDialogModeNeeded();
}

// Holds the line by shared pointer because it is still read after the wait for the character
// stage. Each early exit has to set both flags, or IsUpdateFinished would stay false and the story
// would not move on.
engine::IEnumerator QvStory_DialogGOManager::LineTask(std::shared_ptr<CB_StoryDialogData> line) {
  while (charGOManager && !charGOManager->canDialogStart) co_yield nullptr;
  isSingleDialogGOUpdateFinished = false;
  isDialogPosAndColorUpdateFinished = false;
  if (!line->isDialogUpdateNeeded() || !SingleDialogueControllerTemplate || !allSpawnedDialogHolder) {
    isSingleDialogGOUpdateFinished = true;
    isDialogPosAndColorUpdateFinished = true;
    co_return;
  }
  QvStory_SingleDialogueController* box =
      engine::Object::Instantiate(SingleDialogueControllerTemplate.Get(), allSpawnedDialogHolder->transform());
  if (!box) {
    isSingleDialogGOUpdateFinished = true;
    isDialogPosAndColorUpdateFinished = true;
    co_return;
  }
  box->gameObject()->SetActive(true);
  currentDialogGOController = engine::Ref<QvStory_SingleDialogueController>(box);
  // The newest box goes to the back of the list; the layout and isHistoryModeOpened rely on this
  // oldest-first order.
  dialogueList.emplace_back(box);
  StartCoroutine(StackLayoutTask());

  const std::string name = charGOManager ? charGOManager->GetActiveCharName() : std::string();
  QvStory_Direction side = charGOManager ? charGOManager->GetActiveCharDirection() : QvStory_Direction::NoDir;
  if (static_cast<int32_t>(side) < 0 || static_cast<int32_t>(side) > 2) {
    engine::Debug::LogWarning("[Story] a speaker side outside 0 to 2 is drawn without a side");
    side = QvStory_Direction::NoDir;
  }
  const std::string& type = line->m_DialogParam.boxType;
  const auto boxType = type == CB_StoryDialogData::DialogParam::TYPE_EXPLOSION     ? QvStory_SingleDialogueController::BoxType::Explosion
                       : type == CB_StoryDialogData::DialogParam::TYPE_DISCRIPTION ? QvStory_SingleDialogueController::BoxType::Discription
                       : type == CB_StoryDialogData::DialogParam::TYPE_THINKBUBBLE ? QvStory_SingleDialogueController::BoxType::ThinkBubble
                                                                                   : QvStory_SingleDialogueController::BoxType::Default;
  engine::Vector3 at = talkAreaSpawnPos ? AreaPos(transform(), talkAreaSpawnPos->transform()) : engine::Vector3{};
  // A box with a side starts 500 units out on that side; the layout draws it inwards as newer
  // boxes push it up.
  at.x += side == QvStory_Direction::FromLeft ? -500.0f : side == QvStory_Direction::FromRight ? 500.0f : 0.0f;
  box->transform()->position(transform()->TransformPoint(at));
  // The callback holds a reference and checks it, since the box may finish after this manager is
  // gone.
  engine::Ref<QvStory_DialogGOManager> self(this);
  box->OnFinish.Add([self] {
    if (QvStory_DialogGOManager* m = self.Get()) m->isSingleDialogGOUpdateFinished = true;
  });
  // A dummy line still goes through a box, so it finishes by the same OnFinish path, but the box
  // is hidden, completes by itself, has no wait and types at speed 100. Holding the left mouse
  // button also removes the wait for a normal line.
  const bool dummy = line->isDummyDialog();
  const bool autoComplete = shouldAutoNext || dummy;
  const float wait = dummy || PointerHeld() ? 0.0f : autoNextWaitTime;
  const float speed = dummy ? 100.0f : textShowSpeed;
  box->StartNow(name, line->m_Dialog, side, boxType, language, autoComplete, wait, speed);
  // A new box takes over the current fade values, so it matches a log that an earlier line has
  // hidden.
  box->SetMasterColor(currentDialogMasterColor);
  box->SetMasterTextAlpha(currentDialogMasterTextAlpha);
  box->SetVisible(!dummy);
}

// Progress runs from 0 to 1 in one second. Each pass moves a box by the fraction t of its
// remaining distance, so the motion speeds up: with 100 units left, a pass at 0.1 leaves 90 and
// the next at 0.2 leaves 72. The final pass at exactly 1 puts the boxes on their targets.
engine::IEnumerator QvStory_DialogGOManager::StackLayoutTask() {
  dialogPosAndColorT01 = 0.0f;
  while (dialogPosAndColorT01 < 1.0f) {
    UpdateAllDialogBoxUsingT01(dialogPosAndColorT01);
    co_yield nullptr;
    dialogPosAndColorT01 += engine::Time::deltaTime();
  }
  UpdateAllDialogBoxUsingT01(1.0f);
  isDialogPosAndColorUpdateFinished = true;
}

engine::IEnumerator QvStory_DialogGOManager::LogFadeTask(std::shared_ptr<CB_StoryDialogData> line) {
  isAllLogMasterFadeInOutFinished = false;
  if (line->isHideDialogLogDefined()) {
    const bool hide = line->isHideDialogLogNeeded();
    const engine::Color from = hide ? engine::Color::white() : engine::Color(0, 0, 0, 0);
    const engine::Color to = hide ? engine::Color(0, 0, 0, 0) : engine::Color::white();
    const float fromA = hide ? 1.0f : 0.0f, toA = hide ? 0.0f : 1.0f;
    const float duration = line->m_HideDialogLogParam.m_duration;
    float elapsed = 0.0f;
    while (true) {
      // A duration of zero or less jumps straight to the end value. Otherwise, hiding over 2
      // seconds has t at 0.25 and text alpha at 0.75 after half a second.
      const float t = duration > 0.0f ? qvstory::Clamp01(elapsed / duration) : 1.0f;
      currentDialogMasterColor = qvstory::LerpColor(from, to, t);
      currentDialogMasterTextAlpha = qvstory::Lerp(fromA, toA, t);
      for (auto& b : dialogueList)
        if (QvStory_SingleDialogueController* box = b.Get()) {
          box->SetMasterColor(currentDialogMasterColor);
          box->SetMasterTextAlpha(currentDialogMasterTextAlpha);
        }
      if (t >= 1.0f) break;
      co_yield nullptr;
      elapsed += engine::Time::deltaTime();
    }
  }
  isAllLogMasterFadeInOutFinished = true;
}

void QvStory_DialogGOManager::UpdateAllDialogBoxUsingT01(float t) {
  t = qvstory::Clamp01(t);
  const engine::Vector3 S = talkAreaSpawnPos ? AreaPos(transform(), talkAreaSpawnPos->transform()) : engine::Vector3{};
  const float single = qvstory::Clamp01(lerpToSingleDialogyModeT);
  const float dragged = qvstory::Clamp01(colorLerpTWhenInDraggedModeCurrentValue);
  // Each box sits on the boxes newer than it, at the heights they have before this pass.
  above_.assign(dialogueList.size(), 0.0f);
  float sum = 0.0f;
  // Walks from newest to oldest, so each box gets the sum of those after it. At scale 1, heights
  // of 100, 150 and 200 from oldest to newest give offsets of 350, 200 and 0.
  for (size_t i = dialogueList.size(); i-- > 0;) {
    above_[i] = sum;
    if (const QvStory_SingleDialogueController* box = dialogueList[i].Get())
      sum += box->worldUnitHeightNeededByText * box->transform()->localScale().y;
  }
  for (size_t i = 0; i < dialogueList.size(); ++i) {
    QvStory_SingleDialogueController* box = dialogueList[i].Get();
    if (!box) continue;
    engine::Transform* tr = box->transform();
    // Boxes shrink with height above the speaking position: 375 units up gives d = 0.25, s = 0.5
    // and scale 0.85, and from 1500 units on the scale stays at 0.7. Small or negative d skips the
    // square root, which has no real value below zero.
    const float d = (AreaPos(transform(), tr).y - S.y) / 1500.0f;
    const float s = std::clamp(d > 0.01f ? std::sqrt(d) : d, 0.0f, 1.0f);
    const float scale = qvstory::Lerp(1.0f, 0.7f, s);
    tr->localScale({scale, scale, scale});
    const float targetY = above_[i];
    const auto side = box->CurrentFromDirection();
    const float offset = side == QvStory_Direction::FromLeft ? -40.0f : side == QvStory_Direction::FromRight ? 40.0f : 0.0f;
    // Moves a shrunken box further out to its own side. At scale 0.85 this is about 53 units,
    // added to the base 40; a box without a side gets none.
    const float correction = offset == 0.0f ? 0.0f : std::copysign((1.0f / scale - 1.0f) * 300.0f, offset);
    const engine::Vector3 local = tr->localPosition();
    // The sideways move depends on how high the box is due to go: with S.y at 0, a target of 375
    // gives u = 0.5, so half the horizontal distance is aimed for.
    const float u = qvstory::Clamp01((targetY - S.y) / 750.0f);
    const float targetX = local.x + (S.x + offset + correction - local.x) * u;
    tr->localPosition({qvstory::Lerp(local.x, targetX, t), qvstory::Lerp(local.y, targetY, t), local.z});
    const float dy = AreaPos(transform(), tr).y - S.y;
    // Brightness peaks 75 units below the speaking position. For a box 105 above it, far is 180:
    // the stacked log gives colour 0.865, while single mode gives 0. Text fades over a longer
    // distance, reaching 0 at 216 in single mode. History mode then lifts both towards 1.
    const float far = std::fabs(dy + 75.0f);
    float c = qvstory::Lerp(1.0f - 0.75f * std::min(far / 1000.0f, 1.0f), 1.0f - std::min(far / 180.0f, 1.0f), single);
    c = qvstory::Lerp(c, 1.0f, dragged);
    box->SetPosColor({c, c, c, c});
    float a = qvstory::Lerp(1.0f - 0.75f * std::min(far / 1200.0f, 1.0f), 1.0f - std::min(far / 216.0f, 1.0f), single);
    a = qvstory::Lerp(a, 1.0f, dragged);
    box->SetPosTextAlpha(a);
  }
}

float QvStory_DialogGOManager::GetAllDialogBoxMaxWorldSpaceHeightSum() const {
  float sum = 0.0f;
  for (const auto& b : dialogueList)
    if (const QvStory_SingleDialogueController* box = b.Get()) sum += box->worldUnitHeightNeededByText * box->transform()->localScale().y;
  return sum;
}

float QvStory_DialogGOManager::DialogRootLocalYPos() const {
  return allSpawnedDialogHolder ? allSpawnedDialogHolder->transform()->localPosition().y : 0.0f;
}

void QvStory_DialogGOManager::SafeClampedSetDialogRootLocalYPos(float newY) {
  if (!allSpawnedDialogHolder) return;
  // The lowest y grows with the log: a height sum of 1200 allows -660 to 0, while 540 or less pins
  // the holder at 0. Capping low at 0 also keeps the clamp's bounds in order.
  const float low = std::min(540.0f - GetAllDialogBoxMaxWorldSpaceHeightSum(), 0.0f);
  QvTransformUtil::EditLocalPos(allSpawnedDialogHolder->transform(), std::nullopt, std::clamp(newY, low, 0.0f));
}

void QvStory_DialogGOManager::Update() {
  const float dt = engine::Time::deltaTime();
  CInputManager* input = CInputManager::IsInstanceExist() ? CInputManager::Instance() : nullptr;
  if (input) {
    if (input->IsActionInProgress("HistoryScroll"))
      SafeClampedSetDialogRootLocalYPos(DialogRootLocalYPos() + input->ReadActionValue<float>("HistoryScroll") * 300.0f * dt);
    if (input->IsActionPerformedThisFrame("HistoryPageUp")) SafeClampedSetDialogRootLocalYPos(DialogRootLocalYPos() - 300.0f);
    if (input->IsActionPerformedThisFrame("HistoryPageDown")) SafeClampedSetDialogRootLocalYPos(DialogRootLocalYPos() + 300.0f);
  }
  isInHistoryMode = DialogRootLocalYPos() < -50.0f;
  // Compares with the previous frame so that the event fires once per entry, not on each frame
  // spent in history mode.
  if (isInHistoryMode && !wasInHistoryMode_) OnEnterHistoryMode.Invoke();
  wasInHistoryMode_ = isInHistoryMode;
  // Each frame closes a share of the remaining gap, 0.2 at a frame time of 0.05 seconds. The clamp
  // stops a frame longer than 0.25 seconds from overshooting.
  const float k = qvstory::Clamp01(4.0f * dt);
  colorLerpTWhenInDraggedModeCurrentValue += ((isInHistoryMode ? 1.0f : 0.0f) - colorLerpTWhenInDraggedModeCurrentValue) * k;
  lerpToSingleDialogyModeT += ((isInSingleDialogMode ? 1.0f : 0.0f) - lerpToSingleDialogyModeT) * k;
  UpdateAllDialogBoxUsingT01(dialogPosAndColorT01);
  if (engine::SpriteRenderer* overlay = draggedModeSpriteOverlay.Get()) {
    const float a = 0.5f * qvstory::Clamp01(colorLerpTWhenInDraggedModeCurrentValue);
    overlay->color({0, 0, 0, a});
    overlay->enabled(a > 0.001f);
  }
  if (!isDragging) {
    // After release the log coasts: a speed of 0.5 screen heights per second moves it at 540 units
    // per second, and the speed then decays towards zero.
    SafeClampedSetDialogRootLocalYPos(DialogRootLocalYPos() + lastFrameReleaseDraggingVectorY * dt * 1080.0f);
    lastFrameReleaseDraggingVectorY -= lastFrameReleaseDraggingVectorY * qvstory::Clamp01(2.0f * dt);
  }
}

void QvStory_DialogGOManager::LateUpdate() {
  CInputManager* input = CInputManager::IsInstanceExist() ? CInputManager::Instance() : nullptr;
  // Outside history mode, a positive scroll has no newer box to go to, so it acts as a press on
  // the current box instead.
  if (!input || isInHistoryMode || !currentDialogGOController) return;
  if (input->IsActionInProgress("HistoryScroll") && input->ReadActionValue<float>("HistoryScroll") > 0.0f)
    currentDialogGOController->NextButtonClickArea_OnPressed();
}

void QvStory_DialogGOManager::OnPointerDown(engine::PointerEventData& eventData) {
  lastClickedTime = engine::Time::unscaledTime();
  lastClickedNormalizedPos = Normalized(eventData.position);
  lastClickedDialogRootLocalPosY = DialogRootLocalYPos();
  // Filling the history with the press position keeps movement from an earlier gesture out of the
  // release speed.
  dragPosHistory.fill(lastClickedNormalizedPos);
  dragTimeHistory.fill(engine::Time::deltaTime());
}

void QvStory_DialogGOManager::OnDrag(engine::PointerEventData& eventData) {
  isDragging = true;
  const engine::Vector2 now = Normalized(eventData.position);
  const engine::Vector2 delta{now.x - lastClickedNormalizedPos.x, now.y - lastClickedNormalizedPos.y};
  const float L = std::sqrt(delta.x * delta.x + delta.y * delta.y);
  // The first 0.2 of drag length is a dead zone, so a slightly moving click does not scroll. A
  // straight drag of -0.3 leaves 0.1 and moves the holder by -129.6 from where it was at the
  // press. The 0.001 check also prevents division by a zero length.
  const float m = std::max(L - 0.2f, 0.0f);
  const float offset = m > 0.001f ? m * delta.y / L : 0.0f;
  SafeClampedSetDialogRootLocalYPos(lastClickedDialogRootLocalPosY + offset * 1296.0f);
  std::rotate(dragPosHistory.begin(), dragPosHistory.begin() + 1, dragPosHistory.end());
  std::rotate(dragTimeHistory.begin(), dragTimeHistory.begin() + 1, dragTimeHistory.end());
  dragPosHistory.back() = now;
  dragTimeHistory.back() = engine::Time::deltaTime();
}

void QvStory_DialogGOManager::OnPointerUp(engine::PointerEventData& eventData) {
  if (!currentDialogGOController) return;
  const float held = engine::Time::unscaledTime() - lastClickedTime;
  const engine::Vector2 now = Normalized(eventData.position);
  const float moved = std::hypot(now.x - lastClickedNormalizedPos.x, now.y - lastClickedNormalizedPos.y);
  // A short press that barely moved is a click: it advances the dialogue, or in history mode
  // starts the return to the newest box.
  if (held < 0.2f && moved < 0.05f) StopHistoryMode(false);
  float speed = 0.0f;
  for (size_t i = 0; i + 1 < dragPosHistory.size(); ++i)
    if (dragTimeHistory[i] > 0.0f) speed += (dragPosHistory[i + 1].y - dragPosHistory[i].y) / dragTimeHistory[i];
  speed /= 10.0f;
  // Slow releases, below 0.333, and quick taps outside history mode leave no coasting.
  lastFrameReleaseDraggingVectorY = ((!isInHistoryMode && held < 0.2f) || std::fabs(speed) < 0.333f) ? 0.0f : speed;
  isDragging = false;
}

void QvStory_DialogGOManager::ForceCompleteCurrentNow() {
  if (QvStory_SingleDialogueController* box = currentDialogGOController.Get()) box->forceFinish();
}

// Tells from the oldest box's height whether the log is tall enough to open, not whether history
// mode is on now; isInHistoryMode holds that.
bool QvStory_DialogGOManager::isHistoryModeOpened() const {
  if (dialogueList.empty()) return false;
  const QvStory_SingleDialogueController* oldest = dialogueList.front().Get();
  return oldest && oldest->transform()->localPosition().y > 500.0f;
}

void QvStory_DialogGOManager::EnterHistoryModeNow() {
  // -100 lies past the -50 threshold, so the next Update turns history mode on if the clamp allows
  // it: a height sum of 600 still reaches -60, but 560 stops at -20.
  if (isHistoryModeOpened()) SafeClampedSetDialogRootLocalYPos(-100.0f);
}

engine::IEnumerator QvStory_DialogGOManager::ReturnToNewest() {
  const float from = DialogRootLocalYPos();
  float elapsed = 0.0f;
  while (elapsed < 0.5f) {
    co_yield nullptr;
    elapsed += engine::Time::deltaTime();
    SafeClampedSetDialogRootLocalYPos(qvstory::Lerp(from, 0.0f, qvstory::Clamp01(elapsed / 0.5f)));
  }
}

void QvStory_DialogGOManager::StopHistoryMode(bool forceContinue) {
  // Stops a return already under way, so that two tasks do not move the holder at once.
  if (returnTask_) StopCoroutine(returnTask_);
  returnTask_ = engine::Coroutine();
  // Snaps to the newest box and presses it if clicks are allowed. The other path only glides back
  // over half a second without advancing, with the coasting speed cleared first so that Update
  // does not pull against it.
  if (forceContinue || !isInHistoryMode) {
    SafeClampedSetDialogRootLocalYPos(0.0f);
    lastClickedDialogRootLocalPosY = 0.0f;
    lastFrameReleaseDraggingVectorY = 0.0f;
    if (currentDialogGOController && allowUserClick) currentDialogGOController->NextButtonClickArea_OnPressed();
    return;
  }
  lastClickedDialogRootLocalPosY = 0.0f;
  lastFrameReleaseDraggingVectorY = 0.0f;
  returnTask_ = StartCoroutine(ReturnToNewest());
}

// Affects only boxes already in the list; LineTask sets the visibility of later ones.
void QvStory_DialogGOManager::SetRenderingIsVisible(bool shouldVisible) {
  for (auto& b : dialogueList)
    if (QvStory_SingleDialogueController* box = b.Get()) box->SetVisible(shouldVisible);
}

void QvStory_DialogGOManager::EndAndCleanUp() {
  for (auto& b : dialogueList)
    if (QvStory_SingleDialogueController* box = b.Get()) engine::Object::Destroy(box->gameObject());
  dialogueList.clear();
}
