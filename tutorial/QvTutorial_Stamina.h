#pragma once
// The chapter that shows a player what a unit's stamina is for: from chapter 1's second stage
// through its start button to the team page, a press on the first unit's stamina bar, five lines
// beside it and the way into the stage.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_Stamina : public engine::Cloneable<QvTutorial_Stamina, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
