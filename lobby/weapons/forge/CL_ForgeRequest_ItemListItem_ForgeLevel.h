#pragma once
// The header of a furnace level's row in the recipe list.
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Text;
}

class CL_ForgeRequest_ItemListItem_ForgeLevel : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> LevelText;
  void SetLevel(int32_t level);
};
