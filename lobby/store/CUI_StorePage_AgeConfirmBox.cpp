/*
 * Collects a birthday in three input fields, checks it, sends it to the server and reports the
 * outcome to the callback given to Open. Each finished entry goes through CheckVaild, which shows
 * Confirm once the parts form a real date; OnConfirm repeats the checks and starts Send. A
 * refusal, whether by Exit, the back button or a server error, answers false, while a success
 * answers true after the player has closed the message. The box can be destroyed while a request
 * runs, so Send and its follow-up reach it through a Ref and test it first.
 */
#include "lobby/store/CUI_StorePage_AgeConfirmBox.h"

#include <charconv>
#include <chrono>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/crypto/CTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CUI_StorePage_AgeConfirmBox);

namespace {
constexpr const char* kAgeBoxPanel = "Panel";

// Returns the input field at the path, adding the component when the object exists without one.
// The result is null only when the path itself is not found.
engine::InputField* FieldAt(engine::Transform* root, const char* path) {
  engine::Transform* t = root->Find(path);
  if (!t) return nullptr;
  engine::InputField* field = t->gameObject()->GetComponent<engine::InputField>();
  return field ? field : t->gameObject()->AddComponent<engine::InputField>();
}

// A whole number of at most nine digits (a sign is no digit), or none.
std::optional<int32_t> WholeNumber(const std::string& text) {
  // Nine digits is the longest length that cannot overflow: 999999999 fits in int32_t, while some
  // ten-digit numbers do not.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character that is not a digit, so "12a" would read as 12;
  // comparing end with the end of the text rejects it. It also accepts a leading minus, hence the
  // test of the first character.
  if (ec != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+') return std::nullopt;
  return v;
}

// The device clock's year, in the device's time zone.
int32_t DeviceYear() {
  const auto now = CGameServer::DeviceNow();
  // The offset is added before the year is taken because the two can disagree around New Year: at
  // 20:00 UTC on 31 December, a device nine hours ahead is already in the next year.
  const auto local = now + CTime::LocalOffsetAt(now.time_since_epoch().count());
  return static_cast<int32_t>(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(local)).year());
}

// Midnight of the day in the device's time zone, in milliseconds since 1970.
int64_t LocalMidnightMs(const std::chrono::year_month_day& day) {
  // Treats the local date as if it were UTC, which is off by exactly the zone's offset; the steps
  // below remove it.
  const int64_t localMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::sys_days(day).time_since_epoch()).count();
  // The offset at that instant: taken once at the local reading, then again at the instant found.
  int64_t ms = localMs - CTime::LocalOffsetAt(localMs).count();
  // The second pass matters when the offset changes near that midnight. Say a zone goes from +10
  // to +11 hours at 16:00 UTC the day before: the first pass uses +11 and lands on 13:00 UTC,
  // where +10 still holds, so the second pass gives the right 14:00 UTC.
  ms = localMs - CTime::LocalOffsetAt(ms).count();
  return ms;
}

std::string TwoDigits(int32_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

// Without a transition only the panel child is switched, at once and whatever animate says; the
// box's own object stays active.
void ShowAgeBox(CUI_StorePage_AgeConfirmBox& box, CUI_Transition* transition, bool show, bool animate) {
  if (transition) {
    transition->Show(show, animate);
  } else if (engine::Transform* panel = box.transform()->Find(kAgeBoxPanel)) {
    panel->gameObject()->SetActive(show);
  }
}
}  // namespace

void CUI_StorePage_AgeConfirmBox::Awake() {
  // References that are already set are kept; only the empty ones are looked up by path.
  if (!Exit) Exit = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(transform(), "Panel/Exit"));
  if (!Confirm) Confirm = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(transform(), "Panel/Confirm"));
  if (!yearInputField) yearInputField = engine::Ref<engine::InputField>(FieldAt(transform(), "Panel/Frame/Year"));
  if (!monthInputField) monthInputField = engine::Ref<engine::InputField>(FieldAt(transform(), "Panel/Frame/Month"));
  if (!dayInputField) dayInputField = engine::Ref<engine::InputField>(FieldAt(transform(), "Panel/Frame/Day"));
  ShowConfirm(false);
}

