/*
 * Plays the short flight of one dropped item: it appears above a world point, settles onto it,
 * stays a second, then rises and fades, after which the menu bar's count goes up and the object
 * returns to its pool. Setup resets the look and starts the Animation coroutine, which moves
 * Follow in the world. LateUpdate converts Follow's position to the screen for the item view's
 * holder, so the item keeps to its world point when the camera moves.
 */
#include "battle/hud/CBUI_Drops.h"

#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_MenuBar.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/views/CItemView.h"

CLIENT_REGISTER_COMPONENT(CBUI_Drops);

namespace {

// Waits, in real time, until the tween has ended (or died with its object).
engine::IEnumerator WaitTween(std::shared_ptr<engine::Tween> tween) {
  while (tween && tween->IsActive() && !tween->IsComplete()) co_yield nullptr;
}

}  // namespace

void CBUI_Drops::Setup(engine::Vector3 pos, engine::Vector3 itemViewOffSet, const CB_Manager_DropBox::DropsItem& drops,
                       float delay) {
  _itemViewOffSet = itemViewOffSet;
  if (engine::CanvasGroup* group = CanvasGroup.Get()) group->alpha(0.0f);
  // The flight starts half a unit high: for a pos.y of 2 it begins at 2.5, settles at 2 and leaves
  // at 2.5 again.
  if (engine::Transform* follow = Follow.Get()) follow->position(pos + engine::Vector3(0.0f, 0.5f, 0.0f));
  if (CItemView* view = ItemView.Get()) {
    view->transform()->localPosition(itemViewOffSet);
    view->transform()->localScale(engine::Vector3(0.5f, 0.5f, 0.5f));
    if (auto item = CDatabase::Item().GetData(drops.itemId)) {
      view->Set(item);
      // Emptied after Set, so the view shows no count whatever the drop's quantity is.
      view->SetText("");
    } else {
      // Only logged: the flight still runs and still raises the menu bar's count.
      CLog::Error("itemData == null, drops.itemId: " + drops.itemId + " (CBUI_Drops.Setup)", "CBUI_Drops");
    }
  }
  _flying = true;
  // Places the holder from the new Follow position now, instead of leaving it at its old place
  // until the next LateUpdate.
  LateUpdate();
  StartCoroutine(Animation(pos, delay));
}

engine::IEnumerator CBUI_Drops::Animation(engine::Vector3 pos, float delay) {
  co_yield engine::WaitForSecondsRealtime(delay);
  engine::Transform* follow = Follow.Get();
  engine::CanvasGroup* group = CanvasGroup.Get();
  engine::Transform* view = ItemView ? ItemView->transform() : nullptr;
  if (follow) engine::DOMove(follow, pos, 0.2f)->SetEase(engine::Ease::OutQuad).SetUpdate(true);
  if (group) engine::DOFade(group, 1.0f, 0.4f)->SetUpdate(true);
  if (view) {
    auto grow = engine::DOScale(view, engine::Vector3::one(), 0.3f);
    grow->SetUpdate(true);
    // The three tweens start together but only the 0.3 s growth is awaited, so the fade's last 0.1
    // s runs into the pause. With a delay of 0.2 s the item starts to leave at about 1.5 s and is
    // done at about 1.8 s.
    co_yield WaitTween(grow);
  }
  co_yield engine::WaitForSecondsRealtime(1.0f);
  if (view) engine::DOScale(view, engine::Vector3(0.6f, 0.6f, 1.0f), 0.3f)->SetEase(engine::Ease::OutCirc).SetUpdate(true);
  if (group) engine::DOFade(group, 0.0f, 0.3f)->SetUpdate(true);
  if (follow) {
    auto rise = engine::DOMove(follow, follow->position() + engine::Vector3(0.0f, 0.5f, 0.0f), 0.3f);
    rise->SetUpdate(true);
    // The shrink and the fade also take 0.3 s, so waiting for the rise covers them before the
    // object is pooled.
    co_yield WaitTween(rise);
  }
  // The true argument includes inactive objects, so a hidden menu bar is still found.
  if (CBUI_Manager* ui = CBUI_Manager::Instance())
    if (CBUI_MenuBar* bar = ui->gameObject()->GetComponentInChildren<CBUI_MenuBar>(true)) bar->DropsIncrement();
  _flying = false;
  ReturnToPool();
}

void CBUI_Drops::LateUpdate() {
  // The item view's holder stands at the screen point of Follow; the item itself and Follow stay
  // put, so Follow keeps its place in the world.
  engine::Transform* follow = Follow.Get();
  engine::Transform* holder = ItemView ? ItemView->transform()->parent() : nullptr;
  // This object's own transform is refused as the holder, so a view directly under it is not
  // moved.
  auto* rect = holder && holder != transform() ? dynamic_cast<engine::RectTransform*>(holder) : nullptr;
  if (!follow || !rect) return;
  const std::optional<engine::Vector2> pixels = CBUI_Utility::WorldToScreenPixels(follow->position());
  // Without a screen point the holder keeps its last place.
  if (!pixels) return;
  const engine::Canvas* canvas = CBUI_Manager::Instance() ? CBUI_Manager::Instance()->ScreenCanvas() : nullptr;
  // Anchored positions are in canvas units: pixel 960 at a scale factor of 2 becomes 480. A
  // missing canvas or a factor of zero counts as 1, which avoids dividing by zero.
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  rect->anchoredPosition(engine::Vector2(pixels->x / scale, pixels->y / scale));
}
