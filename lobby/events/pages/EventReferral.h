#pragma once
// The referral event page of the event hub: the player's own code with copy and share, the
// referral points the server counts, a scrolling bar with one milestone per reward step and a
// claim button on each reached one, the entry of a referrer's code (once), and the countdown to
// the event's end. The server decides what is earned and granted; the page reads the status,
// applies a code and claims, and shows the result by reading the status again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "lobby/events/EventPageView.h"
#include "net/GameEvent.h"
#include "net/Referral.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/IUI_Button.h"

class EventReferralMilestoneItem : public engine::MonoBehaviour {
 public:
  engine::Ref<CItemView> _itemView;
  engine::Ref<engine::Text> _pointRequiredText;
  engine::Ref<engine::GameObject> _rewardLight, _rewardClaimed, _rewardPointRequired;
  engine::Ref<IUI_Button> _claimButton;
  std::function<void()> _onClaimButtonPressed;

  static constexpr auto Fields() {
    using C = EventReferralMilestoneItem;
    return record::FieldList{CLIENT_FIELD(C, _itemView),     CLIENT_FIELD(C, _pointRequiredText),
                             CLIENT_FIELD(C, _rewardLight),  CLIENT_FIELD(C, _rewardClaimed),
                             CLIENT_FIELD(C, _rewardPointRequired), CLIENT_FIELD(C, _claimButton)};
  }

  void SetData(const Referral::Milestone& milestone, const Referral::GetReferralStatusRespond& status,
               std::function<void()> onClaim);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int claimSubscription_ = 0;
  int32_t claimHookedOn_ = 0;  // the instance id of the button the hook was made on
};

class EventReferralProgressbar : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<EventReferralMilestoneItem>> _milestoneItems;
  engine::Ref<EventReferralMilestoneItem> _milestoneItemPrefab;
  engine::Ref<engine::Image> _progressbar;
  engine::Ref<engine::Image> _progressbarBackground;
  engine::Ref<engine::ScrollRect> _scrollRect;
  float _extraContentSpace = 1200.0f;
  float _itemSpacing = 155.0f;
  float _itemWidth = 205.0f;
  float _frontOffset = 205.0f;
  float _progressBarExtraWidth = 8.0f;
  Referral::ReferralEventParam _referralEventParam;
  Referral::GetReferralStatusRespond _referralStatus;

  static constexpr auto Fields() {
    using C = EventReferralProgressbar;
    return record::FieldList{CLIENT_FIELD(C, _milestoneItemPrefab), CLIENT_FIELD(C, _progressbar),
                             CLIENT_FIELD(C, _progressbarBackground), CLIENT_FIELD(C, _scrollRect),
                             CLIENT_FIELD(C, _extraContentSpace),   CLIENT_FIELD(C, _itemSpacing),
                             CLIENT_FIELD(C, _itemWidth),           CLIENT_FIELD(C, _frontOffset),
                             CLIENT_FIELD(C, _progressBarExtraWidth)};
  }

  // The milestones of the parameters, each numbered by its place, against the status: the fill
  // reaches milestone k at its points and grows towards the next one.
  void SetData(const Referral::ReferralEventParam& param, const Referral::GetReferralStatusRespond& status,
               std::function<void()> onClaim);
  // The fill width for points over milestone point counts, with the bar's settings.
  float FillWidth(const std::vector<int32_t>& pointCounts, int32_t points) const;

 protected:
  // A layout without its own scroll view scrolls the track's parent inside its viewport.
  void Awake() override;
};

class EventReferral : public EventPageView {
 public:
  engine::Ref<CUI_Transition> _transition;
  engine::Ref<engine::Text> _countDownText;
  engine::Ref<engine::Image> _characterImage, _titleImage;
  engine::Ref<IUI_Button> _infoButton, _enterReferralCodeButton, _enterReferralCodeDisabledButton, _copyButton, _shareButton;
  engine::Ref<engine::Text> _myReferralCodeText, _accumulatedReferralPointsText;
  engine::Ref<EventReferralProgressbar> _progressbar;

  static constexpr auto Fields() {
    using C = EventReferral;
    return record::FieldList{CLIENT_FIELD(C, _transition),
                             CLIENT_FIELD(C, _countDownText),
                             CLIENT_FIELD(C, _characterImage),
                             CLIENT_FIELD(C, _titleImage),
                             CLIENT_FIELD(C, _infoButton),
                             CLIENT_FIELD(C, _enterReferralCodeButton),
                             CLIENT_FIELD(C, _enterReferralCodeDisabledButton),
                             CLIENT_FIELD(C, _copyButton),
                             CLIENT_FIELD(C, _shareButton),
                             CLIENT_FIELD(C, _myReferralCodeText),
                             CLIENT_FIELD(C, _accumulatedReferralPointsText),
                             CLIENT_FIELD(C, _progressbar)};
  }

  engine::IEnumerator SetUp(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) override;
  void Init(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) override;
  void Show(bool show, bool anim) override;

  engine::IEnumerator LoadReferralStatus(std::string eventId);
  void SetupUI();
  void UpdateCountDown();
  void OnClaimButtonPressed();
  static engine::IEnumerator CoClaimRewards(engine::Ref<EventReferral> page, std::string eventId);
  static engine::IEnumerator CoApplyReferralCode(engine::Ref<EventReferral> page, std::string eventId, std::string code);
  // The entry button: the code box, unless one is open.
  void OnEnterReferralCode();
  void OnShare();
  // The background character: transparent until its sprite arrives, then faded in.
  void SetSprite(const std::string& spriteId);

  const std::optional<Referral::GetReferralStatusRespond>& Status() const { return _referralStatus; }
  const std::vector<Referral::Milestone>& Milestones() const { return _milestones; }
  bool IsEntryOpen() const { return entryOpen_; }
  bool IsActive() const { return _isActive; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void HookButtons();
  bool HasCountDown() const;
  void LoadTitle();

  std::shared_ptr<EventPageEvent> _eventPageEvent;
  CL_EventPage* _eventPage = nullptr;
  bool _isActive = true;
  std::string _infoTitle, _infoText;
  std::optional<Referral::GetReferralStatusRespond> _referralStatus;
  std::shared_ptr<GameEvent> _event;
  std::vector<Referral::Milestone> _milestones;
  bool entryOpen_ = false;
  bool hooked_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> spLoader, _titleLoader;
};
