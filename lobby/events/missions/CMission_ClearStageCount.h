#pragma once
// Cleared stages (the quantities of their stage flags), over the chapters of a stage type and the
// stages of a difficulty; story stages never count.
#include "data/CB_ChapterData.h"
#include "lobby/events/CMissionGeneral.h"

class CMission_ClearStageCount : public CMissionGeneral {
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
  CData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

  // Whether a stage of that level name passes the difficulty filter.
  static bool PassesLevel(EStageLv filter, EStageLevelName levelName);

 private:
  int32_t _TotalProgress = 0;
};
CLIENT_ENUM(CMission_ClearStageCount::EStageType, ANY, REGULAR, EVENT);
CLIENT_ENUM(CMission_ClearStageCount::EStageLv, ANY, NORMAL, HARD, LUNATIC, HARD_PLUS, LUNATIC_PLUS);
