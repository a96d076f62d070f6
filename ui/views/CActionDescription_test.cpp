/*
 * Checks the static lookup tables of CActionDescription against rows of inputs and expected
 * results. No panel or template is built, since these functions depend only on their arguments.
 */
#include "ui/views/CActionDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using D = CActionDescription;

// Each row ties a damage type to its family and its tooltip name, so the two switches are checked
// together and can't drift apart for a listed type.
TEST(ActionDescriptionTables, DamageFamiliesAndElementTooltips) {
  struct Row {
    EB_DamageType type;
    D::EFamily family;
    const char* tooltip;
  };
  const Row rows[] = {
      {EB_DamageType::PHYISCAL_DAMAGE, D::EFamily::Physical, ""},
      {EB_DamageType::MAGICAL_DAMAGE, D::EFamily::Magic, ""},
      {EB_DamageType::REAL_DAMAGE, D::EFamily::Elemental, "RealDamage"},
      {EB_DamageType::FIRE_DAMAGE, D::EFamily::Elemental, "FireDamage"},
      {EB_DamageType::WATER_DAMAGE, D::EFamily::Elemental, "WaterDamage"},
      {EB_DamageType::TOXIC_DAMAGE, D::EFamily::Elemental, "ToxicDamage"},
      {EB_DamageType::ELECTRICAL_DAMAGE, D::EFamily::Elemental, "ElectricalDamage"},
      {EB_DamageType::EROSION_DAMAGE, D::EFamily::Elemental, "ErosionDamage"},
      {EB_DamageType::HEAL, D::EFamily::Heal, ""},
      {EB_DamageType::NONE, D::EFamily::None, ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(D::FamilyOf(r.type), r.family) << static_cast<int>(r.type);
    const auto ids = D::ElementTooltip(r.type);
    EXPECT_EQ(ids.first, r.tooltip);
    // An empty tooltip in the row means both ids must be empty; "FireDamage" expects
    // "FireDamage_Desc" as the second.
    EXPECT_EQ(ids.second, *r.tooltip ? std::string(r.tooltip) + "_Desc" : std::string());
  }
}

TEST(ActionDescriptionTables, TargetSidesAndRadiusGrades) {
  const std::pair<ETargetType, std::pair<int, int>> sides[] = {
      {ETargetType::ENEMY, {0, 1}},        {ETargetType::ENEMY_OF_SPAWNER, {0, 1}}, {ETargetType::SELF, {0, 0}},
      {ETargetType::NONE, {0, 0}},         {ETargetType::ALLY, {1, 0}},             {ETargetType::ALLY_NO_SELF, {1, 0}},
      {ETargetType::ALLY_OF_SPAWNER, {1, 0}}, {ETargetType::ALL, {1, 1}},           {ETargetType::ALL_NO_SELF, {1, 1}},
  };
  // The enum's number is streamed so that a failure tells which row broke.
  for (const auto& [type, expected] : sides) EXPECT_EQ(D::TargetSides(type), expected) << static_cast<int>(type);
  // "VSMALL" and the empty string exercise the fallback to "ZERO", while "SMALL" and "VLARGE"
  // check the first and last grades that pass through unchanged.
  const std::pair<const char*, const char*> grades[] = {{"ZERO", "ZERO"},     {"VSMALL", "ZERO"}, {"SMALL", "SMALL"},
                                                        {"SMALL2", "SMALL2"}, {"MEDIUM", "MEDIUM"}, {"VLARGE", "VLARGE"},
                                                        {"", "ZERO"}};
  for (const auto& [grade, shown] : grades) EXPECT_EQ(D::RadiusGrade(grade), shown) << grade;
}

}  // namespace
