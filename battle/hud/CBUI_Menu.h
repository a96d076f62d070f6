#pragma once
// The battle's tabbed menu: a row of tab buttons, each opening its content (the stage's name,
// chapter, progress and goals; the settings panel), and a back button on each content that brings
// the tab row back. Its callers show and hide it; it fills itself once the battle is set up.
#include <string>
#include <vector>

#include "battle/hud/IBUI_SettingPanel.h"
#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"

class CBUI_Menu : public CSingleton<CBUI_Menu> {
 public:
  std::vector<engine::Ref<IUI_Button>> Tabs;
  std::vector<engine::Ref<engine::Transform>> Contents;
  std::vector<engine::Ref<IUI_Button>> PanelBackBtn;
  engine::Ref<engine::GameObject> BtnsPanel;
  engine::Ref<engine::Text> StageInfo_StageName, StageInfo_ChapterName, StageInfo_WaveNumber;
  std::vector<engine::Ref<engine::Text>> Win, Lose, ExtraTarget;
  engine::Ref<engine::GameObject> GameSettingPrefab;
  engine::Ref<engine::Transform> GameSettingTrs;

  static constexpr auto Fields() {
    using M = CBUI_Menu;
    return record::FieldList{CLIENT_FIELD(M, Tabs), CLIENT_FIELD(M, Contents), CLIENT_FIELD(M, PanelBackBtn),
                             CLIENT_FIELD(M, BtnsPanel), CLIENT_FIELD(M, StageInfo_StageName),
                             CLIENT_FIELD(M, StageInfo_ChapterName), CLIENT_FIELD(M, StageInfo_WaveNumber),
                             CLIENT_FIELD(M, Win), CLIENT_FIELD(M, Lose), CLIENT_FIELD(M, ExtraTarget),
                             CLIENT_FIELD(M, GameSettingPrefab), CLIENT_FIELD(M, GameSettingTrs)};
  }

  // Shows or hides the menu, always on its tab row; the animation flag has no effect.
  void Show(bool show, bool anim);
  bool IsShowing() const { return _IsShowing; }
  // Opens the tab's content over the hidden tab row (what a press of tab i does).
  void OpenTab(size_t index);
  // The progress line of the stage tab.
  void SetProgress(const std::string& text);
  // The settings panel the menu made, or none before set-up.
  IBUI_SettingPanel* GameSetting() const { return _GameSetting; }
  bool SetUpDone() const { return m_setUpDone; }

  void Start() override;
  // Fills the stage tab from the battle and wires the tabs, the back buttons and the settings
  // panel; run once the battle's set-up has ended.
  void SetUp();

 private:
  static engine::IEnumerator SetUpTask(engine::Ref<CBUI_Menu> self);
  void BackToTabs();
  void ShowSetting(bool show);
  IBUI_SettingPanel* _GameSetting = nullptr;
  bool _IsShowing = false;
  bool m_setUpDone = false;
  bool m_started = false;
  bool m_settingShown = false;
};
