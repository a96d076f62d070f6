#include "lobby/weapons/forge/CL_ForgeRequest_FurnaceHistory.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayerQueueManager.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_FurnaceHistory);

void CL_ForgeRequest_FurnaceHistory::Show(bool show, bool) {
  // The reveals stop before the panel that holds them hides.
  if (auto* queue = QvWeaponCreateAnimationPlayerQueueManager::Instance()) queue->SetShouldShow(show);
  gameObject()->SetActive(show);
}

void CL_ForgeRequest_FurnaceHistory::AddHistory(const CL_ForgeRequest::ForgeCompleteInfo& completed) {
  handed_.push_back(completed);
  if (auto* queue = QvWeaponCreateAnimationPlayerQueueManager::Instance()) {
    // The reveal covers the request rows, which the page may have made after this panel.
    transform()->SetAsLastSibling();
    queue->AddForgeResultToAnimationQueue(completed);
    return;
  }
  CLog::Log("The forged weapon " + completed.WeaponInvId + " is not revealed: the forge view holds no reveal");
}
