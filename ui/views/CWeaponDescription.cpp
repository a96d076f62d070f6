/*
 * Fills a description panel from one action row, as either a weapon or a skill, and can present
 * that panel as a popup tied to an anchor object. SetWeapon does the filling: it picks the base,
 * class icons and text colours for the kind of action, and for a weapon with an owner starts
 * loading the owner's portrait, which arrives later through a callback. ShowForWeapon wraps it
 * with the scale animation, while the caller keeps the tween and the anchor between calls.
 */
#include "ui/views/CWeaponDescription.h"

#include <algorithm>

#include "data/CB_UnitAsset.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/views/CActionDescription.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

CLIENT_REGISTER_COMPONENT(CWeaponDescription);

namespace {

// Each icon shows when the action's classes hold its class; a shown emblem the template names
// without its atlas takes the common atlas's picture.
void ShowClasses(const CWeaponDescription::WeaponClassIcons& icons, const CB_ActionData& ad,
                 std::shared_ptr<CUI_SpriteAtlasCache>& emblems) {
  // Since one branch is a temporary, the expression yields a list of its own, which the reference
  // keeps alive until the function ends. Without a description the list is empty and the icons are
  // all hidden.
  const auto& classes = ad.m_desc ? ad.m_desc->m_unitClass : engine::SlimList<CompactString>();
  auto has = [&](const char* c) { return std::find(classes.begin(), classes.end(), c) != classes.end(); };
  const std::pair<const engine::Ref<engine::GameObject>*, const char*> rows[] = {
      {&icons.SwordIcon, "Sword"}, {&icons.WandIcon, "Wand"}, {&icons.BookIcon, "Book"}, {&icons.BowIcon, "Bow"}};
  for (const auto& [icon, name] : rows)
    if (*icon) {
      (*icon)->SetActive(has(name));
      if (has(name)) CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(icon->Get(), emblems, "common");
    }
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

// Each call moves its rect in front of the earlier ones, so under one parent A, B, C end up as C,
// B, A. First siblings are drawn first and so lie behind the rest.
void CWeaponDescription::Start() {
  for (auto& rect : FirstSiblingTrs)
    if (rect) rect->SetAsFirstSibling();
}

// Does nothing when no portrait was requested, so it can be called before each new load.
void CWeaponDescription::ReleasePortrait() {
  if (loader) loader->Unload();
  loader.reset();
}

// A null action is logged and leaves the panel as it was.
void CWeaponDescription::SetWeapon(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality) {
  if (!ad) {
    engine::Debug::LogError("CWeaponDescription.SetWeapon: no weapon action");
    return;
  }
  actionId_ = ad->RowId();
  quality_ = quality;
  if (engine::Text* name = WeaponName.Get()) name->text(ad->m_name());
  if (engine::Text* desc = Description.Get()) desc->text(ad->m_description());
  // An empty owner id, from missing parameters or a missing key, marks an ordinary weapon;
  // otherwise it is one character's personal weapon.
  ownerUnitId_ = ad->m_param() ? ad->m_param()->GetString("OwnerUnitId", "") : std::string();
  if (CB_WeaponView* card = WeaponView.Get()) card->GeneralSet(ad, quality, true);

  const bool skill = ad->m_category == EActionCategory::SKILL;
  Show(WeaponBase, !skill);
  Show(SkillBase, skill);
  engine::Color nameColor;
  if (skill) {
    ShowClasses(SkillClassIcons, *ad, emblems_);
    setTextColor(colorSkill);
    nameColor = colorSkillName;
  } else {
    Show(WeaponBase_Ordinary, ownerUnitId_.empty());
    Show(WeaponBase_CharPersonal, !ownerUnitId_.empty());
    // The icon turns transparent first, so the previous owner's face does not show while the new
    // one loads, and nothing shows if the owner has no row or asset.
    if (engine::Image* icon = UnitIcon.Get()) icon->color(engine::Color::clear());
    if (!ownerUnitId_.empty()) {
      ReleasePortrait();
      auto row = CDatabase::Unit().GetData(ownerUnitId_);
      std::shared_ptr<CB_UnitAsset> asset = row ? row->UnitAsset() : nullptr;
      if (asset) {
        const std::string thumbId = asset->CircleThumbId;
        const std::string ownerId = ownerUnitId_;
        // The load may finish after the panel is gone, so the callback holds a reference it can
        // test, and copies of the ids, not the bare panel.
        engine::Ref<CWeaponDescription> self(this);
        loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(thumbId, [self, thumbId, ownerId](std::shared_ptr<engine::SpriteAsset> sprite) {
          // This is worked out and logged before the panel is checked, so a bad thumbnail id is
          // reported even if the panel has since gone.
          const bool missing = !sprite || !sprite->sprite();
          if (missing)
            engine::Debug::LogError("CWeaponDescription : UnitIcon Sprite is null. CircleThumbId:" + thumbId + ", ownerId:" + ownerId + ",");
          CWeaponDescription* panel = self.Get();
          if (!panel || missing || !panel->gameObject()) return;
          if (engine::Image* icon = panel->UnitIcon.Get()) {
            icon->sprite(sprite->sprite());
            icon->color(engine::Color::white());
          }
        });
        // The loader is already stored in the member at this point, so a later ReleasePortrait can
        // unload it.
        loader->Load();
      }
    }
    ShowClasses(ClassIcons, *ad, emblems_);
    setTextColor(colorWeapon);
    nameColor = colorWeaponName;
  }
  // The name has its own colour, which setTextColor leaves alone.
  if (engine::Text* name = WeaponName.Get()) name->color(nameColor);
  if (CActionDescription* facts = ActionDescription.Get()) facts->SetWeapon(ad, quality);
}

void CWeaponDescription::setTextColor(engine::Color c) {
  if (engine::Text* desc = Description.Get()) desc->color(c);
  CActionDescription* facts = ActionDescription.Get();
  if (!facts) return;
  // The casts give the list one element type, as the parts need not share a class. Parts the
  // template lacks are null and skipped.
  for (engine::Graphic* g : {static_cast<engine::Graphic*>(facts->HealDamageCap.Get()), static_cast<engine::Graphic*>(facts->MagDamageCap.Get()),
                             static_cast<engine::Graphic*>(facts->PhyDamageCap.Get()), static_cast<engine::Graphic*>(facts->EleDamageCap.Get()),
                             static_cast<engine::Graphic*>(facts->Bonus.Get()), static_cast<engine::Graphic*>(facts->TargetTeamCap.Get()),
                             static_cast<engine::Graphic*>(facts->TargetAreaCap.Get()), static_cast<engine::Graphic*>(facts->TargetAreaValue.Get()),
                             static_cast<engine::Graphic*>(facts->TargetActionDistanceCap.Get()),
                             static_cast<engine::Graphic*>(facts->TargetActionDistanceValue.Get())})
    if (g) g->color(c);
  // These two are objects rather than texts, so the colour goes to the text found beneath them.
  for (const auto* cap : {&facts->IntBonusCap, &facts->StrBonusCap})
    if (*cap)
      if (engine::Text* text = (*cap)->GetComponentInChildren<engine::Text>()) text->color(c);
}

// Returns whether the popup is now shown. A null anchor or action is the request to hide; a null
// popup leaves tween and anchor untouched.
bool CWeaponDescription::ShowForWeapon(CWeaponDescription* popup, std::shared_ptr<engine::Tween>& tween,
                                       engine::Ref<engine::GameObject>& anchorRef, engine::GameObject* anchor,
                                       const std::shared_ptr<CB_ActionData>& actionData, EWeaponQuality quality) {
  if (!popup) return false;
  engine::Transform* t = popup->transform();
  // Stopping the old tween keeps two animations from driving the scale at once when the popup
  // changes quickly.
  if (tween) tween->Kill();
  if (!anchor || !actionData) {
    // Hiding only shrinks the popup to nothing; the object stays active.
    tween = engine::DOScale(t, engine::Vector3(0, 0, 0), 0.1f);
    anchorRef = engine::Ref<engine::GameObject>();
    return false;
  }
  popup->SetWeapon(actionData, quality);
  popup->gameObject()->SetActive(true);
  // The scale is set outright because an earlier hide may have left it at 0; the popup then grows
  // from 0.95 to 1 in a tenth of a second.
  t->localScale(engine::Vector3(0.95f, 0.95f, 0.95f));
  tween = engine::DOScale(t, engine::Vector3(1, 1, 1), 0.1f);
  anchorRef = engine::Ref<engine::GameObject>(anchor);
  return true;
}
