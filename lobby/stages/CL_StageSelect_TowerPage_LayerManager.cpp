/*
 * Dresses one pooled tower floor and turns pointer events on it into callbacks. SetUp borrows
 * digit, clear and crown objects through TakeEffect, which lists each one so that OnReturnedToPool
 * can give them back before the floor serves another index. Collider.enabled gates the pointer
 * side: SetUp decides it per floor, and a press counts only while it is on and the tower view is
 * shown. The view calls the hooks in the order press, release, release over the floor.
 */
#include "lobby/stages/CL_StageSelect_TowerPage_LayerManager.h"

#include <cmath>

#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/stages/CL_StageSelect_TowerPage_TowerManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_TowerPage_LayerManager);

void CL_StageSelect_TowerPage_LayerManager::Awake() {
  if (!EffectPool) {
    CB_ObjectPool* pool = gameObject()->GetComponent<CB_ObjectPool>();
    if (!pool) pool = gameObject()->AddComponent<CB_ObjectPool>();
    EffectPool = engine::Ref<CB_ObjectPool>(pool);
  }
  if (!effectPoolFilled_) {
    effectPoolFilled_ = true;
    if (CB_ObjectPool* pool = EffectPool.Get()) pool->SpawnPool();
  }
}

// Gives null, and lists nothing, when the pool, the anchor or an object for the id is missing, so
// a floor lacking an anchor just shows one mark less. Position and scale are reset because a
// reused object may still carry those of its last place.
CB_ObjectPoolComponent* CL_StageSelect_TowerPage_LayerManager::TakeEffect(const std::string& id, engine::Transform* anchor) {
  CB_ObjectPool* pool = EffectPool.Get();
  if (!pool || !anchor) return nullptr;
  auto* obj = pool->RequestObjectById<CB_ObjectPoolComponent>(id);
  if (!obj) return nullptr;
  obj->transform()->SetParent(anchor, false);
  obj->transform()->localPosition(engine::Vector3::zero());
  obj->transform()->localScale(engine::Vector3::one());
  obj->gameObject()->SetActive(true);
  _spawnedEffectList.emplace_back(obj);
  return obj;
}

void CL_StageSelect_TowerPage_LayerManager::SetUp(int32_t index, bool isClear, bool isBossRoom,
                                                  std::shared_ptr<CB_ChapterData> chapterData,
                                                  CL_StageSelect_TowerPage_TowerManager* towerManager) {
  _towerManager = engine::Ref<CL_StageSelect_TowerPage_TowerManager>(towerManager);
  _index = index;
  _chapterStageData.reset();
  if (index < 0) {
    Collider.enabled = false;
    return;
  }
  // At least three digits, so the seventh floor reads "007"; a floor beyond 999 has more digits
  // than the floor has anchors and shows its leading ones.
  const std::string number = CompositeFormat::Format("{0:000}", index + 1);
  const std::string& digitId = isBossRoom ? BossNumberPrefixId : NumberPrefixId;
  // With the default ids and three anchors, index 6 takes TowerNumber_0, TowerNumber_0 and
  // TowerNumber_7; a boss room takes the TowerBossNumber_ objects instead.
  for (size_t j = 0; j < NumberTrs.size(); ++j) {
    const std::string digit(1, j < number.size() ? number[j] : '0');
    const CompositeFormat::Value arg(digit);
    TakeEffect(CompositeFormat::FormatLenient(digitId, std::span<const CompositeFormat::Value>(&arg, 1)), NumberTrs[j].Get());
  }
  const size_t count = chapterData ? chapterData->m_stage.size() : 0;
  if (static_cast<size_t>(index) >= count || !chapterData->m_stage[static_cast<size_t>(index)]) {
    // Still tappable without a stage: the view's OnFloorTapped answers with a message, the locked
    // room's or the error room's depending on the index.
    Collider.enabled = true;
    return;
  }
  _chapterStageData = chapterData->m_stage[static_cast<size_t>(index)];
  if (isClear) {
    TakeEffect(isBossRoom ? BossClearId : ClearId, ClearTrs.Get());
    for (size_t j = 0; j < CrownTrs.size(); ++j) {
      // Each crown is a flag item named after the stage and counted from 1: the first anchor looks
      // for the stage id followed by _Star1.
      const std::string crown = CompositeFormat::Format("{0}_Star{1}", _chapterStageData->m_id, static_cast<int32_t>(j + 1));
      if (CPlayerInfo::CurrentInventory().ItemExist(crown, CPlayerInfo::CInventory::EItemType::flag,
                                                    CPlayerInfo::CInventory::EInventoryType::REGULAR))
        TakeEffect(isBossRoom ? BossClownId : CrownId, CrownTrs[j].Get());
    }
  }
  // An unavailable floor is not hit at all, so a press on it starts a scroll of the view instead
  // of a tap.
  Collider.enabled = _chapterStageData && _chapterStageData->Available();
}

