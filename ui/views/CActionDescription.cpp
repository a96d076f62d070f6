/*
 * Fills a panel of texts, icons and marks from an action's parameters at one quality. SetWeapon
 * reads the effect and area records, hides each group of alternative widgets, then shows those
 * that apply. The static functions are the tables it consults, turning damage type, target type
 * and radius grade into what to show. Widgets left unset are skipped, so a template may omit some.
 */
#include "ui/views/CActionDescription.h"

#include <algorithm>

#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

CLIENT_REGISTER_COMPONENT(CActionDescription);

// Types not listed fall to None, which SetWeapon shows as the dimmed placeholder instead of a
// number.
CActionDescription::EFamily CActionDescription::FamilyOf(EB_DamageType type) {
  switch (type) {
    case EB_DamageType::PHYISCAL_DAMAGE: return EFamily::Physical;
    case EB_DamageType::MAGICAL_DAMAGE: return EFamily::Magic;
    case EB_DamageType::REAL_DAMAGE:
    case EB_DamageType::FIRE_DAMAGE:
    case EB_DamageType::WATER_DAMAGE:
    case EB_DamageType::TOXIC_DAMAGE:
    case EB_DamageType::ELECTRICAL_DAMAGE:
    case EB_DamageType::EROSION_DAMAGE: return EFamily::Elemental;
    case EB_DamageType::HEAL: return EFamily::Heal;
    default: return EFamily::None;
  }
}

// The description id is built from the name id, so a type needs one entry here. It must also map
// to Elemental in FamilyOf, since SetWeapon asks for these ids only in that branch.
std::pair<std::string, std::string> CActionDescription::ElementTooltip(EB_DamageType type) {
  const char* n = nullptr;
  switch (type) {
    case EB_DamageType::REAL_DAMAGE: n = "RealDamage"; break;
    case EB_DamageType::FIRE_DAMAGE: n = "FireDamage"; break;
    case EB_DamageType::WATER_DAMAGE: n = "WaterDamage"; break;
    case EB_DamageType::TOXIC_DAMAGE: n = "ToxicDamage"; break;
    case EB_DamageType::ELECTRICAL_DAMAGE: n = "ElectricalDamage"; break;
    case EB_DamageType::EROSION_DAMAGE: n = "ErosionDamage"; break;
    default: return {};
  }
  return {n, std::string(n) + "_Desc"};
}

// The pair is the ally index, then the enemy index, each 0 for the "No" mark and 1 for "Yes".
// ENEMY gives {0, 1}: TargetAlly[0] and TargetEnemy[1] are shown.
std::pair<int, int> CActionDescription::TargetSides(ETargetType type) {
  switch (type) {
    case ETargetType::ENEMY:
    case ETargetType::ENEMY_OF_SPAWNER: return {0, 1};
    case ETargetType::ALLY:
    case ETargetType::ALLY_NO_SELF:
    case ETargetType::ALLY_OF_SPAWNER: return {1, 0};
    case ETargetType::ALL:
    case ETargetType::ALL_NO_SELF: return {1, 1};
    default: return {0, 0};  // SELF, NONE
  }
}

// The match is exact, so "VSMALL", an empty grade and an unknown one all give "ZERO".
std::string CActionDescription::RadiusGrade(const std::string& grade) {
  static const char* const kShown[] = {"SMALL", "SMALL2", "MEDIUM", "MEDIUM2", "LARGE", "LARGE2", "VLARGE"};
  return std::find(std::begin(kShown), std::end(kShown), grade) != std::end(kShown) ? grade : std::string("ZERO");
}

// Changes only the alpha and keeps the graphic's own colour.
void CActionDescription::SetAlpha(engine::Graphic* g, float alpha) {
  if (!g) return;
  engine::Color c = g->color();
  c.a = alpha;
  g->color(c);
}

void CActionDescription::FindSideMarks() {
  const std::pair<std::array<engine::Ref<engine::GameObject>, 2>*, const char*> sides[] = {{&TargetAlly, "TargetAlly"},
                                                                                          {&TargetEnemy, "TargetEnemy"}};
  for (const auto& [marks, name] : sides) {
    // The order matters: index 0 must be "No" and 1 "Yes", because TargetSides returns these
    // indices. Marks already set are kept, so repeated calls search only for those still unset.
    const char* const states[] = {"No", "Yes"};
    for (size_t i = 0; i < 2; ++i)
      if (!(*marks)[i])
        if (engine::Transform* t = transform()->Find(std::string(name) + "/" + states[i]))
          (*marks)[i] = engine::Ref<engine::GameObject>(t->gameObject());
  }
}

