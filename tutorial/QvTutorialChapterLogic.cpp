/*
 * Plays the steps of a tutorial chapter as coroutines that block input, darken the screen, point
 * at something and wait for a press. A step's settings travel in a ProcessParam; the button step
 * looks up the real button, lays a linked copy over the darkening, fits the hints round that
 * copy's bounds and polls a flag set by the click callback. Steps share the
 * QvInputAreaDarkenBlocker singleton, so each click step sets it at the start and clears it at the
 * end. Recorded widgets go into InstantiatedGOs, which lets DoFinishCleanUp remove what a skipped
 * step left behind. Objects can vanish between frames, so pointers kept across a yield are held as
 * Refs or fetched again.
 */
#include "tutorial/QvTutorialChapterLogic.h"

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "lobby/CUI_URL.h"
#include "ui/tutorial/QvTutorialStringMessageCollector.h"

#include <array>
#include <cmath>

#include "assets/CAssetLoader.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "data/CLocalizationManager.h"
#include "tutorial/QvInputAreaDarkenBlocker.h"
#include "tutorial/QvTutorial2DRingHintParticleController.h"
#include "tutorial/QvTutorialDragLineController.h"
#include "ui/tutorial/QvTutorialButtonRef.h"
#include "tutorial/QvTutorialDialogController.h"
#include "tutorial/QvTutorialEyeHintParticleController.h"
#include "tutorial/QvTutorialGOFollowTargetGlobalXYPos.h"
#include "ui/tutorial/QvTutorialLayout.h"
#include "tutorial/QvTutorialMasterManager.h"
#include "tutorial/QvTutorialPointingButtonFinger.h"
#include "tutorial/QvTutorialRoots.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelectPage_StageListManager.h"
#include "lobby/stages/CL_StageSelect_StageList.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/team/CUnitSelectPage_UnitItem.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/views/CUnitThumbView.h"

engine::IEnumerator QvTutorialChapterLogic::FullProcessOneChapter() {
  auto script = DoHardcodedConcreteChapterLogic();
  co_yield script;
}

// Leaves darkenIntensity, the callbacks and the bounds at their defaults. Param("Dialog_01200",
// 6.0f), for example, waits 6 seconds, darkens over 0.25 and keeps the intensity of 0.385. A line
// of nullopt gives a step without a dialogue, because SpawnDialogController then returns null.
QvTutorialChapterLogic::ProcessParam QvTutorialChapterLogic::Param(std::optional<std::string> line, float wait, float darken,
                                                                  EyeExpression eye, MouthExpression mouth, BodyExpression body) {
  ProcessParam param;
  param.DialogMessageID = std::move(line);
  param.waitBeforeDarken = wait;
  param.darkenDuration = darken;
  param.eyeExpression = eye;
  param.mouthExpression = mouth;
  param.bodyExpression = body;
  return param;
}

void QvTutorialChapterLogic::DoFinishCleanUp() {
  while (!InstantiatedGOs.empty()) {
    // The Ref is copied out first, since pop_back destroys the entry it came from. Steps that
    // ended normally have already destroyed their own widgets; those Refs give null below and are
    // just dropped.
    engine::Ref<engine::GameObject> object = InstantiatedGOs.back();
    InstantiatedGOs.pop_back();
    if (engine::GameObject* live = object.Get()) engine::Object::Destroy(live);
  }
  // A chapter ended early (skipped) may still hold the cover and the input catchers; the next
  // chapter must not start under them.
  if (QvInputAreaDarkenBlocker::IsInstanceExist()) QvInputAreaDarkenBlocker::Instance()->ClearAll();
}

// Goes depth first through the whole subtree, so the children of a copied button end up on the
// same layer as its root. A null object ends that branch.
void QvTutorialChapterLogic::SetLayerRecursively(engine::GameObject* object, int32_t layer) {
  if (!object) return;
  object->layer(layer);
  engine::Transform* transform = object->transform();
  for (int i = 0; i < transform->childCount(); ++i) SetLayerRecursively(transform->GetChild(i)->gameObject(), layer);
}

void QvTutorialChapterLogic::goToURL(const std::string& url) {
  CSON::CSONPtr options = CSON::New();
  options->SetBoolean("Animated", true);
  CUI_URL::Go(url, options);
}

