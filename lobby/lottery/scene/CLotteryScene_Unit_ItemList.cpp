/*
 * Plays the result reveal of a unit lottery: one class runs a single unit's card, the other builds
 * and places the row of cards. The list's SetItems gathers or copies cards, hands each its entry
 * through SetUp, leaves them all inactive and lays them out. A card is then driven by
 * PlayAnimation, whose coroutine Anim grows it and plays either the new-unit mark or the
 * duplicate's turn and level rise. PlayFinishPopVFX schedules the reward views and flares. SetUp
 * must come first, since both read what it stores, and PlayAnimation must come before
 * PlayFinishPopVFX, because its Reset stops every coroutine of the card.
 */
#include "lobby/lottery/scene/CLotteryScene_Unit_ItemList.h"

#include <algorithm>
#include <cmath>

#include "core/app/CGlobalManager.h"
#include "core/math/CMath.h"
#include "data/CDatabase.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "graphics/vfx/QvLocalTransformAnimationLoop.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "graphics/vfx/QvUGUI_RotateFlareVfx.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CUnitRaisingRules.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "assets/CAssetResolver.h"
#include "services/audio/CAudioManager.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/pages/UnitThumbParts.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CLotteryScene_Unit_ItemListItem);
CLIENT_REGISTER_COMPONENT(CLotteryScene_Unit_ItemList);

// ---- Item

namespace {

// The curves below clamp their result, not their input, so rounding can't push a scale just
// outside 0 to 1. They expect t itself to lie in 0 to 1.
float UnitItemClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float UnitItemOutQuad(float t) { return UnitItemClamp01(1.0f - (1.0f - t) * (1.0f - t)); }
float UnitItemInQuad(float t) { return UnitItemClamp01(t * t); }
float UnitItemOutSine(float t) { return UnitItemClamp01(std::sin(t * 1.5707964f)); }
float UnitItemInSine(float t) { return UnitItemClamp01(1.0f - std::cos(t * 1.5707964f)); }

// Both overloads ignore null, so callers can pass views that were not found in the card's
// hierarchy without testing them first.
void UnitItemScale(engine::Transform* t, float s) {
  if (t) t->localScale(engine::Vector3(s, s, s));
}
void UnitItemScale(const engine::Ref<engine::GameObject>& go, float s) {
  if (go) UnitItemScale(go->transform(), s);
}

// Places a copy of an effect template under the parent at its origin.
engine::GameObject* UnitItemSpawn(engine::GameObject* tpl, engine::Transform* parent, engine::Vector3 scale, bool last) {
  if (!tpl || !parent) return nullptr;
  engine::GameObject* made = engine::Object::Instantiate(tpl, parent);
  // The copy is switched on explicitly because a template kept inactive would give an inactive
  // copy.
  made->SetActive(true);
  made->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  made->transform()->localRotation(engine::Quaternion::identity());
  made->transform()->localScale(scale);
  // Sibling order decides what covers what: last lies over the parent's other children, first lies
  // behind them.
  if (last) made->transform()->SetAsLastSibling();
  else made->transform()->SetAsFirstSibling();
  return made;
}

// Looks through the object and its children, inactive ones included, and takes the first match.
// Null means the copy has no such component; callers then leave the copy in place and just don't
// start it.
template <class T>
T* UnitItemPart(engine::GameObject* go) {
  if (!go) return nullptr;
  auto found = go->GetComponentsInChildren<T>(true);
  return found.empty() ? nullptr : found.front();
}

}  // namespace

