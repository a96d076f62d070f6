#pragma once
// The grid of facts about one action at a weapon quality: the kind of damage and its base number,
// the stat that scales it, the classes that may use it, whom it targets, its area and its reach.
#include <array>
#include <memory>
#include <string>

#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_TooltipHolder.h"

class CB_WeaponView;
class CUI_SpriteAtlasCache;

class CActionDescription : public engine::Cloneable<CActionDescription, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Text> PhysicalDamage, MagicDamage, ElementalDamage, Heal, EmptyNumber;
  engine::Ref<engine::Text> Bonus;
  engine::Ref<engine::Graphic> PhyDamageCap, MagDamageCap, EleDamageCap, HealDamageCap;
  engine::Ref<CUI_TooltipHolder> EleToolTip;
  engine::Ref<engine::GameObject> StrBonusCap, IntBonusCap;
  engine::Ref<engine::Graphic> TargetTeamCap, TargetAreaCap, TargetActionDistanceCap;
  engine::Ref<engine::GameObject> SwordIcon, WandIcon, BookIcon, BowIcon;
  engine::Ref<engine::Text> TargetAreaValue, TargetActionDistanceValue;
  std::array<engine::Ref<engine::GameObject>, 2> TargetAlly, TargetEnemy;
  engine::Ref<CB_WeaponView> WeaponView;

  // The two pairs of side marks are not template fields: they are found by name below the panel
  // ("TargetAlly/No", "TargetAlly/Yes", and the same under "TargetEnemy") when left unset.
  static constexpr auto Fields() {
    using A = CActionDescription;
    return record::FieldList{
        CLIENT_FIELD(A, PhysicalDamage),  CLIENT_FIELD(A, MagicDamage),      CLIENT_FIELD(A, ElementalDamage),
        CLIENT_FIELD(A, Heal),            CLIENT_FIELD(A, EmptyNumber),      CLIENT_FIELD(A, Bonus),
        CLIENT_FIELD(A, PhyDamageCap),    CLIENT_FIELD(A, MagDamageCap),     CLIENT_FIELD(A, EleDamageCap),
        CLIENT_FIELD(A, HealDamageCap),   CLIENT_FIELD(A, EleToolTip),       CLIENT_FIELD(A, StrBonusCap),
        CLIENT_FIELD(A, IntBonusCap),     CLIENT_FIELD(A, TargetTeamCap),    CLIENT_FIELD(A, TargetAreaCap),
        CLIENT_FIELD(A, TargetActionDistanceCap), CLIENT_FIELD(A, SwordIcon), CLIENT_FIELD(A, WandIcon),
        CLIENT_FIELD(A, BookIcon),        CLIENT_FIELD(A, BowIcon),          CLIENT_FIELD(A, TargetAreaValue),
        CLIENT_FIELD(A, TargetActionDistanceValue)};
  }

  void SetWeapon(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality);

  // The damage family that a damage type shows.
  enum class EFamily : int32_t { Physical = 0, Magic = 1, Elemental = 2, Heal = 3, None = 4 };
  static EFamily FamilyOf(EB_DamageType type);
  // The last parts of the elemental tooltip's text ids ("FireDamage", "FireDamage_Desc"); empty
  // for the types without one.
  static std::pair<std::string, std::string> ElementTooltip(EB_DamageType type);
  // Which element of TargetAlly and TargetEnemy shows for a target type (1: the side is targeted).
  static std::pair<int, int> TargetSides(ETargetType type);
  // The radius text's grade for an area's grade: the small grades read as "ZERO".
  static std::string RadiusGrade(const std::string& grade);

 private:
  static void SetAlpha(engine::Graphic* g, float alpha);
  void FindSideMarks();

  std::shared_ptr<CUI_SpriteAtlasCache> emblems_;
};