// Writes stored preferences only and doesn't touch a page that is already open, so call it before
// the page is shown. The ascending flag is stored as the integer 1, not as a boolean.
void QvTutorialChapterLogic::UpdateUnitSelectPrefabSortByObtainOrderAscending() {
  CPlayerPrefs::SetPlayerPrefs("UnitSelect", "SortingByType", "ObtainDate");
  CPlayerPrefs::SetPlayerPrefs("UnitSelect", "AscendingSort", int64_t{1});
  CPlayerPrefs::SetPlayerPrefs("UnitSelect", "ButtonState", int64_t{0});
}

// Walks from the page to its manager, to the list shown and to the inner list on every call.
// Nothing is cached, so a caller that loops over frames follows a change of the active list.
CL_StageSelect_StageList_List* QvTutorialChapterLogic::GetCurrentStageList() {
  CL_StageSelectPage* page = CL_StageSelectPage::Instance();
  CL_StageSelectPage_StageListManager* manager = page ? page->StageListManager.Get() : nullptr;
  CL_StageSelect_StageList* shown = manager ? manager->CurrentActiveStageList() : nullptr;
  return shown ? shown->StageList.Get() : nullptr;
}

engine::IEnumerator QvTutorialChapterLogic::moveChapterScrollToTargetNormalizedYPos(float normalizeYPos) {
  while (!GetCurrentStageList()) co_yield nullptr;
  while (true) {
    // Fetched anew each frame: the list found by the first wait may have been closed or replaced
    // by another since then.
    CL_StageSelect_StageList_List* list = GetCurrentStageList();
    if (list && list->Ready()) break;
    co_yield nullptr;
  }
  while (true) {
    CL_StageSelect_StageList_List* list = GetCurrentStageList();
    // The current x is passed back unchanged, so only the vertical position is forced. While no
    // ready list is on show the frame is skipped and the hold resumes later.
    if (list && list->Ready()) list->ScrollTo(list->GetScrollViewCurrentNormalizedPos().x, normalizeYPos);
    co_yield nullptr;
  }
}

void QvTutorialChapterLogic::LogMissingRefCollector() { CLog::Error("QvTutorialRefCollector.Instance == null"); }

// A missing collector gives the same answer as a message that hasn't come yet, so a step that
// polls this keeps waiting instead of moving on.
bool QvTutorialChapterLogic::isMessageReceived(const std::string& message) {
  QvTutorialStringMessageCollector* collector = QvTutorialStringMessageCollector::Instance();
  if (!collector) {
    CLog::Error("QvTutorialStringMessageCollector.Instance == null");
    return false;
  }
  return collector->isMessageReceived(message);
}

namespace {

// The engine's approximate float comparison.
bool StepApproximately(float a, float b) {
  // The tolerance grows with the larger value and has a tiny floor for zero. For 0.25 against 0 it
  // is 2.5e-7, far below the difference of 0.25, so the wait takes place. For 0 against 0 the
  // scaled part is 0, and without the floor the strict comparison 0 < 0 would call them different.
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, 8.0f * 1.401298e-45f);
}

QvInputAreaDarkenBlocker* StepBlocker() { return QvInputAreaDarkenBlocker::Instance(); }

// Switches the manager's early exit check. The steps arm it round waits that might never end and
// disarm it before they go on, so every armed stretch needs its matching call with false.
void StepArmSkip(bool armed) {
  if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) {
    if (armed)
      manager->EnableEarlyExitChecking();
    else
      manager->DisableEarlyExitChecking();
  }
}

void StepDestroy(engine::Object* object) {
  if (object) engine::Object::Destroy(object);
}

QvTutorialBounds StepRectOf(engine::RectTransform* rect) { return qv_tutorial_layout::AreaOf(rect); }

}  // namespace

// Accepts the result of a lookup directly: an unregistered button arrives as null and counts as
// not ready yet.
bool QvTutorialChapterLogic::IsReady(QvTutorialButtonRef* ref) {
  return ref && ref->enabled() && ref->gameObject() && ref->gameObject()->activeInHierarchy();
}