void CUI_StorePage_AgeConfirmBox::Start() {
  // Handlers are added, not replaced, so a second run would make one press of Exit or Confirm act
  // twice.
  if (wired_) return;
  wired_ = true;
  if (IUI_Button* b = Exit.Get()) b->OnPressed.Add([this](IUI_Button*) {
    // The caller hears the refusal first, while the box it is handed has not yet been dismissed.
    Decline();
    Dismiss();
  });
  if (IUI_Button* b = Confirm.Get()) b->OnPressed.Add([this](IUI_Button*) { OnConfirm(); });
  const std::pair<engine::InputField*, DateType> fields[] = {
      {yearInputField.Get(), DateType::Year}, {monthInputField.Get(), DateType::Month}, {dayInputField.Get(), DateType::Day}};
  for (const auto& [field, type] : fields)
    if (field) {
      engine::Ref<engine::InputField> ref(field);
      const DateType t = type;
      // The handler holds the field through a Ref; CheckVaild accepts a null field and then just
      // hides Confirm.
      field->onEndEdit.Add([this, ref, t](const std::string&) { CheckVaild(ref.Get(), t); });
      // The field shows its entry, also as the check rewrites or clears it.
      if (engine::Transform* shown = field->transform()->Find("Text"))
        if (auto* text = shown->gameObject()->GetComponent<engine::Text>()) {
          engine::Ref<engine::Text> textRef(text);
          field->onValueChanged.Add([textRef](const std::string& value) {
            if (engine::Text* t = textRef.Get()) t->text(value);
          });
        }
    }
}

bool CUI_StorePage_AgeConfirmBox::ConfirmShown() const {
  IUI_Button* b = Confirm.Get();
  return b && b->gameObject() && b->gameObject()->activeSelf();
}

void CUI_StorePage_AgeConfirmBox::ShowConfirm(bool show) {
  if (IUI_Button* b = Confirm.Get(); b && b->gameObject()) b->gameObject()->SetActive(show);
}

// Hides Confirm and drops the stored date before anything else, so no early return can leave an
// outdated birthday ready to send. It then judges the one part named by type, and goes on to the
// whole date only when all three flags are set. The parts can therefore be entered in any order,
// and whichever completes the set triggers the full check.
void CUI_StorePage_AgeConfirmBox::CheckVaild(engine::InputField* field, DateType type) {
  ShowConfirm(false);
  birthDay.reset();
  if (!field || field->text().empty()) return;
  const std::optional<int32_t> v = WholeNumber(field->text());
  if (!v) return;
  switch (type) {
    case DateType::Year:
      if (*v < 1900 || *v > DeviceYear()) {
        field->text("");
        _isYearVaild = false;
        return;
      }
      _isYearVaild = true;
      break;
    case DateType::Month:
      if (*v < 1 || *v > 12) {
        field->text("");
        _isMonthVaild = false;
        return;
      }
      // Pads the entry to two digits, so "3" becomes "03"; WholeNumber still reads that as 3 in
      // later checks.
      field->text(TwoDigits(*v));
      _isMonthVaild = true;
      break;
    case DateType::Day:
      if (*v < 1 || *v > 31) {
        field->text("");
        _isDayVaild = false;
        return;
      }
      field->text(TwoDigits(*v));
      _isDayVaild = true;
      break;
  }
  if (!(_isYearVaild && _isMonthVaild && _isDayVaild)) return;
  // All three fields are read again because a flag only tells how the last range check ended. A
  // field emptied since then keeps its flag, but gives no number here and so cannot produce a
  // date.
  const auto year = WholeNumber(yearInputField ? yearInputField->text() : "");
  const auto month = WholeNumber(monthInputField ? monthInputField->text() : "");
  const auto day = WholeNumber(dayInputField ? dayInputField->text() : "");
  // The zeros only stand in for missing parts so that the date can be built; the next test rejects
  // any missing part before the date counts.
  const std::chrono::year_month_day date{std::chrono::year(year.value_or(0)),
                                         std::chrono::month(static_cast<unsigned>(month.value_or(0))),
                                         std::chrono::day(static_cast<unsigned>(day.value_or(0)))};
  if (!year || !month || !day || !date.ok()) {
    // A day the month does not have, such as the 30th of February.
    _isDayVaild = false;
    // The day's flag falls whichever part was checked, but its text is cleared only if the day was
    // the entry just made. Confirm comes back only after the day has passed its check again.
    if (type == DateType::Day) field->text("");
    return;
  }
  birthDay = LocalMidnightMs(date);
  ShowConfirm(true);
}

