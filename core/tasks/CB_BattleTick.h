#pragma once
// Where the battle step keys take their first entry from: the running battle's whole time tick.
// The battle sets the source while it runs; without one every key is made outside a battle (-1).
#include <cstdint>
#include <functional>

namespace cb_battle_tick {
void SetSource(std::function<int32_t()> source);
}  // namespace cb_battle_tick
