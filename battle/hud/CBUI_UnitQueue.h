#pragma once
// The turn-order bar: every unit as an icon in the order in which the units will act, each with a
// clock of its remaining delay (12 ticks a revolution), the acting unit's slot widened, and a
// preview of where the acting unit lands after the action being aimed.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "battle/hud/IBUI_Component.h"
#include "core/base/CSingleton.h"
#include "engine/loop/IEnumerator.h"

class CB_WorldData;
class CB_TurnData;
class CB_UnitObject;

class CBUI_UnitQueue : public CSingleton<CBUI_UnitQueue>, public IBUI_Component {
 public:
  // What one icon shows.
  struct Element {
    int32_t unitid = -1;
    float x = 0.0f;
    // The remaining delay as a fraction of a revolution of 12 ticks.
    float sp = 0.0f;
    bool current = false;
    bool enemy = false;
    bool targeted = false;
    bool active = false;
    bool channelling = false;
  };
  // No slot of the world queue is widened: no unit is acting.
  static constexpr int32_t NO_CURRENT = 2147483646;
  static constexpr int32_t FINE_PER_REVOLUTION = 21600;

  void Start() override;
  void Show(bool show, bool anim) override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;

  engine::IEnumerator SetWorldQueue(CB_WorldData* worldData);
  void SetTurnQueue(const std::shared_ptr<CB_TurnData>& turnData);
  // Shows the order once the unit's delay grows by spUsing ticks; the unit itself is not changed.
  void SetSPUsing(const std::shared_ptr<CB_TurnData>& turnData, const std::shared_ptr<CB_UnitObject>& unit, int32_t sp,
                  int32_t spUsing);
  void SetTargetedUnit(bool targeted, int32_t unitid);
  Element& GetUnitQueueElement(int32_t unitObjId);

  // The x of a slot, widened behind the acting unit's slot.
  float _GetItemPos(int32_t index, int32_t currentIndex) const;

  // The ids shown, front first.
  const std::vector<int32_t>& ShownIds() const { return _tids; }
  const Element* Find(int32_t unitid) const;
  bool Shown() const { return _shown; }
  float DecoScale() const { return _decoScale; }

  float itemSize = 120.0f;
  int32_t itemSizeNarrowIndex = 4;
  float itemSizeNarrow = 80.0f;
  float itemCurrentFront = 10.0f;
  float itemCurrentBack = 10.0f;

 private:
  using UnitList = std::vector<std::shared_ptr<CB_UnitObject>>;
  void SetQueueElements(const UnitList& qList);
  void Lay(const UnitList& qList, int32_t currentId, int32_t currentIndex);

  std::unordered_map<int32_t, Element> QueueElements;
  std::vector<int32_t> _tids;
  bool _shown = false;
  bool _registered = false;
  float _decoScale = 1.0f;
};