void CUI_StorePage_AgeConfirmBox::OnConfirm() {
  // Each call resets birthDay, so the last one decides whether a date is left: it sets birthDay
  // again only if all three parts still hold together.
  CheckVaild(yearInputField.Get(), DateType::Year);
  CheckVaild(monthInputField.Get(), DateType::Month);
  CheckVaild(dayInputField.Get(), DateType::Day);
  if (!(_isYearVaild && _isMonthVaild && _isDayVaild) || !birthDay) return;
  const int64_t ms = *birthDay;
  CLog::Debug("Sent Birthday Info: " + yearInputField->text() + "-" + monthInputField->text() + "-" + dayInputField->text() +
              " (" + std::to_string(ms) + ")");
  // The send outlives the box: it runs on the lobby, or on the global manager without one.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(Send(ms));
  else if (CGlobalManager* global = CGlobalManager::Instance())
    global->StartCoroutine(Send(ms));
}

engine::IEnumerator CUI_StorePage_AgeConfirmBox::Send(int64_t birthdayMs) {
  // Taken before the first wait. After it, the code goes through self and not through this,
  // because the box may be gone by the time the reply arrives.
  engine::Ref<CUI_StorePage_AgeConfirmBox> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  const std::optional<int32_t> loading = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto request = server->Purchase()->API_SetBirthday();
  co_yield server->StartCoroutine(request->Request(std::to_string(birthdayMs)));
  // The utility is fetched again since it may have changed or gone during the request.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(loading);
  CUI_StorePage_AgeConfirmBox* box = self.Get();
  // An answer that the birthday is already set counts as success, since the server then knows one.
  // The callback hears true, but without a purchase record, because meta is filled only from a
  // reply without error.
  if (request->isError() && request->err != "ERROR_USER_BIRTHDAY_ALREADY_SET") {
    // The box stays open: the player may correct the date and confirm again, or leave.
    if (ui) ui->MessageBoxErrorCode(request->err);
    if (box && box->_callback) {
      // Calls a copy, so the function stays alive even if the callback replaces or clears
      // _callback while it runs.
      Callback c = box->_callback;
      c(false, std::nullopt, box);
    }
    co_return;
  }
  std::optional<UserPurchaseMeta> meta;
  if (!request->isError() && request->Respond) meta = *request->Respond;
  // Runs when the message box is answered, or directly when there is no utility to show one. The
  // box is looked up afresh because it may have been destroyed while the message was open.
  auto finish = [self, meta](CUI_MessageBox*, CUI_MessageBox::Result) {
    CUI_StorePage_AgeConfirmBox* box = self.Get();
    if (!box) return;
    if (box->_callback) {
      Callback c = box->_callback;
      c(true, meta, box);
    }
    box->Dismiss();
  };
  if (ui)
    ui->MessageBoxLocalizationKey("Lobby.Store.BirthdaySuccessfullySet", std::nullopt, finish);
  else
    finish(nullptr, CUI_MessageBox::Result{});
}

void CUI_StorePage_AgeConfirmBox::Open(bool animate, Callback callback) {
  _callback = std::move(callback);
  ShowAgeBox(*this, Transition.Get(), true, animate);
}

// Only reports the refusal; the callers close the box themselves with Dismiss.
void CUI_StorePage_AgeConfirmBox::Decline() {
  if (!_callback) return;
  Callback c = _callback;
  c(false, std::nullopt, this);
}

void CUI_StorePage_AgeConfirmBox::OnBackBtn() {
  CUI_OverlayItem::OnBackBtn();
  Decline();
  Dismiss();
}

void CUI_StorePage_AgeConfirmBox::Dismiss() {
  // Makes repeated calls harmless: a callback may dismiss the box itself before Exit, the back
  // button or the success path does so.
  if (_dismissed) return;
  _dismissed = true;
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  ShowAgeBox(*this, Transition.Get(), false, true);
  // The destruction is delayed so the hiding transition has time to play, and it is skipped when
  // the object is already due to be destroyed.
  if (gameObject() && !gameObject()->IsPendingDestroy()) engine::Object::Destroy(gameObject(), 1.0f);
}