// Returns one entry per graphic found, with nullopt for those that don't count. The caller can
// thus see that graphics exist but none qualified, and ask again with the wider rule.
std::vector<std::optional<QvTutorialBounds>> QvTutorialChapterLogic::GetListOfBoundsFromTutorialButton(
    QvTutorialButtonRef* button, bool circleIncludeNonRaycastGraphicAreaAlso) {
  std::vector<std::optional<QvTutorialBounds>> list;
  if (!button || !button->gameObject()) return list;
  for (engine::Graphic* graphic : button->gameObject()->GetComponentsInChildren<engine::Graphic>(false)) {
    engine::RectTransform* rect = graphic->rectTransform();
    // A graphic counts if it is a pointer target, if the reference itself asks for all graphics,
    // or if the caller does through the argument.
    const bool counts =
        button->circleIncludeNonRaycastGraphicAreaAlso || graphic->raycastTarget() || circleIncludeNonRaycastGraphicAreaAlso;
    if (rect && counts)
      list.emplace_back(StepRectOf(rect));
    else
      list.emplace_back(std::nullopt);
  }
  return list;
}

// Collects areas in order of preference and joins them into one box. A null button gives a default
// box, which ButtonBlockClickOf relies on when no copy could be made.
QvTutorialBounds QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(QvTutorialButtonRef* button) {
  std::optional<QvTutorialBounds> result;
  if (!button || !button->gameObject()) return {};
  auto list = GetListOfBoundsFromTutorialButton(button, false);
  bool any = false;
  for (const auto& entry : list) any = any || entry.has_value();
  // Runs only if the strict pass found no area at all; a single pointer target is enough to keep
  // purely decorative graphics out of the box.
  if (!any) list = GetListOfBoundsFromTutorialButton(button, true);
  for (const auto& entry : list) {
    if (!entry) continue;
    // The first area becomes the box itself instead of being added to a default one, so the result
    // covers nothing but real areas.
    if (result)
      result->Encapsulate(*entry);
    else
      result = entry;
  }
  // Sprites are added even when graphics were found, so a button built from both is enclosed
  // whole. Renderers without a sprite have no pivot to measure from and are passed over.
  for (engine::SpriteRenderer* renderer : button->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
    if (!renderer->sprite()) continue;
    const engine::Vector2 size = renderer->size();
    const engine::Vector2 pivot = renderer->sprite()->pivot;
    // Bit 0 of the corner number picks the left or right side, bit 1 the lower or upper one. With
    // a size of 2 by 4 and a pivot of (0.25, 0.5), x runs from -0.5 to 1.5 and y from -2 to 2;
    // corner 0 is (-0.5, -2) and corner 3 is (1.5, 2). Each corner is transformed on its own, so a
    // rotated or scaled sprite is still fully enclosed.
    for (int corner = 0; corner < 4; ++corner) {
      const float lx = ((corner & 1) ? 1.0f - pivot.x : -pivot.x) * size.x;
      const float ly = ((corner & 2) ? 1.0f - pivot.y : -pivot.y) * size.y;
      const engine::Vector3 world = renderer->transform()->TransformPoint({lx, ly, 0.0f});
      if (result)
        result->Encapsulate(world);
      else
        result = QvTutorialBounds{world, {}};
    }
  }
  if (result) return *result;
  // Neither a graphic nor a sprite: the reference's own rectangle, or its place.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(button->transform())) return StepRectOf(rect);
  // A box without size at the object's position, so the hints still have a place to point at.
  return QvTutorialBounds{button->transform()->position(), {}};
}

// Shared by all the widget spawners. The local pose is reset after parenting, so the widget starts
// at its parent's origin whatever pose the template had. With record set, DoFinishCleanUp destroys
// the object; without it the caller owns it. Null means that the template is missing or couldn't
// be instantiated, and callers carry on without the widget.
engine::GameObject* QvTutorialChapterLogic::SpawnWidget(const char* templateId, engine::Transform* parent, bool record) {
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(templateId);
  if (!tpl) {
    CLog::Error(std::string("Tutorial widget template ") + templateId + " is missing; the step goes on without it");
    return nullptr;
  }
  engine::GameObject* made = tpl->Instantiate(parent);
  if (!made) return nullptr;
  engine::Transform* t = made->transform();
  if (parent) t->SetParent(parent, false);
  t->localPosition({0.0f, 0.0f, 0.0f});
  t->localRotation(engine::Quaternion::identity());
  t->localScale(engine::Vector3::one());
  if (record) InstantiatedGOs.emplace_back(made);
  return made;
}

