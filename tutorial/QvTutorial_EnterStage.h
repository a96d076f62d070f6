#pragma once
// The chapter of a player's first lobby visit: a few lines of welcome, naming the account, the
// bottom menu, and the way from the stage tab through chapter 1 to its first stage.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_EnterStage : public engine::Cloneable<QvTutorial_EnterStage, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
