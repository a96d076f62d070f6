/*
 * Plays a story from its first line to its last and turns player input into changes of pace. Init
 * builds and localises the lines and hands them to the managers; StartNow then starts StoryTask,
 * which starts each line on all managers and waits until they all report finished. Update and the
 * button handlers run beside it and mostly set state that the task picks up: a skip at its next
 * wait, a new fast-forward speed at the next line. EndNow closes the story once, whichever path
 * reaches it.
 */
#include "story/player/QvStory_PrefabMasterController.h"

#include <algorithm>
#include <cmath>

#include "core/cson/CSON.h"
#include "core/device/CInputManager.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "data/CLocalizationManager.h"
#include "data/CB_StoryData.h"
#include "story/player/QvStory_BGImageController.h"
#include "story/player/QvStory_CharGOManager.h"
#include "story/player/QvStory_CoroutineDelegateInjector.h"
#include "story/player/QvStory_DialogGOManager.h"
#include "story/player/QvStory_OverlayManagers.h"
#include "story/player/QvStory_SelectableDialogManager.h"
#include "story/player/QvStory_Util.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(QvStory_PrefabMasterController);

namespace {

// Yields null when there is no input manager, which the helpers below treat as no input.
CInputManager* Input() { return CInputManager::IsInstanceExist() ? CInputManager::Instance() : nullptr; }

bool Performed(const char* action) {
  CInputManager* input = Input();
  return input && input->IsActionPerformedThisFrame(action);
}

// True for as long as the action is held, unlike Performed, which reports only the frame it fires.
bool InProgress(const char* action) {
  CInputManager* input = Input();
  return input && input->IsActionInProgress(action);
}

bool PointerDown() {
  const engine::InputControl* left = engine::InputSystem::mouse().TryGetControl("leftButton");
  return left && left->IsPressed();
}

}  // namespace

// Takes over the references to managers, buttons and visuals only. The lines and the manager lists
// are left out, as they hold pointers that belong to the source's own run, so a copy needs its own
// Init.
QvStory_PrefabMasterController::QvStory_PrefabMasterController(const QvStory_PrefabMasterController& o)
    : Cloneable(o), charGOManager(o.charGOManager), dialogGOManager(o.dialogGOManager), BGImageController(o.BGImageController),
      soundManager(o.soundManager), titleManager(o.titleManager), fullScreenColorOverlayManager(o.fullScreenColorOverlayManager),
      cameraController(o.cameraController), prefabSpawnManager(o.prefabSpawnManager), selectableDialogManager(o.selectableDialogManager),
      coroutineInjector(o.coroutineInjector), itemOverlayManager(o.itemOverlayManager), topRightSettingButton(o.topRightSettingButton),
      skipButton(o.skipButton), autoButton(o.autoButton), playSpeedButton(o.playSpeedButton), textSpeedButton(o.textSpeedButton),
      historyButton(o.historyButton), hideButton(o.hideButton), autoButtonVisual(o.autoButtonVisual),
      autoPlayingVisualScript(o.autoPlayingVisualScript), playSpeedButtonVisual(o.playSpeedButtonVisual),
      textSpeedButtonVisual(o.textSpeedButtonVisual), historyButtonNotFunctioningOverlayDarken(o.historyButtonNotFunctioningOverlayDarken),
      aspectReactor(o.aspectReactor), fullScreenDarkenSpriteRenderer(o.fullScreenDarkenSpriteRenderer) {}

void QvStory_PrefabMasterController::Awake() {
  // The camera stays off until the first line has been started and one frame has passed;
  // RunSingleDialogFullAnimation turns it on.
  if (QvStory_CameraController* cams = cameraController.Get()) cams->setCameraEnable(false);
  // The index later addresses the speed array directly, so a stored value outside 0 to 2 is pulled
  // in here: 7 becomes 2.
  playSpeedCurrentIndex = std::clamp(engine::PlayerPrefs::GetInt(StorySpeedIndex_PlayerPrefID, 0), 0, 2);
  if (QvStory_PlaySpeedButtonVisualControl* v = playSpeedButtonVisual.Get()) v->SetToMode(playSpeedCurrentIndex);
}

