#pragma once
// Drags a card widget: a press picks the card up, the card's wrap follows the pointer, leaving the
// card bar's region uses the card and coming back cancels it, a release lets go. The shortcut
// action of the card's number picks the card (or cancels the current one) without a pointer.
// With control off (scripted tutorials) presses, drags, releases and shortcuts do nothing.
#include <cstdint>
#include <memory>

#include "battle/input/CBUI_Card.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Camera;
}

class CBUI_CardController : public engine::MonoBehaviour,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IPointerEnterHandler,
                            public engine::IPointerExitHandler {
 public:
  engine::Ref<CBUI_Card> Card;
  engine::Ref<engine::GameObject> CardWrap;
  std::shared_ptr<CBUI_Card::CCardRegion> CardRegion;
  bool controlling = true;
  bool holding = false;
  engine::Vector3 mousepos;
  int32_t _cardIndex = 0;
  bool _isSelecting = false;

  void StartControl(bool start);
  void SelectCard();
  void CancelCard();
  bool IsSelecting() const { return _isSelecting || holding; }
  void ResetLocation();
  void SetCardRegion(std::shared_ptr<CBUI_Card::CCardRegion> region) { CardRegion = std::move(region); }
  void SetCardIndex(int32_t index) { _cardIndex = index; }

  // The pointer gestures on the card's hit area.
  void Press();
  // One frame of a held press with the pointer at that world point of the UI.
  void Drag(engine::Vector3 pointerWorld);
  void Release();
  void HoverEnter();
  void HoverExit();

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

  // The camera the battle UI is seen through: that of the card's canvas, none for an overlay.
  engine::Camera* UICamera() const;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBUI_CardController, Card), CLIENT_FIELD(CBUI_CardController, CardWrap),
                      CLIENT_FIELD(CBUI_CardController, controlling)};
  }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  bool pointerPressed_ = false;
};
