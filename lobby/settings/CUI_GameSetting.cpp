/*
 * Drives the settings panel: a scrolling list of grouped on/off options, three volume sliders,
 * language buttons, tabs, and helpers for the window's display mode. The constructor builds the
 * option table and its row models; Start hands the rows to the list and hooks up the buttons and
 * sliders. RefreshSettings copies stored values into the widgets, while the slider handlers carry
 * changes the other way. Show ties visibility to the back stack, the animation and the battle
 * overlay, and OnDestroy releases the two registrations that Show takes. Back writes the
 * preferences to disk before it leaves the panel.
 */
#include "lobby/settings/CUI_GameSetting.h"

#include "services/audio/CAudioManager.h"

#include <algorithm>
#include <cmath>

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "publish/kits/BorderlessWindow.h"
#include "engine/app/Screen.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/shell/CLobbyManager.h"
#include "core/device/CPlayerSetting.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CUI_GameSetting);

namespace {
float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
}  // namespace

CUI_GameSetting::CUI_GameSetting() {
  using GS = CPlayerSetting_GameSetting;
  using PS = CPlayerSetting::GameSetting;
  // Each entry holds a name, a group, a setter and a getter. The accessors share one name for
  // reading and writing, so lambdas pick the overload. The group text is matched exactly: a new
  // spelling makes a new heading. Some entries go through GS and others through PS, so check which
  // one owns a setting before adding to the table.
  gameSettingItems = {
      {"AutoMoveConfirm", "Control", [](bool on) { GS::AutoMoveConfirm(on); }, [] { return GS::AutoMoveConfirm(); }},
      {"AutoMove", "Control", [](bool on) { GS::AutoMove(on); }, [] { return GS::AutoMove(); }},
      {"SnapNearestTarget", "Control", [](bool on) { GS::SnapNearestTarget(on); }, [] { return GS::SnapNearestTarget(); }},
      {"AutoUseSkill", "Control", [](bool on) { GS::GameAutoMode_UseSkill(on); }, [] { return GS::GameAutoMode_UseSkill(); }},
      {"WeaponInfoShow", "UI", [](bool on) { GS::ShowWeaponInfoInControl(on); }, [] { return GS::ShowWeaponInfoInControl(); }},
      {"PlayActiveAnim", "UI", [](bool on) { PS::PlayCharActiveCutinAnim(on); }, [] { return PS::PlayCharActiveCutinAnim(); }},
      {"ReduceUIScale", "UI", [](bool on) { GS::ReduceUIScale(on); }, [] { return GS::ReduceUIScale(); }},
      {"ZoomOutOnCardSelect", "Camera", [](bool on) { GS::ZoomOutOnCardSelect(on); }, [] { return GS::ZoomOutOnCardSelect(); }},
      {"AutoCameraInPlayerTurn", "Camera", [](bool on) { PS::AutoCameraInPlayerTurn(on); },
       [] { return PS::AutoCameraInPlayerTurn(); }},
  };
  SetupGameSettingUI();
}

namespace {
// A slider sets its volume through the audio manager, so the mixer follows at once; without one
// (tools, some tests) the setting is only stored.
void SetVolume(void (CAudioManager::*viaMixer)(float), void (*stored)(float), float volume) {
  // A missing global manager and a null audio manager both end in the fallback branch.
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    (audio->*viaMixer)(volume);
  else
    stored(volume);
}

// A volume row's "Value" text, beside its slider, reads the slider's position as a percentage.
void ShowGameSettingSliderValue(engine::Slider* slider) {
  // The text is looked up as a child named "Value" of the slider's parent, so renaming or moving
  // it in the layout leaves the percentage silently unchanged. A missing slider, parent, child or
  // text component is accepted.
  if (!slider) return;
  engine::Transform* row = slider->transform()->parent();
  engine::Transform* value = row ? row->Find("Value") : nullptr;
  engine::Text* text = value ? value->gameObject()->GetComponent<engine::Text>() : nullptr;
  if (!text) return;
  // Rounds to the nearest percent, where a plain cast would cut off: 0.496 reads as 50%, not 49%.
  // The number is the slider's position, not the volume, so a volume of 0.875 reads as 50%.
  text->text(std::to_string(static_cast<int>(std::lround(Clamp01(slider->normalizedValue()) * 100.0f))) + "%");
}
}  // namespace

