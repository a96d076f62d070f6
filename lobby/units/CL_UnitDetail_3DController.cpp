#include "lobby/units/CL_UnitDetail_3DController.h"

#include "battle/core/CB_UnitData.h"
#include "battle/units/CB_UnitAsset.h"
#include "battle/units/CB_UnitSoundboard.h"
#include "battle/units/CB_UnitSpawner.h"
#include "battle/units/CB_UnitViewRef.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CPerSceneCacheQueueHelper.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CUI_Dialog.h"
#include "services/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"

CLIENT_REGISTER_COMPONENT(CL_UnitDetail_3DController);

engine::IEnumerator CL_UnitDetail_3DController::SetUp(std::shared_ptr<CB_UnitData> unitData,
                                                      std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit) {
  if (CB_UnitViewRef* shown = unitView_.Get()) engine::Object::Destroy(shown->gameObject());
  unitView_ = engine::Ref<CB_UnitViewRef>();
  soundboard_.reset();
  unitData_ = std::move(unitData);
  invUnit_ = std::move(invUnit);
  if (!unitData_) {
    engine::Debug::LogError("CL_UnitDetail_3DController.SetUp without a unit");
    co_return;
  }
  CB_UnitSpawner::SpawnParam param;
  param.UnitData = unitData_;
  param.SpawnWeapon = false;
  param.SpawnAccessory = true;
  param.AnimatorUpdateMode = CB_UnitSpawner::EAnimatorUpdateMode::UnscaledTime;
  param.ShouldForceHighestQualityLOD = true;
  std::shared_ptr<CB_UnitSpawner> spawner = CB_UnitSpawner::GetUnitSpawner(std::move(param));
  co_yield spawner->LoadAllAsset();
  if (engine::GameObject* model = spawner->Spawn()) {
    model->transform()->SetParent(transform(), false);
    unitView_ = engine::Ref<CB_UnitViewRef>(model->GetComponent<CB_UnitViewRef>());
  } else {
    engine::Debug::LogError("No model of " + unitData_->m_id + " (" + unitData_->m_prefabId + ")");
  }

  const std::string boardId = unitData_->unitAsset ? unitData_->unitAsset->SoundBoardId : std::string();
  if (boardId.empty()) co_return;
  auto board = std::make_shared<std::shared_ptr<CB_UnitSoundboard>>();
  CPerSceneCacheQueueHelper<CB_UnitSoundboard> request(boardId, [board](std::shared_ptr<CB_UnitSoundboard> b) { *board = b; });
  request.Load();
  while (!request.IsLoadEnded()) co_yield nullptr;
  soundboard_ = *board;
}

void CL_UnitDetail_3DController::playCVAndReact(const std::string& voiceId) {
  CB_UnitViewRef* view = unitView_.Get();
  if (!view || !unitData_) {
    engine::Debug::Log("[UnitDetail3D] no model to speak " + voiceId);
    return;
  }
  if (!soundboard_) {
    engine::Debug::Log("[UnitDetail3D] " + unitData_->m_id + " has no sound board for " + voiceId);
    return;
  }
  std::shared_ptr<const engine::AudioClip> clip = soundboard_->GetRandomClipById(voiceId);
  if (!clip) {
    engine::Debug::Log("[UnitDetail3D] " + unitData_->m_id + " has no clip " + voiceId);
    return;
  }
  playingClip_ = clip;
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlayVoice(clip);
  if (engine::Animator* face = view->animator.Get()) face->SetTrigger(kTalkTrigger);
  if (CUI_Dialog* bubble = dialog.Get()) {
    bubble->gameObject()->SetActive(true);
    bubble->Show(CLocalizationManager::GetString(std::vector<std::string>{"Unit", unitData_->m_id, "Name"}),
                 CLocalizationManager::GetString(std::vector<std::string>{"Unit", unitData_->m_id, "Subtitles", clip->name}),
                 clip->length);
  }
}

void CL_UnitDetail_3DController::ShowDamagedFace() {
  if (!unitView_) {
    engine::Debug::LogError("unitViewRef == null");
    return;
  }
  faceOverride_ = "Damaged";
  StartCoroutine(ResetFaceLater(++faceGeneration_));
}

engine::IEnumerator CL_UnitDetail_3DController::ResetFaceLater(int32_t generation) {
  co_yield engine::WaitForSeconds(kDamagedSeconds);
  if (generation == faceGeneration_) faceOverride_.clear();
}

CB_UnitViewRef* CL_UnitDetail_3DController::UnitView() const { return unitView_.Get(); }

void CL_UnitDetail_3DController::OnDestroy() {
  if (CB_UnitViewRef* shown = unitView_.Get()) engine::Object::Destroy(shown->gameObject());
}
