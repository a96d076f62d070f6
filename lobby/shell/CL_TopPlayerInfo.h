#pragma once
// The player panel of the lobby home: the favourite unit's portrait, name, titles, level, stamina
// with its fill bar, and the stamina text that alternates between the points ("1 / 120") and the
// time to full ("01 : 05 : 00"); its refill button refills stamina, its display button swaps the
// two texts at once.
// It slides with the shell and blocks the page menu's input only while shown.
#include <chrono>
#include <cstdint>
#include <string>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/pages/CL_LobbyBannerController.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/widgets/IUI_Button.h"

class CL_TopPlayerInfo : public engine::MonoBehaviour {
 public:
  static constexpr float kSlideSeconds = 0.4f;
  static constexpr float kHiddenY = 250.0f;
  static constexpr float kSwipeIntervalSeconds = 4.0f;
  static constexpr int32_t kStaminaFramePeriod = 15;
  static constexpr int32_t kStaminaFramePhase = 8;
  static constexpr int32_t kRefillFullStamina = 99999;
  // The portrait's unit when the account names no favourite.
  static constexpr const char* kDefaultUnit = "_Unit_c0001";

  engine::Ref<engine::RectTransform> Wrap;
  engine::Ref<engine::Text> PlayerName;
  engine::Ref<engine::Image> StaminaBar;
  engine::Ref<engine::Text> StaminaNumber;
  engine::Ref<engine::Text> StaminaTimeLeft;
  engine::Ref<engine::GameObject> StaminaRefillBtnFull;
  engine::Ref<engine::Text> PlayerLevel;
  engine::Ref<engine::CanvasGroup> PageMenuCanvasGroup;
  engine::Ref<engine::GameObject> PageMenuCollider;
  engine::Ref<CL_LobbyBannerController> Banner;
  std::vector<engine::Ref<CPlayerTitle>> PlayerTitles;
  engine::Ref<engine::Image> PlayerImage;
  engine::Ref<IUI_Button> StaminaRefillBtn;
  engine::Ref<IUI_Button> StaminaDisplayBtn;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_TopPlayerInfo, Wrap),
                      CLIENT_FIELD(CL_TopPlayerInfo, PlayerTitles),
                      CLIENT_FIELD(CL_TopPlayerInfo, PlayerImage),
                      CLIENT_FIELD(CL_TopPlayerInfo, StaminaRefillBtn),
                      CLIENT_FIELD(CL_TopPlayerInfo, StaminaDisplayBtn),
                      CLIENT_FIELD(CL_TopPlayerInfo, PlayerName),
                      CLIENT_FIELD(CL_TopPlayerInfo, StaminaBar),
                      CLIENT_FIELD(CL_TopPlayerInfo, StaminaNumber),
                      CLIENT_FIELD(CL_TopPlayerInfo, StaminaTimeLeft),
                      CLIENT_FIELD(CL_TopPlayerInfo, StaminaRefillBtnFull),
                      CLIENT_FIELD(CL_TopPlayerInfo, PlayerLevel),
                      CLIENT_FIELD(CL_TopPlayerInfo, PageMenuCanvasGroup),
                      CLIENT_FIELD(CL_TopPlayerInfo, PageMenuCollider),
                      CLIENT_FIELD(CL_TopPlayerInfo, Banner)};
  }

  // "{0} / {1}" of the shown points: stamina and maximum are hundredths of a point.
  static std::string StaminaText(int32_t stamina, int32_t maximum);
  // "{0:00} : {1:00} : {2:00}" of the whole hours, minutes and seconds left.
  static std::string TimeLeftText(std::chrono::milliseconds left);
  // The fill a bar shows for the stamina, 0..1.
  static float StaminaFill(int32_t stamina, int32_t maximum);

  void Show(bool show, bool animated);
  bool IsShowed() const { return _isShowed; }
  // Name, level and stamina from the account.
  void Refresh();
  // Fetches the lobby's banner lists and sets the carousel up with them when they come.
  void RefreshBanners();
  bool BannerSetuped() const { return _bannerSetuped; }
  void UpdateStamina();
  bool CanSwipe() const { return _canSwipe; }
  float DisplayedFill() const { return staminaBarAmountBuff; }
  float TargetFill() const { return staminaBarAmount; }
  // The refill: the account asks the player and uses a potion through the server; the stamina is
  // shown again once it answered.
  engine::IEnumerator RefillStamina();
  // The display button: swaps the two stamina texts now and starts the swipe loop over.
  void OnStaminaDisplay();
  // The unit whose portrait the panel shows.
  static std::string PortraitUnit(const std::string& favourite) { return favourite.empty() ? kDefaultUnit : favourite; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::IEnumerator StartUp();
  engine::IEnumerator AutoSwipe();
  engine::IEnumerator Swipe();
  void StopAutoSwipe();

  bool _canSwipe = true;
  bool _isShowed = true;
  bool _bannerSetuped = false;
  float staminaBarAmountBuff = 0.0f;
  float staminaBarAmount = 0.0f;
  int32_t stamina_ = 0;
  int32_t staminaMax_ = 1;
  engine::Coroutine autoSwipe_;
  std::shared_ptr<void> portraitLoader_;
  void LoadPortrait();
};
