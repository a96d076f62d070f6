/*
 * Reads and writes the levels by walking one field list, so both directions use the same keys.
 */
#include "data/CUnitLevel.h"

void CUnitLevel::FromCSON(CSON& cson) {
  *this = CUnitLevel();
  // After the reset, member holds its starting value, which serves as the fallback.
  record::VisitFields(*this, [&](const auto& field, int32_t& member) { member = cson.GetInt(field.key, member); });
}

void CUnitLevel::ToCSON(CSON& cson) {
  record::VisitFields(*this, [&](const auto& field, const int32_t& member) { cson.SetInt(field.key, member); });
}
