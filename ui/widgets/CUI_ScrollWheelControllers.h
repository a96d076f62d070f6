#pragma once
// Mouse-wheel steps over a control become page changes: of a paginated page, of a snapping
// carousel, or of a tab group. Each acts only while the pointer is over it and the "LobbyUI" map's
// "MouseScroll" action is in progress; a step down (a negative reading) goes forward.
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/MouseEvents.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "ui/widgets/CUI_Tab.h"

class IPaginationController {
 public:
  virtual ~IPaginationController() = default;
  virtual void PreviousPage() = 0;
  virtual void NextPage() = 0;
};

class CUI_ScrollWheelControllerBase : public engine::MonoBehaviour,
                                      public engine::IPointerEnterHandler,
                                      public engine::IPointerExitHandler,
                                      public engine::IMouseHandler {
 public:
  void OnPointerEnter(engine::PointerEventData&) override { _isPointerInside = true; }
  void OnPointerExit(engine::PointerEventData&) override { _isPointerInside = false; }
  void OnMouseEnter() override { _isMouseInside = true; }
  void OnMouseExit() override { _isMouseInside = false; }
  bool IsInside() const { return _isMouseInside || _isPointerInside; }
  // One wheel reading while the pointer is inside.
  virtual void OnWheel(float value) = 0;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  bool _isMouseInside = false;
  bool _isPointerInside = false;
};

class CUI_ScrollWheelPageController : public engine::Cloneable<CUI_ScrollWheelPageController, CUI_ScrollWheelControllerBase> {
 public:
  // A component that implements IPaginationController; else one on this object.
  engine::Ref<engine::Component> _paginationControllerObject;
  void OnWheel(float value) override;

  static constexpr auto Fields() {
    using C = CUI_ScrollWheelPageController;
    return record::FieldList{CLIENT_FIELD(C, _paginationControllerObject)};
  }

 protected:
  void Start() override;

 private:
  IPaginationController* _paginationController = nullptr;
};

class CUI_ScrollWheelScrollSnapController
    : public engine::Cloneable<CUI_ScrollWheelScrollSnapController, CUI_ScrollWheelControllerBase> {
 public:
  engine::Ref<engine::HorizontalScrollSnap> _scrollSnapBase;
  void OnWheel(float value) override;

  static constexpr auto Fields() {
    using C = CUI_ScrollWheelScrollSnapController;
    return record::FieldList{CLIENT_FIELD(C, _scrollSnapBase)};
  }

 protected:
  // The wheel moves the carousel screen by screen only.
  void Start() override;
};

class CUI_ScrollWheelTabController : public engine::Cloneable<CUI_ScrollWheelTabController, CUI_ScrollWheelControllerBase> {
 public:
  // Unset: the tab group on the same object.
  engine::Ref<CUI_Tab> _tab;
  // Stops at the first and the last tab.
  void OnWheel(float value) override;

  static constexpr auto Fields() {
    using C = CUI_ScrollWheelTabController;
    return record::FieldList{CLIENT_FIELD(C, _tab)};
  }

 protected:
  void Start() override;
};
