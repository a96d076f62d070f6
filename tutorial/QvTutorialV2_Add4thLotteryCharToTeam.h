#pragma once
// The second way of putting the unit just drawn into the team: from the lottery page straight to
// stage 2 of chapter 1, its team page, the fourth place of the first team filled with the fifth
// unit by date obtained, and the way into the stage. A player past stage 2 is shown nothing.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorialV2_Add4thLotteryCharToTeam
    : public engine::Cloneable<QvTutorialV2_Add4thLotteryCharToTeam, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
