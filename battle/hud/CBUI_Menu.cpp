/*
 * Runs the tabbed battle menu: it hides itself at start, waits for the battle to be set up, then
 * fills the stage texts and wires the buttons. After that, opening a tab swaps the tab row for one
 * content, and a back button swaps them back. Every such change goes through ShowSetting, so that
 * the settings panel is shown only while the content that holds it is open.
 */
#include "battle/hud/CBUI_Menu.h"

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/core/targets/IStageTarget.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CB_ChapterData.h"
#include "data/CB_LevelData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CBUI_Menu);

void CBUI_Menu::Start() {
  if (m_started) return;
  m_started = true;
  // Hidden from its first frame; the set-up waits for the battle on the shared scheduler, since
  // the hidden menu runs no tasks of its own.
  transform()->localPosition(engine::Vector3());
  Show(false, false);
  CB_Coroutine::StartNewCoroutine(SetUpTask(engine::Ref<CBUI_Menu>(this)));
}

// The reference lets the wait outlive the menu: if the menu is destroyed meanwhile, the loop ends
// and the set-up is skipped.
engine::IEnumerator CBUI_Menu::SetUpTask(engine::Ref<CBUI_Menu> self) {
  // The stage comes with the battle's set-up; a menu without a battle waits with it.
  while (self && (!CB_Manager::Instance() || !CB_Manager::SetUpEnded())) co_yield nullptr;
  if (CBUI_Menu* menu = self.Get()) menu->SetUp();
}

// Needs a running battle, since the manager is used unchecked. Each run adds press handlers, so it
// must run once.
void CBUI_Menu::SetUp() {
  CB_Manager* manager = CB_Manager::Instance();
  auto level = manager->levelData();
  if (engine::Text* name = StageInfo_StageName.Get()) name->text(level ? level->m_name() : std::string());
  if (auto stage = manager->chapterStageData()) {
    auto chapter = stage->ChapterData();
    if (engine::Text* number = StageInfo_ChapterName.Get()) {
      const bool event = chapter && chapter->m_type.view() == "Event";
      number->gameObject()->SetActive(!event);
      number->text(chapter ? chapter->ChapterNumber() : std::string());
    }
  }
  auto fill = [](std::vector<engine::Ref<engine::Text>>& lines, const CB_Manager::CB_Manager_StageTarget::TargetList* targets) {
    // All lines are blanked first, so with three lines and one goal the other two show nothing
    // from the template.
    for (auto& line : lines)
      if (engine::Text* text = line.Get()) text->text("");
    if (!targets) return;
    for (size_t i = 0; i < lines.size() && i < targets->size(); ++i)
      if (engine::Text* text = lines[i].Get(); text && (*targets)[i]) text->text((*targets)[i]->GetText());
  };
  auto targets = manager->StageTarget;
  fill(Win, targets ? &targets->Win : nullptr);
  fill(Lose, targets ? &targets->Lose : nullptr);
  fill(ExtraTarget, targets ? &targets->ExtraTargets : nullptr);

  for (auto& back : PanelBackBtn)
    if (IUI_Button* button = back.Get()) button->OnPressed.Add([this](IUI_Button*) { BackToTabs(); });
  if (!_GameSetting)
    if (engine::GameObject* prefab = GameSettingPrefab.Get(); prefab && GameSettingTrs.Get()) {
      engine::GameObject* made = engine::Object::Instantiate(prefab, GameSettingTrs.Get());
      if (made) {
        made->transform()->localPosition(engine::Vector3());
        made->transform()->localRotation(engine::Quaternion::identity());
        made->transform()->localScale(engine::Vector3::one());
        // A prefab without a panel component still gets a panel built on the created object.
        _GameSetting = made->GetComponent<IBUI_SettingPanel>();
        if (!_GameSetting) _GameSetting = IBUI_SettingPanel::Make(made);
      }
      // The panel holds auto play while it is shown, so it shows only with its own tab open.
      if (_GameSetting) {
        _GameSetting->SetBackAction([this] { BackToTabs(); });
        _GameSetting->Show(false, false);
      }
    }
  for (size_t i = 0; i < Tabs.size(); ++i)
    if (IUI_Button* tab = Tabs[i].Get()) tab->OnPressed.Add([this, i](IUI_Button*) { OpenTab(i); });
  m_setUpDone = true;
}

void CBUI_Menu::ShowSetting(bool show) {
  // Repeated calls with the same value stop here, so the panel is not told again of a state it
  // already has.
  if (!_GameSetting || show == m_settingShown) return;
  m_settingShown = show;
  _GameSetting->Show(show, show);
}

void CBUI_Menu::BackToTabs() {
  ShowSetting(false);
  CBUI_Utility::SetActive(BtnsPanel.Get(), true);
  for (auto& content : Contents)
    if (engine::Transform* t = content.Get()) t->gameObject()->SetActive(false);
}

void CBUI_Menu::OpenTab(size_t index) {
  CBUI_Utility::SetActive(BtnsPanel.Get(), false);
  for (size_t i = 0; i < Contents.size(); ++i)
    if (engine::Transform* t = Contents[i].Get()) t->gameObject()->SetActive(i == index);
  engine::Transform* opened = index < Contents.size() ? Contents[index].Get() : nullptr;
  engine::Transform* setting = GameSettingTrs.Get();
  bool holdsSetting = false;
  // Walks from the settings' parent up to the root to see whether the opened content contains it.
  // If it lies two levels below Contents[1], tab 1 shows the panel and tab 0 hides it.
  for (engine::Transform* t = setting; t && opened; t = t->parent()) holdsSetting = holdsSetting || t == opened;
  ShowSetting(holdsSetting);
}

void CBUI_Menu::Show(bool show, bool anim) {
  (void)anim;
  _IsShowing = show;
  // Closes the panel in both directions, because a menu shown again starts on its tab row with no
  // content open.
  ShowSetting(false);
  gameObject()->SetActive(show);
  CBUI_Utility::SetActive(BtnsPanel.Get(), true);
  if (show)
    for (auto& content : Contents)
      if (engine::Transform* t = content.Get()) t->gameObject()->SetActive(false);
}

void CBUI_Menu::SetProgress(const std::string& text) {
  if (engine::Text* wave = StageInfo_WaveNumber.Get()) wave->text(text);
}
