/*
 * Moves the item in local coordinates with at most one glide alive: a new move or the item's
 * destruction kills the old one first.
 */
#include "ui/widgets/CUI_ItemListItem.h"

#include "engine/object/Transform.h"
#include "engine/tween/TweenShortcuts.h"

void CUI_ItemListItem::SetPosition(engine::Vector3 position, bool anim) {
  if (move_) move_->Kill();
  move_.reset();
  if (anim)
    move_ = engine::DOLocalMove(transform(), position, 0.5f);
  else
    transform()->localPosition(position);
}

void CUI_ItemListItem::OnDestroy() {
  if (move_) move_->Kill();
  move_.reset();
}
