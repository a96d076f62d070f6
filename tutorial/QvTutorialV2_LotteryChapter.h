#pragma once
// The second way to the first lottery draw: from the stage page out through the menu to the
// lottery's unit pool and its single draw. A player who already owns more than three units is
// shown nothing: the lottery's two progress flags are granted instead.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorialV2_LotteryChapter : public engine::Cloneable<QvTutorialV2_LotteryChapter, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
