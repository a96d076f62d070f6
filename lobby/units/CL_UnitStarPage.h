#pragma once
// The older stand-alone star-up page at "Star" (under the team hub and its raise menu): the
// raising page's star tab alone, with its own title, help page and unit choice, which offers
// only units below 5 stars. Its shortcut opens the older level-up page.
#include <string>
#include <vector>

#include "lobby/units/CL_UnitBredPage.h"

class CL_UnitStarPage : public CL_UnitBredPage {
 public:
  static constexpr const char* URL = "Star";
  CL_UnitStarPage() { fixedTab_ = 1; }
  bool OlderPage() const override { return true; }
  static bool UnitBelowFiveStars(const std::string& unitInvId);

 protected:
  std::vector<std::string> TitleIds() const override { return {"Lobby", "TeamFormation", "UnitStar", "UnitStar"}; }
  bool OffersUnit(const std::string& unitInvId) const override { return UnitBelowFiveStars(unitInvId); }
  bool WritesTabIndex() const override { return false; }
  const char* HelpPage() const override { return "StarUpgrade"; }
  // The choice lists the units that can take a star first.
  std::optional<CUnitSelectPage::SortingByType> UnitSelectSorting() const override {
    return CUnitSelectPage::SortingByType::StarUpgradable;
  }
};
