#pragma once
// The base of every popup: the overlay manager whose stack holds it, its depth in the stack,
// whether it may answer the back action, and its back callback.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CUI_OverlayManager;
class QvTutorialGORef;

class CUI_OverlayItem : public engine::MonoBehaviour {
 public:
  engine::Ref<CUI_OverlayManager> UIOverlayManager;

  // Each popup closes itself, taking itself off the stack.
  virtual void Dismiss() = 0;
  // The depth the item occupies in the stack.
  virtual float ZHeight() const { return 100.0f; }
  virtual bool CanBeLastLayer() const { return true; }
  // Called by the manager after the item has left the stack. Off the stack, the item's tutorial
  // references let go of their ids (the popup opened next may hold the same ones); back on it,
  // they take them again.
  virtual void OnRemoved();
  // The reaction to the back action; the base only writes a log line.
  virtual void OnBackBtn();

  // Records the manager and registers the back callback.
  void SetUp(CUI_OverlayManager* manager);
  // The registered back callback: reacts only while this item is the one that answers back.
  void _BackCallBack();

 protected:
  // Teardown: unregisters the back callback and leaves the stack.
  void OnDestroy() override;

 private:
  std::vector<engine::Ref<QvTutorialGORef>> tutorialRefsLetGo_;
};
