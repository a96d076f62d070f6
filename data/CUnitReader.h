#pragma once
// Readers of a unit's HUD settings and of drop lists inside parameter objects.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/RecordFields.h"
#include "data/ParamList.h"

class CSON;
class CB_Database_UnitData;
class CB_UnitData;

class CUnitReader {
 public:
  class CUnitUISetting {
   public:
    bool ShowHpNumber = true;
    bool ShowHpBar = true;
    bool ShowFront = true;
    float HudRadius = -1.0f;  // negative: the default radius
    bool ShowLevelWarning = true;
    bool FaceTarget = true;
    bool Transparent = false;
    bool ShowUnitCircle = true;

    // Back to the defaults, except ShowUnitCircle.
    void Reset();

    static constexpr auto Fields() {
      using S = CUnitUISetting;
      return record::FieldList{CLIENT_FIELD(S, ShowHpNumber), CLIENT_FIELD(S, ShowHpBar),
                        CLIENT_FIELD(S, ShowFront), CLIENT_FIELD(S, HudRadius),
                        CLIENT_FIELD(S, ShowLevelWarning),
                        CLIENT_FIELD(S, FaceTarget), CLIENT_FIELD(S, Transparent),
                        CLIENT_FIELD(S, ShowUnitCircle)};
    }
  };

  // Maps the object "UI" of the parameters onto the setting.
  static void ReadUnitUISetting(CSON& param, CUnitUISetting& setting);
  static void ReadUnitUISetting(CB_Database_UnitData& row, CUnitUISetting& setting);
  static void ReadUnitUISetting(CB_UnitData& unit, CUnitUISetting& setting);

  // Every item some branch of the drop entries can give ("Item", nested "AllItem" and "OneItem");
  // without showHidden an entry marked "Hidden" is passed over with all it holds.
  static void GetDrops(const CSON& dropArray, std::unordered_set<std::string>& itemIds, bool showHidden);
  static void GetDrops(const ParamList& entries, std::unordered_set<std::string>& itemIds,
                       bool showHidden);
};
