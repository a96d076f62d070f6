/*
 * Shows one received reward as a close-up and clears it away again. Play picks the entry from the
 * page, clones the matching template into `spawned` and fades the group in; DoActionAfterClick
 * empties that list and fades out. A press on the darkened screen only raises OnDarkenClicked, so
 * the close-up stays until its owner calls DoActionAfterClick.
 */
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/presentations/Qv_DailyLoginSingleItemRenderer.h"
#include "lobby/presentations/Qv_DailyLoginSingleUnitRenderer.h"

CLIENT_REGISTER_COMPONENT(Qv_DailyLoginShowJustReceivedItem);

namespace {
using Master = Qv_DailyLoginPrefabMasterController;
// The pop-up of the reward's view overshoots twice as far as the tweening default.
constexpr float kPopOvershoot = 1.70158f * 2.0f;

template <class R>
R* SpawnView(R* templateView, engine::Transform* root) {
  if (!templateView) return nullptr;
  R* view = engine::Object::Instantiate(templateView, root);
  engine::Transform* t = view->transform();
  t->localPosition(engine::Vector3::zero());
  t->localEulerAngles(engine::Vector3::zero());
  t->localScale(engine::Vector3::one());
  view->gameObject()->SetActive(true);
  return view;
}
}  // namespace

// The close-up hides through its alpha and stays active, so the darkening must also stop taking
// presses, or it would block the screen while invisible.
void Qv_DailyLoginShowJustReceivedItem::Awake() {
  if (auto* group = canvasGroup.Get()) group->alpha(0.0f);
  if (IUI_Button* button = darkenButton.Get())
    pressHandle_ = button->OnPressed.Add([this](IUI_Button*) { OnDarkenClicked.Invoke(); });
  if (auto* emission = startVFX.Get()) emission->SetActive(false);
  if (auto* image = darkenImage.Get()) image->raycastTarget(false);
}

void Qv_DailyLoginShowJustReceivedItem::OnDestroy() {
  // The handler captures `this`, so it must not outlive the component on the button.
  if (IUI_Button* button = darkenButton.Get()) button->OnPressed.Remove(pressHandle_);
}

void Qv_DailyLoginShowJustReceivedItem::Play(const Master::SinglePageData& page, bool isBonusReward) {
  if (auto* image = darkenImage.Get()) image->raycastTarget(true);
  if (auto* flares = vfx.Get()) flares->Set(false, false, true);
  std::shared_ptr<Master::SingleRewardObjectData> reward;
  if (isBonusReward) {
    reward = page.optionalBonusRewardObject;
  } else {
    // Slot 3 becomes index 2. A slot number of 0 or one past the entries leaves the reward empty:
    // the screen still darkens, but no view pops up.
    const int32_t index = page.stampAtSlotIndex - 1;
    if (index >= 0 && static_cast<size_t>(index) < page.perDayRewardObjectsArray.size())
      reward = page.perDayRewardObjectsArray[static_cast<size_t>(index)];
  }
  engine::Transform* root = singleItemViewSpawnRoot.Get();
  engine::MonoBehaviour* shown = nullptr;
  // An empty reward fails both casts, because dynamic_cast of a null pointer gives null.
  if (auto* item = dynamic_cast<Master::SingleItemRewardData*>(reward.get())) {
    if (auto* view = SpawnView(singleItemRenderer.Get(), root)) {
      // The false overrides the record's received flag, so the reward appears in full colour
      // without a stamp.
      view->Set(*item, false);
      shown = view;
    }
    if (auto* scan = scanLineGO.Get()) scan->localScale({1.2f, 1.2f, 1.0f});
  } else if (auto* unit = dynamic_cast<Master::SingleUnitRewardData*>(reward.get())) {
    if (auto* view = SpawnView(singleUnitRenderer.Get(), root)) {
      view->Set(*unit, false);
      shown = view;
    }
    if (auto* scan = scanLineGO.Get()) scan->localScale({1.375f, 1.375f, 1.0f});
  }
  if (auto* burst = OnStampBurstParticle.Get()) {
    // Switching it off first makes the burst start afresh if it is still on from an earlier
    // reward.
    burst->SetActive(false);
    burst->SetActive(true);
  }
  if (auto* group = canvasGroup.Get()) engine::DOFade(group, 1.0f, 0.25f);
  if (shown) {
    spawned.emplace_back(shown->gameObject());
    engine::Transform* t = shown->transform();
    // The scale starts from zero, replacing the one SpawnView set, and the OutBack ease carries it
    // past 1 before it settles.
    t->localScale(engine::Vector3::zero());
    engine::DOScale(t, 1.0f, 0.5f)->SetEase(engine::Ease::OutBack, kPopOvershoot);
  }
  if (auto* emission = startVFX.Get()) emission->SetActive(true);
}

void Qv_DailyLoginShowJustReceivedItem::DoActionAfterClick() {
  if (auto* image = darkenImage.Get()) image->raycastTarget(false);
  // The views move into a local list, so `spawned` is empty at once and the delayed cleanup cannot
  // touch views added by a later Play.
  std::vector<engine::Ref<engine::GameObject>> views = std::move(spawned);
  spawned.clear();
  auto clear = [views] {
    for (const auto& view : views)
      if (auto* go = view.Get()) engine::Object::Destroy(go);
  };
  if (auto* group = canvasGroup.Get())
    engine::DOFade(group, 0.0f, 0.5f)->OnComplete(clear);
  else
    clear();
  if (auto* emission = startVFX.Get()) emission->SetActive(false);
}
