#pragma once
// The paid-skip panel of the stage detail: once the day's free skips are gone, the player picks
// how many skips to buy and whether to pay them with skip tickets (tab 0) or with stamina
// (tab 1), within the day's remaining skips. The panel only answers the choice; the caller sends
// the skip and closes it.
#include <cstdint>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "net/CGameServer_Stage.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_StageDetail_SkipOption : public engine::MonoBehaviour {
 public:
  enum class EMode : int32_t { Ticket = 0, Stamina = 1 };
  using ESkipType = CGameServer::CStage::ESkipType;
  // The panel, what the player pays with, and how many skips (0 when declined).
  using Callback = std::function<void(CL_StageSelect_StageDetail_SkipOption*, ESkipType, int32_t)>;
  static constexpr const char* kSkipTicket = "_Item_SkipTicket";

  engine::Ref<CUI_Tab> Tab;
  engine::Ref<IUI_Button> YesBtn;
  engine::Ref<IUI_Button> NoBtn;
  engine::Ref<engine::Slider> Slider;
  engine::Ref<engine::Text> SkipCountText;
  engine::Ref<engine::Text> CountText;
  engine::Ref<IUI_Button> Minus;
  engine::Ref<IUI_Button> Plus;
  engine::Ref<engine::GameObject> MinusDisable;
  engine::Ref<engine::GameObject> PlusDisable;
  engine::Ref<engine::Text> TicketFrom;
  engine::Ref<engine::Text> TicketTo;
  engine::Ref<engine::Image> StaminaBarUp;
  engine::Ref<engine::Image> StaminaBarDown;
  engine::Ref<engine::Text> StaminaTo;

  EMode mode = EMode::Ticket;
  int32_t sliderMax = 0;
  int32_t maxSkipCount = 0;
  int32_t skipped = 0;
  int32_t skipCount = 0;
  int32_t staminaNeeded = 0;
  Callback callback;

  // Opens the panel on the ticket tab with one skip.
  void Select(int32_t staminaNeeded, int32_t dailyMax, int32_t used, int32_t sliderMaximum, Callback cb);
  void Show(bool show, bool animated);
  bool IsShow() const { return shown_; }

  void SetUpTicket(int32_t count);
  void SetUpStamina(int32_t count);
  void OnSliderValueChanged(float value);
  void OnMinus();
  void OnPlus();
  void OnYes();
  void OnNo();

 protected:
  void Awake() override { Bind(); }
  void OnDestroy() override;

 private:
  void Bind();
  // The slider's value for a count: one when below one, else the count within the maximum.
  void PlaceSlider(int32_t count, int32_t maximum);
  void RefreshButtons();
  static ESkipType SkipTypeOf(EMode mode) { return mode == EMode::Ticket ? ESkipType::TICKET : ESkipType::STAMINA; }
  int32_t SliderValue() const;
  // Skips the player's stamina pays for; a stage that costs nothing is bounded by the day alone.
  int32_t StaminaPlays(int32_t stamina) const;

  bool bound_ = false;
  bool shown_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> buttons_;
  int32_t sliderHandler_ = 0;
  int32_t tabHandler_ = 0;
};
