#pragma once
// The chapter that shows a player chapter 1's stage page and then points at the page's category
// button, where the event stages are chosen.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_Event : public engine::Cloneable<QvTutorial_Event, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
