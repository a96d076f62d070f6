/*
 * Prepares and plays the announcement of a unit's new star count. The preparation coroutine looks
 * up the unit, waits for its picture and puts every animated widget back to its starting state.
 * The animation coroutine then brings in the picture, opens the new banner and starts a separate
 * coroutine that flies a star into the new slot, before it waits for the closing tap. The steps
 * share the cached record, and the animation relies on the positions and alphas set by the
 * preparation.
 */
#include "ui/presentations/QvCharStarLevelUpPrefab.h"

#include <algorithm>
#include <cmath>

#include "data/CB_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(QvCharStarLevelUpPrefab);

using Steps = QvAnnouncementSteps;

void QvCharStarLevelUpPrefab::PlayNow(const Data& data) {
  Steps::PlayNow(
      this, abstractBase.Get(), Steps::Tint255(27, 25, 17, 0.85f),
      [this, data] {
        // Cached when the step runs, not at the call, so a queued record leaves the running play
        // alone.
        _DataCache = data;
        return InitAndLoadDataAndOnPreFadein();
      },
      [this] { return RealAnimation(); }, OnAllFinished, forwarder_);
}

bool QvCharStarLevelUpPrefab::IsRunning() const { return abstractBase && abstractBase->IsRunning(); }

// A fourth root: the star grows fast at first, with 0 at t = 0, 0.5 at t = 0.0625 and 1 at t = 1.
// The lower bound keeps a negative t from giving NaN.
float QvCharStarLevelUpPrefab::FlyingStarScale(float t) { return std::pow(std::max(t, 0.0f), 0.25f); }

// A straight path plus a bulge in x. The bulge's base rises from 0 at t = 0 to 1 at t = 0.5 and
// falls back to 0; the exponent below 1 widens it. From (0, 0) to (100, 200), t = 0.5 gives (50 +
// 150, 100) = (200, 100). Outside 0..1 the result stays on the nearer end point.
engine::Vector2 QvCharStarLevelUpPrefab::FlyingStarPosition(float t, engine::Vector2 from, engine::Vector2 to) {
  const float arc = std::pow(std::max(1.0f - 2.0f * std::fabs(t - 0.5f), 0.0f), 0.3555f);
  const float u = std::clamp(t, 0.0f, 1.0f);
  return {from.x + u * (to.x - from.x) + 150.0f * arc, from.y + u * (to.y - from.y)};
}

// Takes a zero-based index; yields null for an index outside the row or an empty entry, and
// callers must handle that.
engine::RectTransform* QvCharStarLevelUpPrefab::StarSlot(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= onoffableStarList.size()) return nullptr;
  engine::Image* star = onoffableStarList[static_cast<size_t>(index)].Get();
  return star ? dynamic_cast<engine::RectTransform*>(star->transform()) : nullptr;
}

