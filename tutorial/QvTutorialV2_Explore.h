#pragma once
// The exploring chapter's short route: straight onto the explore page of the first branch, the
// branch raised, a work added and given a unit (declining the rest a tired unit is offered),
// boosted and collected.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorialV2_Explore : public engine::Cloneable<QvTutorialV2_Explore, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
