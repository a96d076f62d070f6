#pragma once
// The experience chapter's short route: straight onto the unit raising page, a unit chosen, an
// experience item put in and the raise confirmed.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorialV2_ExpUp : public engine::Cloneable<QvTutorialV2_ExpUp, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
