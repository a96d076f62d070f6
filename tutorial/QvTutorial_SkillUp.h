#pragma once
// The skill chapter: from chapter 1's stage page out through the menu and the team page to the
// skill upgrade page, a unit chosen and its skill raised, and the announcement watched.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_SkillUp : public engine::Cloneable<QvTutorial_SkillUp, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