// Not recorded in InstantiatedGOs, so DoFinishCleanUp won't remove it. DragInstallWeapon puts the
// line into a DragInstallHold, whose destructor destroys it.
QvTutorialDragLineController* QvTutorialChapterLogic::SpawnDraglineGO(engine::Vector2 from, engine::Vector2 to) {
  engine::GameObject* made = SpawnWidget("TutorialDragLineController",
                                         QvTutorialTrailRoot::Instance() ? QvTutorialTrailRoot::Instance()->transform() : nullptr, false);
  auto* line = made ? made->GetComponent<QvTutorialDragLineController>() : nullptr;
  if (line) line->StartRenderLineNow(from, to, false);
  return line;
}

QvTutorial2DRingHintParticleController* QvTutorialChapterLogic::SpawnCircleButtonParticleRing(const QvTutorialBounds& area) {
  engine::GameObject* made = SpawnWidget("Tutorial2DRingHintParticleController",
                                         QvTutorialTrailRoot::Instance() ? QvTutorialTrailRoot::Instance()->transform() : nullptr, true);
  auto* ring = made ? made->GetComponent<QvTutorial2DRingHintParticleController>() : nullptr;
  // The made object is already recorded at this point, so it is still cleaned up with the chapter
  // even though the caller gets null.
  if (!ring) return nullptr;
  // The points are set before the start, so the ring has its outline from the moment it begins.
  ring->SetPointsFromGameObjectBoundXY(area);
  ring->StartNow();
  return ring;
}

QvTutorialEyeHintParticleController* QvTutorialChapterLogic::SpawnEyeHintParticleFromCenter(const QvTutorialBounds& area) {
  engine::GameObject* made = SpawnWidget("QvTutorialEyeHintParticlePrefab",
                                         QvTutorialFingerRoot::Instance() ? QvTutorialFingerRoot::Instance()->transform() : nullptr, true);
  auto* eye = made ? made->GetComponent<QvTutorialEyeHintParticleController>() : nullptr;
  if (eye) eye->StartAnimNow(area);
  return eye;
}

QvTutorialPointingButtonFinger* QvTutorialChapterLogic::SpawnFinger(const QvTutorialBounds& area) {
  engine::GameObject* made = SpawnWidget("TutorialPointingButtonFinger",
                                         QvTutorialFingerRoot::Instance() ? QvTutorialFingerRoot::Instance()->transform() : nullptr, true);
  auto* finger = made ? made->GetComponent<QvTutorialPointingButtonFinger>() : nullptr;
  if (finger) finger->UpdateAccordingToBound(area);
  return finger;
}

QvTutorialDialogController* QvTutorialChapterLogic::SpawnDialogController(const QvTutorialBounds& area,
                                                                          const std::optional<std::string>& lineId,
                                                                          EyeExpression eye, MouthExpression mouth,
                                                                          BodyExpression body, bool shouldShowNextArrow) {
  if (!lineId) return nullptr;
  // The text is keyed by chapter and line id, so two chapters may use the same line id. An empty
  // result is treated as a missing line: it is logged and the step runs without a dialogue.
  const std::string text = CLocalizationManager::GetString({"TutorialDialog", chapterID, *lineId});
  if (text.empty()) {
    CLog::Error("TutorialDialog - " + chapterID + " " + *lineId + "__ can't read dialog string from yaml, abort dialog GO spawn");
    return nullptr;
  }
  engine::GameObject* made = SpawnWidget("TutorialDialogPrefab",
                                         QvTutorialDialogRoot::Instance() ? QvTutorialDialogRoot::Instance()->transform() : nullptr, true);
  auto* dialog = made ? made->GetComponent<QvTutorialDialogController>() : nullptr;
  if (dialog) dialog->StartNow(area, text, eye, mouth, body, shouldShowNextArrow);
  return dialog;
}

