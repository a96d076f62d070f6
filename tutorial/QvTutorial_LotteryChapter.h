#pragma once
// The chapter that leads to the first lottery draw: three lines on the stage page, out through
// its exit to the menu's lottery button, the single-draw button, and the draw confirmed in its
// message box.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_LotteryChapter : public engine::Cloneable<QvTutorial_LotteryChapter, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
