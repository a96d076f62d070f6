#pragma once
// The pooled base of the on-field previews of a planned action. Every view taken from the pool
// draws itself anew on its first SetView.
#include <cstdint>
#include <memory>

#include "battle/core/CB_ObjectPool.h"
#include "engine/base/Event.h"
#include "data/CB_ActionData.h"

class CB_Action;
class CB_ActionNode;
class CB_UnitObject;

class CB_ActionNodeView : public CB_ObjectPoolComponent {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;

  bool firstTimeSetup = true;

  const std::shared_ptr<CB_Action>& action() const { return _action; }
  int32_t areaIndex() const { return _areaIndex; }
  std::shared_ptr<CB_ActionData> actionInfo() const;

  void SetUp(std::shared_ptr<CB_Action> action, int32_t areaIndex);
  void SetView(const UnitPtr& unit, const NodePtr& node, bool showControl);
  void OnSpawnedByFromPool(const CB_ObjectPool::CPoolObjectIdentity& poolIdentity) override;
  // Raises OnParked, then parks the view.
  void OnReturnedToPool(CB_ObjectPool* pool) override;
  // Raised as the view goes back to its pool: what follows or dresses the view lets go of it,
  // since its next user is another action (a hidden view is parked without being disabled).
  engine::Event<> OnParked;

  virtual void OnSetUp() = 0;
  virtual void ShowPreview(bool show) = 0;
  virtual void InitView(const UnitPtr& unit, const NodePtr& node, bool showControl) = 0;
  virtual void SetViewInner(const UnitPtr& unit, const NodePtr& node, bool showControl) = 0;
  virtual void SetLocationAvailable(bool available) = 0;
  virtual void SetTimeDelayShowRange(float delay) = 0;
  virtual void MockMode() = 0;
  virtual void Show(bool show);

 private:
  std::shared_ptr<CB_Action> _action;
  int32_t _areaIndex = 0;
};
