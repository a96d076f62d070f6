#pragma once
// The layered event map page: an event whose host chapter's stages are layers, each layer a map
// chapter drawn as its own 3D island map. The page's own address segment picks what shows: the
// entry view (none), a layer's map ("Map"), an island's stage list ("Stage"), the stage detail
// ("StageDetail") or the event's shop ("EventShop"). A switcher moves between the open layers
// (and shows those kept visible while closed with their lock). The address's parameters remember
// which layers, islands and stages were open when the player last looked, so the page can reveal
// what opened since.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/events/eventpages/CL_StageSelect_EventEntryPageSimple.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPageGeneral.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPageMultiLayer_LayerSwitcher.h"
#include "lobby/events/eventpages/CL_StageSelect_EventStageListOverlaySimple.h"
#include "ui/widgets/IUI_Button.h"

class IL_StageSelect_3DMap_IslandRoot;

class CL_StageSelect_EventPageMultiLayer : public CL_StageSelect_EventPageGeneral {
 public:
  static constexpr const char* KEY_LayerAvailability = "LayerAva";
  static constexpr const char* KEY_ChapterAvailability = "ChapterAva";
  static constexpr const char* KEY_ChapterStageAvailability = "ChapterStageAva";
  static constexpr const char* KEY_ChapterID = "ChapterId";
  static constexpr const char* MapURL = "Map";
  static constexpr const char* StageURL = "Stage";
  static constexpr const char* ShopURL = "EventShop";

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
  engine::Ref<CL_StageSelect_EventPageMultiLayer_LayerSwitcher> LayerSwitcher;
  std::string BackgroundImageAssetId;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventPageMultiLayer;
    return record::FieldList{CLIENT_FIELD(C, MapController),
                             CLIENT_FIELD(C, BackgroundTransaction),
                             CLIENT_FIELD(C, BackgroundRawImages),
                             CLIENT_FIELD(C, EntryPage),
                             CLIENT_FIELD(C, StageListOverlay),
                             CLIENT_FIELD(C, StageListOverlay_ShopButton),
                             CLIENT_FIELD(C, LayerSwitcher),
                             CLIENT_FIELD(C, BackgroundImageAssetId)};
  }

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool anim) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  IL_StageSelect_StageListOverlay* GetStageListOverlay() override { return StageListOverlay.Get(); }
  void OnStageSelected(ListItem* item, ListItemModel* model) override;
  std::string HostChapterId() const override { return _hostChapter; }

  bool StageFilter(const CB_ChapterStageData& stage) const;

  // Compares the open layers, islands and stages with the records of the address's parameters:
  // on a stage list it moves to the map that changed, on a map it reveals what opened since.
  void CheckLayerStageUnlock(std::shared_ptr<CB_ChapterData> mapChapterData);
  // Brings every record kept in the address history up to date, so going back reveals nothing
  // the player has already seen.
  void FillRecordInHistory(const CB_ChapterData& mapChapterData);
  static engine::IEnumerator DoUnlockAnimation(engine::Ref<CL_StageSelect_EventPageMultiLayer> page,
                                               std::vector<std::string> islandIds, bool anim);
  void SetLayerSwitcher(const std::string& currentLayer);
  // The switcher's rows for the host chapter's layers, the current one marked.
  std::vector<CL_StageSelect_EventPageMultiLayer_LayerSwitcher::CLayerData> LayerRecords(
      const std::string& currentLayer) const;
  static engine::IEnumerator OpenChest(engine::Ref<IL_StageSelect_3DMap_IslandRoot> island);

  engine::IEnumerator SetUIState_Map(std::string mapChapter, bool anim);
  engine::IEnumerator SetUIState_MapStage(std::string chapterId, bool anim);
  void SetUIState_Main(bool anim);
  void SetUIState_MapSubPage(bool anim);
  void SetUIState_Shop(bool anim);

  void OnEntryButton(const std::string& eventName);
  // The map chapter of the last open layer (the first layer's when no later one is open).
  std::string CurrentLayerMapChapter() const;
  void OnIslandClicked(IL_StageSelect_3DMap_IslandRoot* island);
  void OnLayerChosen(const std::string& layerId);

  EState State() const { return state_; }
  const std::string& Segment() const { return segment_; }
  bool IsSetUpDone() const { return setUpDone_ && entrySetUpDone_; }

 private:
  std::shared_ptr<CSON> NavParam() const;
  void ApplyCommonState(bool anim, bool musicOnlyWithStageSelect);
  void SetTitleToHostChapter();
  engine::IEnumerator SetUpEntryView();
  void ShowLayerSwitcher(bool show, bool anim);
  void FillAll(const CB_ChapterData& mapChapter, CSON& layers, CSON& islands, CSON& stages) const;

  std::string _hostChapter;
  URLParam _param;
  std::string segment_;
  EState state_ = EState::None;
  bool setUpDone_ = false;
  bool entrySetUpDone_ = false;
  int32_t shopButtonHandle_ = 0;
};
CLIENT_ENUM(CL_StageSelect_EventPageMultiLayer::EState, None, Main, Map, MapStage, MapSubPage, Shop);
