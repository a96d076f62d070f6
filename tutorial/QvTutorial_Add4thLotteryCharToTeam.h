#pragma once
// The chapter that takes the unit just drawn into the team: from the lottery page through the
// team tab and the team hub's team button to the first team, its fourth place filled with the
// fifth unit by date obtained, back out through the menu, and into stage 3 of chapter 1.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_Add4thLotteryCharToTeam
    : public engine::Cloneable<QvTutorial_Add4thLotteryCharToTeam, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
