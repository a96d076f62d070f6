#pragma once
// The relic event's page of the stage select: the island map of "_Chapter_evRelic01_01" with the
// relic event's own entry view (its guide, logo and buttons) and resource overlay. It routes and
// reveals like the one-layer event map, keeping only the island record: the stages behind an
// island are not watched.
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPageSimple.h"
#include "lobby/events/eventpages/CL_StageSelect_Relic01_Entry.h"

class CL_StageSelect_Relic01Page : public CL_StageSelect_EventPageSimple {
 public:
  static constexpr const char* kHostChapterId = "_Chapter_evRelic01_01";

  engine::Ref<CL_StageSelect_Relic01_Entry> RelicEntryPage;

  static constexpr auto Fields() {
    using C = CL_StageSelect_Relic01Page;
    return record::FieldList{CLIENT_FIELD(C, MapController),
                             CLIENT_FIELD(C, BackgroundTransaction),
                             CLIENT_FIELD(C, BackgroundRawImages),
                             record::Member<C>("EntryPage", &C::RelicEntryPage),
                             CLIENT_FIELD(C, StageListOverlay),
                             CLIENT_FIELD(C, StageListOverlay_ShopButton),
                             CLIENT_FIELD(C, ShopPageAssetId),
                             CLIENT_FIELD(C, BackgroundImageAssetId)};
  }

  std::string HostChapterId() const override { return kHostChapterId; }
  engine::IEnumerator SetUpEntryView() override;
  void ShowEntryView(bool show, bool anim) override;
  bool IsEntryViewShown() const override { return RelicEntryPage && RelicEntryPage->IsShow(); }
  bool TracksChapterStages() const override { return false; }
};
