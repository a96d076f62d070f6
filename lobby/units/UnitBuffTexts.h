#pragma once
// What the unit pages show of a unit's own buffs: the descriptor of each entry of its "Buff"
// parameters and the localised texts those descriptors name.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/cson/CSON.h"
#include "data/CActionReader.h"

class CB_UnitData;

namespace unitbuffs {

// The descriptor of each entry of the unit's "Buff" parameters, in order, with the entry itself.
std::vector<std::pair<CBuffDescData, std::shared_ptr<CSON>>> Entries(const CB_UnitData& data);

// The field ("Name", "Desc") of the buff description of that id, localised.
std::string Text(const std::string& buffDescId, const char* field);

}  // namespace unitbuffs
