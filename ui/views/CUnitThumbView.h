#pragma once
// The unit thumbnail: icon, background by rarity, class icon and rarity marks of one unit. The
// view keeps what it shows as state.
#include <cstdint>
#include <memory>

#include "battle/core/CB_UnitData.h"
#include "engine/base/EnumNames.h"
#include "engine/object/MonoBehaviour.h"
#include "player/CPlayerInfo.h"

class CUnitThumbView : public engine::Cloneable<CUnitThumbView, engine::MonoBehaviour> {
 public:
  enum class EFrameSize : int32_t { NORMAL = 0, SMALL = 1 };

  void SetUnitData(std::shared_ptr<CB_UnitData> unit, std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit,
                   EFrameSize frameSize) {
    unit_ = std::move(unit);
    invUnit_ = std::move(invUnit);
    frameSize_ = frameSize;
  }
  const std::shared_ptr<CB_UnitData>& UnitData() const { return unit_; }
  EFrameSize FrameSize() const { return frameSize_; }

 private:
  std::shared_ptr<CB_UnitData> unit_;
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit_;
  EFrameSize frameSize_ = EFrameSize::NORMAL;
};

CLIENT_ENUM(CUnitThumbView::EFrameSize, NORMAL, SMALL);
