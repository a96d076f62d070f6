/*
 * Drives one island on the stage map: its name plate, its badge and cleared mark, its model and
 * its focus look. SetChapterStageData stores the stage and settles name, marks and chest pose from
 * the chapter database; Show and SetMode then change only how the island appears. The badge and
 * the mark go through TrsActiveController, which Awake sets up, so Awake has to run before stage
 * data is set. The name also follows language changes from Start until OnDestroy.
 */
#include "lobby/stages/CL_StageSelect_3DMap_IslandRoot.h"

#include <string>

#include "battle/views/CB_AnimationHelper.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "battle/islandmap/CL_StageSelect_3DMap_Island.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_3DMap_IslandRoot);

namespace {
// Waits until the island is active, one more frame, then gives the chest its open pose.
engine::IEnumerator ApplyClearedPose(engine::Ref<CL_StageSelect_3DMap_IslandRoot> island, std::string clip) {
  while (true) {
    // The island can be destroyed between frames, so the reference is resolved again after each
    // yield and the coroutine ends quietly when it is empty.
    CL_StageSelect_3DMap_IslandRoot* root = island.Get();
    if (!root) co_return;
    if (root->gameObject()->activeInHierarchy()) break;
    co_yield nullptr;
  }
  co_yield nullptr;
  CL_StageSelect_3DMap_IslandRoot* root = island.Get();
  if (!root) co_return;
  engine::GameObject* unit = root->UnitGameObject.Get();
  CB_AnimationHelper* helper = unit ? unit->GetComponentInChildren<CB_AnimationHelper>(true) : nullptr;
  if (!helper) co_return;
  helper->SetAction(CB_AnimationHelper::ACTION_IDLE_BASE_CLIP, clip, true);
  helper->SetActionIdle(true);
}
}  // namespace

void CL_StageSelect_3DMap_IslandRoot::Awake() {
  IL_StageSelect_3DMap_IslandRoot::Awake();
  // Both rects are listed before Init is called; ShowRect later passes these same two to the
  // controller.
  TrsActiveController.SaveRectTransform = {UI_NewStageNumber, UI_ClearStage};
  TrsActiveController.Init();
}

void CL_StageSelect_3DMap_IslandRoot::Start() {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) {
    // The listener holds a Ref instead of a bare this, so a call that comes after the island is
    // gone does nothing.
    engine::Ref<CL_StageSelect_3DMap_IslandRoot> self(this);
    languageHandle_ = ui->OnLanguageChanged.Add([self](const std::string&) {
      if (auto* island = self.Get()) island->RefreshName();
    });
  }
  // An island first shown after a change of language missed that change while it was hidden.
  RefreshName();
}

void CL_StageSelect_3DMap_IslandRoot::OnDestroy() {
  // Zero means that no listener was added.
  if (languageHandle_)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->OnLanguageChanged.Remove(languageHandle_);
  languageHandle_ = 0;
  if (unitScaleAnim) unitScaleAnim->Kill();
}

void CL_StageSelect_3DMap_IslandRoot::RefreshName() {
  if (engine::Text* t = UI_RoomName.Get(); t && _chapterStageData) t->text(_chapterStageData->Name());
}

void CL_StageSelect_3DMap_IslandRoot::ShowRect(engine::RectTransform* rect, bool show) {
  if (rect) TrsActiveController.ShowTrs(rect, show);
}

bool CL_StageSelect_3DMap_IslandRoot::NewStageBadgeShown() const {
  // Shown or hidden is read from the position: the badge counts as hidden while its x equals the
  // controller's inactive x, and a missing rect counts as hidden.
  const engine::RectTransform* r = UI_NewStageNumber.Get();
  return r && r->anchoredPosition().x != TrsActiveController.InactivePos.x;
}

bool CL_StageSelect_3DMap_IslandRoot::ClearMarkShown() const {
  const engine::RectTransform* r = UI_ClearStage.Get();
  return r && r->anchoredPosition().x != TrsActiveController.InactivePos.x;
}

