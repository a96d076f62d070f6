#pragma once
// The chapter that fills the third place of the first team: from the lobby's home through the
// team tab and the team hub's team button to the first team, a unit put into its third place,
// back out through the menu, and into stage 1 of chapter 1.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_Add3rdTeamMemberChapter
    : public engine::Cloneable<QvTutorial_Add3rdTeamMemberChapter, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
