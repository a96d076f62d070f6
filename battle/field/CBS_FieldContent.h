#pragma once
// The content compiler's check of the battle scenes' fields and formation sets, run on every
// template and scene it packs: a field needs a FIELD area and areas of positive size, a formation
// set needs somewhere to place units (its markers, or its named box of the field), and a scene
// manager needs a set or a PLAYER_SP box.
#include <string>

namespace engine {
class ObjectTemplate;
}

namespace CBS_FieldContent {
// Why the tree cannot stand, naming the object and the element; empty when it can.
std::string Check(const engine::ObjectTemplate& tree);
}  // namespace CBS_FieldContent
