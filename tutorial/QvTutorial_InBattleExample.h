#pragma once
// Three lines of the guide over whatever the screen shows: the chapter goes nowhere, so it can
// follow a battle's result as well as a lobby page.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_InBattleExample : public engine::Cloneable<QvTutorial_InBattleExample, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
