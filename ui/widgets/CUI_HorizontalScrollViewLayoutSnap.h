#pragma once
// A snapping carousel whose screens are the slots of a virtualised scroll view on its screen
// container: one screen per slot.
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CUI_HorizontalScrollViewLayoutSnap
    : public engine::Cloneable<CUI_HorizontalScrollViewLayoutSnap, engine::HorizontalScrollSnap> {
 public:
  IScrollViewLayout* ScrollViewLayout() const { return _scrollViewLayout; }
  // Counts the screens again (after the view's data changed).
  void Refresh() { DistributePages(); }

 protected:
  int32_t ContainerChildCount() const override { return _scrollViewLayout ? _scrollViewLayout->SlotCount() : 0; }
  void Awake() override;
  void Start() override;
  void DistributePages() override;
  void OnEnable() override;

 private:
  IScrollViewLayout* _scrollViewLayout = nullptr;
};