// Prepares everything StartNow relies on. The order matters: the texts are final before the
// managers receive the lines, and the lists of managers are rebuilt before anything walks them.
void QvStory_PrefabMasterController::Init(std::shared_ptr<CB_StoryData> storyData, bool isBaking) {
  storyDataCache = std::move(storyData);
  allConcreteDialogs.clear();
  if (storyDataCache)
    for (const KeptParam& kept : storyDataCache->m_dialogs) {
      auto line = std::make_shared<CB_StoryDialogData>();
      // An entry without an object still yields a default line, so positions in allConcreteDialogs
      // match those in m_dialogs.
      if (const std::shared_ptr<CSON>& cson = kept.Object()) CSON::ToObject(*cson, *line);
      allConcreteDialogs.push_back(std::move(line));
    }
  // Baking keeps the raw text keys. Otherwise each lookup replaces the key in the line itself,
  // which is sound only because the lines are parsed afresh on every Init.
  if (!isBaking && storyDataCache) {
    const std::string id = storyDataCache->m_id.str();
    auto text = [&id](const std::string& key) { return CLocalizationManager::GetString(std::vector<std::string>{"Story", id, key}); };
    for (auto& line : allConcreteDialogs)
      if (line->isDialogUpdateNeeded()) line->m_Dialog = text(line->m_Dialog);
    for (CB_StoryCharData& c : storyDataCache->m_chars)
      if (!c.m_name.view().empty()) c.finalNameStringAfterLocalization = text(std::string(c.m_name.view()));
    for (auto& line : allConcreteDialogs)
      if (line->isTitleIDDefined()) line->m_TitleString = text(line->m_TitleString);
    // "Clear" is the command that clears an override name, not a text key: looked up, it would
    // become the empty text and the speaker would show no name instead of their own.
    for (auto& line : allConcreteDialogs)
      if (line->m_CharAction.isOverrideNameNeeded() && line->m_CharAction.OverrideName != "Clear")
        line->m_CharAction.OverrideName = text(line->m_CharAction.OverrideName);
    for (auto& line : allConcreteDialogs) {
      if (!line->isSelectableDialogUpdateNeeded()) continue;
      line->m_FirstSelectableDialog = text(line->m_FirstSelectableDialog);
      auto& p = line->m_SelectableDialogParam;
      // The first choice exists on every selectable line, while the second and third are looked up
      // only if the line uses them.
      if (p.secondSelectableDialogNeeded()) p.m_secondSelectableDialog = text(p.m_secondSelectableDialog);
      if (p.thirdSelectableDialogNeeded()) p.m_thirdSelectableDialog = text(p.m_thirdSelectableDialog);
    }
  }
  if (QvStory_ScreenAspectRatioReactor* aspect = aspectReactor.Get()) aspect->DoActionToCurrentAspect();
  // This order is the one in which the managers get Init, StartUpdateToDialog and EndAndCleanUp.
  // The list holds plain pointers, so the managers must live as long as it is used.
  allDialogUpdatables.clear();
  auto add = [this](IDialogUpdatable* m) {
    if (m) allDialogUpdatables.push_back(m);
  };
  add(charGOManager.Get());
  add(dialogGOManager.Get());
  add(BGImageController.Get());
  add(soundManager.Get());
  add(titleManager.Get());
  add(fullScreenColorOverlayManager.Get());
  add(cameraController.Get());
  add(prefabSpawnManager.Get());
  add(selectableDialogManager.Get());
  add(coroutineInjector.Get());
  add(itemOverlayManager.Get());
  for (IDialogUpdatable* m : allDialogUpdatables) m->Init(storyDataCache, allConcreteDialogs);
  allConcreteDialogWithBookMarkID.clear();
  for (const auto& line : allConcreteDialogs)
    if (line->isBookmarkIDDefined()) allConcreteDialogWithBookMarkID.push_back(line);
  allAssetDependencyList.clear();
  // Only these five managers report assets. The list is built here, so GetAssetIds finds nothing
  // before Init.
  for (IAssetDependencyList* d : std::initializer_list<IAssetDependencyList*>{charGOManager.Get(), BGImageController.Get(), soundManager.Get(),
                                                                              prefabSpawnManager.Get(), itemOverlayManager.Get()})
    if (d) allAssetDependencyList.push_back(d);
  engine::Application::targetFrameRate(60);
}

void QvStory_PrefabMasterController::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  for (IAssetDependencyList* d : allAssetDependencyList) d->GetAssetIds(mode, ids);
}