void CActionDescription::SetWeapon(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality) {
  // Null data leaves the panel exactly as it was.
  if (!ad) return;
  FindSideMarks();
  CSON& param = *ad->m_param();
  auto effectObject = CActionReader::EffectObject(param);
  auto effect = CActionReader::ReadActionEffectInfo(*effectObject, quality);
  // All captions and numbers are hidden first, so the switch below only has to show one caption
  // with one text.
  for (auto* g : {PhyDamageCap.Get(), MagDamageCap.Get(), EleDamageCap.Get(), HealDamageCap.Get()})
    if (g) g->gameObject()->SetActive(false);
  for (auto* t : {PhysicalDamage.Get(), MagicDamage.Get(), ElementalDamage.Get(), Heal.Get(), EmptyNumber.Get()})
    if (t) t->gameObject()->SetActive(false);
  // An action without a readable effect counts as NONE, which leads to the placeholder branch,
  // where the empty number is not written.
  const EB_DamageType type = effect ? effect->GetDamageType() : EB_DamageType::NONE;
  const std::string number = effect ? std::to_string(effect->BaseStat()) : std::string();
  // With withNumber false the text is shown with the content it already has, as the placeholder
  // needs.
  auto show = [&](engine::Graphic* cap, engine::Text* text, bool withNumber) {
    if (cap) cap->gameObject()->SetActive(true);
    if (text) {
      text->gameObject()->SetActive(true);
      if (withNumber) text->text(number);
    }
  };
  switch (FamilyOf(type)) {
    case EFamily::Physical: show(PhyDamageCap.Get(), PhysicalDamage.Get(), true); break;
    case EFamily::Magic: show(MagDamageCap.Get(), MagicDamage.Get(), true); break;
    case EFamily::Elemental: {
      show(EleDamageCap.Get(), ElementalDamage.Get(), true);
      if (CUI_TooltipHolder* tip = EleToolTip.Get()) {
        const auto ids = ElementTooltip(type);
        tip->stringNameId = {"Tooltip", "WeaponDetail", ids.first};
        tip->stringDescId = {"Tooltip", "WeaponDetail", ids.second};
      }
      break;
    }
    case EFamily::Heal:
      show(HealDamageCap.Get(), Heal.Get(), true);
      // The heal caption also serves the no-damage case, which dims it to 0.3, so full alpha must
      // be restored here when the same panel is filled again.
      SetAlpha(HealDamageCap.Get(), 1.0f);
      break;
    case EFamily::None:
      show(HealDamageCap.Get(), EmptyNumber.Get(), false);
      SetAlpha(HealDamageCap.Get(), 0.3f);
      break;
  }

  // The grade "N" means that the stat adds no bonus; a missing effect is treated the same way.
  const std::string str = effect ? effect->GetMultipleGrade("Str") : "N";
  const std::string intel = effect ? effect->GetMultipleGrade("Int") : "N";
  auto capText = [](const engine::Ref<engine::GameObject>& cap) {
    return cap ? cap->GetComponentInChildren<engine::Text>() : nullptr;
  };
  auto bonus = [&](const std::string& text, float alpha) {
    if (engine::Text* b = Bonus.Get()) {
      b->text(text);
      SetAlpha(b, alpha);
    }
  };
  // Strength is tested first, so an action with a grade other than "N" for both stats shows only
  // the strength bonus.
  if (str != "N") {
    if (StrBonusCap) StrBonusCap->SetActive(true);
    SetAlpha(capText(StrBonusCap), 1.0f);
    if (IntBonusCap) IntBonusCap->SetActive(false);
    bonus(CLocalizationManager::GetString(std::vector<std::string>{"StatBonus", str}), 1.0f);
  } else if (intel != "N") {
    if (StrBonusCap) StrBonusCap->SetActive(false);
    if (IntBonusCap) IntBonusCap->SetActive(true);
    bonus(CLocalizationManager::GetString(std::vector<std::string>{"StatBonus", intel}), 1.0f);
  } else {
    // With no bonus the strength caption stands in, dimmed together with a "/". That is why the
    // strength branch above sets its alpha back to 1.
    if (StrBonusCap) StrBonusCap->SetActive(true);
    SetAlpha(capText(StrBonusCap), 0.3f);
    if (IntBonusCap) IntBonusCap->SetActive(false);
    bonus("/", 0.3f);
  }

  if (CB_WeaponView* card = WeaponView.Get()) card->GeneralSet(ad, quality, true);

  // Without a description the class list is empty and all four class icons stay hidden.
  const auto& classes = ad->m_desc ? ad->m_desc->m_unitClass : engine::SlimList<CompactString>();
  auto has = [&](const char* c) { return std::find(classes.begin(), classes.end(), c) != classes.end(); };
  for (auto* icon : {SwordIcon.Get(), WandIcon.Get(), BookIcon.Get(), BowIcon.Get()})
    if (icon) icon->SetActive(false);
  const std::pair<engine::GameObject*, const char*> icons[] = {
      {SwordIcon.Get(), "Sword"}, {WandIcon.Get(), "Wand"}, {BowIcon.Get(), "Bow"}, {BookIcon.Get(), "Book"}};
  // The classes are not exclusive: an action listing both "Sword" and "Bow" shows both icons.
  for (const auto& [icon, name] : icons)
    if (icon && has(name)) {
      icon->SetActive(true);
      // An emblem the template names without its atlas shows the common atlas's picture.
      CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(icon, emblems_, "common");
    }

  auto areaObject = param.GetObject("Area");
  auto area = CActionReader::ReadAreaInfo(*areaObject);
  for (auto* side : {&TargetAlly, &TargetEnemy})
    for (auto& go : *side)
      if (go) go->SetActive(false);
  // A missing area is treated as NONE, giving {0, 0}, so both sides show their "No" mark.
  const auto sides = TargetSides(area ? area->targetType : ETargetType::NONE);
  if (TargetAlly[static_cast<size_t>(sides.first)]) TargetAlly[static_cast<size_t>(sides.first)]->SetActive(true);
  if (TargetEnemy[static_cast<size_t>(sides.second)]) TargetEnemy[static_cast<size_t>(sides.second)]->SetActive(true);

  if (area && area->areaType != EAreaType::NONE) {
    std::string grade;
    // Circles and single targets are graded by radius, other shapes by line width. If the record
    // can't be read, the grade stays empty and RadiusGrade turns it into "ZERO".
    if (area->areaType == EAreaType::CIRCLE || area->areaType == EAreaType::SINGLE) {
      if (auto circle = CActionReader::ReadCircleInfo(*areaObject)) grade = circle->GetRadiusGrade();
    } else if (auto line = CActionReader::ReadLineInfo(*areaObject)) {
      grade = line->GetWidthGrade();
    }
    if (engine::Text* t = TargetAreaValue.Get()) t->text(CLocalizationManager::GetString(std::vector<std::string>{"ActionDesc", "Radius", RadiusGrade(grade)}));
  }
  if (area)
    if (engine::Text* t = TargetActionDistanceValue.Get()) {
      const std::string max = area->GetActionDistanceGrade(), min = area->GetActionDistanceMinGrade();
      const std::string maxText = CLocalizationManager::GetString(std::vector<std::string>{"ActionDesc", "ActionDistance", max});
      // An empty minimum grade means the reach has no lower bound to show, so the maximum stands
      // alone; otherwise the localized format receives the minimum as argument 0 and the maximum
      // as argument 1.
      if (min.empty()) {
        t->text(maxText);
      } else {
        const CompositeFormat::Value args[] = {CompositeFormat::Value(CLocalizationManager::GetString(std::vector<std::string>{"ActionDesc", "ActionDistance", min})),
                                               CompositeFormat::Value(maxText)};
        const std::string format = CLocalizationManager::GetString(std::vector<std::string>{"ActionDesc", "ActionDistanceCap"});
        // If formatting fails, the raw format string is shown.
        t->text(CompositeFormat::TryFormat(format, args).value_or(format));
      }
    }
}
