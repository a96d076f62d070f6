#pragma once
// The forging chapter's short route: straight onto the forge's request page, a sword crafted from
// its recipe and collected, then from the team page's quick deck button to the drag of the new
// sword into the first unit's deck, the screen outside the drag band blocked but clear.
#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorialV2_CreateWeaponAndInstall : public engine::Cloneable<QvTutorialV2_CreateWeaponAndInstall, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;
  engine::IEnumerator createNewSwordWeapon();
  engine::IEnumerator installNewSwordWeapon();
};