// Binds a button to a member handler through a reference, so a press after this object is gone
// does nothing. Each call adds another handler; binding the same one twice would run it twice per
// press.
void QvStory_PrefabMasterController::Subscribe(const engine::Ref<IUI_Button>& button,
                                               void (QvStory_PrefabMasterController::*handler)(IUI_Button*)) {
  IUI_Button* b = button.Get();
  if (!b) return;
  engine::Ref<QvStory_PrefabMasterController> self(this);
  b->OnPressed.Add([self, handler](IUI_Button* pressed) {
    if (QvStory_PrefabMasterController* p = self.Get()) (p->*handler)(pressed);
  });
}

// Needs a finished Init. Update ignores input until playing_ is set here.
void QvStory_PrefabMasterController::StartNow(bool debug) {
  isDebugMode = debug;
  engine::Debug::Log("Registering action map: Story");
  if (CInputManager* input = Input()) input->RegisterActionMap(ActionMapStory);
  playing_ = true;
  StartCoroutine(StoryTask());
}

// The index must lie within 0 to 2; one caller wraps it and the other clamps it. The choice is
// saved, and Awake reads it back for the next story.
void QvStory_PrefabMasterController::SetPlaySpeed(int32_t index) {
  playSpeedCurrentIndex = index;
  engine::Time::timeScale(playSpeedCircularArray[static_cast<size_t>(index)]);
  if (QvStory_PlaySpeedButtonVisualControl* v = playSpeedButtonVisual.Get()) v->SetToMode(index);
  engine::PlayerPrefs::SetInt(StorySpeedIndex_PlayerPrefID, index);
}

// True for an empty list, so a story without managers runs through its lines without waiting.
bool QvStory_PrefabMasterController::AllFinished() const {
  return std::all_of(allDialogUpdatables.begin(), allDialogUpdatables.end(), [](const IDialogUpdatable* m) { return m->IsUpdateFinished(); });
}

// Leaves the image enabled at the end. That keeps the screen black after a fade out; after a fade
// in the caller switches it off.
engine::IEnumerator QvStory_PrefabMasterController::FadeDarken(float fromAlpha, float toAlpha) {
  engine::Image* dark = fullScreenDarkenSpriteRenderer.Get();
  if (!dark) co_return;
  dark->color({0, 0, 0, fromAlpha});
  dark->enabled(true);
  co_yield qvstory::WaitTween(engine::DOColor(dark, {0, 0, 0, toAlpha}, 1.0f));
}

