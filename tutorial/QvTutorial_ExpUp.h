#pragma once
// The experience chapter: from chapter 1's stage page out through the menu and the team page to
// the experience page, a unit chosen, an experience item put in and the raise confirmed.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_ExpUp : public engine::Cloneable<QvTutorial_ExpUp, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
