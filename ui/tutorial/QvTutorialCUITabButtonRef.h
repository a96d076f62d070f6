#pragma once
// The tutorial reference of a page tab: a press on the tab's copy reports to the copy's reference
// alone, and the real tab is pressed through its off look's button.
#include "engine/assets/ComponentRegistry.h"
#include "ui/tutorial/QvTutorialButtonRef.h"
#include "ui/widgets/CUI_TabButton.h"

class QvTutorialCUITabButtonRef : public engine::Cloneable<QvTutorialCUITabButtonRef, QvTutorialButtonRef> {
 public:
  static constexpr auto Fields() { return QvTutorialButtonRef::Fields(); }

  // The tab on the reference's own object, looked up on each use.
  CUI_TabButton* Tab();
  void ForceClickableButtonComponentEnable() override;
  void HookReceiveClonerClick() override;
  void TriggerClickToRealButton() override;
};