// Wires up the controls, plays the lines in order, then fades out and ends the story.
engine::IEnumerator QvStory_PrefabMasterController::StoryTask() {
  const bool skipBlack = storyDataCache && storyDataCache->m_shouldSkipBlackFadeInOut;
  if (storyDataCache && storyDataCache->m_shouldblur3d)
    if (engine::Event<>* done = QvCameraPauseBlurManager::StartPauseCameraAndBlur(120, 8.0f, std::nullopt)) {
      engine::Ref<QvStory_BGImageController> bg = BGImageController;
      done->Add([bg] {
        if (QvStory_BGImageController* c = bg.Get()) c->Set3DBlurImageAsBG(QvCameraPauseBlurManager::GetCurrentCameraBlurRT());
      });
    }
  if (storyDataCache && storyDataCache->m_disableSettingButton)
    if (QvStory_TopRightAnchorContainerButton* c = topRightSettingButton.Get()) c->DisableTopRightButton();
  Subscribe(skipButton, &QvStory_PrefabMasterController::SkipButton_OnPressed);
  Subscribe(autoButton, &QvStory_PrefabMasterController::AutoButton_OnPressed);
  if (QvStory_DialogGOManager* dialog = dialogGOManager.Get()) {
    engine::Ref<QvStory_PrefabMasterController> self(this);
    dialog->OnEnterHistoryMode.Add([self] {
      // Opening the history turns auto play off, so the story does not run on behind it.
      if (QvStory_PrefabMasterController* p = self.Get(); p && p->IsCurrentAutoPlaying()) p->TurnOnOffAutoMode(false);
    });
  }
  // Set directly and not through SetPlaySpeed, so the player's saved speed is not overwritten.
  if (storyDataCache && storyDataCache->m_ShouldForceTimeScaleEqualOne) playSpeedCurrentIndex = 0;
  Subscribe(playSpeedButton, &QvStory_PrefabMasterController::PlaySpeedButton_OnPressed);
  engine::Time::timeScale(playSpeedCircularArray[static_cast<size_t>(playSpeedCurrentIndex)]);
  Subscribe(textSpeedButton, &QvStory_PrefabMasterController::TextSpeedButton_OnPressed);
  Subscribe(historyButton, &QvStory_PrefabMasterController::HistoryButton_OnPressed);
  Subscribe(hideButton, &QvStory_PrefabMasterController::HideButton_OnPressed);

  for (size_t i = 0; i < allConcreteDialogs.size(); ++i) {
    // EndNow may have run during the line before, so this is checked before another one is
    // started.
    if (ended_) co_return;
    // Set anew for every line, because the previous one may have changed it, as injected
    // coroutines do. Holding to fast-forward gives 8; the replay block below comes later so that
    // its own scale wins.
    engine::Time::timeScale(_isCurrentHoldScreenSkippingOn_LastCache ? 8.0f
                                                                     : playSpeedCircularArray[static_cast<size_t>(playSpeedCurrentIndex)]);
    if (replayFromID) {
      QvStory_DialogGOManager* dialog = dialogGOManager.Get();
      if (static_cast<int32_t>(i) < *replayFromID) {
        if (dialog) {
          dialog->shouldAutoNext = true;
          dialog->autoNextWaitTime = 0.0f;
        }
        engine::Time::timeScale(100.0f);
      } else {
        if (dialog) {
          dialog->shouldAutoNext = originalDialogGOManagerShouldAutoNext;
          dialog->autoNextWaitTime = originalDialogGOManagerAutoNextWaitTime;
        }
        engine::Time::timeScale(originalTimeScale);
        // Clearing the target keeps later lines from restoring the saved settings again.
        replayFromID.reset();
      }
    }
    co_yield RunSingleDialogFullAnimation(allConcreteDialogs[i], i == 0);
  }
  // A skip during the last line has already ended the story, so there must be no further fade.
  if (ended_) co_return;
  if (!skipBlack) co_yield FadeDarken(0.0f, 1.0f);
  EndNow(true);
}

// Starts one line on every manager, then checks once per frame until all are finished. All are
// started before the first check, since starting is what resets their flags.
engine::IEnumerator QvStory_PrefabMasterController::RunSingleDialogFullAnimation(std::shared_ptr<CB_StoryDialogData> line, bool first) {
  for (IDialogUpdatable* m : allDialogUpdatables) m->StartUpdateToDialog(line);
  // A line with injected work still running plays at normal speed, overriding both fast-forward
  // and replay.
  if (QvStory_CoroutineDelegateInjector* injector = coroutineInjector.Get(); injector && !injector->isFinished)
    engine::Time::timeScale(1.0f);
  if (first) {
    // Gives the managers one frame with the first line before the camera is switched on.
    co_yield nullptr;
    if (QvStory_CameraController* cams = cameraController.Get()) cams->setCameraEnable(true);
    cameraWaited1FrameEnable = true;
  }
  // Runs once per story, after the first line has been started, so its stage is already being set
  // up behind the black.
  if (!initDarkenFadeInDone && !(storyDataCache && storyDataCache->m_shouldSkipBlackFadeInOut)) {
    co_yield FadeDarken(1.0f, 0.0f);
    if (engine::Image* dark = fullScreenDarkenSpriteRenderer.Get()) dark->enabled(false);
    initDarkenFadeInDone = true;
  }
  while (!AllFinished()) {
    co_yield nullptr;
    // The skip is only noticed here. If a line needs no waiting, the flag stays set and takes
    // effect at the next wait.
    if (shouldSkipNow && !ended_) {
      EndNow(true);
      co_return;
    }
  }
}

// Ends the story and gives back the shared state it changed: the action map, the time scale and
// the camera blur.
void QvStory_PrefabMasterController::EndNow(bool shouldDestorySelf) {
  if (ended_) return;
  // Set before anything else, so a call made from a manager's clean-up or a finish handler returns
  // at once.
  ended_ = true;
  playing_ = false;
  if (CInputManager* input = Input()) {
    engine::Debug::Log("Unregistering action map: Story");
    input->UnregisterActionMap(ActionMapStory);
  }
  for (IDialogUpdatable* m : allDialogUpdatables) m->EndAndCleanUp();
  engine::Time::timeScale(1.0f);
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(1.0f);
  OnAllStoryFullyFinish.Invoke();
  // Last, because all the steps above still use this object. With false the object stays for the
  // caller to remove.
  if (shouldDestorySelf) engine::Object::Destroy(gameObject());
}

