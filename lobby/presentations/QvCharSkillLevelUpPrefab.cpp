/*
 * Prepares and plays the announcement of a raised skill through the shared announcement steps.
 * PlayNow hands over one callback that stores the record and starts the preparation, and another
 * that starts the visible animation. The preparation hides the content, fills both panels and the
 * picture, selects the parts of the raised kind and starts the god ray loop. The animation then
 * only switches on and tweens what was prepared, so it has to come second. The ray loop is a
 * coroutine of its own and outlives the play.
 */
#include "lobby/presentations/QvCharSkillLevelUpPrefab.h"

#include <algorithm>
#include <cmath>

#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"
#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "player/CPlayerInfo.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(QvCharSkillLevelUpPrefab);

using Steps = QvAnnouncementSteps;
using Type = QvCharSkillLevelUpPrefab::Data::Type;

void QvCharSkillLevelUpPrefab::PlayNow(const Data& data) {
  Steps::PlayNow(
      this, abstractBase.Get(), Steps::Tint255(27, 25, 17, 0.85f),
      [this, data] {
        // The record is captured by value and stored only when the preparation starts, so a play
        // waiting behind another does not change the data the running one reads.
        _DataCache = data;
        return InitAndLoadDataAndOnPreFadein();
      },
      [this] { return RealAnimation(); }, OnAllFinished, forwarder_);
}

bool QvCharSkillLevelUpPrefab::IsRunning() const { return abstractBase && abstractBase->IsRunning(); }

namespace {

void ShowParts(const std::vector<engine::Ref<engine::GameObject>>& parts, bool show) {
  for (const auto& part : parts)
    if (part) part->SetActive(show);
}

void EnableImages(const std::vector<engine::Ref<engine::Image>>& images, bool on) {
  for (const auto& image : images)
    if (image) image->enabled(on);
}

// A negative amount raises the four levels again, which lets one CUnitLevel serve both panels.
void LowerSkillLevels(CUnitLevel& level, int32_t by) {
  level.m_SkillLevel -= by;
  level.m_Passive1Level -= by;
  level.m_Passive2Level -= by;
  level.m_DefenseLevel -= by;
}

}  // namespace

