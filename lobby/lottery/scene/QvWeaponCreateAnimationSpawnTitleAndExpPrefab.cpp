/*
 * Clones the templates under this object and wires the clones together at start. The reveal player
 * is made first, because the queue manager needs a reference to it before init can subscribe to
 * its events. The remaining templates are cloned as they are, with no wiring here.
 */
#include "lobby/lottery/scene/QvWeaponCreateAnimationSpawnTitleAndExpPrefab.h"

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayer.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayerQueueManager.h"
#include "ui/widgets/CUI_iPhoneX_SafeAreaHelper.h"

CLIENT_REGISTER_COMPONENT(QvWeaponCreateAnimationSpawnTitleAndExpPrefab);

namespace {

// Template placement is not carried over: the clone sits at the parent's origin, unrotated and at
// unit scale. It is switched on explicitly, so a template may be kept inactive.
engine::GameObject* Spawn(engine::Transform* tpl, engine::Transform* parent) {
  engine::GameObject* made = engine::Object::Instantiate(tpl->gameObject(), parent);
  made->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  made->transform()->localRotation(engine::Quaternion::identity());
  made->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
  made->SetActive(true);
  return made;
}

}  // namespace

void QvWeaponCreateAnimationSpawnTitleAndExpPrefab::Start() {
  engine::Transform* root = transform();
  engine::Transform* playerTpl = root->Find("Templates/AnimationPlayer");
  engine::Transform* queueTpl = root->Find("Templates/QueueManager");
  if (!safeAreaRef)
    if (engine::Transform* t = root->Find("SafeArea"))
      safeAreaRef = engine::Ref<CUI_iPhoneX_SafeAreaHelper>(t->gameObject()->GetComponent<CUI_iPhoneX_SafeAreaHelper>());
  QvWeaponCreateAnimationPlayer* player = nullptr;
  if (playerTpl) {
    player = Spawn(playerTpl, root)->GetComponent<QvWeaponCreateAnimationPlayer>();
    // The forge page draws no multisampled frame of its own.
    if (player) {
      player->allowFrameBufferWrapperMSAA = false;
      player->iPhoneXSafeAreaHelper = safeAreaRef;
    }
  }
  if (queueTpl)
    if (auto* queue = Spawn(queueTpl, root)->GetComponent<QvWeaponCreateAnimationPlayerQueueManager>()) {
      // Set before init, which returns without subscribing when there is no player.
      queue->playerScript = engine::Ref<QvWeaponCreateAnimationPlayer>(player);
      queue->init();
    }
  if (engine::Transform* list = root->Find("Templates/SpawnAllAsChild")) {
    // The child list is gathered before anything is cloned. The clones go under root, beside the
    // Templates branch, so they do not become templates themselves.
    std::vector<engine::Transform*> templates;
    for (int32_t i = 0; i < list->childCount(); ++i) templates.push_back(list->GetChild(i));
    for (engine::Transform* t : templates) Spawn(t, root);
  }
}
