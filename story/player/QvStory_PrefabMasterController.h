/*
 * Declares the story player and the contract its stage managers implement. A caller copies the
 * template, activates the copy, hands it a story with Init, adds its handler to
 * OnAllStoryFullyFinish and then calls StartNow, in that order. From there a coroutine takes the
 * lines in turn and polls the managers between frames, while Update and the button handlers change
 * the speed and auto state that the running line feels. EndNow stops a story early, even in the
 * middle of a line.
 */
#pragma once
// The story player: the component at the root of the story object. It prepares one story (its
// lines converted and localised, its stage managers told), plays the lines one after the other
// (each line starts on every manager in one frame and ends when every manager is finished), lets
// the player skip, fast-forward by holding, auto-advance, change the play and text speed, hide
// the interface and browse the history, and ends by restoring the time scale and the frozen 3D
// scene and raising OnAllStoryFullyFinish. A player plays one story and then destroys itself.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/CDatabaseRow.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "story/player/CB_StoryDialogData.h"

// Forward declarations are enough for the Ref members below; code that calls through one of them
// must include that manager's own header.
class CB_StoryData;
class IUI_Button;
class QvStory_CharGOManager;
class QvStory_DialogGOManager;
class QvStory_BGImageController;
class QvStory_SoundManager;
class QvStory_TitleManager;
class QvStory_ColorOverlayManager;
class QvStory_CameraController;
class QvStory_GenericPrefabSpawnManager;
class QvStory_SelectableDialogManager;
class QvStory_CoroutineDelegateInjector;
class QvStory_ItemOverlayManager;
class QvStory_TopRightAnchorContainerButton;
class QvStory_AutoButtonVisualControl;
class QvStory_AutoPlayingVisual;
class QvStory_PlaySpeedButtonVisualControl;
class QvStory_TextSpeedButtonVisualControl;
class QvStory_ScreenAspectRatioReactor;
namespace engine {
class Image;
}