// Maps the slider onto the top 20 of an 80-unit scale. Halfway gives 0.5 * 20 - 20 = -10, then
// (-10 + 80) / 80 = 0.875, and full gives 1. Just above zero the result is already about 0.75, so
// exact zero has its own case to reach silence.
float CUI_GameSetting::SliderValueToVolume(float slider) {
  if (slider == 0.0f) return 0.0f;
  return Clamp01(((Clamp01(slider) * 20.0f - 20.0f) + 80.0f) / 80.0f);
}

// Inverse of SliderValueToVolume: 0.875 gives 0.875 * 80 - 80 = -10, then (-10 + 20) / 20 = 0.5.
// Volumes from above 0 up to 0.75 have no slider position of their own and clamp to 0. Change the
// constants in both functions together, or the slider will jump when the panel is refreshed.
float CUI_GameSetting::VolumeToSliderValue(float volume) {
  if (volume == 0.0f) return 0.0f;
  return Clamp01(((Clamp01(volume) * 80.0f - 80.0f) + 20.0f) / 20.0f);
}

// Flattens the option table into one row list, with a heading row before each group's items. It
// runs in the constructor and again in Start, so it clears the old rows first.
void CUI_GameSetting::SetupGameSettingUI() {
  gameSettingScrollViewModel.clear();
  // Groups keep the order in which they first appear, and their items the list order.
  std::vector<std::string> groups;
  for (const GameSettingItem& item : gameSettingItems)
    if (std::find(groups.begin(), groups.end(), item.Group) == groups.end()) groups.push_back(item.Group);
  // With the current table, the Control heading is row 0 with items 1 to 4, UI is row 5 with items
  // 6 to 8, and Camera is row 9 with items 10 and 11.
  for (const std::string& group : groups) {
    gameSettingScrollViewModel.push_back(std::make_shared<GameSettingScrollViewModel>(group));
    for (const GameSettingItem& item : gameSettingItems)
      if (item.Group == group) gameSettingScrollViewModel.push_back(std::make_shared<GameSettingScrollViewModel>(item));
  }
}

void CUI_GameSetting::BindRows() {
  ::GameSettingScrollViewLayout* list = GameSettingScrollViewLayout.Get();
  if (!list) return;
  // An unset Prefab marks a list that has not been bound yet, so the binding is skipped on later
  // refreshes and only the data is handed over again.
  if (!list->Prefab) {
    BindToParentViewport<GameSettingScrollViewItem>(*list);
    // The content grows with the rows, so that every setting can be scrolled to.
    list->verticalFit(CUI_ScrollViewLayoutBase::FitMode::PreferredSize);
  }
  list->SetData(gameSettingScrollViewModel);
}

// Headings take up rows too, so an index into gameSettingItems is not a row index. Returns null
// without a list, and the caller must also expect null from the lookup itself.
GameSettingScrollViewItem* CUI_GameSetting::RowAt(int32_t index) const {
  return GameSettingScrollViewLayout ? GameSettingScrollViewLayout->TryGetViewItem(index) : nullptr;
}

