/*
 * Connects a popup to the back action and passes its tutorial references on while it is off the
 * stack. The manager calls SetUp when it pushes the item and OnRemoved after taking it off; in
 * between, the registered callback reaches OnBackBtn only if the manager grants the press.
 */
#include "ui/popups/CUI_OverlayItem.h"

#include <typeinfo>

#include "core/app/CGlobalManager.h"
#include "engine/base/Debug.h"
#include "ui/tutorial/QvTutorialGORef.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {
std::string TypeName(const CUI_OverlayItem& item) {
  std::string n = typeid(item).name();
  // Itanium names start with the length of the class name.
  size_t i = 0;
  while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
  // "14CUI_MessageBox" becomes "CUI_MessageBox"; a name without leading digits is returned whole.
  return i > 0 && i < n.size() ? n.substr(i) : n;
}
}  // namespace

void CUI_OverlayItem::SetUp(CUI_OverlayManager* manager) {
  UIOverlayManager = manager;
  for (const auto& r : tutorialRefsLetGo_)
    if (QvTutorialGORef* ref = r.Get()) ref->enabled(true);
  tutorialRefsLetGo_.clear();
  // The callback holds a Ref instead of a raw pointer, so a call after the item's destruction
  // finds null and does nothing.
  engine::Ref<CUI_OverlayItem> self(this);
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->AddBackCallback([self] {
      if (CUI_OverlayItem* item = self.Get()) item->_BackCallBack();
    }, this);
}

void CUI_OverlayItem::_BackCallBack() {
  CUI_OverlayManager* m = UIOverlayManager.Get();
  if (m && m->TakeBackPress(this)) OnBackBtn();
}

void CUI_OverlayItem::OnRemoved() {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->RemoveBackCallback(this);
  // (Nothing to let go of in an item being torn down: its references go with it.)
  if (IsPendingDestroy() || !gameObject() || gameObject()->IsPendingDestroy()) return;
  for (QvTutorialGORef* ref : gameObject()->GetComponentsInChildren<QvTutorialGORef>(true)) {
    // Only references switched off here are remembered, so SetUp does not enable one that was
    // already off.
    if (!ref->enabled()) continue;
    ref->enabled(false);
    tutorialRefsLetGo_.emplace_back(ref);
  }
}

void CUI_OverlayItem::OnBackBtn() { engine::Debug::Log("Overlay back " + TypeName(*this)); }

void CUI_OverlayItem::OnDestroy() {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->RemoveBackCallback(this);
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
}
