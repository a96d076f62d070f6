/*
 * Drives one weapon card from lookup to detail window. SetUnit comes first: it stores the id that
 * a press looks up and the rarity that PlayFinalAnim chooses its effects by. SetUnit and both
 * animations reach the card view through WeaponView, which makes it on first need. The rarity
 * effects are copies made by Spawn, and a missing template or parent merely leaves its effect out.
 */
#include "lobby/lottery/scene/CLotteryScene_WeaponItem.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "graphics/vfx/QvUGUI_RotateFlareVfx.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "ui/views/CB_WeaponView.h"

CLIENT_REGISTER_COMPONENT(CLotteryScene_WeaponItem);

namespace {

void SetWeaponItemLabel(engine::Transform* card, const char* path, const std::string& value) {
  if (engine::Transform* t = card->Find(path))
    if (auto* text = t->gameObject()->GetComponent<engine::Text>()) text->text(value);
}

// Prefers a component on the object itself over one on its children. A null object gives null, so
// callers can pass on the result of a Spawn that made nothing.
template <class T>
T* WeaponItemPart(engine::GameObject* go) {
  if (!go) return nullptr;
  if (T* found = go->GetComponent<T>()) return found;
  auto inside = go->GetComponentsInChildren<T>(true);
  return inside.empty() ? nullptr : inside.front();
}

}  // namespace

CB_WeaponView* CLotteryScene_WeaponItem::WeaponView() {
  if (CB_WeaponView* view = _WeaponView.Get()) return view;
  engine::GameObject* tpl = WeaponViewPrefab.Get();
  // A card without a holder carries the view directly under itself.
  engine::Transform* parent = WeaponViewTrs ? WeaponViewTrs.Get() : transform();
  if (!tpl) return nullptr;
  engine::GameObject* made = engine::Object::Instantiate(tpl, parent);
  made->SetActive(true);
  // The copy brings the template's own placement along, so it is reset to sit centred, upright and
  // at full size in its parent.
  made->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  made->transform()->localRotation(engine::Quaternion::identity());
  made->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
  CB_WeaponView* view = made->GetComponent<CB_WeaponView>();
  if (!view) {
    CLog::Warn("CLotteryScene_WeaponItem: the card view's template has no weapon view", "CLotterySceneManager");
    return nullptr;
  }
  // The card draws over the flares spawned beside it.
  view->SetSelfCanvasOrderInLayer(1);
  // While this reference lives, later calls return the same view instead of making another copy.
  _WeaponView = engine::Ref<CB_WeaponView>(view);
  return view;
}

void CLotteryScene_WeaponItem::SetUnit(const std::string& actionId) {
  _actionId = actionId;
  // The row is null both while the table is not loaded and when it lacks the id; everything below
  // then falls back to the id.
  auto action = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(actionId) : nullptr;
  // A weapon the tables lack (only a faulty reply names one) shows its id and no rarity.
  if (!action) CLog::Warn("CLotterySceneManager: no action row for the weapon drawn " + actionId, "CLotterySceneManager");
  // Rarity 0 lights no stars and keeps PlayFinalAnim to the turning flare alone.
  _rarityCache = action && action->m_desc ? action->m_desc->m_rarity : 0;
  if (CB_WeaponView* view = WeaponView()) {
    if (action) {
      view->GeneralSet(action, EWeaponQuality::PREFECT, true);
      view->ShowWeaponQuality(true);
    } else if (engine::Text* name = view->WeaponNameText.Get()) {
      name->text(actionId);
      name->gameObject()->SetActive(true);
    }
  }
  // The card's own plate under the view: the weapon's name and its rarity in stars.
  const std::string name = action ? action->m_name() : std::string();
  SetWeaponItemLabel(transform(), "Name", name.empty() ? actionId : name);
  // The lit stars stand centred on the plate, a star's width and a little apart.
  const int32_t stars = std::clamp(_rarityCache, 0, 6);
  for (int32_t s = 0; s < 6; ++s) {
    engine::Transform* star = transform()->Find("Rarity/Star" + std::to_string(s));
    if (!star) continue;
    star->gameObject()->SetActive(s < stars);
    // With three lit stars the offsets are -28, 0 and 28; with four they are -42, -14, 14 and 42.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(star); rect && s < stars)
      rect->anchoredPosition(engine::Vector2((static_cast<float>(s) - static_cast<float>(stars - 1) / 2.0f) * 28.0f, 0.0f));
  }
}

void CLotteryScene_WeaponItem::PlayStartAnim() {
  // The scale must be zero before the tween starts, as the tween grows the card from its current
  // scale. OutBack carries it slightly past full size before it settles.
  transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
  engine::DOScale(transform(), 1.0f, 0.5f)->SetEase(engine::Ease::OutBack);
  ShakeRotation(0.25f, 30.0f);
  CB_WeaponView* view = WeaponView();
  // Without a view the card still pops in and shakes; only the flash is left out.
  if (!view) return;
  // A white flash over the card that fades as it lands.
  engine::GameObject* flash = engine::GameObject::CreateUI("flashVFX", view->transform());
  // A newly made object does not take its parent's layer, and cameras choose what they draw by
  // layer.
  flash->layer(view->gameObject()->layer());
  flash->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  flash->transform()->localRotation(engine::Quaternion::identity());
  flash->transform()->localScale(engine::Vector3(1.7f, 2.18f, 1.0f));
  auto* image = flash->AddComponent<engine::Image>();
  // The flash covers the card and stays there after fading to clear, so it must let presses
  // through.
  image->raycastTarget(false);
  image->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  engine::DOColor(image, engine::Color(1.0f, 1.0f, 1.0f, 0.0f), 0.5f);
}

