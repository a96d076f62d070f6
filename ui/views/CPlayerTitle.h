#pragma once
// A player's title beside their name: the title item's localised name in a label. A title whose
// item the table lacks shows its id, so a peer's unknown title is still readable.
#include <memory>
#include <string>

#include "engine/object/MonoBehaviour.h"

class CItemData;

class CPlayerTitle : public engine::Cloneable<CPlayerTitle, engine::MonoBehaviour> {
 public:
  void SetTitle(const std::string& titleId, const std::shared_ptr<CItemData>& itemData);
  const std::string& TitleId() const { return _titleId; }
  // The label's text.
  std::string Shown() const;

 private:
  std::string _titleId;
};