// Fills only references that are still empty, so it can run again from both SetUp and Start. Both
// need it, as a card can be given its data while inactive, before Start has run. A path that isn't
// found leaves its reference empty, which is why later code tests each view before use.
void CLotteryScene_Unit_ItemListItem::BindViews() {
  engine::Transform* root = transform();
  TemplateViews::Bind(Name, root, "Name");
  if (!UnitThumbBtn) UnitThumbBtn = engine::Ref<CUI_UGUIButton>(gameObject()->GetComponent<CUI_UGUIButton>());
  TemplateViews::BindObject(NewObject, root, "New");
  TemplateViews::Bind(BreakLevel, root, "BreakLevel");
  auto point = [root](engine::Ref<engine::Transform>& ref, const char* path) {
    if (!ref)
      if (engine::Transform* t = root->Find(path)) ref = engine::Ref<engine::Transform>(t);
  };
  point(WeaponViewRootTrs, "WeaponViewRoot");
  // The flare anchors sit under the view roots, so a root folded to scale 0 hides its reward and
  // its flares together.
  point(WeaponViewTrs, "WeaponViewRoot/Flares");
  point(BreakViewRootTrs, "BreakViewRoot");
  point(BreakViewTrs, "BreakViewRoot/Flares");
  TemplateViews::BindObject(LimitBreakObject, root, "LimitBreak");
  TemplateViews::BindObject(LimitBreakMaxUp, root, "LimitBreak/MaxUp");
  TemplateViews::BindObject(LimitBreakMax, root, "LimitBreak/Max");
  TemplateViews::BindObject(BreakAlreadyMax, root, "BreakAlreadyMax");
  auto image = [root](engine::Ref<engine::Image>& ref, const char* path) {
    if (!ref)
      if (engine::Transform* t = root->Find(path)) ref = engine::Ref<engine::Image>(t->gameObject()->GetComponent<engine::Image>());
  };
  image(BreakLevelImage, "BreakLevelImage");
  // The badge's resting colour is read once, before Anim can make the badge transparent; a later
  // read could pick up a colour from the middle of an animation. A badge with a sprite rests at
  // white, which leaves the sprite untinted, and one without keeps its own colour.
  if (engine::Image* badge = BreakLevelImage.Get(); badge && !badgeColourKept_) {
    badgeColourKept_ = true;
    badgeColour_ = badge->sprite() ? engine::Color::white() : badge->color();
  }
  image(glowBreakLevelImage, "BreakLevelGlow");
  image(breakLevelExplodeRingRawImage, "BreakLevelRing");
  if (!ItemView)
    if (engine::Transform* t = root->Find("WeaponViewRoot/ItemView")) ItemView = engine::Ref<CItemView>(t->gameObject()->GetComponent<CItemView>());
  if (!BreakItemView)
    if (engine::Transform* t = root->Find("BreakViewRoot/ItemView")) BreakItemView = engine::Ref<CItemView>(t->gameObject()->GetComponent<CItemView>());
  BindThumb(root);
  if (!NewCharShake)
    if (engine::Transform* t = root->Find("New"))
      NewCharShake = engine::Ref<engine::MonoBehaviour>(t->gameObject()->GetComponent<QvLocalTransformAnimationLoop>());
}

void CLotteryScene_Unit_ItemListItem::BindThumb(engine::Transform* root) {
  if (!UnitThumbView)
    UnitThumbView = engine::Ref<CUnitThumbView>(UnitThumbParts::Bind(root, "UnitThumb", CUnitThumbView::EFrameSize::LARGE));
}

// Puts the card in its starting state but animates nothing. The three caches filled here are what
// PlayFinishPopVFX, PopStep and SetItem use, so they have to be set before SetItem is called
// further down.
void CLotteryScene_Unit_ItemListItem::SetUp(CUI_ItemListItemData data) {
  BindViews();
  _data = std::move(data);
  _isNewUnitCache = _data.isNew;
  _maxBreakItemCache = _data.maxBreakItem;
  auto row = CDatabase::Unit().IsLoaded() ? CDatabase::Unit().GetData(_data.unitId) : nullptr;
  // Without a loaded database or a row for this unit the card still works, with rarity 3, the id
  // as a possible name and an empty weapon blueprint.
  _rarityCache = row ? row->m_rarity : 3;
  if (CUnitThumbView* thumb = UnitThumbView.Get()) {
    CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
    auto owned = player && player->UnitInventory() ? player->UnitInventory()->GetUnitByUnitId(_data.unitId, true) : nullptr;
    thumb->SetUnitData(row ? CDatabase::Unit().GetUnitDataWithLevel(_data.unitId, nullptr) : nullptr, owned,
                       CUnitThumbView::EFrameSize::LARGE);
    if (thumb->StaminaBarHolder) thumb->StaminaBarHolder->SetActive(false);
  }
  if (engine::MonoBehaviour* shake = NewCharShake.Get()) shake->enabled(_data.isNew);
  if (engine::Text* name = Name.Get()) {
    // A unit the texts lack (only a faulty reply names one) shows its id.
    std::string shown = CLocalizationManager::GetString(std::vector<std::string>{"Unit", _data.unitId, "Name"});
    // A text counts as missing when it is empty or when the lookup hands back the key itself, such
    // as "Unit.u7.Name" for the id "u7".
    if (shown.empty() || shown == "Unit." + _data.unitId + ".Name") shown = _data.unitId;
    name->text(shown);
  }
  showWeapon = !_data.isNew;
  if (engine::GameObject* mark = NewObject.Get()) mark->SetActive(_data.isNew);
  if (engine::Text* level = BreakLevel.Get()) {
    level->text("");
    level->gameObject()->SetActive(!_data.isNew);
  }
  for (const auto& go : {BreakLevelImage ? BreakLevelImage->gameObject() : nullptr,
                         glowBreakLevelImage ? glowBreakLevelImage->gameObject() : nullptr})
    if (go) go->SetActive(!_data.isNew);
  // Only the mark this result can grow is there at all (a folded mark's text would still be drawn).
  if (LimitBreakObject) LimitBreakObject->SetActive(!_data.isNew && _data.fromBreakLevel != _data.toBreakLevel);
  // The two marks exclude each other. Going 4 to 5 or 9 to 10 shows LimitBreak, 10 to 10 shows
  // BreakAlreadyMax, and 4 to 4 shows neither.
  if (BreakAlreadyMax)
    BreakAlreadyMax->SetActive(!_data.isNew && _data.fromBreakLevel == _data.toBreakLevel && _data.toBreakLevel == 10);
  if (showWeapon) {
    const std::string blueprint = row ? CUnitRaisingRules::SelfWeaponBlueprint(*row) : std::string();
    SetItem(blueprint, _data.unitId, _data.fromBreakLevel);
  }
}

