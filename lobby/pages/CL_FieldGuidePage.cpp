/*
 * Supplies the hub page with its three sub-pages, each joined to its address and button, and sets
 * the top menu's title.
 */
#include "lobby/pages/CL_FieldGuidePage.h"

#include "engine/assets/ComponentRegistry.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"

CLIENT_REGISTER_COMPONENT(CL_FieldGuidePage);

std::array<CLobbyHubPage::Entry, 3> CL_FieldGuidePage::Entries() {
  return {Entry{"WeaponFieldGuide", WeaponFieldGuidePage.Get(), WeaponFieldGuideBtn.Get(), true},
          Entry{"UnitIndex", UnitIndexPage.Get(), UnitIndexBtn.Get(), true},
          Entry{"Bookshelf", BookshelfPage.Get(), BookshelfBtn.Get(), true}};
}

void CL_FieldGuidePage::OnMenuShown(bool) {
  // Without a lobby manager or a top menu the title is simply not set.
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get())
      top->SetTitle(std::vector<std::string>{"Lobby", "FieldGuide", "FieldGuide"});
}
