#pragma once
// The favorability box of the unit detail: the owned unit's favorability level out of ten, the
// heart of that level, and the bar of the points gathered towards the next level with how many
// are still missing.
#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class CUI_SpriteAtlasCache;

class CL_FavorabilityBox : public engine::Cloneable<CL_FavorabilityBox, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Text> lvLabel, nextLvLabel;
  // The heart's and the bar's sprite of level n: the prefix followed by n.
  std::string heartImagePrefix = "UI_Favorability_Heart";
  std::string barImagePrefix = "UI_Favorability_Bar";
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> heartImage, heartBar;

  static constexpr auto Fields() {
    using C = CL_FavorabilityBox;
    return record::FieldList{CLIENT_FIELD(C, lvLabel),          CLIENT_FIELD(C, nextLvLabel), CLIENT_FIELD(C, heartImagePrefix),
                             CLIENT_FIELD(C, barImagePrefix),   CLIENT_FIELD(C, heartImage),  CLIENT_FIELD(C, heartBar)};
  }

  void SetUnit(const std::shared_ptr<CPlayerInfo::CUnitInventory::Unit>& unitInv);
  // The bar's fill for points between the thresholds of the level and of the next one.
  static float Fill(int32_t points, int32_t level);

 private:
  std::shared_ptr<CUI_SpriteAtlasCache> sprites_;
};
