#pragma once
// The exploring chapter: from chapter 1's stage page to its explore branch, the branch raised a
// level, a work added and given a unit, boosted and collected, and the branch raised again.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_Explore : public engine::Cloneable<QvTutorial_Explore, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
