#pragma once
// A horizontal carousel of screens that snaps to whole screens: the screens are the children of
// the scroll view's content (or of Content where the object has no scroll view), laid out one child
// size apart; next and previous move by a screen. A swipe moves the screens with the pointer and
// settles on the nearest screen, or on the next one in the swipe's direction once it went past a
// fifth of a screen; the settled screen is reported.
#include <cstdint>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

class HorizontalScrollSnap : public Cloneable<HorizontalScrollSnap, MonoBehaviour>,
                             public IBeginDragHandler,
                             public IDragHandler,
                             public IEndDragHandler {
 public:
  // The screens' parent when the object has no scroll view.
  Ref<RectTransform> Content;
  int32_t StartingScreen = 0;
  // How many page widths one screen step spans.
  float PageStep = 1.0f;
  // When set, only the screens near the current one are kept active.
  Ref<RectTransform> MaskArea;
  bool JumpOnEnable = false;
  bool RestartOnEnable = false;
  // The screen a swipe settled on.
  Event<int32_t> OnSelectionPageChangedEvent;

  static constexpr auto Fields() {
    using S = HorizontalScrollSnap;
    return record::FieldList{CLIENT_FIELD(S, Content), CLIENT_FIELD(S, StartingScreen), CLIENT_FIELD(S, PageStep),
                             CLIENT_FIELD(S, JumpOnEnable), CLIENT_FIELD(S, RestartOnEnable)};
  }

  int32_t CurrentPage() const { return currentPage_; }
  int32_t ScreenCount() const { return screens_; }
  // The distance between two screens.
  float ChildSize() const { return childSize_; }
  ScrollRect* scrollRect() const { return scroll_.Get(); }
  RectTransform* screensContainer() const { return container_.Get(); }

  void NextScreen() { GoToScreen(currentPage_ + 1); }
  void PreviousScreen() { GoToScreen(currentPage_ - 1); }
  // Moves to the screen (kept within the screens) at once.
  void GoToScreen(int32_t screen);
  // Counts the screens again after the content changed, keeping the current one in range.
  void UpdateLayout();

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  virtual int32_t ContainerChildCount() const;
  // Counts the screens and sets the child size from the page width and step.
  virtual void DistributePages();
  void SetScrollContainerPosition();
  void UpdateVisible();

  Rect pageDimensions_;
  int32_t screens_ = 0;
  int32_t currentPage_ = 0;
  float childSize_ = 0.0f;

 private:
  Ref<ScrollRect> scroll_;
  Ref<RectTransform> container_;
  float dragStartX_ = 0.0f;
  bool dragging_ = false;
  void FindContainer();
  float ScaleFactor() const;
};

}  // namespace engine
