/*
 * Supplies the hub base class with three named sub-pages and their buttons; routing, menu and blur
 * all come from CLobbyHubPage. PreSetUp loads the player's saves, which the sub-pages read later.
 */
#pragma once
// The warehouse hub: the item inventory, the weapon inventory and the field guide behind one menu.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "lobby/pages/CL_FieldGuidePage.h"
#include "lobby/pages/CL_ItemInventoryPage.h"
#include "lobby/pages/CLobbyHubPage.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"

class CL_WarehousePage : public CLobbyHubPage {
 public:
  static constexpr const char* URL = "Warehouse";

  engine::Ref<IUI_Button> ItemInventoryBtn;
  engine::Ref<IUI_Button> WeaponInventoryBtn;
  engine::Ref<IUI_Button> FieldGuideBtn;
  engine::Ref<CL_ItemInventoryPage> ItemInventoryPage;
  engine::Ref<CL_WeaponInventoryPage> WeaponInventoryPage;
  engine::Ref<CL_FieldGuidePage> FieldGuidePage;

  static constexpr auto Fields() {
    // Main and Block belong to CLobbyHubPage, which has no field list of its own, so they are
    // listed here.
    return record::FieldList{CLIENT_FIELD(CL_WarehousePage, Main),
                      CLIENT_FIELD(CL_WarehousePage, Block),
                      CLIENT_FIELD(CL_WarehousePage, ItemInventoryBtn),
                      CLIENT_FIELD(CL_WarehousePage, WeaponInventoryBtn),
                      CLIENT_FIELD(CL_WarehousePage, FieldGuideBtn),
                      CLIENT_FIELD(CL_WarehousePage, ItemInventoryPage),
                      CLIENT_FIELD(CL_WarehousePage, WeaponInventoryPage),
                      CLIENT_FIELD(CL_WarehousePage, FieldGuidePage)};
  }

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();

 protected:
  // An unset reference gives a null pointer in its entry, which the hub tests before use.
  std::array<Entry, 3> Entries() override;
};
