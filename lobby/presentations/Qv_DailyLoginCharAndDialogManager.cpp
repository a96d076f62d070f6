/*
 * Plays the character's comment on one reward and takes it away again. Play picks the daily or the
 * bonus texts and starts Show, which waits for the picture, slides it in and opens the bubble;
 * EarlyComplete and DoActionAfterClick then act on that same image and bubble.
 */
#include "lobby/presentations/Qv_DailyLoginCharAndDialogManager.h"

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "assets/loading/CSpriteAsset.h"

CLIENT_REGISTER_COMPONENT(Qv_DailyLoginCharAndDialogManager);

void Qv_DailyLoginCharAndDialogManager::Awake() {
  // Only the alpha is zero, so the fade in Show starts from an unseen image.
  if (auto* image = charImageRenderer.Get()) image->color(engine::Color(1, 1, 1, 0));
  if (auto* bubble = dialogPrefab.Get()) bubble->gameObject()->SetActive(false);
}

void Qv_DailyLoginCharAndDialogManager::Play(const Qv_DailyLoginPrefabMasterController::SinglePageData& page,
                                             bool isBonusReward) {
  if (isBonusReward)
    StartCoroutine(Show(page.onBonusRewardGet_charSpriteAssetID, page.onBonusRewardGet_CharNameText,
                        page.onBonusRewardGet_CharDialogText));
  else
    StartCoroutine(Show(page.onRewardGet_charSpriteAssetID, page.onRewardGet_CharNameText, page.onRewardGet_CharDialogText));
}

// The strings are taken by value because the coroutine runs on after Play has returned, when
// references into the page might no longer hold.
engine::IEnumerator Qv_DailyLoginCharAndDialogManager::Show(std::string spriteId, std::string name, std::string line) {
  auto picture = std::make_shared<std::shared_ptr<CSpriteAsset>>();
  auto onLoaded = [picture](std::shared_ptr<CSpriteAsset> a) { *picture = std::move(a); };
  CPerSceneCacheQueueHelper<CSpriteAsset> request(spriteId, onLoaded);
  request.Load();
  // An id that never loads ends the wait with no picture, and the line is still said.
  while (!request.IsLoadEnded()) co_yield nullptr;
  if (engine::Image* image = charImageRenderer.Get()) {
    engine::Transform* t = image->transform();
    if (*picture) {
      image->sprite((*picture)->Image);
      const CSpriteAsset::PointTransform& point = (*picture)->GetPointTransform("DailyLoginTransform");
      t->localPosition(point.Position);
      t->localScale(point.Scale);
    }
    // The resting place is read after the sprite's own placement is applied; the image then jumps
    // 100 units right of it and slides back while fading in.
    const engine::Vector3 at = t->localPosition();
    t->localPosition({at.x + 100.0f, at.y, at.z});
    engine::DOLocalMove(t, at, 0.5f);
    engine::DOFade(image, 1.0f, 0.5f);
  }
  if (CUI_Dialog* bubble = dialogPrefab.Get()) {
    bubble->gameObject()->SetActive(true);
    bubble->Show(name, line);
  }
}

void Qv_DailyLoginCharAndDialogManager::DoActionAfterClick() {
  if (auto* image = charImageRenderer.Get()) engine::DOFade(image, 0.0f, 0.5f);
  if (auto* bubble = dialogPrefab.Get()) bubble->Hide();
}

void Qv_DailyLoginCharAndDialogManager::EarlyComplete() {
  if (auto* bubble = dialogPrefab.Get()) bubble->CompleteAllShowTweenNow();
}