// Fills both reward views and folds them to scale 0; they stay folded until PopStep bounces them
// open with steps 0 and 1.
void CLotteryScene_Unit_ItemListItem::SetItem(const std::string& itemId, const std::string& unitId, int32_t breakLevel) {
  if (CItemView* view = ItemView.Get()) {
    view->Set(itemId);
    CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
    // The piece count depends on the break level before this result, as SetUp passes
    // fromBreakLevel. Without a player or an inventory it is 0.
    const int32_t pieces =
        player && player->UnitInventory() ? player->UnitInventory()->NextCharWeaponFragFromBreakLevel(unitId, breakLevel) : 0;
    view->SetText(std::to_string(pieces));
    UnitItemScale(view->transform(), 0.0f);
  }
  // This view is filled even for a count of 0, but then never opens, because PlayFinishPopVFX
  // schedules its step only from 1 up.
  if (CItemView* view = BreakItemView.Get()) {
    UnitItemScale(view->transform(), 0.0f);
    view->Set("_Item_Break");
    view->SetText(std::to_string(_maxBreakItemCache));
  }
}

// Gives the level as it is really visible. The result is empty if the text is missing, inactive or
// disabled, as it is for a first duplicate until Anim bursts the new level in.
std::string CLotteryScene_Unit_ItemListItem::ShownBreakLevel() const {
  const engine::Text* level = BreakLevel.Get();
  return level && level->gameObject()->activeSelf() && level->enabled() ? level->text() : std::string();
}

void CLotteryScene_Unit_ItemListItem::ShakeRotation(engine::Transform* t) {
  auto shake = engine::DOShakeRotation(t, 1.0f, engine::Vector3(0.0f, 0.0f, 20.0f), 10, true);
  engine::Ref<engine::Transform> target(t);
  // The target is held through a reference that is looked up again when the callback runs, as the
  // transform may be gone by then.
  auto upright = [target] {
    if (engine::Transform* at = target.Get()) at->localRotation(engine::Quaternion::identity());
  };
  // Straightening on kill as well as on completion matters: a shake cut short by KillTweens would
  // otherwise leave the piece tilted.
  shake->OnComplete(upright).OnKill(upright);
  Track(shake);
}

// Tweens started on the card go through here so that Reset and OnDestroy can stop them. Finished
// ones stay in the list until KillTweens clears it.
void CLotteryScene_Unit_ItemListItem::Track(std::shared_ptr<engine::Tween> tween) {
  if (tween) tweens_.push_back(std::move(tween));
}

void CLotteryScene_Unit_ItemListItem::KillTweens() {
  // Kill callbacks may run inside this loop, so they must not call Track, which would change the
  // vector being walked.
  for (auto& t : tweens_)
    if (t) t->Kill(false);
  tweens_.clear();
}

