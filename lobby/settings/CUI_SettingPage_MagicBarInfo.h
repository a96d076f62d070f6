#pragma once
// The magic-bar box of the settings page: the paid, free and total magic bars the player holds.
// Its exit button and the dimmed background ask it to close; a lobby page change while it shows
// only closes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CSON;

class CUI_SettingPage_MagicBarInfo : public engine::MonoBehaviour {
 public:
  engine::Ref<CUI_Transition> transition;
  engine::Ref<IUI_Button> Exit;
  engine::Ref<IUI_Button> BlackScreen;
  engine::Ref<engine::Text> paidMagicBarText;
  engine::Ref<engine::Text> freeMagicBarText;
  engine::Ref<engine::Text> totalMagicBarText;
  // Run when the box asks to close; the page sets it.
  std::function<void()> OnExit;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_SettingPage_MagicBarInfo, transition),
                             CLIENT_FIELD(CUI_SettingPage_MagicBarInfo, Exit),
                             CLIENT_FIELD(CUI_SettingPage_MagicBarInfo, BlackScreen),
                             CLIENT_FIELD(CUI_SettingPage_MagicBarInfo, paidMagicBarText),
                             CLIENT_FIELD(CUI_SettingPage_MagicBarInfo, freeMagicBarText),
                             CLIENT_FIELD(CUI_SettingPage_MagicBarInfo, totalMagicBarText)};
  }

  void Awake() override;
  void OnDestroy() override;
  // Showing fills the amounts and refuses lobby page changes until the box hides.
  void Show(bool show, bool anim);
  bool IsShown() const { return shown_; }
  bool prePageChangeCallback(const std::string& url, const std::shared_ptr<CSON>& cson);

 private:
  void RemoveCallback();
  int32_t callbackHandle_ = 0;
  int32_t exitHandle_ = 0;
  int32_t blackHandle_ = 0;
  bool shown_ = false;
};
