#pragma once
// The tooltip around one action at a weapon quality: name, description text, the weapon card, the
// owner's portrait for a character's personal weapon, class icons, and colours that differ for
// weapons and skills. The facts grid (CActionDescription) is filled from the same action.
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/views/CActionDescription.h"

class CB_WeaponView;

class CWeaponDescription : public engine::Cloneable<CWeaponDescription, engine::MonoBehaviour> {
 public:
  struct WeaponClassIcons {
    engine::Ref<engine::GameObject> SwordIcon, WandIcon, BookIcon, BowIcon;
    static constexpr auto Fields() {
      using I = WeaponClassIcons;
      return record::FieldList{CLIENT_FIELD(I, SwordIcon), CLIENT_FIELD(I, WandIcon), CLIENT_FIELD(I, BookIcon),
                               CLIENT_FIELD(I, BowIcon)};
    }
  };

  engine::Ref<engine::Text> WeaponName, Description;
  engine::Ref<engine::GameObject> WeaponBase, SkillBase;
  engine::Ref<engine::GameObject> WeaponBase_Ordinary, WeaponBase_CharPersonal;
  engine::Ref<engine::Image> UnitIcon;
  WeaponClassIcons ClassIcons, SkillClassIcons;
  engine::Ref<CActionDescription> ActionDescription;
  engine::Ref<CB_WeaponView> WeaponView;
  engine::Color colorWeapon = engine::Color::white(), colorSkill = engine::Color::white();
  engine::Color colorWeaponName = engine::Color::white(), colorSkillName = engine::Color::white();
  // Drawn first among their siblings once the panel starts.
  std::vector<engine::Ref<engine::RectTransform>> FirstSiblingTrs;

  static constexpr auto Fields() {
    using W = CWeaponDescription;
    return record::FieldList{CLIENT_FIELD(W, WeaponName),          CLIENT_FIELD(W, Description),
                      CLIENT_FIELD(W, WeaponBase),          CLIENT_FIELD(W, SkillBase),
                      CLIENT_FIELD(W, WeaponBase_Ordinary), CLIENT_FIELD(W, WeaponBase_CharPersonal),
                      CLIENT_FIELD(W, UnitIcon),            CLIENT_FIELD(W, ClassIcons),
                      CLIENT_FIELD(W, SkillClassIcons),     CLIENT_FIELD(W, colorWeapon),
                      CLIENT_FIELD(W, colorSkill),          CLIENT_FIELD(W, colorWeaponName),
                      CLIENT_FIELD(W, colorSkillName),      CLIENT_FIELD(W, FirstSiblingTrs),
                      CLIENT_FIELD(W, ActionDescription)};
  }

  // Fills the panel from the action; a missing action is logged and leaves it as it was.
  void SetWeapon(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality);
  // A page's tooltip for a held weapon: with an anchor and an action it fills the tooltip, shows it
  // and pops it from 0.95 to full size, remembering the anchor; without either it shrinks away and
  // forgets the anchor. Both in 0.1 s, the page's earlier tween stopped first. True when opened.
  static bool ShowForWeapon(CWeaponDescription* popup, std::shared_ptr<engine::Tween>& tween,
                            engine::Ref<engine::GameObject>& anchorRef, engine::GameObject* anchor,
                            const std::shared_ptr<CB_ActionData>& actionData, EWeaponQuality quality);
  // The colour of the description and of the facts grid's captions and values.
  void setTextColor(engine::Color c);

  // What the panel shows: the action's id and quality, and the unit whose personal weapon it is
  // (empty for an ordinary weapon).
  const std::string& ActionId() const { return actionId_; }
  EWeaponQuality Quality() const { return quality_; }
  const std::string& OwnerUnitId() const { return ownerUnitId_; }

 protected:
  void Start() override;
  void OnDestroy() override { ReleasePortrait(); }

 private:
  void ReleasePortrait();
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> loader;
  std::string actionId_;
  EWeaponQuality quality_ = EWeaponQuality::NONE;
  std::string ownerUnitId_;
  std::shared_ptr<CUI_SpriteAtlasCache> emblems_;
};
