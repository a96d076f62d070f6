#pragma once
// Hands the drags it receives to a scroll view elsewhere, so an element outside a scroll view can
// scroll it.
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ScrollRect.h"

class CUI_UGUIRemoteScrollRect : public engine::Cloneable<CUI_UGUIRemoteScrollRect, engine::MonoBehaviour>,
                                 public engine::IBeginDragHandler,
                                 public engine::IDragHandler,
                                 public engine::IEndDragHandler {
 public:
  engine::Ref<engine::ScrollRect> scroll;

  void OnBeginDrag(engine::PointerEventData& e) override {
    if (scroll) scroll->OnBeginDrag(e);
  }
  void OnDrag(engine::PointerEventData& e) override {
    if (scroll) scroll->OnDrag(e);
  }
  void OnEndDrag(engine::PointerEventData& e) override {
    if (scroll) scroll->OnEndDrag(e);
  }

  static constexpr auto Fields() {
    using C = CUI_UGUIRemoteScrollRect;
    return record::FieldList{CLIENT_FIELD(C, scroll)};
  }
};
