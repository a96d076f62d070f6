#pragma once
// The box that asks for the player's birthday before a store purchase. It answers its caller
// with whether the birthday is now known to the server and the server's purchase record.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/base/Ref.h"
#include "net/CGameServer_Purchase.h"
#include "ui/popups/CUI_OverlayItem.h"

class CUI_Transition;
class IUI_Button;

class CUI_StorePage_AgeConfirmBox : public CUI_OverlayItem {
 public:
  enum class DateType : int32_t { Day = 0, Month = 1, Year = 2 };
  using Callback = std::function<void(bool, const std::optional<UserPurchaseMeta>&, CUI_StorePage_AgeConfirmBox*)>;

  // The template id the UI utility loads the box from.
  static constexpr const char* kTemplateId = "Lobby_AgeConfirmBox";

  // Keeps the callback and shows the box (animated when asked).
  void Open(bool animate, Callback callback);
  void Dismiss() override;
  void OnBackBtn() override;
  bool Dismissed() const { return _dismissed; }

  // Unset in templates without one: showing then only switches the box on or off.
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<IUI_Button> Exit;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Decline();

  Callback _callback;
  bool _dismissed = false;
  bool wired_ = false;
};