void CL_StageSelect_3DMap_IslandRoot::SetChapterStageData(const std::shared_ptr<CB_ChapterStageData>& stage) {
  _chapterStageData = stage;
  if (!stage) return;
  RefreshName();
  if (stage->m_type == CB_ChapterStageData::TYPE_CHAPTER) {
    std::shared_ptr<CB_ChapterData> target = CDatabase::Chapter().GetData(stage->m_levelId.str());
    if (!target) return;
    // Cleared stages count in neither number. With five stages, two cleared and one of the rest
    // available, open is 3 and fresh is 1: the badge reads 1 and the cleared mark stays hidden.
    int32_t fresh = 0, open = 0;
    for (const auto& s : target->m_stage) {
      if (!s || s->IsCleared()) continue;
      ++open;
      if (s->Available()) ++fresh;
    }
    if (fresh == 0) {
      ShowRect(UI_NewStageNumber.Get(), false);
    } else {
      if (engine::Text* t = UI_NewStageNumberText.Get()) t->text(std::to_string(fresh));
      ShowRect(UI_NewStageNumber.Get(), true);
    }
    ShowRect(UI_ClearStage.Get(), open == 0);
    return;
  }
  ShowRect(UI_NewStageNumber.Get(), false);
  ShowRect(UI_ClearStage.Get(), false);
  if (stage->m_type != TYPE_CHEST) return;
  std::shared_ptr<CB_ChapterStageData> known = CDatabase::Chapter().GetChapterStageData(stage->m_id);
  if (!known) return;
  if (!known->IsCleared()) return;
  const auto& param = known->m_param;
  if (param && param->ContainsKey(CLEARED_ANIMATION_KEY)) {
    if (!UnitGameObject)
      CLog::Warn("Cleared chest has no model for its pose: " + known->m_id);
    else
      CB_Coroutine::StartNewCoroutine(ApplyClearedPose(engine::Ref<CL_StageSelect_3DMap_IslandRoot>(this),
                                                       param->GetString(CLEARED_ANIMATION_KEY, "")));
  }
  ShowRect(UI_ClearStage.Get(), true);
}

void CL_StageSelect_3DMap_IslandRoot::Show(bool show, bool anim) {
  if (show != _isShow)
    if (CL_StageSelect_3DMapRenderer* r = MapRenderer()) r->ResetMapBound();
  _isShow = show;
  // The object is switched on even for a hide; hiding works through the collider, the scale and
  // the transition instead.
  gameObject()->SetActive(true);
  Collider.enabled = show;
  if (CL_StageSelect_3DMap_Island* island = Island()) island->Show(show, anim);
  if (engine::GameObject* unit = UnitGameObject.Get()) {
    for (engine::Transform* t : unit->GetComponentsInChildren<engine::Transform>(true))
      t->gameObject()->layer(gameObject()->layer());
    engine::Transform* ut = unit->transform();
    if (show) {
      // A grow still running would go on writing the scale, so it is killed before a new scale is
      // set.
      if (unitScaleAnim) unitScaleAnim->Kill();
      unitScaleAnim.reset();
      if (anim) {
        ut->localScale(engine::Vector3::one() * kUnitHiddenScale);
        unitScaleAnim = engine::DOScale(ut, 1.0f, kUnitGrowSeconds);
        // With the delay of 0.75 and the growth of 1 second, the model reaches full size 1.75
        // seconds after the call.
        unitScaleAnim->SetDelay(kUnitGrowDelay).SetEase(engine::Ease::OutElastic);
      } else {
        ut->localScale(engine::Vector3::one());
      }
    } else {
      ut->localScale(engine::Vector3::one() * kUnitHiddenScale);
    }
  }
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
}

void CL_StageSelect_3DMap_IslandRoot::SetMode(EFocusMode focusMode) {
  // FOCUS shows pointer and plate, NON_FOCUS neither, and any other mode the plate alone.
  const bool pointer = focusMode == EFocusMode::FOCUS;
  const bool plate = focusMode != EFocusMode::NON_FOCUS;
  if (engine::Transform* p = Pointer.Get()) p->gameObject()->SetActive(pointer);
  if (engine::Transform* w = UIWrap.Get()) w->gameObject()->SetActive(plate);
}
