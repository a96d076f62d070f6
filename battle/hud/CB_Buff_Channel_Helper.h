#pragma once
// Keeps a channel's (or a shown area's) drawn area in step with its unit frame by frame: it follows
// the unit view's local place and turn (and, for a single-target action, the target's view while the
// target is healthy), so the area walks with a walking unit rather than jumping to where the unit
// will stop; in a preview world it reads the units' places in that world. The area is scaled away
// while the unit's view is hidden. It is one of the battle HUD's field overlays, so it is hidden
// with them (and shown again), and it goes when its area view is parked in the pool.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/buffs/actions/CB_Buff_Channel.h"
#include "battle/hud/IBUI_Component.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CB_ActionNodeView;
class CB_UnitView;

class CB_Buff_Channel_Helper : public engine::MonoBehaviour, public IBFI_Component {
 public:
  using EChannelFollowType = CB_Buff_Channel::EChannelFollowType;
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;

  // (Re)binds the helper; does nothing when the unit, its view, the node or the area view is missing.
  void Setup(const UnitPtr& unit, const NodePtr& node, CB_ActionNodeView* view, EChannelFollowType follow);
  void ShowAllGraphics(bool show) override;

  const NodePtr& workingNode() const { return _actionNode; }
  bool activeCache() const { return activeCache_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FieldShow(bool) override {}

 private:
  struct Cached {
    int32_t unitId = -1;
    engine::Vector3 position;
    engine::Vector3 rotation;
  };
  void ResetCache();
  void Redraw();
  void ScaleTo(bool shown);
  // The area view went back to its pool: the helper lets go of its unit and node and goes.
  void OnViewParked();
  void Unbind();

  NodePtr _actionNode;
  NodePtr _actionNodeOrigin;
  engine::Ref<CB_ActionNodeView> _actionNodeView;
  engine::Ref<CB_UnitView> _unitview;
  int32_t _unitId = -1;
  EChannelFollowType _follow = EChannelFollowType::None;
  std::vector<Cached> PositionCache;
  bool activeCache_ = true;
  bool registered_ = false;
  bool hidingWithOverlays_ = false;
  int parkedHandle_ = 0;
};
