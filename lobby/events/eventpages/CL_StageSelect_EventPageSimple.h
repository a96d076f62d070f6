#pragma once
// The one-layer event map page: a timed event inside the stage select page. Its host chapter's
// stages are the islands of one 3D map. The page's own address segment picks what shows: the
// entry view (none), the map ("Map"), an island's stage list ("Stage"), the stage detail
// ("StageDetail") or the event's shop ("EventShop"). The page remembers, in the address's
// parameters, which islands and stages were open when the player last looked, and reveals the
// ones that opened since; chest islands hand out their mission's reward.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/events/eventpages/CL_StageSelect_EventEntryPageSimple.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPageGeneral.h"
#include "lobby/events/eventpages/CL_StageSelect_EventStageListOverlaySimple.h"
#include "ui/widgets/IUI_Button.h"

class IL_StageSelect_3DMap_IslandRoot;

class CL_StageSelect_EventPageSimple : public CL_StageSelect_EventPageGeneral {
 public:
  static constexpr const char* MapURL = "Map";
  static constexpr const char* StageURL = "Stage";
  static constexpr const char* ShopURL = "EventShop";
  static constexpr const char* KEY_ChapterAvailability = "ChapterAvaiable";
  static constexpr const char* KEY_ChapterStageAvailability = "ChapterStageAvaiable";

  struct URLParam {
    bool Animated = false;
    std::string ChapterId;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, ChapterId)};
    }
  };
  enum class EState : int32_t { None = 0, Main = 1, Map = 2, MapStage = 3, MapSubPage = 4, Shop = 5 };

  engine::Ref<CL_StageSelect_EventEntryPageSimple> EntryPage;
  engine::Ref<CL_StageSelect_EventStageListOverlaySimple> StageListOverlay;
  engine::Ref<IUI_Button> StageListOverlay_ShopButton;
  std::string ShopPageAssetId = "_StageSelectSubPage_evRelic_Shop";
  std::string BackgroundImageAssetId;
  std::string HostChapter;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventPageSimple;
    return record::FieldList{CLIENT_FIELD(C, MapController),
                             CLIENT_FIELD(C, BackgroundTransaction),
                             CLIENT_FIELD(C, BackgroundRawImages),
                             CLIENT_FIELD(C, EntryPage),
                             CLIENT_FIELD(C, StageListOverlay),
                             CLIENT_FIELD(C, StageListOverlay_ShopButton),
                             CLIENT_FIELD(C, ShopPageAssetId),
                             CLIENT_FIELD(C, BackgroundImageAssetId),
                             CLIENT_FIELD(C, HostChapter)};
  }

  std::string HostChapterId() const override { return HostChapter; }
  IL_StageSelect_StageListOverlay* GetStageListOverlay() override { return StageListOverlay.Get(); }

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool anim) override;
  void OnStageSelected(ListItem* item, ListItemModel* model) override;
  bool StageFilter(const CB_ChapterStageData& stage) const;

  void SetUIState_Main(bool anim);
  void SetUIState_Map(bool anim);
  void SetUIState_MapStage(const std::string& chapterId, bool anim);
  void SetUIState_MapSubPage(bool anim);
  void SetUIState_Shop(bool anim);

  // The entry view's buttons by their event names.
  void OnEntryButton(const std::string& eventName);
  void OnIslandClicked(IL_StageSelect_3DMap_IslandRoot* island);

  // Compares the open islands and stages with the records of the address's parameters and, on
  // the map, reveals those that opened since.
  void CheckStageUnlock();
  // Focuses and reveals each island in turn, then opens the last one's stage list; runs on the
  // lobby manager under a silent loading box.
  static engine::IEnumerator DoUnlockAnimation(engine::Ref<CL_StageSelect_EventPageSimple> page,
                                               std::vector<std::string> unloackIsland, bool anim);
  // Asks whether to open the chest of that island and, on YES, submits the chest's mission.
  static engine::IEnumerator OpenChest(engine::Ref<IL_StageSelect_3DMap_IslandRoot> island);

  // The entry view: set up once, shown and hidden with the states. Pages with another kind of
  // entry view replace these three.
  virtual engine::IEnumerator SetUpEntryView();
  virtual void ShowEntryView(bool show, bool anim);
  virtual bool IsEntryViewShown() const;
  // Whether the stages behind chapter islands are recorded and revealed too.
  virtual bool TracksChapterStages() const { return true; }

  EState State() const { return state_; }
  const std::string& Segment() const { return segment_; }
  bool IsSetUpDone() const { return setUpDone_; }

 protected:
  std::shared_ptr<CSON> NavParam() const;

 private:
  void ApplyCommonState(bool anim, bool musicOnlyWithStageSelect);
  void SetTitleToHostChapter();

  URLParam _param;
  std::string segment_;
  EState state_ = EState::None;
  bool setUpDone_ = false;
  int32_t shopButtonHandle_ = 0;
};
CLIENT_ENUM(CL_StageSelect_EventPageSimple::EState, None, Main, Map, MapStage, MapSubPage, Shop);