void QvStory_PrefabMasterController::TurnOnOffAutoMode(bool shouldOn) {
  _isCurrentAutoPlaying = shouldOn;
  // The player's choice and the hold both count: turning auto off during a hold leaves it running.
  const bool on = shouldOn || _isCurrentHoldScreenSkippingOn;
  if (QvStory_AutoButtonVisualControl* v = autoButtonVisual.Get()) v->SetToOnOff(on);
  if (QvStory_DialogGOManager* dialog = dialogGOManager.Get()) {
    dialog->shouldAutoNext = on;
    // Completes the current text, so the new mode does not first have to wait for it.
    dialog->ForceCompleteCurrentNow();
  }
  if (QvStory_AutoPlayingVisual* v = autoPlayingVisualScript.Get()) v->SetVisualOnOff(on);
}

void QvStory_PrefabMasterController::StopHistoryNow() {
  if (QvStory_DialogGOManager* dialog = dialogGOManager.Get()) dialog->StopHistoryMode(true);
}

void QvStory_PrefabMasterController::SkipButton_OnPressed(IUI_Button*) { shouldSkipNow = true; }

void QvStory_PrefabMasterController::AutoButton_OnPressed(IUI_Button*) {
  if (_isCurrentAutoPlaying)
    TurnOnOffAutoMode(_isCurrentHoldScreenSkippingOn);
  else
    TurnOnOffAutoMode(true);
  if (_isCurrentAutoPlaying || _isCurrentHoldScreenSkippingOn) StopHistoryNow();
}

// The button goes round, from index 2 back to 0, while the speed keys stop at either end.
void QvStory_PrefabMasterController::PlaySpeedButton_OnPressed(IUI_Button*) { SetPlaySpeed((playSpeedCurrentIndex + 1) % 3); }

void QvStory_PrefabMasterController::SpeedUpPlaySpeed(int32_t valueChange) {
  SetPlaySpeed(std::clamp(playSpeedCurrentIndex + valueChange, 0, 2));
}

// Goes round three speeds like the play speed, but the choice is not written to PlayerPrefs.
void QvStory_PrefabMasterController::TextSpeedButton_OnPressed(IUI_Button*) {
  textSpeedCurrentIndex = (textSpeedCurrentIndex + 1) % 3;
  if (QvStory_DialogGOManager* dialog = dialogGOManager.Get())
    dialog->textShowSpeed = relativeTextSpeedCircularArray[static_cast<size_t>(textSpeedCurrentIndex)];
  if (QvStory_TextSpeedButtonVisualControl* v = textSpeedButtonVisual.Get()) v->SetToMode(textSpeedCurrentIndex);
}

void QvStory_PrefabMasterController::HistoryButton_OnPressed(IUI_Button*) {
  QvStory_DialogGOManager* dialog = dialogGOManager.Get();
  if (!dialog) return;
  if (dialog->IsInHistoryMode())
    dialog->StopHistoryMode(false);
  else
    dialog->EnterHistoryModeNow();
}

void QvStory_PrefabMasterController::HideButton_OnPressed(IUI_Button*) {
  // Stops an earlier wait, so only one task is left to bring the interface back.
  if (HideCoro) StopCoroutine(HideCoro);
  QvStory_DialogGOManager* dialog = dialogGOManager.Get();
  if (dialog) {
    dialog->SetRenderingIsVisible(false);
    // A click is what ends the hiding, so the dialog must not take it as its own.
    dialog->allowUserClick = false;
  }
  if (QvStory_TopRightAnchorContainerButton* c = topRightSettingButton.Get()) c->DisableTopRightButton();
  HideCoro = StartCoroutine(HideTask());
}