void CLotteryScene_WeaponItem::PlayFinalAnim() {
  // Counts this run's copies only; copies from an earlier run are not removed here. With a view
  // and all templates present, rarity 3 makes one, rarity 4 makes four and rarity 5 makes eight.
  effects_ = 0;
  CB_WeaponView* view = WeaponView();
  engine::Transform* viewTrs = view ? view->transform() : nullptr;
  engine::Transform* trs = WeaponViewTrs ? WeaponViewTrs.Get() : transform();
  const engine::Vector3 ring(0.6f, 0.575f, 1.0f), stars(0.65f, 0.65f, 1.0f);
  if (_rarityCache >= 4) {
    Spawn(WeaponAddVFXGO, viewTrs, ring);
    Spawn(weaponAddParticleStarVFXGO, viewTrs, stars);
    RevealEffect(weaponAddParticleFlareVFXGO, trs, false);
  }
  // This comes on top of the set above, so a rarity 5 card carries two rings and two flares, the
  // second flare marked important.
  if (_rarityCache == 5) {
    Spawn(WeaponAddVFXGO, viewTrs, ring);
    Spawn(weaponAddParticleManyStarVFXGO, viewTrs, stars);
    Spawn(WeaponAddRainbowScanlineVFXGO, viewTrs, ring);
    RevealEffect(weaponAddParticleFlareVFXGO, trs, true);
    ShakeRotation(0.5f, 30.0f);
  } else if (_rarityCache == 4) {
    ShakeRotation(0.35f, 15.0f);
  }
  // The turning flare is made at every rarity. Both flags are false unless the rarity is exactly 4
  // or 5.
  if (engine::GameObject* flare = Spawn(weaponAddRotateFlareVFXGO, trs, engine::Vector3(0.55f, 0.65f, 1.0f)))
    if (auto* rotate = WeaponItemPart<QvUGUI_RotateFlareVfx>(flare)) rotate->Set(false, _rarityCache == 4, _rarityCache == 5);
}

engine::GameObject* CLotteryScene_WeaponItem::Spawn(const engine::Ref<engine::GameObject>& tpl, engine::Transform* parent,
                                                    engine::Vector3 scale) {
  // The parent is null when the card has no view, which drops the effects meant for the view but
  // not those under the holder.
  if (!tpl || !parent) return nullptr;
  engine::GameObject* made = engine::Object::Instantiate(tpl.Get(), parent);
  // The templates are inactive objects, so a copy has to be switched on to be seen.
  made->SetActive(true);
  made->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  made->transform()->localRotation(engine::Quaternion::identity());
  made->transform()->localScale(scale);
  ++effects_;
  return made;
}

void CLotteryScene_WeaponItem::RevealEffect(const engine::Ref<engine::GameObject>& tpl, engine::Transform* parent, bool important) {
  engine::GameObject* made = Spawn(tpl, parent, engine::Vector3(3.0f, 3.0f, 1.0f));
  if (auto* effect = WeaponItemPart<QvUGUI_RectItemVfxPrefab>(made)) {
    effect->SetUp(important, true);
    effect->PlayAnim();
  }
}

void CLotteryScene_WeaponItem::ShakeRotation(float duration, float strength) {
  engine::Transform* target = transform();
  // The whole card turns, not just the view. The coroutine holds a reference, so it can tell when
  // the card has gone.
  StartCoroutine(ShakeCardRotation(engine::Ref<engine::Transform>(target), duration, strength, 10));
}

// The vibrato is the number of turns per second. A shake of 0.25 s at strength 30 and vibrato 10
// picks a new angle about every 0.1 s, within 30, then 18, then 6 degrees either way.
engine::IEnumerator CLotteryScene_WeaponItem::ShakeCardRotation(engine::Ref<engine::Transform> target, float duration,
                                                                 float strength, int32_t vibrato) {
  if (!target || duration <= 0.0f) co_return;
  const float step = 1.0f / static_cast<float>(std::max(vibrato, 1));
  float left = duration, untilNext = 0.0f;
  // The target is tested again after each frame's wait, since the card may be destroyed in
  // between.
  while (left > 0.0f && target) {
    if (untilNext <= 0.0f) {
      // The swing fades out with the time left.
      const float swing = strength * (left / duration);
      target->localEulerAngles(engine::Vector3(0.0f, 0.0f, engine::Random::Range(-swing, swing)));
      untilNext = step;
    }
    co_yield nullptr;
    const float dt = engine::Time::deltaTime();
    left -= dt;
    untilNext -= dt;
  }
  // A card always comes to rest upright, whichever shake ended last.
  if (target) target->localRotation(engine::Quaternion::identity());
}

void CLotteryScene_WeaponItem::OnPointerDown(engine::PointerEventData&) {
  if (_actionId.empty()) return;
  CL_WeaponInventoryPage* page = WeaponInventoryPage.Get();
  if (!page) {
    CLog::Warn("CLotteryScene_WeaponItem: no weapon page to show " + _actionId + " in", "CLotterySceneManager");
    return;
  }
  // A press while a detail is already showing must not open another over it.
  if (page->DetailShown()) return;
  auto action = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(_actionId) : nullptr;
  if (!action) {
    CLog::Warn("CLotteryScene_WeaponItem: no action row for " + _actionId + "; no detail to show", "CLotterySceneManager");
    return;
  }
  // The quality matches the one SetUnit gives the card view, so change both together.
  page->ShowWeaponAsWindow(page, CL_WeaponInventoryPage::WeaponData{"", action, EWeaponQuality::PREFECT, 1}, false);
}
