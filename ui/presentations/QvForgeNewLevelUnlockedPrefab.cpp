/*
 * Fills the forge level announcement from one record and runs it over the darkened frame. PlayNow
 * gives the shared announcement steps two coroutines: the first caches the record and sets up
 * texts, cards and frames while the canvas group is transparent, the second times the reveal, the
 * tap and the fade-out. Both work on the same animators, particle objects and canvas group, so the
 * set-up returns these to their hidden state before anything is shown.
 */
#include "ui/presentations/QvForgeNewLevelUnlockedPrefab.h"

#include "core/math/CTransformExtension.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/presentations/QvAnnouncementSteps.h"

using Steps = QvAnnouncementSteps;

CLIENT_REGISTER_COMPONENT(QvForgeNewLevelUnlockedPrefab);

void QvForgeNewLevelUnlockedPrefab::PlayNow(const Data& data) {
  Steps::PlayNow(
      this, abstractBase.Get(), Steps::Tint255(27, 25, 17, 0.85f),
      [this, data] {
        // Caching waits until the set-up runs, so a queued record does not replace the one on
        // screen.
        _DataCache = data;
        return InitAndLoadDataAndOnPreFadein();
      },
      [this] { return RealAnimation(); }, OnAllFinished, forwarder_);
}

void QvForgeNewLevelUnlockedPrefab::ShowParticles(bool show) {
  for (const auto& ps : allParticleSystems)
    if (ps) ps->gameObject()->SetActive(show);
}

engine::IEnumerator QvForgeNewLevelUnlockedPrefab::InitAndLoadDataAndOnPreFadein() {
  const Data& d = _DataCache;
  if (canvasGroup) canvasGroup->alpha(0.0f);
  Steps::SetAnimatorOn(mainAnimator.Get(), false);
  ShowParticles(false);
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);

  // The old level is derived as one below the new one: 5 gives "4" and "5".
  if (fromLevelText) fromLevelText->text(std::to_string(d.newestForgeLevel - 1));
  if (toLevelText) toLevelText->text(std::to_string(d.newestForgeLevel));

  if (forgeSlotPlusText) forgeSlotPlusText->enabled(d.shouldIncreaseForgeSlotByOne);
  if (engine::RectTransform* block = unlockNewCardRootTransform.Get()) {
    // Only y is chosen here; x keeps its placed value.
    engine::Vector2 at = block->anchoredPosition();
    block->anchoredPosition({at.x, d.shouldIncreaseForgeSlotByOne ? -392.0f : -350.0f});
  }

  if (engine::Transform* spawnRoot = weaponViewSpawnRoot.Get()) {
    // Counting down keeps the remaining indexes valid even if a child leaves the list at once.
    for (int i = spawnRoot->childCount() - 1; i >= 0; --i) engine::Object::Destroy(spawnRoot->GetChild(i)->gameObject());
    const int count = static_cast<int>(d.weaponViewIDList.size());
    if (const CB_WeaponView* original = weaponViewTemplate.Get()) {
      for (int i = 0; i < count; ++i) {
        CB_WeaponView* card = engine::Object::Instantiate(original, spawnRoot);
        if (card == nullptr) continue;
        card->gameObject()->SetActive(true);
        // A missing row is logged by the card, which then shows nothing of it; the row goes on.
        card->GeneralSet(CDatabase::Action().GetData(d.weaponViewIDList[static_cast<size_t>(i)]), EWeaponQuality::NONE,
                         true);
        CTransformExtension::Reset(card->transform());
        // Cards stand 250 apart and the row is shifted left by half its width: three cards land at
        // -250, 0 and 250, two at -125 and 125.
        card->transform()->localPosition(
            {250.0f * static_cast<float>(i) - 125.0f * static_cast<float>(count - 1), 0.0f, 0.0f});
        card->ShowDamageNumber(false);
        card->ShowWeaponQuality(false);
      }
    }
  }

  if (engine::RectTransform* block = unlockNewCardRootTransform.Get())
    block->gameObject()->SetActive(!d.weaponViewIDList.empty());
  for (const auto& image : femaleFrameImages)
    if (image) image->gameObject()->SetActive(d.shouldShowTamsel);
  // Nothing above yields, so the whole set-up completes in one step.
  co_return;
}

engine::IEnumerator QvForgeNewLevelUnlockedPrefab::RealAnimation() {
  Steps::StartAnticipation(anticipationAnimator.Get(), sfxAudioClip);
  co_yield engine::WaitForSeconds(1.0f);

  if (canvasGroup) canvasGroup->alpha(1.0f);
  Steps::SetAnimatorOn(mainAnimator.Get(), true);
  ShowParticles(true);
  co_yield engine::WaitForSeconds(2.0f);

  // Taps count from here, 1 + 2 = 3 seconds into the animation.
  co_yield Steps::WaitForTap(abstractBase);

  Steps::HandOverAndFadeout(this, abstractBase.Get(), OnAllFinished, forwarder_);
  Steps::SetAnimatorOn(mainAnimator.Get(), false);
  ShowParticles(false);
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);
  // The cards stay under the faded group until the next set-up destroys them.
  if (canvasGroup) engine::DOFade(canvasGroup.Get(), 0.0f, 0.5f);
}