// The copy constructor is written by hand, so a member added here starts from its default
// initialiser in a copy unless that constructor names it.
class QvStory_PrefabMasterController : public engine::Cloneable<QvStory_PrefabMasterController, engine::MonoBehaviour>,
                                       public IAssetDependencyList {
 public:
  using Lines = std::vector<std::shared_ptr<CB_StoryDialogData>>;
  // The contract every stage manager keeps.
  class IDialogUpdatable {
   public:
    virtual ~IDialogUpdatable() = default;
    virtual void Init(const std::shared_ptr<CB_StoryData>& story, const Lines& lines) = 0;
    // Returns at once; longer work runs in step tasks and tweens.
    virtual void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) = 0;
    // Polled until it returns true, so a manager with nothing to do for a line must report true at
    // once or the line never ends.
    virtual bool IsUpdateFinished() const = 0;
    virtual void EndAndCleanUp() = 0;
  };

  static constexpr const char* ActionMapStory = "Story";
  // Stores the index of the speed, not the speed. A story that forces the first step leaves it
  // alone: with 2 saved, such a story plays at 1.5 and the next one is back at 4.5.
  static constexpr const char* StorySpeedIndex_PlayerPrefID = "StorySpeedIndex";

  QvStory_PrefabMasterController() = default;
  // A copy made from the template starts with no story and no handlers.
  QvStory_PrefabMasterController(const QvStory_PrefabMasterController& other);

  engine::Event<> OnAllStoryFullyFinish;

  // Scene references, set in the template.
  engine::Ref<QvStory_CharGOManager> charGOManager;
  // The managers can be destroyed as the story ends, so code that holds one across frames should
  // keep the Ref and test Get() again after each frame.
  engine::Ref<QvStory_DialogGOManager> dialogGOManager;
  engine::Ref<QvStory_BGImageController> BGImageController;
  engine::Ref<QvStory_SoundManager> soundManager;
  engine::Ref<QvStory_TitleManager> titleManager;
  engine::Ref<QvStory_ColorOverlayManager> fullScreenColorOverlayManager;
  engine::Ref<QvStory_CameraController> cameraController;
  engine::Ref<QvStory_GenericPrefabSpawnManager> prefabSpawnManager;
  engine::Ref<QvStory_SelectableDialogManager> selectableDialogManager;
  engine::Ref<QvStory_CoroutineDelegateInjector> coroutineInjector;
  engine::Ref<QvStory_ItemOverlayManager> itemOverlayManager;
  engine::Ref<QvStory_TopRightAnchorContainerButton> topRightSettingButton;
  engine::Ref<IUI_Button> skipButton, autoButton, playSpeedButton, textSpeedButton, historyButton, hideButton;
  engine::Ref<QvStory_AutoButtonVisualControl> autoButtonVisual;
  engine::Ref<QvStory_AutoPlayingVisual> autoPlayingVisualScript;
  engine::Ref<QvStory_PlaySpeedButtonVisualControl> playSpeedButtonVisual;
  engine::Ref<QvStory_TextSpeedButtonVisualControl> textSpeedButtonVisual;
  engine::Ref<engine::Image> historyButtonNotFunctioningOverlayDarken;
  engine::Ref<QvStory_ScreenAspectRatioReactor> aspectReactor;
  engine::Ref<engine::Image> fullScreenDarkenSpriteRenderer;

  // Names each scene reference above and none of the state below; a new reference needs its entry
  // here as well.
  static constexpr auto Fields() {
    using P = QvStory_PrefabMasterController;
    return record::FieldList{
        CLIENT_FIELD(P, charGOManager), CLIENT_FIELD(P, dialogGOManager), CLIENT_FIELD(P, BGImageController),
        CLIENT_FIELD(P, soundManager), CLIENT_FIELD(P, titleManager), CLIENT_FIELD(P, fullScreenColorOverlayManager),
        CLIENT_FIELD(P, cameraController), CLIENT_FIELD(P, prefabSpawnManager), CLIENT_FIELD(P, selectableDialogManager),
        CLIENT_FIELD(P, coroutineInjector), CLIENT_FIELD(P, itemOverlayManager), CLIENT_FIELD(P, topRightSettingButton),
        CLIENT_FIELD(P, skipButton), CLIENT_FIELD(P, autoButton), CLIENT_FIELD(P, playSpeedButton),
        CLIENT_FIELD(P, textSpeedButton), CLIENT_FIELD(P, historyButton), CLIENT_FIELD(P, hideButton),
        CLIENT_FIELD(P, autoButtonVisual), CLIENT_FIELD(P, autoPlayingVisualScript), CLIENT_FIELD(P, playSpeedButtonVisual),
        CLIENT_FIELD(P, textSpeedButtonVisual), CLIENT_FIELD(P, historyButtonNotFunctioningOverlayDarken),
        CLIENT_FIELD(P, aspectReactor), CLIENT_FIELD(P, fullScreenDarkenSpriteRenderer)};
  }

  // State.
  std::vector<IDialogUpdatable*> allDialogUpdatables;
  // Raw pointers, which own nothing and, unlike the Refs, do not turn null when their object is
  // destroyed.
  std::vector<IAssetDependencyList*> allAssetDependencyList;
  std::shared_ptr<CB_StoryData> storyDataCache;
  Lines allConcreteDialogs;
  Lines allConcreteDialogWithBookMarkID;
  bool shouldSkipNow = false;
  bool _isCurrentAutoPlaying = false;
  bool _isCurrentHoldScreenSkippingOn = false;
  bool _isCurrentHoldScreenSkippingOn_LastCache = false;
  // Fast-forward lasts while the pointer stays near this point: 150 pixels away still holds, 200
  // ends it.
  engine::Vector2 startHoldPos;
  // The half-second threshold is in real time, not game time: 28 frames of 16 ms make 0.448 s and
  // do not trigger it, though at play speed 1.5 that is already 0.672 s of game time.
  float holdTimeTotal = 0.0f;
  engine::Coroutine HideCoro;
  int32_t playSpeedCurrentIndex = 0;
  // Values for the engine's time scale, so even the first step runs faster than normal time.
  std::array<float, 3> playSpeedCircularArray{1.5f, 3.0f, 4.5f};
  int32_t textSpeedCurrentIndex = 0;
  std::array<float, 3> relativeTextSpeedCircularArray{1.0f, 1.5f, 2.0f};
  bool initDarkenFadeInDone = false;
  bool cameraWaited1FrameEnable = false;
  std::optional<int32_t> replayFromID;
  bool originalDialogGOManagerShouldAutoNext = false;
  float originalDialogGOManagerAutoNextWaitTime = 0.0f;
  // Means nothing until the scale has been captured; a time scale of 0 stops game time.
  float originalTimeScale = 0.0f;
  bool isDebugMode = false;

  void Init(std::shared_ptr<CB_StoryData> storyData, bool isBaking);
  // The time scale is set and the first line's managers are started before this returns. The
  // parameter hides the member of the same name, which the body reaches only through this->.
  void StartNow(bool isDebugMode);
  void EndNow(bool shouldDestorySelf);
  // True for either cause, so setting the value below to false during a hold still reads as true
  // here.
  bool IsCurrentAutoPlaying() const { return _isCurrentAutoPlaying || _isCurrentHoldScreenSkippingOn; }
  void IsCurrentAutoPlaying(bool value) { _isCurrentAutoPlaying = value; }
  void TurnOnOffAutoMode(bool shouldOn);
  // Stops at the last step, where the play speed button wraps: from index 2, adding 1 stays at 2,
  // while a press goes to 0.
  void SpeedUpPlaySpeed(int32_t valueChange);
  void SkipButton_OnPressed(IUI_Button*);
  void AutoButton_OnPressed(IUI_Button*);
  void PlaySpeedButton_OnPressed(IUI_Button*);
  void TextSpeedButton_OnPressed(IUI_Button*);
  void HistoryButton_OnPressed(IUI_Button*);
  void HideButton_OnPressed(IUI_Button*);
  void skipUntilDialog(const std::shared_ptr<CB_StoryDialogData>& dialogData);
  void _editor_Skip();
  bool Ended() const { return ended_; }
  // Between its start and its end: its lines are on screen.
  bool Playing() const { return playing_; }

  // Adds to the caller's set, so an asset needed by several lines is listed once.
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::IEnumerator StoryTask();
  // The line is taken by value so that the coroutine's frame shares ownership of it across yields;
  // a reference could dangle after the first one.
  engine::IEnumerator RunSingleDialogFullAnimation(std::shared_ptr<CB_StoryDialogData> line, bool first);
  engine::IEnumerator FadeDarken(float fromAlpha, float toAlpha);
  engine::IEnumerator HideTask();
  bool AllFinished() const;
  void SetPlaySpeed(int32_t index);
  void StopHistoryNow();
  void Subscribe(const engine::Ref<IUI_Button>& button, void (QvStory_PrefabMasterController::*handler)(IUI_Button*));

  // Both flags are false before the start, so a player that is not playing has not necessarily
  // ended.
  bool ended_ = false;
  bool playing_ = false;
  bool pointerWasDown_ = false;
};