// Builds the copy in a fixed order: instantiate, inject, find its reference, strip, place, link
// the click, record. The two lookups carry the concrete reference class, which lets this body stay
// out of the header's templates. Once the copy exists, each early return destroys it first, so
// nothing unrecorded stays in the scene.
QvTutorialButtonRef* QvTutorialChapterLogic::SpawnOverlayButtonOf(ButtonLookup lookup, CopyLookup inCopy,
                                                                  const std::string& buttonID,
                                                                  std::function<void(engine::Transform*)> inject) {
  QvTutorialButtonRef* real = lookup(buttonID);
  if (!real) return nullptr;
  // The object to copy is chosen by the reference and need not be the one that carries it, so
  // position, size and following all use this source root.
  engine::GameObject* source = real->CloneRootObject();
  if (!source) return nullptr;
  engine::GameObject* copy = engine::Object::Instantiate(source, nullptr);
  if (!copy) return nullptr;
  // Runs on the raw copy, before it has a parent, a size or a click link. An injected action must
  // not count on any of these; work that needs them has to be delayed.
  if (inject) inject(copy->transform());
  // The copy carries its own reference component with the same ID. Clicks and bounds must come
  // from that one, not from the real button's.
  QvTutorialButtonRef* copied = inCopy(copy, buttonID);
  if (!copied) {
    CLog::Error("Tutorial button " + buttonID + " has no reference in its copy; the copy is dropped");
    engine::Object::Destroy(copy);
    return nullptr;
  }
  for (const auto& gone : copied->deleteObjectsAfterClone)
    if (engine::GameObject* object = gone.Get()) engine::Object::Destroy(object);
  copied->DoRightAfterClone_ExtraActionsOnlyToClonedButton();
  QvOverrideButtonCloneRoot* marker = QvOverrideButtonCloneRoot::Instance();
  engine::Transform* copyRoot = copy->transform();
  if (marker) copyRoot->SetParent(marker->transform(), false);
  // The copy stands where the real one is laid out, at its size, on the marker's full-screen root.
  const engine::Vector3 at = qv_tutorial_layout::PivotOf(source->transform());
  copyRoot->localPosition({at.x, at.y, 0.0f});
  if (auto* rect = dynamic_cast<engine::RectTransform*>(copyRoot)) {
    auto* realRect = dynamic_cast<engine::RectTransform*>(source->transform());
    // With both anchors on one point, sizeDelta is the size itself. If the anchors were stretched,
    // it would be added to the parent's extent and the copy would come out too large.
    rect->anchorMin({0.5f, 0.5f});
    rect->anchorMax({0.5f, 0.5f});
    if (realRect) {
      rect->sizeDelta(realRect->rect().size());
      // The copy has left the parents of the real button, so its x and y scale come from ScaleOf
      // instead of the button's own local scale; only z is taken over directly.
      const engine::Vector2 scale = qv_tutorial_layout::ScaleOf(realRect);
      copyRoot->localScale({scale.x, scale.y, realRect->localScale().z});
    }
  } else {
    copyRoot->localScale(real->transform()->localScale());
  }
  auto* follow = copy->AddComponent<QvTutorialGOFollowTargetGlobalXYPos>();
  follow->followTarget = engine::Ref<engine::Transform>(source->transform());
  // Triggers one position update right away, so that the copy is aligned before the bounds are
  // measured from it.
  follow->TriggerUpdateOnce();
  copied->LinkClonedButtonClickToOriginalButton(real);
  // Done after parenting and stripping, so that everything left in the copy shares the marker's
  // layer.
  if (marker) SetLayerRecursively(copy, marker->gameObject()->layer());
  copied->ForceClickableButtonComponentEnable();
  InstantiatedGOs.emplace_back(copy);
  return copied;
}

engine::IEnumerator QvTutorialChapterLogic::startDarkenScreenAndWaitForComplete(float darkenDuration) {
  QvInputAreaDarkenBlocker* blocker = StepBlocker();
  if (!blocker) co_return;
  // The flag is shared with the handler because a skip can drop this coroutine while the handler
  // is still registered; a reference to a local would then dangle. The handler is added before the
  // tween starts, so even an immediate finish is noticed. The wait also ends if the blocker itself
  // is destroyed.
  auto finished = std::make_shared<bool>(false);
  const int handler = blocker->OnDarkenFinish.Add([finished] { *finished = true; });
  engine::Ref<QvInputAreaDarkenBlocker> live(blocker);
  blocker->TweenToDarkenScreen(darkenDuration);
  while (!*finished && live) co_yield nullptr;
  if (QvInputAreaDarkenBlocker* still = live.Get()) still->OnDarkenFinish.Remove(handler);
}

engine::IEnumerator QvTutorialChapterLogic::fullScreenInputBlockWait(float waitDuration) {
  if (QvInputAreaDarkenBlocker* blocker = StepBlocker()) blocker->SetToFullScreenInputBlockNow(0.35f);
  co_yield engine::WaitForSeconds(waitDuration);
  // Fetched again after the wait, since the blocker may have gone in the meantime.
  if (QvInputAreaDarkenBlocker* blocker = StepBlocker()) blocker->ClearAll();
}

