#pragma once
// The login-bonus page: one book page per login event, played by the daily login presentation.
// When today's bonus is still open the page claims it on the game server and shows the events
// that paid today with their stamps; once it was collected the player leafs through every event.
// Every outcome (no events, a failed claim, the end of the presentation) goes back one page.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "player/CPlayerInfo_CLoginEvent.h"

class CUI_Transition;

class CL_LoginEventPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "LoginEvent";
  using LoginEventInfo = CPlayerInfo::CLoginEvent::LoginEventInfo;
  using Master = Qv_DailyLoginPrefabMasterController;

  // The character of a page: its picture, its name, its normal line and its line for a unit.
  struct DisplayTexts {
    std::string spriteAssetId, name, dialog, dialogGetUnit;
    bool operator==(const DisplayTexts&) const = default;
  };

  // Answers the page's questions about one event's slots. Slot indexes are 0-based; CurrentIndex
  // is 1-based (the slot CurrentIndex - 1 is today's).
  class LoginEvent {
   public:
    virtual ~LoginEvent() = default;
    virtual void SetUp(const LoginEventInfo& loginEvent, bool review);
    virtual std::string GetBonusText() const = 0;
    virtual std::string GetSlotText(int32_t index) const = 0;
    virtual bool IsSlotGet(int32_t index) const = 0;
    virtual bool IsBonusGet() const = 0;
    virtual int32_t CurrentIndex() const = 0;
    // A display set of the event's "displaySet" names chosen at random among those the player may
    // see; all empty when there is none.
    DisplayTexts GetRandomUnitDisplaySet() const;

   protected:
    LoginEventInfo _loginEvent;
    bool _review = false;
  };
  // Counted logins: the n-th login fills slot n; the event's id names the flag that counts them.
  class LoginEvent_Times : public LoginEvent {
   public:
    void SetUp(const LoginEventInfo& loginEvent, bool review) override;
    std::string GetBonusText() const override { return {}; }
    std::string GetSlotText(int32_t index) const override;
    bool IsSlotGet(int32_t index) const override;
    bool IsBonusGet() const override { return false; }
    int32_t CurrentIndex() const override { return slotGet; }
    int32_t slotGet = 0;
  };
  // Calendar days: day n from the event's start is slot n, each day with its own weekly flag.
  class LoginEvent_WeekDays : public LoginEvent {
   public:
    std::string GetBonusText() const override;
    std::string GetSlotText(int32_t index) const override;
    bool IsSlotGet(int32_t index) const override;
    bool IsBonusGet() const override;
    int32_t CurrentIndex() const override;

   private:
    bool HoldsDayFlag(int32_t index) const;
  };

  struct URLParam {
    bool Animated = false;
    bool ForceFetch = false;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, ForceFetch)}; }
  };

  engine::Ref<CUI_Transition> BGtransition;
  engine::Ref<Master> LoginEventController;
  bool showing = false;
  std::optional<URLParam> _param;

  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // Starts a showing when none runs, once the page has been gone to; hiding is left to the end of
  // the presentation.
  void Show(bool show, bool anim) override;
  // The end of a showing, early or not: back one lobby page.
  void OnPlayFinish();

  // The driver of an event type; none for a type the page does not know.
  static std::unique_ptr<LoginEvent> MakeDriver(const std::string& eventType);
  // The presentation's page of one event through its driver; none (logged) for an unknown type.
  static std::optional<Master::SinglePageData> BuildPage(const LoginEventInfo& loginEvent, bool review);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator ShowUI();
  void BuildPresentation();

  int32_t finishHandle_ = 0;
  // Set by Go. The lobby's loader shows a page it builds before it goes to it; a showing started
  // then would run before the page is gone to and, ending early (nothing to show), would go back
  // a page once for itself and once more for the showing Go starts: the page after it, the news,
  // would be left at once.
  bool goneTo_ = false;
};
