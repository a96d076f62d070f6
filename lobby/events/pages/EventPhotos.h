#pragma once
// The photo collection page of the event hub: one tab per photo of the event's "Photos", the
// photo with the pieces collected so far, what its treasure box still holds, the price of a
// piece and the draw button. A draw pays for pieces through the cost box; once a photo has all its
// pieces a character comments on it in two lines and its completion mission is submitted. Every
// text comes from the "evPhoto01" group, whatever the event's id.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/base/Ref.h"
#include "engine/assets/Asset.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/events/EventPageView.h"
#include "lobby/events/pages/EventPhotos_Photo.h"
#include "ui/widgets/CUI_Dialog.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/IUI_Button.h"

// One photo of a photo event's parameters.
struct PhotoInfo {
  std::string Name, TreasureBoxId, CompletedMissionId;
  // The photo's own object, whose "Lock" and "Unlock" lists decide whether it is open.
  std::shared_ptr<CSON> Conditions;

  std::shared_ptr<CPlayerInfo::CTreasureBox::TreasureBox> GetTreasureBox() const;
  // (collected, total) over the prizes of the box's current phase; (0, 0) without a box (logged).
  std::pair<int32_t, int32_t> GetProgress() const;
  // Every piece drawn: a photo without a box or without prizes has nothing collected.
  bool IsCollected() const;
  bool IsCompeted() const;
  bool IsAvailable() const;
  std::string GetLockedText() const;
  // Submits the completion mission with its presentation, when the mission manager has it.
  static engine::IEnumerator SubmitMission(std::string missionId);
};

struct PhotoEventInfo {
  std::vector<PhotoInfo> Photos;
  // The "Photos" of an event's parameters; entries that are no objects are left out.
  static PhotoEventInfo Read(const std::shared_ptr<CSON>& param);
};

// Texts of the photo page: the "evPhoto01" group.
struct EventPhotosText {
  static std::string Get(std::vector<std::string> path);
};

class EventPhotos_ItemLeft : public engine::MonoBehaviour {
 public:
  engine::Ref<CItemView> ItemView;
  engine::Ref<CUnitThumbView> UnitThumbView;
  engine::Ref<engine::Text> LeftCount;

  static constexpr auto Fields() {
    using C = EventPhotos_ItemLeft;
    return record::FieldList{CLIENT_FIELD(C, ItemView), CLIENT_FIELD(C, UnitThumbView), CLIENT_FIELD(C, LeftCount)};
  }

  void Set(const CPlayerInfo::CGeneralItem& item, int32_t left);
};

class EventPhotos : public EventPageView {
 public:
  engine::Ref<CUI_Transition> _transition;
  engine::Ref<CUI_Dialog> Dialog;
  engine::Ref<CUI_Tab> Tab;
  std::vector<engine::Ref<EventPhotos_Photo>> Photos;
  std::vector<engine::Ref<EventPhotos_ItemLeft>> ItemLeft;
  std::vector<engine::Ref<engine::Text>> TabText;
  engine::Ref<engine::Image> CostAssigner1, CostAssigner2;
  engine::Ref<IUI_Button> SubmitButton;
  std::vector<engine::Ref<engine::Text>> PriceCount;
  engine::Ref<IUI_Button> InfoButton;

  static constexpr auto Fields() {
    using C = EventPhotos;
    return record::FieldList{CLIENT_FIELD(C, _transition),   CLIENT_FIELD(C, Dialog),        CLIENT_FIELD(C, Tab),           CLIENT_FIELD(C, Photos),
                             CLIENT_FIELD(C, ItemLeft),      CLIENT_FIELD(C, TabText),       CLIENT_FIELD(C, CostAssigner1),
                             CLIENT_FIELD(C, CostAssigner2), CLIENT_FIELD(C, SubmitButton), CLIENT_FIELD(C, PriceCount),
                             CLIENT_FIELD(C, InfoButton)};
  }

  engine::IEnumerator SetUp(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) override;
  void Init(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) override;
  void Show(bool show, bool anim) override;
  engine::IEnumerator PreSetUp(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) override;

  void _SetPhotoIndex(int32_t index, bool anim, bool showComplete);
  void _UpdateAllTabInfo();
  // The draw of the current photo; it runs on the global manager and ends quietly at its next
  // step once the page is gone.
  static engine::IEnumerator Submit(engine::Ref<EventPhotos> page);
  // Starts the draw when the current photo is open.
  void OnSubmitPressed();

  int32_t CurrentPhotoIndex() const { return _currentPhotoIndex; }
  const PhotoEventInfo& Info() const { return _photoEventInfo; }
  const PhotoInfo* _currentPhotoInfo() const;
  EventPhotos_Photo* _currentPhotos() const;
  // The photo the page opens on: the last open photo not completed, else the first.
  static int32_t StartPhotoIndex(const PhotoEventInfo& info);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void BindTabs();

  std::shared_ptr<EventPageEvent> _eventPageEvent;
  PhotoEventInfo _photoEventInfo;
  int32_t _currentPhotoIndex = 0;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> costAssignerLoader;
  std::string costIconItemId_;
  int submitSubscription_ = 0, infoSubscription_ = 0, tabSubscription_ = 0;
};
