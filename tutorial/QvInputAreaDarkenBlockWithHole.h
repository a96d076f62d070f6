#pragma once
// The tutorial layer's darkening with an opening: four panels (top, bottom, left, right) that
// block input and darken everything but a full-width horizontal band, through which the player
// reaches the row a step points at. The top panel stands on the band's upper edge and reaches up,
// the bottom panel hangs from its lower edge; the side panels are put far out of the way. It starts
// hidden.
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/RectTransform.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Image.h"

class QvInputAreaDarkenBlockWithHole
    : public engine::Cloneable<QvInputAreaDarkenBlockWithHole, CSingleton<QvInputAreaDarkenBlockWithHole>> {
 public:
  // Where the side panels are put: far above and below anything on the screen.
  static constexpr float kSideAway = 100000.0f;
  // The vertical offset the side panels' colliders are given.
  static constexpr float kSideColliderOffsetY = 333.0f;

  engine::Event<> OnDarkenFinish;
  engine::Ref<engine::RectTransform> rootHolder;
  // Each panel's input collider, its picture (which also takes the presses it covers) and its
  // rectangle.
  engine::Ref<engine::Collider2D> topInputCollider, bottomInputCollider, leftInputCollider, rightInputCollider;
  engine::Ref<engine::Image> topUGUIImage, bottomUGUIImage, leftUGUIImage, rightUGUIImage;
  engine::Ref<engine::RectTransform> topRectTransform, bottomRectTransform, leftRectTransform, rightRectTransform;
  // The four in the order top, bottom, left, right; filled when the component wakes.
  std::vector<engine::Ref<engine::Image>> allUGUIImages;
  std::vector<engine::Ref<engine::RectTransform>> allRectTransforms;

  static constexpr auto Fields() {
    using R = QvInputAreaDarkenBlockWithHole;
    return record::FieldList{CLIENT_FIELD(R, rootHolder),          CLIENT_FIELD(R, topUGUIImage),
                             CLIENT_FIELD(R, bottomUGUIImage),     CLIENT_FIELD(R, leftUGUIImage),
                             CLIENT_FIELD(R, rightUGUIImage),      CLIENT_FIELD(R, topRectTransform),
                             CLIENT_FIELD(R, bottomRectTransform), CLIENT_FIELD(R, leftRectTransform),
                             CLIENT_FIELD(R, rightRectTransform),  CLIENT_FIELD(R, topInputCollider),
                             CLIENT_FIELD(R, bottomInputCollider), CLIENT_FIELD(R, leftInputCollider),
                             CLIENT_FIELD(R, rightInputCollider)};
  }

  // Shows the panels round the band from the area's lower to its upper edge (in the holder's
  // local units), still clear; input outside the band is blocked from now on.
  void StartBlockExceptHoleNow(engine::Rect area);
  // Fades the panels to black of that alpha, then raises OnDarkenFinish (a later frame).
  void TweenToDarkenScreen(float duration, float darkenUsage);
  // Hides every panel and the holder.
  void ClearAll();

 protected:
  void Awake() override;

 private:
  engine::IEnumerator DarkenRoutine(float duration, float darkenUsage);
};
