#pragma once
// The banner that names the action a unit uses, with its cost; each showing gets an id so that an
// older hide does not close a newer banner.
#include <cstdint>
#include <string>

#include "core/base/CSingleton.h"
#include "data/CActionReader.h"
#include "engine/base/EnumNames.h"

class CBUI_ActionNotification : public CSingleton<CBUI_ActionNotification> {
 public:
  enum class ECostType : int32_t { Normal = 0, Delay = 1 };

  int32_t Show(int32_t cost, ECostType type, const std::string& text);
  int32_t Show(int32_t cost, ECostType type, const std::string& text, const std::string& actionRowId,
               EWeaponQuality quality);
  void Hide() { _shown = false; }

  int32_t CurrentId() const { return _id; }
  bool Shown() const { return _shown; }
  const std::string& Text() const { return _text; }
  int32_t Cost() const { return _cost; }
  ECostType CostType() const { return _type; }
  const std::string& ActionRowId() const { return _rowId; }

 private:
  int32_t _id = 0;
  bool _shown = false;
  std::string _text;
  int32_t _cost = 0;
  ECostType _type = ECostType::Normal;
  std::string _rowId;
};

CLIENT_ENUM(CBUI_ActionNotification::ECostType, Normal, Delay);
