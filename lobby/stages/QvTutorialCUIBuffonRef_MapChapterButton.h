#pragma once
// The tutorial reference of a chapter button of the stage map. Its copy must not steer the map:
// right after cloning, the copied chapter button is told that it is a copy.
#include "engine/assets/ComponentRegistry.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"

class QvTutorialCUIBuffonRef_MapChapterButton
    : public engine::Cloneable<QvTutorialCUIBuffonRef_MapChapterButton, QvTutorialCUIButtonRef> {
 public:
  static constexpr auto Fields() { return QvTutorialCUIButtonRef::Fields(); }

 protected:
  // Handlers are not copied with an object: the real button and every copy add theirs on waking.
  void Awake() override;
};
