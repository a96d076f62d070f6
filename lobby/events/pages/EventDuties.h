#pragma once
// The duties event page of the event hub: the missions of the event's category ("MissionCategory")
// in an event mission list, with a countdown to the event's end. When the event ends while the
// page is shown, its rows stop claiming, the page hides and the lobby goes back one page. Beside
// the list: the title picture of the player's language and the full picture of the event's unit.
#include <memory>
#include <string>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/base/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/events/EventPageView.h"
#include "lobby/events/pages/EventPagePictures.h"
#include "lobby/events/pages/MissionList.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class EventDuties : public EventPageView {
 public:
  engine::Ref<CUI_Transition> _transition;
  engine::Ref<MissionList> _missionList;
  engine::Ref<engine::Text> _countDownText;
  // The character's and the title's pictures, each set through its image's sprite assigner.
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> _characterImageAssigner, _titleSpriteAssigner;
  engine::Ref<IUI_Button> _infoButton;

  static constexpr auto Fields() {
    using C = EventDuties;
    return record::FieldList{CLIENT_FIELD(C, _transition),     CLIENT_FIELD(C, _missionList), CLIENT_FIELD(C, _countDownText),
                             CLIENT_FIELD(C, _characterImageAssigner), CLIENT_FIELD(C, _titleSpriteAssigner),
                             CLIENT_FIELD(C, _infoButton)};
  }

  engine::IEnumerator SetUp(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) override;
  void Init(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) override;
  void Show(bool show, bool anim) override;
  engine::IEnumerator PreSetUp(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) override;

  // The remaining time in the duties' countdown format; a time already past shows zeros.
  static std::string CountDownText(std::chrono::milliseconds remaining);
  void UpdateCountDown();
  // Hides the page and leaves it once the event has ended; true then.
  bool CheckExpiry();
  // The character: the unit's full picture, transparent until it arrives, then faded in and placed
  // by the picture's "UnitDetailTransform" point.
  void SetSprite(const std::string& unitId);

  const std::string& Category() const { return _category; }
  // The image the character's assigner draws into; null without one.
  engine::Image* CharacterImage() const { return _characterImageAssigner ? _characterImageAssigner->Target() : nullptr; }
  engine::Image* TitleImage() const { return _titleSpriteAssigner ? _titleSpriteAssigner->Target() : nullptr; }
  bool IsActive() const { return _isActive; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<EventPageEvent> _eventPageEvent;
  std::string _category;
  bool _isActive = true;
  std::string _infoTitle, _infoText;
  int infoSubscription_ = 0;
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>> spLoader;
  eventpages::SpriteLoader _titleLoader;
};
