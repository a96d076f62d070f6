#pragma once
// A list item with an extent the list places it by, moved at once or with a short glide.
#include <memory>

#include "engine/base/Math.h"
#include "engine/tween/Tween.h"
#include "ui/widgets/CUI_ItemListItemBasic.h"

class CUI_ItemListItem : public CUI_ItemListItemBasic {
 public:
  virtual engine::Vector3 Size() const { return size; }
  void Size(engine::Vector3 value) { size = value; }
  // With anim, glides there in local coordinates over 0.5 s; without, stops a glide and jumps.
  virtual void SetPosition(engine::Vector3 position, bool anim);

 protected:
  void OnDestroy() override;

 private:
  engine::Vector3 size{100, 0, 0};
  std::shared_ptr<engine::Tween> move_;
};