// Stops everything a previous run started and removes the effect copies it spawned. Any coroutine
// started before this call is lost, including flares still waiting in DelayCallFunc.
void CLotteryScene_Unit_ItemListItem::Reset() {
  StopAllCoroutines();
  KillTweens();
  if (engine::Image* glow = glowBreakLevelImage.Get()) {
    UnitItemScale(glow->transform(), 1.0f);
    glow->color(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
  }
  for (engine::GameObject* go : {popFlareGO.Get(), itemLoopFlareGO.Get(), newBurstGO.Get(), newScaledGO.Get()})
    if (go) engine::Object::Destroy(go);
  popFlareGO = {};
  itemLoopFlareGO = {};
  newBurstGO = {};
  newScaledGO = {};
  newUnitFlares_ = 0;
}

void CLotteryScene_Unit_ItemListItem::Start() {
  BindViews();
  // A negative thumbSub_ means not subscribed. The test prevents a second handler, and OnDestroy
  // uses the same value to remove the handler just once.
  if (CUI_UGUIButton* button = UnitThumbBtn.Get(); button && thumbSub_ < 0) {
    engine::Ref<CLotteryScene_Unit_ItemListItem> self(this);
    thumbSub_ = button->OnPressed.Add([self](IUI_Button*) {
      CLotteryScene_Unit_ItemListItem* item = self.Get();
      // A press without data or without a handler does nothing.
      if (item && item->_data.unitThumbBtn_OnPressed) item->_data.unitThumbBtn_OnPressed(item->_data.unitId);
    });
  }
}

void CLotteryScene_Unit_ItemListItem::OnDestroy() {
  KillTweens();
  if (CUI_UGUIButton* button = UnitThumbBtn.Get(); button && thumbSub_ >= 0) button->OnPressed.Remove(thumbSub_);
  thumbSub_ = -1;
}

// Folds every moving part to scale 0 before the first frame, so nothing flashes at full size while
// the delay runs. Anim has to start after Reset, which would otherwise stop it at once.
void CLotteryScene_Unit_ItemListItem::PlayAnimation(float delay) {
  UnitItemScale(LimitBreakObject, 0.0f);
  UnitItemScale(BreakAlreadyMax, 0.0f);
  UnitItemScale(transform(), 0.0f);
  UnitItemScale(WeaponViewRootTrs.Get(), 0.0f);
  UnitItemScale(BreakViewRootTrs.Get(), 0.0f);
  UnitItemScale(NewObject, 0.0f);
  Reset();
  StartCoroutine(Anim(delay));
}

// Feeds apply a progress value once per frame, after an optional wait during which nothing is
// written. With 0.06 s frames, a 0.2 s curve gives 0, 0.3, 0.6, 0.9 and then 1.
engine::IEnumerator CLotteryScene_Unit_ItemListItem::Curve(float duration, std::function<void(float)> apply, float wait) {
  if (wait > 0.0f) co_yield engine::WaitForSeconds(wait);
  for (float t = 0.0f; t < duration; t += engine::Time::deltaTime()) {
    apply(duration > 0.0f ? t / duration : 1.0f);
    co_yield nullptr;
  }
  // Frame times rarely add up to the duration exactly, so the end value is applied separately. It
  // also makes a duration of 0 jump straight to the end.
  apply(1.0f);
}

// Touches no member, which lets the widening curve in Anim call it without capturing the card. An
// unset clip or a missing audio manager just means silence.
void CLotteryScene_Unit_ItemListItem::PlaySfx(const engine::AssetRef<engine::AudioClip>& clip) {
  if (clip.empty()) return;
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->PlaySFX(CAssetResolver::Get(clip));
}

void CLotteryScene_Unit_ItemListItem::Grey() {
  // The thumbnail's pictures and texts, inactive ones too, dim as the item turns over. Only the
  // thumbnail's: the card, its name, the break level and the mark of a raised or full level keep
  // their colours, or a mark would be drawn grey on grey.
  const engine::Color grey(0.5f, 0.5f, 0.5f, 1.0f);
  CUnitThumbView* thumb = UnitThumbView.Get();
  engine::GameObject* root = thumb ? thumb->gameObject() : nullptr;
  if (!root) return;
  for (engine::Image* image : root->GetComponentsInChildren<engine::Image>(true)) image->color(grey);
  for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(false)) text->color(grey);
}

