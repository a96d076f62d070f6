/*
 * Plays a unit's cut-in as one coroutine: it sizes the group to the screen, loads the unit's
 * placement and colours, starts the tweens, particles and timeline together, then waits out the
 * timeline and hides it. The timeline object is active only during a run, and its duration sets
 * how long the coroutine lasts once the data is loaded.
 */
#include "ui/presentations/QvGetCharPrefab_SSRCutinRenderer.h"

#include <algorithm>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(QvGetCharPrefab_SSRCutinRenderer);

using PerCharData = QvGetCharPrefab_SSRRendererPerCharDataSO;

void QvGetCharPrefab_SSRCutinRenderer::Awake() {
  if (engine::PlayableDirector* timeline = timelineRoot.Get()) {
    timeline->Pause();
    timeline->gameObject()->SetActive(false);
  }
}

engine::IEnumerator QvGetCharPrefab_SSRCutinRenderer::PlayNow(std::string unitID, std::shared_ptr<CSpriteAsset> spriteAsset,
                                                              std::string dialogString) {
  if (dialogText) dialogText->text(dialogString);
  if (charRenderer) charRenderer->sprite(spriteAsset ? spriteAsset->Image : nullptr);
  do {
    if (engine::RectTransform* group = nonMasterDarkGroup.Get()) {
      const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(engine::Screen::height(), 1));
      // The width follows the screen's aspect at a height of 1080, with a 1.5% margin, and never
      // falls below 16:9. A 2:1 screen gives 2 * 1.015 * 1080 = 2192.4, while a 4:3 screen gets
      // about 1920.
      group->sizeDelta({std::max(aspect * 1.015f, 1.7777778f) * 1080.0f, 1080.0f});
    }

    // The callback holds its own share of this slot, so it can write the result without reaching
    // into the coroutine's locals.
    auto loaded = std::make_shared<std::shared_ptr<PerCharData>>();
    CPerSceneCacheQueueHelper<PerCharData> request(PerCharData::AssetId(unitID),
                                                   [loaded](std::shared_ptr<PerCharData> data) { *loaded = data; });
    request.Load();
    while (!request.IsLoadEnded()) co_yield nullptr;
    if (!*loaded) {
      engine::Debug::LogWarning("No cut-in data for unit " + unitID + "; the default placement is used");
      *loaded = std::make_shared<PerCharData>();
    }
    const PerCharData& data = **loaded;

    engine::PlayableDirector* timeline = timelineRoot.Get();
    const float duration = timeline ? static_cast<float>(timeline->duration) : 0.0f;
    if (engine::Image* picture = charRenderer.Get()) {
      engine::Transform* t = picture->transform();
      // Tweens left from an earlier run would keep moving or colouring the picture against the
      // start values set below, so they are stopped first.
      engine::TweenManager::Kill(t);
      engine::TweenManager::Kill(picture);
      t->localPosition(data.charPosFrom);
      t->localScale(data.charScaleFrom);
      // The picture starts as a black silhouette. After 0.7 seconds it brightens until 2.2
      // seconds, while the move and scaling run on to 3.2.
      picture->color({0.0f, 0.0f, 0.0f, 1.0f});
      engine::DOLocalMove(t, data.charPosTo, 2.5f)->SetDelay(0.7f);
      engine::DOScale(t, data.charScaleTo, 2.5f)->SetDelay(0.7f);
      engine::DOColor(picture, {0.5f, 0.5f, 0.5f, 1.0f}, 1.5f)->SetDelay(0.7f);
    }
    for (const auto& ps : allFullscreenPS)
      if (ps) ps->startColor(data.fullScreenVFXStartColor);
    for (const auto& ps : allBurstFullscreenPS)
      if (ps) ps->startColor(data.burstFullScreenVFXStartColor);
    if (BGImage) BGImage->color(data.BGMulColor);
    if (timeline) {
      timeline->gameObject()->SetActive(true);
      // Rewinding makes each run start from the first frame.
      timeline->time(0.0);
      timeline->Play();
    }
    QvAnnouncementSteps::PlaySfx(ssrSFX);
    // Without a timeline the duration is 0, so the cut-in does not hold here for any length of
    // time.
    co_yield engine::WaitForSeconds(duration);
    // The reference is read again because the timeline may have been destroyed during the wait.
    if (engine::PlayableDirector* t = timelineRoot.Get()) {
      t->Pause();
      t->time(0.0);
      t->gameObject()->SetActive(false);
    }
  } while (isDebugMode);
}
