/*
 * Judges whether a field's areas can carry a battle and strips the names of areas that need none.
 * Check walks the boxes, then the circles, and returns at the first fault it meets, so one call
 * reports one fault.
 */
#include "battle/field/CBS_FieldData.h"

#include <cmath>

namespace {

bool Unnamed(CBS_FieldAreaData::EAreaUsage usage) {
  using U = CBS_FieldAreaData::EAreaUsage;
  return usage == U::BLOCK || usage == U::HOLE || usage == U::FIELD;
}

std::string Element(const char* list, size_t index, const CBS_FieldAreaData& area) {
  std::string s = std::string(list) + "[" + std::to_string(index) + "]";
  if (area.Id && !area.Id->empty()) s += " \"" + *area.Id + "\"";
  return s;
}

// Positive and finite.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace

void CBS_FieldData::ClearNoneGameAreaId() {
  // Resetting leaves Id without a value rather than empty, so GetAreaById can no longer match the
  // area by any text.
  for (auto& a : m_area_OBB)
    if (a && Unnamed(a->AreaUsage)) a->Id.reset();
  for (auto& a : m_area_Circle)
    if (a && Unnamed(a->AreaUsage)) a->Id.reset();
}

std::string CBS_FieldData::Check() const {
  bool field = false;
  for (size_t i = 0; i < m_area_OBB.size(); ++i) {
    const auto& a = m_area_OBB[i];
    if (!a) return "m_area_OBB[" + std::to_string(i) + "]: an empty area";
    // A NaN or infinite size is refused here as well as zero or less.
    if (!Positive(a->Size.x) || !Positive(a->Size.y))
      return Element("m_area_OBB", i, *a) + ": the size is not positive";
    field = field || a->AreaUsage == CBS_FieldAreaData::EAreaUsage::FIELD;
  }
  for (size_t i = 0; i < m_area_Circle.size(); ++i) {
    const auto& a = m_area_Circle[i];
    if (!a) return "m_area_Circle[" + std::to_string(i) + "]: an empty area";
    if (!Positive(a->radius)) return Element("m_area_Circle", i, *a) + ": the radius is not positive";
    field = field || a->AreaUsage == CBS_FieldAreaData::EAreaUsage::FIELD;
  }
  // Reached once every element has passed, so a bad size is reported ahead of a missing floor.
  if (!field) return "no FIELD area: the field has no floor";
  return {};
}
