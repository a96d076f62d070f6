#pragma once
// The chapter that shows a player who cleared the first stage how the stage page changes
// difficulty: on chapter 1's stage page it points at the difficulty ring's normal button, then
// says what the harder stages hold.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_EnterHard : public engine::Cloneable<QvTutorial_EnterHard, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