engine::IEnumerator QvTutorialChapterLogic::UnitSelectPageCharBlockClick_SortByObtainOrderAscending(
    std::string buttonID, std::optional<std::string> dialogID) {
  if (QvInputAreaDarkenBlocker* blocker = StepBlocker()) blocker->SetToFullScreenInputBlockNow(0.35f);
  co_yield nullptr;
  // A page that never opens leaves the player the skip question.
  StepArmSkip(true);
  while (!CUnitSelectPage::IsInstanceExist()) co_yield nullptr;
  StepArmSkip(false);
  // One frame passes between the page's appearance and the scroll, and another before the blocker
  // is cleared. The list is thus already at the top when the button step looks for its unit.
  co_yield nullptr;
  if (CUnitSelectPage* page = CUnitSelectPage::Instance())
    if (CUnitSelectPage_ScrollView* list = page->UnitScrollView.Get()) list->ScrollToTop(false);
  co_yield nullptr;
  if (QvInputAreaDarkenBlocker* blocker = StepBlocker()) blocker->ClearAll();
  ProcessParam param;
  param.DialogMessageID = std::move(dialogID);
  // SpawnOverlayButtonOf calls this on the unfinished copy, so the mark is hidden by a callback
  // 0.05 seconds later. The callback holds a Ref, and does nothing if the copy was destroyed
  // before then.
  param.injectActionToClonedButtonGORoot = [](engine::Transform* root) {
    CUnitThumbView* thumb = root ? root->gameObject()->GetComponentInChildren<CUnitThumbView>(true) : nullptr;
    if (!thumb) return;
    engine::Ref<CUnitThumbView> view(thumb);
    auto later = engine::TweenManager::CreateSequence();
    later->AppendInterval(0.05f);
    later->AppendCallback([view] {
      if (CUnitThumbView* shown = view.Get()) shown->ShowHappiness(false);
    });
  };
  auto step = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>(std::move(buttonID), std::move(param));
  co_yield step;
}

// Runs in the order block, wait, darken, dialogue, press. Without a dialogue text it still waits
// for the press, and without bounds the dialogue is given a default area. Unlike the button step,
// it doesn't touch the skip check.
engine::IEnumerator QvTutorialChapterLogic::FullScreenBlockClick(ProcessParam param) {
  if (QvInputAreaDarkenBlocker* blocker = StepBlocker()) blocker->SetToFullScreenInputBlockNow(param.darkenIntensity);
  if (!StepApproximately(param.waitBeforeDarken, 0.0f)) co_yield engine::WaitForSeconds(param.waitBeforeDarken);
  if (param.onDarkenStart) param.onDarkenStart();
  auto darken = startDarkenScreenAndWaitForComplete(param.darkenDuration);
  co_yield darken;
  const QvTutorialBounds area = param.bounds.value_or(QvTutorialBounds{});
  engine::Ref<QvTutorialDialogController> dialog(SpawnDialogController(
      area, param.DialogMessageID, param.eyeExpression, param.mouthExpression, param.bodyExpression, true));
  // Reset only after the darkening and the dialogue, so a press made earlier can't end the step
  // before its line was shown.
  isDarkenClicked = false;
  if (QvInputAreaDarkenBlocker* blocker = StepBlocker())
    if (IUI_Button* button = blocker->darkenClickButton.Get()) {
      // The handler stays registered after the step and is replaced by the next one, so presses
      // never reach two handlers of the same chapter. An id of 0 stands for none registered yet. A
      // late press only sets the flag, which the next step resets.
      if (darkenClickHandler_) button->OnPressed.Remove(darkenClickHandler_);
      engine::Ref<QvTutorialChapterLogic> self(this);
      darkenClickHandler_ = button->OnPressed.Add([self](IUI_Button*) {
        if (QvTutorialChapterLogic* chapter = self.Get()) chapter->SetDarkenClickedToTrue();
      });
    }
  while (!isDarkenClicked) co_yield nullptr;
  if (QvTutorialDialogController* shown = dialog.Get()) {
    shown->PlayDialogEndSFX();
    engine::Object::Destroy(shown->gameObject());
  }
  if (param.onClick) param.onClick();
  if (QvInputAreaDarkenBlocker* blocker = StepBlocker()) blocker->ClearAll();
}

