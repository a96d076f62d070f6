/*
 * Runs two tweens side by side, a rise on AnimTransform and a fade on the icon, and ends by
 * destroying the object. The rise takes 0.7 s, while the fade waits 0.5 s and then runs 0.5 s, so
 * the object lasts about 1 s. Switching it off sooner leads to the same destruction.
 */
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_ItemAnimator.h"

#include "engine/object/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CL_StageQuickClearFullScreenUGUI_ItemAnimator);

void CL_StageQuickClearFullScreenUGUI_ItemAnimator::PlayNow(std::shared_ptr<const engine::Sprite> sprite,
                                                            bool isImportantItem) {
  if (engine::Image* icon = image.Get()) icon->sprite(std::move(sprite));
  if (engine::RectTransform* rt = AnimTransform.Get()) {
    // The tween's functions hold a Ref instead of rt, so they do nothing once the transform is
    // gone. 300 is the end value of anchored y, and x is left as it is.
    engine::Ref<engine::RectTransform> weak = rt;
    engine::TweenManager::To<float>([weak] { return weak ? weak->anchoredPosition().y : 0.0f; },
                                    [weak](const float& y) {
                                      if (weak) weak->anchoredPosition({weak->anchoredPosition().x, y});
                                    },
                                    300.0f, 0.7f)
        ->SetTarget(rt)
        .SetEase(engine::Ease::OutCirc);
  }
  engine::Ref<CL_StageQuickClearFullScreenUGUI_ItemAnimator> self = this;
  if (engine::Image* icon = image.Get())
    engine::DOFade(icon, 0.0f, 0.5f)->SetDelay(0.5f).SetEase(engine::Ease::OutCirc).OnComplete([self] {
      if (self) self->DestorySelf();
    });
  else
    DestorySelf();
  if (QvUGUI_RectItemVfxPrefab* vfx = importantItemVFX.Get()) {
    vfx->gameObject()->SetActive(isImportantItem);
    if (isImportantItem) {
      vfx->SetUp(true, true);
      vfx->PlayAnim();
    }
  }
}

void CL_StageQuickClearFullScreenUGUI_ItemAnimator::DestorySelf() {
  if (gameObject()) engine::Object::Destroy(gameObject());
}

void CL_StageQuickClearFullScreenUGUI_ItemAnimator::OnDisable() { DestorySelf(); }
