/*
 * Connects the relic entry view to the page: once the view is set up, its stage and shop callbacks
 * become sub-page moves that carry the page's navigation parameter along.
 */
#include "lobby/events/eventpages/CL_StageSelect_Relic01Page.h"

#include "engine/assets/ComponentRegistry.h"
#include "lobby/stages/CL_StageSelectPage.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_Relic01Page);

engine::IEnumerator CL_StageSelect_Relic01Page::SetUpEntryView() {
  engine::Ref<CL_StageSelect_Relic01Page> self(this);
  CL_StageSelect_Relic01_Entry* entry = RelicEntryPage.Get();
  if (!entry) co_return;
  auto entrySetUp = entry->SetUp();
  co_yield entrySetUp;
  // The set-up can span many frames, so the page and its entry are looked up again before use.
  if (!self) co_return;
  if (CL_StageSelect_Relic01_Entry* e = RelicEntryPage.Get()) {
    e->StageCallback = [self] {
      if (CL_StageSelect_Relic01Page* page = self.Get()) page->GoToSubPage(MapURL, page->NavParam());
    };
    e->ShopCallback = [self] {
      if (CL_StageSelect_Relic01Page* page = self.Get()) page->GoToSubPage(ShopURL, page->NavParam());
    };
  }
}

void CL_StageSelect_Relic01Page::ShowEntryView(bool show, bool anim) {
  if (CL_StageSelect_Relic01_Entry* entry = RelicEntryPage.Get()) entry->Show(show, anim);
}
