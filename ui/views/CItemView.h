#pragma once
// The item icon with its frame and count: shows one item of the item table. The view keeps what
// it shows as state.
#include <memory>
#include <string>

#include "data/CItemData.h"
#include "engine/object/MonoBehaviour.h"

class CItemView : public engine::Cloneable<CItemView, engine::MonoBehaviour> {
 public:
  // Whether the item's detail popup shows where the item drops.
  bool showDropPanelIfAvailable = true;

  // Shows the item of that id; an id the item table does not know clears the view.
  void Set(const std::string& itemId);
  // The count text; empty hides the count.
  void SetText(const std::string& text) { text_ = text; }
  // With false the view draws through the enclosing canvas; true changes nothing.
  void UseSelfCanvas(bool use) {
    if (!use) ownCanvas_ = false;
  }

  const std::shared_ptr<CItemData>& Item() const { return item_; }
  const std::string& Text() const { return text_; }
  bool IsCountShown() const { return !text_.empty(); }
  bool HasOwnCanvas() const { return ownCanvas_; }

 private:
  std::shared_ptr<CItemData> item_;
  std::string text_;
  bool ownCanvas_ = true;
};
