/*
 * Turns a list of drops into pooled items that fly from a defeated unit. AddDrops takes the unit's
 * place and a copy of the list into the Fly coroutine and queues it, so no item exists until the
 * queue runs it. Fly then draws items from the pool on the battle manager's object and hands each
 * its offset and delay. The current manager is one shared reference, set in Awake.
 */
#include "battle/hud/CBUI_DropsManager.h"

#include <string>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_ObjectPool.h"
#include "battle/hud/CBUI_Drops.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CBUI_DropsManager);

namespace {

engine::Ref<CBUI_DropsManager>& Current() {
  static engine::Ref<CBUI_DropsManager> current;
  return current;
}
// Clears the static reference on a reset, since a function-local static would otherwise outlast
// the scene.
const engine::ResetRegistry::Registration kReset{"CBUI_DropsManager", [] { Current() = {}; }};

// The list is passed by value because the coroutine runs after the caller's list may have gone.
engine::IEnumerator Fly(engine::Ref<CBUI_DropsManager> manager, engine::Vector3 at,
                        std::vector<CB_Manager_DropBox::DropsItem> drops) {
  CB_Manager* battle = CB_Manager::Instance();
  CBUI_DropsManager* self = manager.Get();
  // Both are looked up when the step runs, as either may have gone while it was queued.
  if (!battle || !self) co_return;
  CB_ObjectPool* pool = battle->gameObject()->GetComponent<CB_ObjectPool>();
  if (!pool) pool = battle->gameObject()->AddComponent<CB_ObjectPool>();
  const int32_t n = static_cast<int32_t>(drops.size());
  for (int32_t i = n - 1; i >= 0; --i) {
    CBUI_Drops* item = pool->RequestObjectById<CBUI_Drops>(CBUI_Drops::POOL_ID);
    if (!item) {
      CLog::Error(std::string("no drop shown: the template ") + CBUI_Drops::POOL_ID + " cannot be had", "CBUI_DropsManager");
      co_return;
    }
    engine::Transform* t = item->transform();
    t->SetParent(self->transform(), false);
    t->localPosition(engine::Vector3());
    t->localEulerAngles(engine::Vector3());
    t->localScale(engine::Vector3::one());
    // Centres the fan on the unit. With 3 drops x is -1, 0, 1, giving offsets (-100, 30), (0, 0),
    // (100, 30) and delays 0.5, 0.7, 0.9 s; a single drop has x = 0.
    const float x = static_cast<float>(i) + 0.5f - static_cast<float>(n) * 0.5f;
    item->Setup(at, engine::Vector3(100.0f * x, 30.0f * x * x, 0.0f), drops[static_cast<size_t>(i)],
                0.2f * static_cast<float>(i) + 0.5f);
  }
}

}  // namespace

CBUI_DropsManager* CBUI_DropsManager::Instance() { return Current().Get(); }

void CBUI_DropsManager::Awake() { Current() = engine::Ref<CBUI_DropsManager>(this); }

void CBUI_DropsManager::OnDestroy() {
  // A manager that has already been replaced must not clear its successor.
  if (Current().Get() == this) Current() = {};
}

void CBUI_DropsManager::AddDrops(const std::shared_ptr<CB_UnitObject>& obj,
                                 const std::vector<CB_Manager_DropBox::DropsItem>& drops) {
  if (!obj || drops.empty()) return;
  CB_Coroutine_Utility::Next(Fly(engine::Ref<CBUI_DropsManager>(this), obj->m_position.ToVector3(), drops));
}
