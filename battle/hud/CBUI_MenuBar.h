#pragma once
// The battle screen's menu bar: the time tick, the wave counter, the stage and chapter, the drops
// collected so far, the game-speed button and the menu button. The menu it opens has four
// entries (stage information, settings, give up, back); while it is open it is an overlay item of
// the battle UI manager and the battle UI state is Menu, and a state change asked for meanwhile
// is held back until the menu closes. The stage information panel lists the stage's targets.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/hud/CBUI_Component_Genernal.h"
#include "battle/hud/CBUI_Manager.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class CUI_UGUIButton;
class IBUI_SettingPanel;

// One entry of the battle menu.
class CBUI_MenuBtn : public engine::MonoBehaviour {
 public:
  void Start() override;
  // The caption's key path and what a press does.
  void Set(std::vector<std::string> localizationIds, std::function<void()> onPressed);
  const std::vector<std::string>& LocalizationIds() const { return _localizationIds; }
  CUI_UGUIButton* Button() const;
  // Shows the caption of the stored key path in the current language.
  void RefreshCaption();

 private:
  void Wire();
  std::vector<std::string> _localizationIds;
  std::function<void()> _OnPressed;
  int32_t m_handle = 0;
};

// The stage's title, its win, lose and extra targets with the stars already earned, and the wave.
class CBUI_StageInfo : public engine::MonoBehaviour, public CBUI_Manager::IBattleOverlayItem {
 public:
  void Start() override;
  void OnDestroy() override;
  void SetUp();
  void ResetData();
  void SetWave(int32_t current, int32_t total);
  void Show(bool show, bool anim);
  bool IsShown() const { return m_shown; }
  bool Dismiss() override;
  bool StopAutoMode() override { return true; }
  std::function<void()> OnBack;

  // The lines as shown (empty lines for targets the stage does not have).
  std::string TitleText() const;
  std::string SubTitleText() const;
  bool SubTitleShown() const;
  std::string WaveText() const;
  std::vector<std::string> Lines(const char* group) const;
  // Per extra-target slot: whether the slot and its earned star are shown.
  bool SlotShown(int32_t i) const;
  bool StarShown(int32_t i) const;
  static constexpr int32_t kLines = 3;

 private:
  engine::Text* TextAt(const std::string& path) const;
  engine::GameObject* ObjectAt(const std::string& path) const;
  bool m_shown = false;
  bool m_wired = false;
};

class CBUI_MenuBar : public CBUI_Component_Genernal, public CBUI_Manager::IBattleOverlayItem {
 public:
  void Start() override;
  void OnDestroy() override;
  // Follows the tick the battle UI manager shows and the menu button the level allows.
  void Update() override;
  void Show(bool show, bool anim) override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;

  void ShowMenu(bool show, bool anim);
  void SetMenuBtnEnable(bool enable);
  bool IsMenuEnable() const { return _menuBtnEnable; }
  bool IsMenuShowing() const { return _menuShow; }
  bool IsShowing() const { return _show; }

  void SetTick(int32_t tickNumber);
  void SetWave(int32_t waveNumber, int32_t totalWaveNumber);
  int32_t CurrentDropsNumber() const { return _CurrentDropsNumber; }
  void CurrentDropsNumber(int32_t value);
  void DropsIncrement();

  // The game speed, 1 to 4 (4 only with the monthly battle card).
  void SpeedUp(int32_t amount);
  void ToggleSpeed();
  void SetGameSpeedDisplay(int32_t speed);
  static int32_t MaxSpeed();
  int32_t ShownSpeed() const { return m_shownSpeed; }

  bool Dismiss() override;
  bool StopAutoMode() override { return true; }

  // The menu's entries and the stage information panel, once the bar is set up.
  const std::vector<CBUI_MenuBtn*>& MenuBtns() const { return m_menuBtns; }
  CBUI_StageInfo* StageInfo() const { return m_stageInfo.Get(); }
  // How many times the tick's digits popped (a change of the tick shown).
  int32_t TickPops() const { return m_tickPops; }
  bool SetUpDone() const { return m_setUpDone; }
  IB_BattleUI::EUIState ReturnState() const { return _state; }

  // The menu entries' actions.
  void OpenStageInfo();
  void OpenSetting();
  void GiveUp();

 private:
  engine::IEnumerator SetUpTask();
  bool OnUIStateRequested(IB_BattleUI::EUIState state);
  engine::Text* TextAt(const std::string& path) const;
  engine::GameObject* ObjectAt(const std::string& path) const;
  CUI_UGUIButton* ButtonAt(const std::string& path) const;
  IBUI_SettingPanel* SettingPage() const;
  void ShowBarPart(bool show, bool anim);
  void ShowMenuPart(bool show);
  void ApplySpeed(int32_t speed);
  void OnLanguageChanged();

  bool _menuShow = false;
  bool _menuBtnEnable = true;
  IB_BattleUI::EUIState _state = IB_BattleUI::EUIState::None;
  int32_t _CurrentDropsNumber = 0;
  bool _show = true;
  int32_t _lastTick = -1;
  int32_t m_shownSpeed = 1;
  int32_t m_tickPops = 0;
  int32_t m_listener = 0;
  int32_t m_languageListener = 0;
  bool m_started = false;
  bool m_setUpDone = false;
  std::vector<CBUI_MenuBtn*> m_menuBtns;
  engine::Ref<CBUI_StageInfo> m_stageInfo;
  std::vector<std::pair<CUI_UGUIButton*, int32_t>> m_handles;
};
