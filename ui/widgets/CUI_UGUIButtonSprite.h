/*
 * Holds the sprites and the two flags shared by the per-frame poll and the pointer handlers, with
 * Show as their one way to the image.
 */
#pragma once
// Swaps an image's sprite for the normal, highlighted, pressed and disabled looks of a UI toolkit
// button on the same object.
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"

class CUI_UGUIButtonSprite : public engine::Cloneable<CUI_UGUIButtonSprite, engine::MonoBehaviour>,
                             public engine::IPointerEnterHandler,
                             public engine::IPointerExitHandler,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
 public:
  using SpritePtr = std::shared_ptr<const engine::Sprite>;
  engine::Ref<engine::Image> TargetGraphic;
  SpritePtr NormalSprite, HighlightedSprite, PressedSprite, DisabledSprite;
  engine::Ref<engine::Button> button;
  // The enabled state last seen by Update. It starts true, so a button that is disabled from the
  // outset counts as a change and gets its disabled sprite on the first poll.
  bool interactable = true;
  // Set by a down and cleared by an up, so an up with no down before it leaves the sprite alone.
  bool entered = false;

  void OnPointerEnter(engine::PointerEventData&) override;
  void OnPointerExit(engine::PointerEventData&) override;
  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;

  static constexpr auto Fields() {
    using C = CUI_UGUIButtonSprite;
    return record::FieldList{CLIENT_FIELD(C, TargetGraphic)};
  }

 protected:
  void Start() override { button = GetComponent<engine::Button>(); }
  void Update() override;

 private:
  void Show(const SpritePtr& s) {
    if (auto* image = TargetGraphic.Get()) image->sprite(s);
  }
};