void CL_StageSelect_TowerPage_LayerManager::ReturnEffects() {
  for (auto& ref : _spawnedEffectList)
    if (CB_ObjectPoolComponent* obj = ref.Get()) obj->ReturnToPool();
  _spawnedEffectList.clear();
}

void CL_StageSelect_TowerPage_LayerManager::OnSpawnedByFromPool(const CB_ObjectPool::CPoolObjectIdentity& poolIdentity) {
  CB_ObjectPoolComponent::OnSpawnedByFromPool(poolIdentity);
}

void CL_StageSelect_TowerPage_LayerManager::OnReturnedToPool(CB_ObjectPool* pool) {
  // Leaves the floor bare and deaf to presses while it waits in the pool; its callbacks stay until
  // SpawnTower sets new ones.
  ReturnEffects();
  CB_ObjectPoolComponent::OnReturnedToPool(pool);
  Collider.enabled = false;
  _chapterStageData.reset();
}

void CL_StageSelect_TowerPage_LayerManager::ShowLock(bool show) {
  if (engine::GameObject* lock = Lock.Get()) lock->SetActive(show);
}

void CL_StageSelect_TowerPage_LayerManager::DarkenUI(bool show) {
  engine::GameObject* clear = ClearBlack.Get();
  engine::GameObject* crown = CrownBlack.Get();
  engine::GameObject* number = NumberBlack.Get();
  if (!clear || !crown || !number) return;
  clear->SetActive(show);
  crown->SetActive(show);
  number->SetActive(show);
}

bool CL_StageSelect_TowerPage_LayerManager::HitTest(const engine::Ray& ray) const {
  if (!Collider.enabled || !gameObject()->activeInHierarchy()) return false;
  const engine::Transform* t = transform();
  const engine::Vector3 scale = t->lossyScale();
  // The floor's rotation is not counted. At scale 1 with the default area, a floor at the origin
  // covers x from -3 to 3 and y from 0 to 3.4.
  const engine::Vector3 center = t->position() + engine::Vector3::Scale(Collider.center, scale);
  // The area is upright and faces the camera along z: meet the plane through its centre.
  if (std::fabs(ray.direction.z) < 1e-6f) return false;
  const float along = (center.z - ray.origin.z) / ray.direction.z;
  // A negative distance puts the plane behind the ray's start.
  if (along < 0.0f) return false;
  const engine::Vector3 at = ray.origin + ray.direction * along;
  return std::fabs(at.x - center.x) <= Collider.size.x * scale.x * 0.5f &&
         std::fabs(at.y - center.y) <= Collider.size.y * scale.y * 0.5f;
}

// False from the moment the view is told to hide, although its object stays active for the hide
// delay.
bool CL_StageSelect_TowerPage_LayerManager::ViewShown() const {
  const CL_StageSelect_TowerPage_TowerManager* view = _towerManager.Get();
  return view && view->IsShow();
}

void CL_StageSelect_TowerPage_LayerManager::PointerPressed(engine::Vector2 screen) {
  if (!Collider.enabled || !ViewShown()) return;
  if (OnDown) OnDown(this);
  _mouseDownPos = {screen.x, screen.y, 0.0f};
}

void CL_StageSelect_TowerPage_LayerManager::PointerReleased() {
  if (!Collider.enabled || !ViewShown()) return;
  if (OnUp) OnUp(this);
}

void CL_StageSelect_TowerPage_LayerManager::PointerReleasedOverSelf(engine::Vector2 screen) {
  if (!Collider.enabled || !ViewShown()) return;
  const engine::Vector3 d = engine::Vector3(screen.x, screen.y, 0.0f) - _mouseDownPos;
  // A move of 6 by 8 pixels measures exactly 10 and is still a tap; 8 by 8 is about 11.3 and is
  // not.
  if (d.magnitude() <= CLICK_POS_THRESHOLD && OnClick) OnClick(_chapterStageData);
}
