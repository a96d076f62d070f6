#pragma once
// The forging chapter: from chapter 1's stage page out through the menu to the forge, a sword
// crafted from its recipe and collected, then through the team page to the first unit's deck,
// where the player drags the new sword in. The unit that chapter's lines speak of is put into the
// first team's first place first.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_CreateWeaponAndInstall : public engine::Cloneable<QvTutorial_CreateWeaponAndInstall, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
  engine::IEnumerator createNewSwordWeapon();
  engine::IEnumerator installNewSwordWeapon();
};
