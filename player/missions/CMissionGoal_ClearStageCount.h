#pragma once
// The goal of a "ClearStageCount" mission: cleared stages (the quantities of their stage flags in
// one inventory), over the chapters of a stage type and the stages of a difficulty; story stages
// never count.
#include <cstdint>
#include <string_view>

#include "data/CB_ChapterData.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "player/CPlayerInfo_CInventory.h"

class CMissionGoal_ClearStageCount {
 public:
  static constexpr const char* TYPE = "ClearStageCount";
  enum class EStageType : int32_t { ANY = 0, REGULAR = 1, EVENT = 2 };
  // The _PLUS levels take that level and every harder level name.
  enum class EStageLv : int32_t { ANY = 0, NORMAL = 1, HARD = 2, LUNATIC = 3, HARD_PLUS = 4, LUNATIC_PLUS = 5 };
  struct CData {
    CPlayerInfo::CInventory::EInventoryType InventoryType = CPlayerInfo::CInventory::EInventoryType::REGULAR;
    EStageType StageType = EStageType::ANY;
    EStageLv StageLv = EStageLv::ANY;
    int32_t Count = 1;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CData, InventoryType), CLIENT_FIELD(CData, StageType), CLIENT_FIELD(CData, StageLv),
                        CLIENT_FIELD(CData, Count)};
    }
  };

  // Whether a stage of that level name passes the difficulty filter.
  static bool PassesLevel(EStageLv filter, EStageLevelName levelName);
  // Whether a chapter of that type ("Regular", "Event", …) passes the stage-type filter.
  static bool PassesStageType(EStageType filter, std::string_view chapterType);
};
CLIENT_ENUM(CMissionGoal_ClearStageCount::EStageType, ANY, REGULAR, EVENT);
CLIENT_ENUM(CMissionGoal_ClearStageCount::EStageLv, ANY, NORMAL, HARD, LUNATIC, HARD_PLUS, LUNATIC_PLUS);