// The callbacks fire in the order onButtonIsReady, onDarkenStart, onClick, each at most once.
// Input is blocked from the first line, so the player can't press the real button while the step
// is still preparing.
engine::IEnumerator QvTutorialChapterLogic::ButtonBlockClickOf(ButtonLookup lookup, CopyLookup inCopy,
                                                               std::string highlightButtonID, ProcessParam param) {
  if (QvInputAreaDarkenBlocker* blocker = StepBlocker()) blocker->SetToFullScreenInputBlockNow(param.darkenIntensity);
  StepArmSkip(true);
  while (!IsReady(lookup(highlightButtonID))) co_yield nullptr;
  StepArmSkip(false);
  if (param.onButtonIsReady) param.onButtonIsReady();
  if (!StepApproximately(param.waitBeforeDarken, 0.0f)) co_yield engine::WaitForSeconds(param.waitBeforeDarken);
  if (param.onDarkenStart) param.onDarkenStart();
  auto darken = startDarkenScreenAndWaitForComplete(param.darkenDuration);
  co_yield darken;
  // Waits for the button a second time, because it may have been hidden or unregistered during the
  // delay and the darkening. The copy must be taken from a button that is on show.
  StepArmSkip(true);
  while (!IsReady(lookup(highlightButtonID))) co_yield nullptr;
  StepArmSkip(false);

  engine::Ref<QvTutorialButtonRef> copy(
      SpawnOverlayButtonOf(lookup, inCopy, highlightButtonID, param.injectActionToClonedButtonGORoot));
  // Shared with the click callback, which lives on the copy and can outlast this coroutine after a
  // skip.
  auto pressed = std::make_shared<bool>(false);
  if (QvTutorialButtonRef* copied = copy.Get()) copied->OnClonerClick.Add([pressed] { *pressed = true; });
  QvTutorialBounds area = param.bounds ? *param.bounds : findSmallestFullContainBoundOfButton(copy.Get());
  engine::Ref<QvTutorialEyeHintParticleController> eye(SpawnEyeHintParticleFromCenter(area));
  // The eye hint above got the tight box; ring, finger and dialogue get the widened one.
  area.Expand(100.0f);
  engine::Ref<QvTutorial2DRingHintParticleController> ring(SpawnCircleButtonParticleRing(area));
  engine::Ref<QvTutorialPointingButtonFinger> finger(SpawnFinger(area));
  engine::Ref<QvTutorialDialogController> dialog(SpawnDialogController(
      area, param.DialogMessageID, param.eyeExpression, param.mouthExpression, param.bodyExpression, false));
  StepArmSkip(true);
  if (!copy) CLog::Error("Tutorial button " + highlightButtonID + " could not be copied; the step waits for the skip");
  // The press is checked before the hints are moved, so a press made between two frames ends the
  // step without touching them again.
  while (true) {
    if (*pressed) {
      StepArmSkip(false);
      // Copy and hints go first and onClick runs next, with the blocker still set; input is
      // released last. A callback that opens a page therefore does so before the player can press
      // anything else.
      if (QvTutorialButtonRef* copied = copy.Get()) StepDestroy(copied->CloneRootObject());
      if (ring) StepDestroy(ring->gameObject());
      if (finger) StepDestroy(finger->gameObject());
      if (dialog) StepDestroy(dialog->gameObject());
      if (eye) StepDestroy(eye->gameObject());
      if (param.onClick) param.onClick();
      if (QvInputAreaDarkenBlocker* blocker = StepBlocker()) blocker->ClearAll();
      co_return;
    }
    // A step given its area keeps it; otherwise the hints follow the button as it moves.
    if (!param.bounds && copy) {
      // Measured afresh each frame before it is widened, so the margin of 100 doesn't add up over
      // time. The eye hint is not moved and stays where it was spawned.
      area = findSmallestFullContainBoundOfButton(copy.Get());
      area.Expand(100.0f);
      if (QvTutorialDialogController* d = dialog.Get()) d->UpdateToCorrectPosArrordingToBound(area);
      if (QvTutorialPointingButtonFinger* f = finger.Get()) f->UpdateAccordingToBound(area);
      if (QvTutorial2DRingHintParticleController* r = ring.Get()) r->SetPointsFromGameObjectBoundXY(area);
    }
    co_yield nullptr;
  }
}
