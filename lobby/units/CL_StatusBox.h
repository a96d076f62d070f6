#pragma once
// The stats panel of the raising pages: a unit's level and its battle stats, alone or compared
// with the unit after a raise, the changed values in orange beside the present ones.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"

class CB_UnitData;

class CL_StatusBox : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> Level, Hp, Str, Def, Int, Res, Mov, Spd;

  // The unit's stats at its level.
  void SetUnit(const std::shared_ptr<CB_UnitData>& now, int32_t level);
  // The present stats beside those of the unit after the raise: each value that changes shows
  // its new value in orange; previewLevel is the level the raise reaches (the cap's clamp is the
  // caller's), starDiff the stars the raise adds.
  void SetUnitWithComparison(const std::shared_ptr<CB_UnitData>& now, const std::shared_ptr<CB_UnitData>& after,
                             int32_t level, int32_t previewLevel);
  // One line: the label and the value, with " > " and the new value in orange when it differs.
  static std::string Line(const std::string& label, const std::string& now, const std::string& after);
  // The move distance as the pages show it: two decimals at most, halves to even.
  static std::string MoveText(float move);

 private:
  void Bind();
  bool bound_ = false;
};