engine::IEnumerator QvCharSkillLevelUpPrefab::InitAndLoadDataAndOnPreFadein() {
  const std::string charID = _DataCache.charID;
  const Type type = _DataCache.skillType;
  // Loading can take several frames; the content stays transparent until RealAnimation sets the
  // alpha back to 1.
  if (canvasGroup) canvasGroup->alpha(0.0f);
  Steps::SetAnimatorOn(mainAnimator.Get(), false);
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);

  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> owned;
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) owned = player->UnitInventory()->GetUnitByUnitId(charID, true);
  // Without an owned unit this whole block is skipped: panels and picture keep their earlier
  // content, and the part selection below still runs.
  if (owned) {
    std::shared_ptr<CB_UnitData> current =
        CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(charID, owned.get(), nullptr, false);
    // Every skill kind is lowered together, whichever was raised: the old panel shows the unit
    // one step back in all of them. Both are built with the defense skill, which a defense raise
    // shows; without it both panels would say the unit has none.
    CUnitLevel level = owned->GetLevel();
    LowerSkillLevels(level, 1);
    std::shared_ptr<CB_UnitData> before = CDatabase::Unit().GetUnitDataWithLevel(charID, &level, true, false, true);
    auto beforeObject = std::make_shared<CB_UnitObject>(before);
    // Brings the levels back to the inventory's values, so the inventory must hold the raise
    // before the play starts. An owned skill level of 3 gives 2 in the old panel and 3 in the new
    // one.
    LowerSkillLevels(level, -1);
    std::shared_ptr<CB_UnitData> after = CDatabase::Unit().GetUnitDataWithLevel(charID, &level, true, false, true);
    auto afterObject = std::make_shared<CB_UnitObject>(after);

    std::string pictureId;
    if (current && current->dbData)
      if (auto unitAsset = current->dbData->UnitAsset()) pictureId = unitAsset->FullImageAssetId;
    // The callback and this coroutine share one slot, which the callback's copy keeps alive; a
    // slot still null after the load has ended means no picture came.
    auto loaded = std::make_shared<std::shared_ptr<CSpriteAsset>>();
    CPerSceneCacheQueueHelper<CSpriteAsset> request(pictureId,
                                                    [loaded](std::shared_ptr<CSpriteAsset> asset) { *loaded = asset; });
    request.Load();
    while (!request.IsLoadEnded()) co_yield nullptr;

    if (*loaded) {
      charSpriteAsset = *loaded;
      const CSpriteAsset::PointTransform point = charSpriteAsset->GetPointTransform("UnitDetailTransform");
      for (const auto& ref : {charRealImageRenderer, charOverlayImageRenderer, charShadowImageRenderer}) {
        engine::Image* image = ref.Get();
        if (image == nullptr) continue;
        image->sprite(charSpriteAsset->Image);
        image->transform()->localPosition(point.Position);
        image->transform()->localScale(point.Scale);
        image->enabled(false);
      }
    } else {
      // Without the picture the announcement still plays, with the picture it showed before.
      engine::Debug::LogError("The full picture of unit " + charID + " could not be loaded (\"" + pictureId + "\")");
    }
    if (skillBox) skillBox->SetUnit(after, afterObject);
    if (skillBoxOld) skillBoxOld->SetUnit(before, beforeObject);
  }

  ShowParts(actionSkillBoxPart, type == Type::Active);
  ShowParts(passive1SkillBoxPart, type == Type::P1);
  ShowParts(passive2SkillBoxPart, type == Type::P2);
  ShowParts(defenseSkillBoxPart, type == Type::Defense);
  if (actionSkillShowOnlySeperateLine) actionSkillShowOnlySeperateLine->SetActive(type == Type::Active);

  // The four lists go off before the chosen one goes on, so an image that belongs to several lists
  // still ends up enabled.
  for (const auto* list : {&AlEnableOnlyImageList, &PlEnableOnlyImageList, &P2EnableOnlyImageList,
                           &DefenseEnableOnlyImageList})
    EnableImages(*list, false);
  switch (type) {
    case Type::Active: EnableImages(AlEnableOnlyImageList, true); break;
    case Type::P1: EnableImages(PlEnableOnlyImageList, true); break;
    case Type::P2: EnableImages(P2EnableOnlyImageList, true); break;
    case Type::Defense: EnableImages(DefenseEnableOnlyImageList, true); break;
  }

  originalGodrayRotateZList.clear();
  randomGodrayRotateMaxAngleList.clear();
  randomGodrayRotateMaxFrequencyList.clear();
  // A missing ray gets entries too, which keeps index i pointing at the same ray in all four
  // lists.
  for (const auto& ray : allGodrays) {
    originalGodrayRotateZList.push_back(ray ? ray->localEulerAngles().z : 0.0f);
    // With value() from 0 to 1 the swing lies between -5 and 5 degrees and the frequency between
    // 0.5 and 2 radians per second; a value of 0.75 gives 2.5 degrees, or 1.625 for the frequency.
    randomGodrayRotateMaxAngleList.push_back(10.0f * engine::Random::value() - 5.0f);
    randomGodrayRotateMaxFrequencyList.push_back(1.5f * engine::Random::value() + 0.5f);
  }
  // The loop has no end of its own; without this stop a second play would leave two loops writing
  // the same rays.
  if (rotateGodRayCoro) StopCoroutine(rotateGodRayCoro);
  rotateGodRayCoro = StartCoroutine(RotateGodRays());
}

engine::IEnumerator QvCharSkillLevelUpPrefab::RotateGodRays() {
  for (;;) {
    const float t = engine::Time::timeSinceLevelLoad();
    const size_t n = std::min({allGodrays.size(), originalGodrayRotateZList.size(), randomGodrayRotateMaxAngleList.size(),
                               randomGodrayRotateMaxFrequencyList.size()});
    for (size_t i = 0; i < n; ++i) {
      if (engine::Transform* ray = allGodrays[i].Get())
        ray->localEulerAngles({0.0f, 0.0f,
                               originalGodrayRotateZList[i] +
                                   std::sin(t * randomGodrayRotateMaxFrequencyList[i]) * randomGodrayRotateMaxAngleList[i]});
    }
    co_yield nullptr;
  }
}

engine::IEnumerator QvCharSkillLevelUpPrefab::RealAnimation() {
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
    // The scale is read before it is overwritten, since it is the tween's target; OutBack
    // overshoots it slightly before settling.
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
  Steps::SetAnimatorOn(mainAnimator.Get(), true);
  // Together with the one second of anticipation this gives 3.5 seconds before a tap is awaited,
  // and the tweens above, one second at most, have ended by then.
  co_yield engine::WaitForSeconds(2.5f);

  co_yield Steps::WaitForTap(abstractBase);

  Steps::HandOverAndFadeout(this, abstractBase.Get(), OnAllFinished, forwarder_);
  Steps::SetAnimatorOn(mainAnimator.Get(), false);
  if (canvasGroup) engine::DOFade(canvasGroup.Get(), 0.0f, 0.5f);
}
