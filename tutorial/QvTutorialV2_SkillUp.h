#pragma once
// The skill chapter's short route: straight onto the upgrade page of the active skill, a unit
// chosen and its skill raised, and the announcement watched.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorialV2_SkillUp : public engine::Cloneable<QvTutorialV2_SkillUp, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
