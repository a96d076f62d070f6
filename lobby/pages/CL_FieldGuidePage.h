/*
 * Declares a hub page that holds references to three buttons and three sub-pages and passes them
 * to its base as entries.
 */
#pragma once
// The field guide inside the warehouse: the weapon field guide, the unit index and the bookshelf.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "lobby/pages/CL_BookshelfPage.h"
#include "lobby/pages/CLobbyHubPage.h"
#include "lobby/units/CL_UnitIndexPage.h"
#include "lobby/weapons/CL_WeaponFieldGuidePage.h"

class CL_FieldGuidePage : public CLobbyHubPage {
 public:
  static constexpr const char* URL = "FieldGuide";

  engine::Ref<IUI_Button> WeaponFieldGuideBtn;
  engine::Ref<IUI_Button> UnitIndexBtn;
  engine::Ref<IUI_Button> BookshelfBtn;
  engine::Ref<CL_WeaponFieldGuidePage> WeaponFieldGuidePage;
  engine::Ref<CL_UnitIndexPage> UnitIndexPage;
  engine::Ref<CL_BookshelfPage> BookshelfPage;

  // Main and Block come from the base class but are listed here with this page's own fields. A
  // further sub-page would need its button and page here as well as an entry in Entries.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_FieldGuidePage, Main),
                      CLIENT_FIELD(CL_FieldGuidePage, Block),
                      CLIENT_FIELD(CL_FieldGuidePage, WeaponFieldGuideBtn),
                      CLIENT_FIELD(CL_FieldGuidePage, UnitIndexBtn),
                      CLIENT_FIELD(CL_FieldGuidePage, BookshelfBtn),
                      CLIENT_FIELD(CL_FieldGuidePage, WeaponFieldGuidePage),
                      CLIENT_FIELD(CL_FieldGuidePage, UnitIndexPage),
                      CLIENT_FIELD(CL_FieldGuidePage, BookshelfPage)};
  }

 protected:
  // The array size is part of the base's signature, so a fourth entry means changing CLobbyHubPage
  // too.
  std::array<Entry, 3> Entries() override;
  void OnMenuShown(bool animated) override;
};