engine::IEnumerator QvCharStarLevelUpPrefab::InitAndLoadDataAndOnPreFadein() {
  // A local copy keeps the values the same over the frames the picture load may take.
  const Data d = _DataCache;
  const int32_t n = d.starCountAfterUpgrade;
  if (canvasGroup) canvasGroup->alpha(0.0f);
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);

  // Stays null without player info or when the unit is not found in the inventory; the name, class
  // and picture id then end up empty and the rarity 0.
  std::shared_ptr<CB_UnitData> unit;
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo())
    if (auto owned = player->UnitInventory()->GetUnitByUnitId(d.charID, true))
      unit = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(d.charID, owned.get(), nullptr, false);

  std::string pictureId;
  if (unit && unit->dbData)
    if (auto unitAsset = unit->dbData->UnitAsset()) pictureId = unitAsset->FullImageAssetId;
  // The callback shares ownership of the result slot, so it can still write there if this
  // coroutine is gone by then.
  auto loaded = std::make_shared<std::shared_ptr<CSpriteAsset>>();
  CPerSceneCacheQueueHelper<CSpriteAsset> request(pictureId,
                                                  [loaded](std::shared_ptr<CSpriteAsset> asset) { *loaded = asset; });
  request.Load();
  while (!request.IsLoadEnded()) co_yield nullptr;
  if (*loaded) {
    charSpriteAsset = *loaded;
    // The asset brings its own placement. Setting it again also takes back the 40 units the shadow
    // slid in an earlier play.
    const CSpriteAsset::PointTransform point = charSpriteAsset->GetPointTransform("UnitDetailTransform");
    for (const auto& ref : {charRealImageRenderer, charOverlayImageRenderer, charShadowImageRenderer}) {
      engine::Image* image = ref.Get();
      if (image == nullptr) continue;
      image->sprite(charSpriteAsset->Image);
      image->transform()->localPosition(point.Position);
      image->transform()->localScale(point.Scale);
      // Hidden until the animation has finished its lead-in.
      image->enabled(false);
    }
  } else {
    // Without the picture the announcement still plays, with the picture it showed before.
    engine::Debug::LogError("The full picture of unit " + d.charID + " could not be loaded (\"" + pictureId + "\")");
    for (const auto& ref : {charRealImageRenderer, charOverlayImageRenderer, charShadowImageRenderer})
      if (ref) ref->enabled(false);
  }

  // Lights of an earlier unit go out first; at most one is switched on below.
  for (const auto& light : {Star3RarityRotateLight, Star4RarityRotateLight, Star5RarityRotateLight})
    if (light) light->enabled(false);
  if (glowStampCanvasGroup) glowStampCanvasGroup->alpha(1.0f);
  const int32_t rarity = unit ? unit->m_rarity : 0;
  switch (rarity) {
    case 5: if (Star5RarityRotateLight) Star5RarityRotateLight->enabled(true); break;
    case 4: if (Star4RarityRotateLight) Star4RarityRotateLight->enabled(true); break;
    case 3: if (Star3RarityRotateLight) Star3RarityRotateLight->enabled(true); break;
    default:
      // No light is made for other rarities; the rest of the announcement still plays.
      engine::Debug::LogError("No rotating light for rarity " + std::to_string(rarity) + " of unit " + d.charID);
      break;
  }

  if (charName) charName->text(unit && unit->dbData ? unit->dbData->m_name() : std::string());
  if (classIconScript) classIconScript->SetClassIcon(unit && !unit->m_class.empty() ? unit->m_class.front() : std::string());

  // The old count is taken as one less than the new: for n = 3 the banners show 2 and 3.
  if (bannerBGBefore) bannerBGBefore->SetToRarity(n - 1);
  if (bannerBGAfter) bannerBGAfter->SetToRarity(n);
  if (bannerTextBefore)
    bannerTextBefore->text(CLocalizationManager::GetString({"CharStarLevelUpUI", "BannerTitle", "Star"}) +
                           std::to_string(n - 1));
  if (bannerTextAfter)
    bannerTextAfter->text(CLocalizationManager::GetString({"CharStarLevelUpUI", "BannerTitle", "Star"}) +
                          std::to_string(n));

  // The animation opens the mask from here to 600 by 1080.
  if (bannerRectMask2D) bannerRectMask2D->sizeDelta({0.0f, 0.0f});
  // The animation moves the particles relative to where they stand, so without this reset a replay
  // would start 600 units further out.
  for (const auto& particle : {particleL, particleR}) {
    if (!particle) continue;
    particle->SetActive(false);
    particle->transform()->localPosition({0.0f, 0.0f, 0.0f});
  }
  if (particleCanvasGroup) particleCanvasGroup->alpha(0.0f);
  if (bannerGroupBefore) bannerGroupBefore->alpha(1.0f);

  if (firstLineText) firstLineText->text(d.firstLineBigFontMessage);
  for (const auto& text : extraLineTexts)
    if (text) text->enabled(false);
  // Stops at the shorter of the two lists: with three messages and two text widgets the third
  // message is dropped.
  for (size_t i = 0; i < d.extraLineSmallFontMessages.size() && i < extraLineTexts.size(); ++i) {
    if (engine::Text* text = extraLineTexts[i].Get()) {
      text->text(d.extraLineSmallFontMessages[i]);
      text->enabled(true);
    }
  }

  // For n = 3 slots 0 and 1 are lit; slot 2 stays dark until the flying star arrives.
  for (size_t i = 0; i < onoffableStarList.size(); ++i)
    if (engine::Image* star = onoffableStarList[i].Get()) star->enabled(static_cast<int32_t>(i) < n - 1);

  if (movingStar) movingStar->gameObject()->SetActive(false);
  if (movingStarArriveLoopVFX) movingStarArriveLoopVFX->gameObject()->SetActive(false);
  if (movingStarArriveBurstRing) movingStarArriveBurstRing->enabled(false);
}

