#pragma once
// The box that asks for the player's birthday before a store purchase. It answers its caller
// with whether the birthday is now known to the server and the server's purchase record.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "net/CGameServer_Purchase.h"
#include "ui/popups/CUI_OverlayItem.h"

class CUI_Transition;
class IUI_Button;
namespace engine {
class InputField;
}

class CUI_StorePage_AgeConfirmBox : public CUI_OverlayItem {
 public:
  enum class DateType : int32_t { Day = 0, Month = 1, Year = 2 };
  using Callback = std::function<void(bool, const std::optional<UserPurchaseMeta>&, CUI_StorePage_AgeConfirmBox*)>;

  // The template id the store's boxes load the box from.
  static constexpr const char* kTemplateId = "Lobby_AgeConfirmBox";

  // Keeps the callback and shows the box (animated when asked).
  void Open(bool animate, Callback callback);
  void Dismiss() override;
  void OnBackBtn() override;
  bool Dismissed() const { return _dismissed; }

  // Checks one part of the date when its entry ends; shows Confirm once the whole date is real.
  void CheckVaild(engine::InputField* field, DateType type);
  // Checks the three parts again and sends the birthday (midnight of that day, local time).
  void OnConfirm();

  // Unset in templates without one: showing then only switches the box on or off.
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::InputField> yearInputField;
  engine::Ref<engine::InputField> monthInputField;
  engine::Ref<engine::InputField> dayInputField;
  engine::Ref<IUI_Button> Exit;
  engine::Ref<IUI_Button> Confirm;

  bool IsYearVaild() const { return _isYearVaild; }
  bool IsMonthVaild() const { return _isMonthVaild; }
  bool IsDayVaild() const { return _isDayVaild; }
  bool ConfirmShown() const;
  // Milliseconds since 1970 of the parsed date; none while there is none.
  std::optional<int64_t> BirthDay() const { return birthDay; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Decline();
  void ShowConfirm(bool show);
  engine::IEnumerator Send(int64_t birthdayMs);

  bool _isYearVaild = false, _isMonthVaild = false, _isDayVaild = false;
  std::optional<int64_t> birthDay;
  Callback _callback;
  bool _dismissed = false;
  bool wired_ = false;
};
