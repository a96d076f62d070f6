#pragma once
// The chapter that tells a player on chapter 1's stage page that its stages can be played again
// at will: four lines over the darkened page, nothing to press but the screen.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_FreePlayStart : public engine::Cloneable<QvTutorial_FreePlayStart, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
};