// The waits add up to 1.0 + 1.0 + 0.1 + 1.0 = 3.1 s before a tap counts. The tweens are started
// without being waited for, so they run beside these waits.
engine::IEnumerator QvCharStarLevelUpPrefab::RealAnimation() {
  Steps::StartAnticipation(anticipationAnimator.Get(), fullSfx);
  co_yield engine::WaitForSeconds(1.0f);

  if (canvasGroup) canvasGroup->alpha(1.0f);
  for (const auto& ref : {charRealImageRenderer, charOverlayImageRenderer, charShadowImageRenderer})
    if (ref) ref->enabled(true);
  if (charRealImageRenderer) charRealImageRenderer->color(engine::Color::white());
  if (engine::Image* overlay = charOverlayImageRenderer.Get()) {
    overlay->color(engine::Color::white());
    engine::DOFade(overlay, 0.0f, 0.5f)->SetEase(engine::Ease::Linear);
  }
  if (engine::Transform* group = charAnimTransform.Get()) {
    // Read before shrinking, as it is the scale the tween returns to; the easing overshoots it
    // briefly.
    const engine::Vector3 present = group->localScale();
    group->localScale({0.75f, 0.75f, 0.75f});
    engine::DOScale(group, present, 1.0f)->SetEase(engine::Ease::OutBack);
  }
  if (engine::Image* shadow = charShadowImageRenderer.Get()) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(shadow->transform())) {
      const engine::Vector2 at = rt->anchoredPosition();
      engine::DOAnchorPos(rt, {at.x - 40.0f, at.y}, 1.0f);
    }
  }
  // Holds for 0.5 s and is gone after 1.0 s, together with the wait below.
  if (glowStampCanvasGroup) engine::DOFade(glowStampCanvasGroup.Get(), 0.0f, 0.5f)->SetDelay(0.5f);
  co_yield engine::WaitForSeconds(1.0f);
  co_yield engine::WaitForSeconds(0.1f);

  // Not waited for, so the star flies for its 1 s while the banner opens and the particles move.
  StartCoroutine(FlyStar());
  if (engine::RectTransform* mask = bannerRectMask2D.Get()) engine::DOSizeDelta(mask, {600.0f, 1080.0f}, 1.0f);
  const std::pair<engine::Ref<engine::GameObject>, float> particles[] = {{particleL, -600.0f}, {particleR, 600.0f}};
  for (const auto& [particle, dx] : particles) {
    if (!particle) continue;
    engine::Transform* t = particle->transform();
    const engine::Vector3 at = t->localPosition();
    engine::DOLocalMove(t, {at.x + dx, at.y, at.z}, 1.0f);
    particle->SetActive(true);
  }
  if (engine::CanvasGroup* group = particleCanvasGroup.Get()) {
    group->alpha(1.0f);
    engine::DOFade(group, 0.0f, 1.5f);
  }
  // Ends 1.5 s after it is started, 0.5 s after taps begin to count.
  if (bannerGroupBefore) engine::DOFade(bannerGroupBefore.Get(), 0.0f, 1.0f)->SetDelay(0.5f);
  co_yield engine::WaitForSeconds(1.0f);

  co_yield Steps::WaitForTap(abstractBase);

  Steps::HandOverAndFadeout(this, abstractBase.Get(), OnAllFinished, forwarder_);
  if (canvasGroup) engine::DOFade(canvasGroup.Get(), 0.0f, 0.5f);
}

// Flies the star for about one second, then swaps it for the burst ring, the loop effect and the
// lit slot. Ends at once without a star widget.
engine::IEnumerator QvCharStarLevelUpPrefab::FlyStar() {
  engine::RectTransform* star = movingStar.Get();
  if (star == nullptr) co_return;
  // The template's place is taken once: a later play starts there, not where the last one ended.
  if (!movingStarStartPos) movingStarStartPos = star->anchoredPosition();
  star->anchoredPosition(*movingStarStartPos);
  star->gameObject()->SetActive(true);
  const engine::Vector2 from = star->anchoredPosition();
  // The new star fills the last slot: a count of 3 gives index 2.
  const int32_t slot = _DataCache.starCountAfterUpgrade - 1;
  engine::RectTransform* target = StarSlot(slot);
  // Both ends are anchored positions, so they match only while star and slots share the same
  // parent frame and anchors. Without a slot the star bulges out and comes back to its start.
  const engine::Vector2 to = target ? target->anchoredPosition() : from;
  // Counts down in frame time. With frames of 0.25 s the star is placed at t = 0, 0.25, 0.5 and
  // 0.75; t = 1 is not drawn, as the star is hidden then and the slot lit instead.
  float remaining = 1.0f;
  while (remaining > 0.0f) {
    // Fetched again after every yield, since the widget may have gone away in between.
    star = movingStar.Get();
    if (star == nullptr) co_return;
    const float t = 1.0f - remaining;
    const float s = FlyingStarScale(t);
    star->localScale({s, s, 1.0f});
    star->anchoredPosition(FlyingStarPosition(t, from, to));
    remaining -= engine::Time::deltaTime();
    co_yield nullptr;
  }
  if (movingStar) movingStar->gameObject()->SetActive(false);
  if (engine::Image* ring = movingStarArriveBurstRing.Get()) {
    ring->transform()->localScale({0.0f, 0.0f, 0.0f});
    ring->enabled(true);
    engine::DOScale(ring->transform(), 10.0f, 0.5f);
    // Brings the alpha back to 1, which the fade of an earlier play left at 0. The ring stays
    // enabled but transparent until the next preparation.
    ring->color(engine::Color::white());
    engine::DOFade(ring, 0.0f, 0.5f);
  }
  if (engine::RectTransform* loop = movingStarArriveLoopVFX.Get()) {
    if (target) loop->anchoredPosition(target->anchoredPosition());
    loop->gameObject()->SetActive(true);
  }
  // Lit on arrival, which completes the row to the new count; a count beyond the row lights
  // nothing more.
  if (slot >= 0 && static_cast<size_t>(slot) < onoffableStarList.size())
    if (engine::Image* lit = onoffableStarList[static_cast<size_t>(slot)].Get()) lit->enabled(true);
}
