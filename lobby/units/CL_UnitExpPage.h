#pragma once
// The older stand-alone level-up page at "Exp" (under the team hub and its raise menu): the
// raising page's experience tab alone, with its own title, help page and unit choice, which
// offers only units below their level cap. Its shortcut opens the older star page.
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "lobby/team/CL_UnitLevelUp.h"
#include "lobby/units/CL_UnitBredPage.h"

class CL_UnitExpPage : public CL_UnitBredPage {
 public:
  static constexpr const char* URL = "Exp";
  CL_UnitExpPage() { fixedTab_ = 0; }
  bool OlderPage() const override { return true; }
  // The level-up popup, named by the page's template so that it comes with the page and is made
  // at once when a level-up succeeds.
  engine::AssetRef<engine::ObjectTemplate> unitLevelUpPrefab{CL_UnitLevelUp::kTemplateId};
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_UnitExpPage, unitLevelUpPrefab)}; }
  std::shared_ptr<engine::ObjectTemplate> LevelUpPopupTemplate() const override;
  static bool UnitBelowCap(const std::string& unitInvId);

 protected:
  std::vector<std::string> TitleIds() const override { return {"Lobby", "TeamFormation", "Main", "UnitExp"}; }
  bool OffersUnit(const std::string& unitInvId) const override { return UnitBelowCap(unitInvId); }
  bool WritesTabIndex() const override { return false; }
  const char* HelpPage() const override { return "ExpUpgrade"; }
};