// The card's timeline, counted from the end of the delay. It grows for 0.5 s. A new unit's mark
// then appears at 0.9 s and settles by about 1.45 s. A duplicate waits until 2.0 s, turns over by
// 2.2 s, and if its level rose, shows the new level at about 3.05 s. Frame steps add a little to
// each part.
engine::IEnumerator CLotteryScene_Unit_ItemListItem::Anim(float delay) {
  if (delay > 0.0f) co_yield engine::WaitForSeconds(delay);
  engine::Transform* self = transform();
  {
    auto grow = Curve(0.5f, [self](float t) { UnitItemScale(self, t); });
    co_yield grow;
  }
  if (_data.isNew) {
    co_yield engine::WaitForSeconds(0.4f);
    engine::Transform* mark = NewObject ? NewObject->transform() : nullptr;
    // The mark overshoots to 1.2, holds for 0.2 s, and then eases back to 1 along with the sound.
    auto up = Curve(0.2f, [mark](float t) { UnitItemScale(mark, 1.2f * UnitItemOutQuad(t)); });
    co_yield up;
    co_yield engine::WaitForSeconds(0.2f);
    PlaySfx(newCharWordAppearSFX);
    auto settle = Curve(0.15f, [mark](float t) { UnitItemScale(mark, 1.2f - 0.2f * UnitItemInQuad(t)); });
    co_yield settle;
    co_return;
  }
  const int32_t from = _data.fromBreakLevel, to = _data.toBreakLevel;
  engine::Text* level = BreakLevel.Get();
  engine::Image* badge = BreakLevelImage.Get();
  engine::Image* glow = glowBreakLevelImage.Get();
  if (level) level->text(CMath::toRomanSafe(from));
  if (from < 1) {
    // A first duplicate has no level to show until the new one bursts in.
    if (level) level->enabled(false);
    if (badge) {
      badge->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
      UnitItemScale(badge->transform(), 0.0f);
    }
    if (glow) UnitItemScale(glow->transform(), 0.0f);
  }
  if (glow) glow->color(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
  co_yield engine::WaitForSeconds(1.5f);

  if (from != to) {
    // LimitBreakMaxUp and LimitBreakMax are alternatives under one mark: 8 to 9 shows the first, 9
    // to 10 the second.
    if (LimitBreakMaxUp) LimitBreakMaxUp->SetActive(to != 10);
    if (LimitBreakMax) LimitBreakMax->SetActive(to == 10);
    if (engine::Transform* mark = LimitBreakObject ? LimitBreakObject->transform() : nullptr) {
      // The mark stretches wide and tall and settles, the widening a little ahead.
      auto axis = [mark](int axisIndex, float fromV, float toV) {
        return [mark, axisIndex, fromV, toV](float t) {
          // Reads the current scale and replaces one component, so the width and height curves can
          // run side by side without undoing each other.
          engine::Vector3 sc = mark->localScale();
          (axisIndex == 0 ? sc.x : sc.y) = fromV + (toV - fromV) * t;
          mark->localScale(sc);
        };
      };
      const engine::AssetRef<engine::AudioClip> sfx = breakWordAppearSFX;
      auto widen = axis(0, 0.0f, 2.0f);
      // These curves are started, not waited for, so the card begins to turn while the mark is
      // still stretching. Progress reaches 1 only in the curve's final call, so the sound plays
      // once, at full width.
      StartCoroutine(Curve(0.25f, [widen, sfx](float t) {
        widen(t);
        if (t >= 1.0f) PlaySfx(sfx);
      }));
      StartCoroutine(Curve(0.3f, axis(0, 2.0f, 1.0f), 0.25f));
      StartCoroutine(Curve(0.25f, axis(1, 0.0f, 2.0f), 0.15f));
      StartCoroutine(Curve(0.3f, axis(1, 2.0f, 1.0f), 0.2f));
    }
  } else if (to == 10 && BreakAlreadyMax) {
    Track(engine::DOScale(BreakAlreadyMax->transform(), 0.8f, 0.3f));
  }

  // The item turns over to show its rewards.
  {
    // Only the width shrinks, which looks like a turn. Halfway it is 1 - 0.71 = 0.29, and the
    // opening curve passes the same 0.29 at its own halfway point, so the two halves mirror each
    // other.
    auto flipOut = Curve(0.1f, [self](float t) { self->localScale(engine::Vector3(1.0f - UnitItemOutSine(t), 1.0f, 1.0f)); });
    co_yield flipOut;
  }
  // The greying and the opening of the reward roots happen while the card has no width, so the
  // change itself isn't seen.
  Grey();
  UnitItemScale(WeaponViewRootTrs.Get(), 1.0f);
  UnitItemScale(BreakViewRootTrs.Get(), 1.0f);
  {
    auto flipIn = Curve(0.1f, [self](float t) { self->localScale(engine::Vector3(UnitItemInSine(t), 1.0f, 1.0f)); });
    co_yield flipIn;
  }
  UnitItemScale(self, 1.0f);
  if (badge) Track(engine::DOColor(badge, badgeColour_, 1.5f));
  if (level) Track(engine::DOColor(level, engine::Color::white(), 0.5f));
  // An unchanged level ends here, turned over and with its badge and text fading to their resting
  // colours.
  if (from == to) co_return;

  // The level rises: the badge glows and shakes, shrinks away, and the new level bursts in.
  if (glow) {
    UnitItemScale(glow->transform(), 1.0f);
    Track(engine::DOColor(glow, engine::Color::white(), 1.0f));
  }
  // The cast to the common base lets images and text share one list; missing pieces are skipped.
  for (engine::Graphic* piece : {static_cast<engine::Graphic*>(badge), static_cast<engine::Graphic*>(glow), static_cast<engine::Graphic*>(level)})
    if (piece) ShakeRotation(piece->transform());
  if (level) Track(engine::DOScale(level->transform(), 1.0f, 0.8f));
  if (badge) {
    auto grow = engine::DOScale(badge->transform(), 1.0f, 0.8f);
    Track(grow);
    co_yield engine::WaitForSeconds(0.8f);
    Track(engine::DOScale(badge->transform(), 0.0f, 0.1f));
  } else {
    // The same wait without a badge keeps the level change at the same moment.
    co_yield engine::WaitForSeconds(0.8f);
  }
  if (glow) Track(engine::DOScale(glow->transform(), 0.0f, 0.1f));
  co_yield engine::WaitForSeconds(0.05f);
  if (level) {
    // The numeral changes while the badge is shrinking, 0.05 s into its 0.1 s. Enabling the text
    // matters for a first duplicate, whose level was switched off above.
    level->text(CMath::toRomanSafe(to));
    level->enabled(true);
    auto pop = engine::DOScale(level->transform(), 2.0f, 0.28875f);
    pop->SetEase(engine::Ease::OutBack);
    Track(pop);
    auto settle = engine::DOScale(level->transform(), 0.59375f, 0.35f);
    // The delay equals the length of the pop, so the text first swells to 2 and only then bounces
    // down to 0.59375, about 0.64 s in all.
    settle->SetDelay(0.28875f).SetEase(engine::Ease::OutBounce);
    Track(settle);
  }
  if (badge) {
    badge->color(badgeColour_);
    auto pop = engine::DOScale(badge->transform(), 0.7125f, 0.5f);
    pop->SetEase(engine::Ease::OutBack);
    Track(pop);
  }
  PlaySfx(breakLevelExplodeRingSFX);
  for (engine::Image* burst : {glow, breakLevelExplodeRingRawImage.Get()})
    if (burst) {
      // Size and colour are set anew because an earlier burst ends at six times the size and fully
      // transparent.
      UnitItemScale(burst->transform(), 1.0f);
      burst->color(engine::Color::white());
      Track(engine::DOColor(burst, engine::Color(1.0f, 1.0f, 1.0f, 0.0f), 0.5f));
      Track(engine::DOScale(burst->transform(), 6.0f, 0.5f));
    }
}

// Only schedules steps. With a delay of 0 and rarity 4, the weapon view opens at 1.05 s, the break
// view at 1.55 s and the flares at 1.6 s, or at 1.3 s if there is no break item. Rarity 5 shifts
// all of these by 0.6 s. The reward roots stay at scale 0 until about 2.1 s into Anim, so a view
// opened earlier isn't seen until then.
void CLotteryScene_Unit_ItemListItem::PlayFinishPopVFX(float delay) {
  const float T = delay + 1.3f;
  const float r = _rarityCache >= 5 ? 0.6f : 0.0f;
  StartCoroutine(DelayCallFunc(T - 0.25f + r, 0));
  // The break view opens half a second after the weapon view, and the flares of step 3 are pushed
  // back by 0.3 s to follow it.
  if (_maxBreakItemCache >= 1) StartCoroutine(DelayCallFunc(T + 0.25f + r, 1));
  if (_isNewUnitCache && _rarityCache >= 4) StartCoroutine(DelayCallFunc(T + r, 2));
  if (!_isNewUnitCache) StartCoroutine(DelayCallFunc(T + r + (_maxBreakItemCache >= 1 ? 0.3f : 0.0f), 3));
}

engine::IEnumerator CLotteryScene_Unit_ItemListItem::DelayCallFunc(float at, int32_t step) {
  // Frame by frame on the game clock, so a slowed or paused game delays the flares with it.
  for (float waited = 0.0f; waited < at; waited += engine::Time::deltaTime()) co_yield nullptr;
  PopStep(step);
}

void CLotteryScene_Unit_ItemListItem::PopStep(int32_t step) {
  // Rarities outside 3 to 5 use the nearest look, so exactly one of the three comparisons below
  // holds.
  const int32_t rarity = std::clamp(_rarityCache, 3, 5);
  switch (step) {
    case 0:
    case 1: {
      CItemView* view = (step == 0 ? ItemView : BreakItemView).Get();
      // A new unit has no rewards: its views stay folded away.
      if (!view || _isNewUnitCache) return;
      auto pop = engine::DOScale(view->transform(), 1.0f, 0.5f);
      pop->SetEase(engine::Ease::OutBounce);
      Track(pop);
      return;
    }
    case 2: {
      // Step 2 is scheduled only for new units of rarity 4 and up, so the scale is 4 for rarity 4
      // and 6 for rarity 5.
      const float s = rarity == 5 ? 6.0f : 4.0f;
      if (engine::GameObject* burst = UnitItemSpawn(popFlareOnAllFinishGO.Get(), transform(), engine::Vector3(s, s, 1.0f), true)) {
        newBurstGO = engine::Ref<engine::GameObject>(burst);
        ++newUnitFlares_;
        if (auto* effect = UnitItemPart<QvUGUI_RectItemVfxPrefab>(burst)) {
          effect->SetUp(rarity == 5, true);
          effect->PlayAnim();
        }
      }
      // The looping flare gets a slightly narrowed holder placed behind the card's other children.
      // Only the holder is remembered for Reset, since the flare is its child.
      engine::GameObject* scaled = engine::GameObject::CreateUI("scaled GO", transform());
      scaled->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
      scaled->transform()->localScale(engine::Vector3(0.9f, 1.0f, 1.0f));
      scaled->transform()->SetAsFirstSibling();
      newScaledGO = engine::Ref<engine::GameObject>(scaled);
      ++newUnitFlares_;
      if (engine::GameObject* loop = UnitItemSpawn(loopBGFlareAfterAllFinishGO.Get(), scaled->transform(), engine::Vector3(1.0f, 1.0f, 1.0f), true))
        if (auto* flare = UnitItemPart<QvUGUI_RotateFlareVfx>(loop)) flare->Set(false, rarity == 4, rarity == 5);
      return;
    }
    default: {
      // The flares go to the last reward to open: the break view if there are break items,
      // otherwise the weapon view. This test must agree with the one that sets the delay in
      // PlayFinishPopVFX.
      engine::Transform* parent = (_maxBreakItemCache > 0 ? BreakViewTrs : WeaponViewTrs).Get();
      if (!parent) return;
      const engine::Vector3 burstScale = rarity == 5 ? engine::Vector3(2.0f, 2.0f, 0.2f) : engine::Vector3(1.6f, 1.6f, 0.2f);
      if (engine::GameObject* burst = UnitItemSpawn(popFlareOnAllFinishGO.Get(), parent, burstScale, true)) {
        popFlareGO = engine::Ref<engine::GameObject>(burst);
        if (auto* effect = UnitItemPart<QvUGUI_RectItemVfxPrefab>(burst)) {
          effect->SetUp(rarity == 5, true);
          effect->PlayAnim();
        }
      }
      // The loop goes in as first sibling, behind the burst that was added last.
      if (engine::GameObject* loop = UnitItemSpawn(loopBGFlareAfterAllFinishGO.Get(), parent, engine::Vector3(0.5f, 0.5f, 0.2f), false)) {
        itemLoopFlareGO = engine::Ref<engine::GameObject>(loop);
        if (auto* flare = UnitItemPart<QvUGUI_RotateFlareVfx>(loop)) flare->Set(rarity == 3, rarity == 4, rarity == 5);
      }
      return;
    }
  }
}

// ---- List

CLotteryScene_Unit_ItemList::Layout CLotteryScene_Unit_ItemList::ComputeLayout(int32_t n, engine::Vector2 cell, int32_t maxRow,
                                                                               int32_t columnCountWithZeroSpacing,
                                                                               float columnSpacingPerDistanceFromZero) {
  Layout out;
  const int32_t rows = std::max(maxRow, 1);
  // Rounds up so a partly filled column still counts: 7 items in 2 rows give ceil(3.5) = 4
  // columns. Negative counts are treated as 0, and maxRow below 1 as one row.
  const float a = std::ceil(static_cast<float>(std::max(n, 0)) / static_cast<float>(rows));
  out.columns = static_cast<int32_t>(a);
  // The gap shrinks as columns are added, is 0 at columnCountWithZeroSpacing and turns negative
  // beyond it, so that cells overlap. With 4 columns, a zero point of 5 and 10 per column, the gap
  // is 10; cells 100 wide then give 400 + 3 * 10 = 430.
  const float gap = columnSpacingPerDistanceFromZero * (static_cast<float>(columnCountWithZeroSpacing) - a);
  // An empty list has no columns and so no gaps between them.
  const float width = cell.x * a + (a >= 1.0f ? gap * (a - 1.0f) : 0.0f);
  // The height covers all allowed rows even if fewer are filled, so a single item sits in the top
  // row, not in the middle.
  out.size = engine::Vector2(width, cell.y * static_cast<float>(rows));
  out.spacing = engine::Vector2(gap, 0.0f);
  return out;
}

void CLotteryScene_Unit_ItemList::Collect() {
  // Gathers the direct children once. Copies made later are children too, but are already in the
  // list, so a second pass would add them twice.
  if (!items_.empty()) return;
  engine::Transform* root = transform();
  for (int i = 0; i < root->childCount(); ++i)
    if (auto* item = root->GetChild(i)->gameObject()->GetComponent<CLotteryScene_Unit_ItemListItem>())
      items_.emplace_back(item);
}

void CLotteryScene_Unit_ItemList::SetItems(std::vector<CLotteryScene_Unit_ItemListItem::CUI_ItemListItemData> entries) {
  Collect();
  // Dropping dead references first means the front item is there to copy, and the loops below can
  // use the items without a null test.
  std::erase_if(items_, [](const engine::Ref<CLotteryScene_Unit_ItemListItem>& r) { return !r; });
  if (items_.empty()) {
    if (!entries.empty()) engine::Debug::LogError("CLotteryScene_Unit_ItemList: the list has no item to show the units with");
    count_ = 0;
    return;
  }
  // The list only grows. Cards left over from a longer result are kept for reuse, inactive and
  // outside count_.
  while (items_.size() < entries.size()) {
    auto* copy = engine::Object::Instantiate(items_.front().Get(), transform());
    items_.emplace_back(copy);
  }
  count_ = static_cast<int32_t>(entries.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    CLotteryScene_Unit_ItemListItem* item = items_[i].Get();
    if (i < entries.size()) item->SetUp(std::move(entries[i]));
    // Used and spare cards alike end up inactive, and nothing in this class switches them back on;
    // that is left to whoever plays the reveal.
    item->gameObject()->SetActive(false);
  }
  RecalculateLayout();
}

void CLotteryScene_Unit_ItemList::RecalculateLayout() {
  const engine::Vector2 cell(cellWidth, cellHeight);
  const Layout layout = ComputeLayout(count_, cell, maxRow, columnCountWithZeroSpacing, columnSpacingPerDistanceFromZero);
  // Without a RectTransform there is no size to set, but the cards are still placed.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) rect->sizeDelta(layout.size);
  // An empty list stops here, after its width has been set to 0 and before the column count serves
  // as a divisor.
  if (layout.columns < 1) return;
  // Rows fill first, from the top left, each cell centred on its place.
  for (int32_t i = 0; i < count_ && i < static_cast<int32_t>(items_.size()); ++i) {
    CLotteryScene_Unit_ItemListItem* item = items_[static_cast<size_t>(i)].Get();
    if (!item) continue;
    // With 7 cards in 4 columns, indexes 0 to 3 fill the top row and 4 to 6 the second, starting
    // again from the left.
    const int32_t col = i % layout.columns, row = i / layout.columns;
    // Positions are symmetric about the list's origin. At width 430, cell 100 and gap 10, the four
    // columns lie at -165, -55, 55 and 165.
    const float x = -layout.size.x * 0.5f + cell.x * 0.5f + static_cast<float>(col) * (cell.x + layout.spacing.x);
    const float y = layout.size.y * 0.5f - cell.y * 0.5f - static_cast<float>(row) * cell.y;
    item->transform()->localPosition(engine::Vector3(x, y, 0.0f));
  }
}