void CUI_GameSetting::Start() {
  // Must be set before RefreshSettings, which skips binding the rows while this is false.
  started_ = true;
  SetupGameSettingUI();
  // Refreshing hands the rows to the list.
  RefreshSettings();
  // The handlers hold this reference and test it on each call, because a button or slider event
  // may arrive after the panel is gone.
  engine::Ref<CUI_GameSetting> self(this);
  auto back = [self](IUI_Button*) {
    if (self) self->Back();
  };
  if (Block) Block->OnPressed.Add(back);
  if (BackBtn) BackBtn->OnPressed.Add(back);
  if (GraphicsTabButton)
    GraphicsTabButton->OnPressed.Add([self](IUI_Button*) {
      if (self) self->ShowGraphicsTab(!self->IsGraphicsTabShown());
    });
  const std::pair<engine::Ref<IUI_Button>*, const char*> languages[] = {
      {&ZhTw, CPlayerSetting::Language_zh_tw},
      {&ZhCn, CPlayerSetting::Language_zh_cn},
      {&En, CPlayerSetting::Language_en},
      {&Jp, CPlayerSetting::Language_ja_jp}};
  for (const auto& entry : languages)
    if (IUI_Button* button = entry.first->Get()) {
      // The handler keeps its own copy of the code and does not touch the panel, so it needs no
      // check on self.
      const std::string code = entry.second;
      button->OnPressed.Add([code](IUI_Button*) {
        if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->RunChangeLanguage(code);
      });
    }
  if (musicVolume)
    musicVolume->onValueChanged.Add([self](float) {
      if (!self || !self->musicVolume) return;
      // The parameter types of SetVolume select the setter overload of MusicVolume; the same name
      // without arguments is the getter used by RefreshSettings.
      SetVolume(&CAudioManager::SetMusicVolume, &CPlayerSetting::AudioSetting::MusicVolume, SliderValueToVolume(self->musicVolume->normalizedValue()));
      ShowGameSettingSliderValue(self->musicVolume.Get());
    });
  if (voiceVolume)
    voiceVolume->onValueChanged.Add([self](float) {
      if (!self || !self->voiceVolume) return;
      SetVolume(&CAudioManager::SetVoiceVolume, &CPlayerSetting::AudioSetting::VoiceVolume, SliderValueToVolume(self->voiceVolume->normalizedValue()));
      ShowGameSettingSliderValue(self->voiceVolume.Get());
    });
  if (sfxVolume)
    sfxVolume->onValueChanged.Add([self](float) {
      if (!self || !self->sfxVolume) return;
      SetVolume(&CAudioManager::SetSFXVolume, &CPlayerSetting::AudioSetting::SFXVolume, SliderValueToVolume(self->sfxVolume->normalizedValue()));
      ShowGameSettingSliderValue(self->sfxVolume.Get());
    });
  RefreshLanguageUI();
  // The display tab serves desktop windows only.
  RemoveTab(DisplayTabButton.Get(), DisplayTabContent.Get());
}

void CUI_GameSetting::ShowGraphicsTab(bool show) {
  if (GraphicsTabContent) GraphicsTabContent->SetActive(show);
}

// Does nothing before Start, which does the first refresh itself.
void CUI_GameSetting::OnEnable() {
  if (started_) RefreshSettings();
}

// Undoes what Show(true) registered, for a panel destroyed while still shown; otherwise the back
// stack and the battle UI would keep an entry for it.
void CUI_GameSetting::OnDestroy() {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->PopFromBackableStack(this);
  if (CBUI_Manager* battle = CBUI_Manager::Instance()) battle->UnregisterOverlayItem(this);
}

// Brings the widgets in line with the stored settings. It may run before Start, through Show, in
// which case the sliders are set but the rows wait. The sliders receive a 0 to 1 position as their
// raw value while the handlers read the normalized one, so both agree only if the sliders range
// from 0 to 1.
void CUI_GameSetting::RefreshSettings() {
  // The sliders are set without their events, so showing the panel never writes a volume.
  if (voiceVolume) voiceVolume->SetValueWithoutNotify(VolumeToSliderValue(CPlayerSetting::AudioSetting::VoiceVolume()));
  if (musicVolume) musicVolume->SetValueWithoutNotify(VolumeToSliderValue(CPlayerSetting::AudioSetting::MusicVolume()));
  if (sfxVolume) sfxVolume->SetValueWithoutNotify(VolumeToSliderValue(CPlayerSetting::AudioSetting::SFXVolume()));
  // With no change event raised, the handlers that normally update the percentages do not run, so
  // the texts are written here.
  for (engine::Slider* slider : {musicVolume.Get(), voiceVolume.Get(), sfxVolume.Get()}) ShowGameSettingSliderValue(slider);
  if (started_) BindRows();
  RefreshLanguageUI();
}

