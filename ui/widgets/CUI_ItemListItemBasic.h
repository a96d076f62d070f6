#pragma once
// The base of the items of the pooled item lists: the item's place in its list and whether the
// page wants it shown, which scrolling in and out of view respects.
#include <cstdint>

#include "engine/object/MonoBehaviour.h"

class CUI_ItemListItemBasic : public engine::MonoBehaviour {
 public:
  int32_t Index() const { return _index; }
  // Called by the list when it binds the item.
  void BaseSetUp(int32_t index) { _index = index; }
  virtual bool Active() const { return active; }
  virtual void Active(bool value);
  // Scrolled into view (true) or out of it: an item the page switched off stays off.
  virtual void ShowInList(bool show);

 private:
  int32_t _index = 0;
  bool active = true;
};