// Waits for a pointer release or the HideUI action, then undoes what HideButton_OnPressed switched
// off.
engine::IEnumerator QvStory_PrefabMasterController::HideTask() {
  bool wasDown = PointerDown();
  while (true) {
    // Yielding before the first check keeps the HideUI action that hid the interface from showing
    // it again in the same frame.
    co_yield nullptr;
    const bool down = PointerDown();
    // A release is down in the last frame and up in this one. If the pointer starts up, a full
    // press and release is needed.
    const bool released = wasDown && !down;
    wasDown = down;
    if (released || Performed("HideUI")) break;
  }
  if (QvStory_DialogGOManager* dialog = dialogGOManager.Get()) {
    dialog->SetRenderingIsVisible(true);
    dialog->allowUserClick = true;
  }
  if (QvStory_TopRightAnchorContainerButton* c = topRightSettingButton.Get()) c->EnableTopRIghtButton();
  // The emptied handle tells Update that HideUI may hide the interface again.
  HideCoro = engine::Coroutine();
}

// Fast-forwards to the given line. The current settings are saved first, because StoryTask
// overwrites them on the way and restores them on arrival.
void QvStory_PrefabMasterController::skipUntilDialog(const std::shared_ptr<CB_StoryDialogData>& dialogData) {
  QvStory_DialogGOManager* dialog = dialogGOManager.Get();
  originalDialogGOManagerShouldAutoNext = dialog && dialog->shouldAutoNext;
  originalDialogGOManagerAutoNextWaitTime = dialog ? dialog->autoNextWaitTime : 0.0f;
  originalTimeScale = engine::Time::timeScale();
  // Compares pointers, so the argument must be one of this controller's own line objects and not
  // an equal copy. If it is not found, only the current text is completed.
  auto at = std::find(allConcreteDialogs.begin(), allConcreteDialogs.end(), dialogData);
  if (at != allConcreteDialogs.end()) replayFromID = static_cast<int32_t>(at - allConcreteDialogs.begin());
  if (dialog) dialog->ForceCompleteCurrentNow();
}

void QvStory_PrefabMasterController::_editor_Skip() {
  if (IUI_Button* b = skipButton.Get()) b->SimulateClickOnce();
}

// Reads the pointer and the story's actions once per frame, from StartNow until the story has
// ended.
void QvStory_PrefabMasterController::Update() {
  if (!playing_ || ended_) return;
  // Hold to fast-forward.
  const engine::Vector2 pointer = engine::InputSystem::mouse().position();
  const bool down = PointerDown();
  // Only the first frame of a press sets the start, so movement is measured over the whole hold.
  if (down && !pointerWasDown_) startHoldPos = pointer;
  pointerWasDown_ = down;
  QvStory_DialogGOManager* dialog = dialogGOManager.Get();
  const bool history = dialog && dialog->IsInHistoryMode();
  const float moved = std::hypot(pointer.x - startHoldPos.x, pointer.y - startHoldPos.y);
  bool on;
  // Moving too far cancels the hold: an offset of (120, 160) is exactly 200 and already resets the
  // timer. The FastForward action needs neither the half second nor a still pointer.
  if (down && !history && moved < 200.0f) {
    // Unscaled time, because the story's own scale can be 8 or more and would cut the half second
    // short.
    holdTimeTotal += engine::Time::unscaledDeltaTime();
    on = holdTimeTotal > 0.5f || InProgress("FastForward");
  } else {
    holdTimeTotal = 0.0f;
    on = InProgress("FastForward");
  }
  // Must be stored before TurnOnOffAutoMode runs, since that method reads it.
  _isCurrentHoldScreenSkippingOn = on;
  // Acts only on a change, as each call completes the current text. Starting a hold turns auto
  // play on and closes the history; letting go turns it off.
  if (on != _isCurrentHoldScreenSkippingOn_LastCache) {
    _isCurrentHoldScreenSkippingOn_LastCache = on;
    TurnOnOffAutoMode(on);
    if (on) StopHistoryNow();
  }
  // The story's actions.
  if (Performed("Auto")) AutoButton_OnPressed(nullptr);
  if (Performed("History")) HistoryButton_OnPressed(nullptr);
  // While the interface is hidden, the action is left to HideTask, which uses it to show the
  // interface again.
  if (Performed("HideUI") && !HideCoro) HideButton_OnPressed(nullptr);
  if (Performed("Skip")) shouldSkipNow = true;
  if (Performed("SpeedUp")) SpeedUpPlaySpeed(1);
  if (Performed("SlowDown")) SpeedUpPlaySpeed(-1);
  // Darkens the history button whenever the history cannot be opened, and also when there is no
  // dialog manager.
  if (engine::Image* dark = historyButtonNotFunctioningOverlayDarken.Get()) dark->enabled(!(dialog && dialog->isHistoryModeOpened()));
}
