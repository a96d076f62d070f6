/*
 * Active stores the wish, which ShowInList combines with visibility and leaves unchanged.
 */
#include "ui/widgets/CUI_ItemListItemBasic.h"

#include "engine/object/GameObject.h"

void CUI_ItemListItemBasic::Active(bool value) {
  active = value;
  gameObject()->SetActive(value);
}

void CUI_ItemListItemBasic::ShowInList(bool show) { gameObject()->SetActive(show && Active()); }