void CUI_GameSetting::RefreshLanguageUI() {
  CLanguageManager* language = CGlobalManager::Language();
  // Without a language manager, a fixed set of four codes decides which buttons appear.
  currentSupportedLanguages = language ? language->GetCurrentSupportedLanguages()
                                       : std::set<std::string>{"en", "ja-jp", "zh-cn", "zh-tw"};
  // This client offers no language tab: the language follows the stored choice.
  RemoveTab(LangTabButton.Get(), LangTabContent.Get());
  const std::pair<IUI_Button*, const char*> buttons[] = {{ZhTw.Get(), CPlayerSetting::Language_zh_tw},
                                                         {ZhCn.Get(), CPlayerSetting::Language_zh_cn},
                                                         {En.Get(), CPlayerSetting::Language_en},
                                                         {Jp.Get(), CPlayerSetting::Language_ja_jp}};
  for (const auto& [button, code] : buttons)
    if (button) button->gameObject()->SetActive(currentSupportedLanguages.count(code) > 0);
}

// Hides a tab and takes it out of the tab control. The objects are hidden even without a control.
// Repeated calls are harmless: once the button is no longer listed, ReInit is not reached, which
// matters because RefreshLanguageUI calls this on each refresh.
void CUI_GameSetting::RemoveTab(CUI_TabButton* button, engine::GameObject* content) {
  if (button) button->gameObject()->SetActive(false);
  if (content) content->SetActive(false);
  CUI_Tab* tabs = Tabs.Get();
  if (!tabs || !button) return;
  for (size_t i = 0; i < tabs->Tabs.size(); ++i)
    if (tabs->Tabs[i].Get() == button) {
      tabs->Tabs.erase(tabs->Tabs.begin() + static_cast<std::ptrdiff_t>(i));
      // The content is found by identity, not by the button's index, so the two lists need not
      // line up.
      auto found = std::find_if(tabs->Contents.begin(), tabs->Contents.end(),
                                [content](const engine::Ref<engine::GameObject>& c) { return c.Get() == content; });
      if (found != tabs->Contents.end()) tabs->Contents.erase(found);
      tabs->ReInit(0);
      return;
    }
}

// Counterpart of RemoveTab. The tab is appended, so one that was removed and added back comes
// last. A button already listed ends the call early, without adding its content or running ReInit.
void CUI_GameSetting::AddTab(CUI_TabButton* button, engine::GameObject* content) {
  if (button) button->gameObject()->SetActive(true);
  if (content) content->SetActive(true);
  CUI_Tab* tabs = Tabs.Get();
  if (!tabs || !button) return;
  const bool hasButton = std::any_of(tabs->Tabs.begin(), tabs->Tabs.end(),
                                     [button](const engine::Ref<CUI_TabButton>& b) { return b.Get() == button; });
  if (hasButton) return;
  tabs->Tabs.emplace_back(button);
  const bool hasContent = std::any_of(tabs->Contents.begin(), tabs->Contents.end(),
                                      [content](const engine::Ref<engine::GameObject>& c) { return c.Get() == content; });
  if (content && !hasContent) tabs->Contents.emplace_back(content);
  tabs->ReInit(0);
}

// Creates the controller on first use and keeps it. Returns null while no animator is set, and
// callers take that as a panel without a clip.
CUI_AnimatorController* CUI_GameSetting::Anim() {
  if (!anim && animator) anim.emplace(animator.Get(), 0, "Speed", "Play");
  return anim ? &*anim : nullptr;
}

