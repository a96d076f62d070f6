#pragma once
// Two small modes that run beside the wave mode and feed a HUD panel: the survival mode, whose
// player must reach a wave (after which giving up shows the victory and leads to the result),
// and the text mode, which shows a fixed localized text.
#include <string>
#include <vector>

#include "battle/modes/CB_FieldBuff_General.h"

class CB_FieldBuff_Survival : public CB_FieldBuff_General {
 public:
  static constexpr const char* TYPE_NAME = "Survival";
  static constexpr const char* EVENT_SURVIVAL_UI = "EVENT_SURVIVAL_UI";

  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  // The event's own copies: the task runs on after the caller's arguments are gone.
  engine::IEnumerator HandleEvent(std::string eventName, std::shared_ptr<CSON> param);
  void OnGetCustomParam(const std::string& eventName, CSON::Element& ele) override;
  void OnGetState() override;
  void OnResumeState() override;

  // Whether the wave to survive has been reached.
  bool CanGetReward() const { return waveNow >= WaveToSurvive; }
  void SetUI();

  int32_t WaveToSurvive = 1;
  int32_t waveNow = 0;
};

class CB_FieldBuff_Text : public CB_FieldBuff_General {
 public:
  static constexpr const char* TYPE_NAME = "Text";
  static constexpr const char* EVENT_TEXT_UI = "EVENT_TEXT_UI";

  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  // The event's own copies: the task runs on after the caller's arguments are gone.
  engine::IEnumerator HandleEvent(std::string eventName, std::shared_ptr<CSON> param);
  void SetUI();

  std::vector<std::string> LzIds;
};

CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_Survival, CB_FieldBuff_Survival::TYPE_NAME);
CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_Text, CB_FieldBuff_Text::TYPE_NAME);
