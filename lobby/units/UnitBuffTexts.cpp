/*
 * Reads a unit's buff entries into descriptors and looks up their localised texts.
 */
#include "lobby/units/UnitBuffTexts.h"

#include "data/CB_UnitData.h"
#include "data/CLocalizationManager.h"

namespace unitbuffs {

std::vector<std::pair<CBuffDescData, std::shared_ptr<CSON>>> Entries(const CB_UnitData& data) {
  std::vector<std::pair<CBuffDescData, std::shared_ptr<CSON>>> out;
  if (!data.m_param || !data.m_param->ContainsKey("Buff")) return out;
  // Entries that are not objects are skipped, so a position in the result can be lower than in the
  // array.
  for (const auto& e : data.m_param->GetArray("Buff")->Elements())
    if (e && e->ElementType() == CSON::Element::EElementType::OBJECT && e->RawObject())
      out.emplace_back(CActionReader::ReadBuffDescData(*e->RawObject()), e->RawObject());
  return out;
}

std::string Text(const std::string& buffDescId, const char* field) {
  return CLocalizationManager::GetString(std::vector<std::string>{"BuffDesc", buffDescId, field});
}

}  // namespace unitbuffs