void CUI_GameSetting::Show(bool show, bool animated) {
  shown_ = show;
  // Hidden, the panel stays active at its clip's hidden end; a panel without a clip hides as an
  // inactive object.
  CUI_AnimatorController* controller = Anim();
  gameObject()->SetActive(show || controller != nullptr);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (show) {
    // Needed besides OnEnable: a panel with a clip stays active while hidden, so showing it again
    // does not enable it anew.
    RefreshSettings();
    if (ui) ui->PushToBackableStack(this);
  } else if (ui) {
    ui->PopFromBackableStack(this);
  }
  // Played from where it stands, so a hide that interrupts a show turns back smoothly.
  if (controller) {
    // Position 0 is the shown end and 1 the hidden end, so showing plays backwards at -1 and
    // hiding forwards at 1.5. Without animation the panel jumps straight to the end.
    if (animated)
      controller->Play(show ? -1.0f : 1.5f);
    else
      controller->SetLocation(show ? 0.0f : 1.0f);
  }
  // In battle the panel is an overlay: it holds auto play and masks the battle controls.
  if (CBUI_Manager* battle = CBUI_Manager::Instance()) {
    if (show) battle->RegisterOverlayItem(this);
    else battle->UnregisterOverlayItem(this);
  }
}

// GetCurrentDisplayModeIndex returns positions in this list as plain numbers, so the order must
// stay fullscreen, windowed, borderless.
const std::vector<std::string>& CUI_GameSetting::availableDisplayModes() {
  static const std::vector<std::string> modes{FullscreenMode, WindowedMode, BorderlessWindowedMode};
  return modes;
}

const std::shared_ptr<CLogger>& CUI_GameSetting::logger() {
  static const std::shared_ptr<CLogger> named = CLogManager::GetLogger("CUI_GameSetting", CLog::LogLevel::Debug);
  return named;
}

// Fullscreen is left before a framed or frameless window is applied. Width and height are ignored
// for fullscreen, and an unknown mode is logged but changes nothing. The mode is not stored here.
void CUI_GameSetting::SetDisplayMode(const std::string& mode, int32_t width, int32_t height) {
  logger()->Warn("Setting display mode to " + mode);
  if (mode == FullscreenMode) {
    engine::Screen::fullScreen(true);
  } else if (mode == WindowedMode) {
    engine::Screen::fullScreen(false);
    BorderlessWindow::SetFramedWindow(width, height);
  } else if (mode == BorderlessWindowedMode) {
    engine::Screen::fullScreen(false);
    BorderlessWindow::SetFramelessWindow(width, height);
  }
}

// The actual screen state outranks the stored mode, which only separates borderless from windowed.
// A stored fullscreen mode on a screen that is not fullscreen therefore gives 1.
int32_t CUI_GameSetting::GetCurrentDisplayModeIndex() {
  if (engine::Screen::fullScreen()) return 0;
  const std::string mode = CPlayerSetting::DisplayMode();
  if (mode == BorderlessWindowedMode) return 2;
  return 1;
}

// Zero means the first entry, no stored choice or no match alike, and also comes back for an empty
// list, so check the size before indexing with it.
int32_t CUI_GameSetting::GetCurrentResolutionIndex() const {
  if (const std::optional<std::string> stored = CPlayerSetting::Resolution())
    for (size_t i = 0; i < availableResolutionStrings.size(); ++i)
      if (availableResolutionStrings[i] == *stored) return static_cast<int32_t>(i);
  // The choices carry no sizes here: nothing else can match.
  return 0;
}

// Saves first, since two of the three exits return early. An OnBack handler takes precedence over
// the lobby's navigation, and the panel hides itself only when neither exists; in the other cases
// hiding is left to whoever handles the step back.
void CUI_GameSetting::Back() {
  CPlayerPrefs::WriteToDisk();
  if (OnBack) {
    OnBack();
    return;
  }
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    lobby->UrlBack();
    return;
  }
  Show(false, true);
}

// Takes the same route as the back button, so the preferences are saved here too, and reports true
// whichever exit Back used.
bool CUI_GameSetting::Dismiss() {
  Back();
  return true;
}

void CUI_GameSetting::ShowBackButton(bool show) {
  if (BackBtn) BackBtn->gameObject()->SetActive(show);
}
