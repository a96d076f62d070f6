#pragma once
// The second form of the first lobby visit: the welcome lines, naming the account only while it
// has no name (the role creation reported once per player), the menu tour, the way from the
// stage tab through chapter 1 to its first stage, and a word on stamina before the stage starts.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorialV2_EnterStage : public engine::Cloneable<QvTutorialV2_EnterStage, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
