#pragma once
// The in-game settings panel of the lobby, the title screen and battle: three volume sliders, the
// on/off game settings listed under their titles, and the language buttons. While shown it answers
// the UI utility's back action.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Slider.h"
#include "battle/hud/CBUI_Manager.h"
#include "core/base/CLog.h"
#include "battle/hud/IBUI_SettingPanel.h"
#include "lobby/settings/GameSettingScrollViewItem.h"
#include "ui/popups/IBackable.h"
#include "ui/widgets/CUI_AnimatorController.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/IUI_Button.h"

class CUI_GameSetting : public engine::MonoBehaviour,
                        public IBackable,
                        public CBUI_Manager::IBattleOverlayItem,
                        public IBUI_SettingPanel {
 public:
  using GameSettingItem = GameSettingScrollViewModel::GameSettingItem;

  static constexpr const char* FullscreenMode = "FullscreenMode";
  static constexpr const char* WindowedMode = "WindowedMode";
  static constexpr const char* BorderlessWindowedMode = "BorderlessWindowedMode";

  // Replaces the default back behaviour when set (the battle's menu bar closes the panel itself).
  std::function<void()> OnBack;
  // The panel's show and hide: a clip from the shown look (time 0) to the hidden (its end).
  engine::Ref<engine::Animator> animator;
  engine::Ref<IUI_Button> Block;
  engine::Ref<IUI_Button> BackBtn;
  engine::Ref<CUI_Tab> Tabs;
  engine::Ref<CUI_TabButton> LangTabButton;
  engine::Ref<engine::GameObject> LangTabContent;
  engine::Ref<CUI_TabButton> DisplayTabButton;
  engine::Ref<engine::GameObject> DisplayTabContent;
  // The scrolled list of the game settings, laid out on its own object inside its viewport; its
  // first row is the template of the pooled rows.
  engine::Ref<::GameSettingScrollViewLayout> GameSettingScrollViewLayout;
  engine::Ref<IUI_Button> ZhTw;
  engine::Ref<IUI_Button> ZhCn;
  engine::Ref<IUI_Button> En;
  engine::Ref<IUI_Button> Jp;
  engine::Ref<engine::Slider> musicVolume;
  engine::Ref<engine::Slider> voiceVolume;
  engine::Ref<engine::Slider> sfxVolume;
  // The graphics tab: its button shows or hides its content (the graphics quality panel, placed
  // by the content's spawner), which covers the game settings while shown.
  engine::Ref<IUI_Button> GraphicsTabButton;
  engine::Ref<engine::GameObject> GraphicsTabContent;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_GameSetting, animator),
                             CLIENT_FIELD(CUI_GameSetting, Block),          CLIENT_FIELD(CUI_GameSetting, BackBtn),
                             CLIENT_FIELD(CUI_GameSetting, Tabs),           CLIENT_FIELD(CUI_GameSetting, LangTabButton),
                             CLIENT_FIELD(CUI_GameSetting, LangTabContent), CLIENT_FIELD(CUI_GameSetting, DisplayTabButton),
                             CLIENT_FIELD(CUI_GameSetting, DisplayTabContent),
                             CLIENT_FIELD(CUI_GameSetting, GameSettingScrollViewLayout),
                             CLIENT_FIELD(CUI_GameSetting, ZhTw),           CLIENT_FIELD(CUI_GameSetting, ZhCn),
                             CLIENT_FIELD(CUI_GameSetting, En),             CLIENT_FIELD(CUI_GameSetting, Jp),
                             CLIENT_FIELD(CUI_GameSetting, musicVolume),    CLIENT_FIELD(CUI_GameSetting, voiceVolume),
                             CLIENT_FIELD(CUI_GameSetting, sfxVolume),
                             CLIENT_FIELD(CUI_GameSetting, GraphicsTabButton), CLIENT_FIELD(CUI_GameSetting, GraphicsTabContent)};
  }

  CUI_GameSetting();

  // The sliders cover the top 20 dB of the volume's 80 dB range; 0 is silent both ways.
  static float SliderValueToVolume(float slider);
  static float VolumeToSliderValue(float volume);

  void Show(bool show, bool animated) override;
  bool IsShow() const { return shown_; }
  void SetBackAction(std::function<void()> back) override { OnBack = std::move(back); }
  void Back() override;
  // Runs Back and answers true (the battle then drops the panel from its overlays).
  bool Dismiss() override;
  // Auto play is held while the panel is shown in battle.
  bool StopAutoMode() override { return true; }

  // The panel's own log lines, under its name.
  static const std::shared_ptr<CLogger>& logger();
  // The desktop window's modes, in the order of the mode choice.
  static const std::vector<std::string>& availableDisplayModes();
  // Resolution choices of the display tab, which this client does not offer: they stay empty.
  std::vector<std::string> availableResolutionStrings;
  // Full screen, or a framed or frameless window of the size; another mode changes nothing more.
  static void SetDisplayMode(const std::string& mode, int32_t width, int32_t height);
  // 0 in full screen; else the stored mode's place (windowed 1, borderless 2, anything else 1).
  static int32_t GetCurrentDisplayModeIndex();
  // The stored resolution's place among the choices, else the screen's size's, else 0.
  int32_t GetCurrentResolutionIndex() const;
  void ShowBackButton(bool show);
  void AddTab(CUI_TabButton* button, engine::GameObject* content);
  void RemoveTab(CUI_TabButton* button, engine::GameObject* content);

  // The settings rows in list order, and the row models built from them: each group's title, then
  // its settings.
  const std::vector<GameSettingItem>& GameSettingItems() const { return gameSettingItems; }
  const std::vector<std::shared_ptr<GameSettingScrollViewModel>>& RowModels() const { return gameSettingScrollViewModel; }
  // The live row that shows the model at the index, or null when that row is out of view.
  GameSettingScrollViewItem* RowAt(int32_t index) const;
  const std::set<std::string>& CurrentSupportedLanguages() const { return currentSupportedLanguages; }
  // Sets the sliders from the stored volumes, then the language buttons.
  void RefreshSettings();
  void RefreshLanguageUI();
  // Shows or hides the graphics tab's content.
  void ShowGraphicsTab(bool show);
  bool IsGraphicsTabShown() const { return GraphicsTabContent && GraphicsTabContent->activeSelf(); }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void SetupGameSettingUI();
  void BindRows();
  CUI_AnimatorController* Anim();

  std::vector<GameSettingItem> gameSettingItems;
  std::vector<std::shared_ptr<GameSettingScrollViewModel>> gameSettingScrollViewModel;
  std::set<std::string> currentSupportedLanguages;
  bool shown_ = false;
  bool started_ = false;
  std::optional<CUI_AnimatorController> anim;
};
