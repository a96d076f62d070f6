/*
 * Declares the components that present a story's choices and title card, plus the small controls
 * around the stage. The two managers implement IDialogUpdatable: StartUpdateToDialog hands them a
 * line, and IsUpdateFinished reports a flag that a caller can poll. The visual controls hold Refs
 * to the objects they switch and keep a little state that their getters read back. Each copy
 * constructor written out here copies exactly the members named in Fields(), so a clone gets the
 * wiring but begins with fresh runtime state; a new wired member belongs in both places. The input
 * switch at the end stands apart and works through static functions.
 */
#pragma once
// The choices of a line and the title card: two stage managers, and the looks and switches of the
// story's controls (auto, play speed, text speed, the auto indicator, the top-right container, the
// screen-aspect fitting and the story's input switch).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/postprocess/QvCameraScissorRectMask.h"
#include "core/base/CSingleton.h"
#include "story/player/QvStory_PrefabMasterController.h"

class IUI_Button;
namespace engine {
class Camera;
class CanvasGroup;
class CanvasScaler;
class Image;
class Text;
}

// One choice: a button and its text. OnClick and clickable are left out of the copy, so listeners
// added to a template do not reach its clones, and a clone starts out not clickable even if its
// source was.
class QvStory_SelectableDialogBox : public engine::Cloneable<QvStory_SelectableDialogBox, engine::MonoBehaviour> {
 public:
  engine::Event<> OnClick;
  engine::Ref<IUI_Button> button;
  engine::Ref<engine::Text> dialogText;
  bool clickable = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvStory_SelectableDialogBox, button), CLIENT_FIELD(QvStory_SelectableDialogBox, dialogText)};
  }
  QvStory_SelectableDialogBox() = default;
  QvStory_SelectableDialogBox(const QvStory_SelectableDialogBox& o) : Cloneable(o), button(o.button), dialogText(o.dialogText) {}
  void Init(const std::string& dialogTex);
  void SetUpExitCallback();
};

// Presents the choices of a line. The box list and the finished flag are runtime state, absent
// from both Fields() and the copy constructor, so a clone starts with no boxes and a true flag
// whatever its source was showing.
class QvStory_SelectableDialogManager : public engine::Cloneable<QvStory_SelectableDialogManager, engine::MonoBehaviour>,
                                        public QvStory_PrefabMasterController::IDialogUpdatable {
 public:
  // What IsUpdateFinished returns. It starts true, so a caller that polls before any line has been
  // started is not kept waiting.
  bool isAllUpdateFinished = true;
  std::vector<engine::Ref<QvStory_SelectableDialogBox>> dialogSelectList;
  engine::Ref<engine::Image> fullScreenBlockAndDarken;
  engine::Ref<QvStory_SelectableDialogBox> dialogBoxTemplate;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvStory_SelectableDialogManager, fullScreenBlockAndDarken),
                             CLIENT_FIELD(QvStory_SelectableDialogManager, dialogBoxTemplate)};
  }
  QvStory_SelectableDialogManager() = default;
  QvStory_SelectableDialogManager(const QvStory_SelectableDialogManager& o)
      : Cloneable(o), fullScreenBlockAndDarken(o.fullScreenBlockAndDarken), dialogBoxTemplate(o.dialogBoxTemplate) {}
  void Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines&) override;
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override { return isAllUpdateFinished; }
  void EndAndCleanUp() override {}
  void AfterClickAction();
  // Where option i of count stands.
  static float OptionY(int32_t count, int32_t i);

 private:
  // The options are taken by value because a coroutine outlives the call that starts it: the copy
  // lives in the coroutine's frame, while a reference could dangle after the first yield.
  engine::IEnumerator ShowTask(std::vector<std::string> options);
};

// Presents the title card. As with the choices, progress is reported through a flag that starts
// true and is separate from the wired members listed in Fields().
class QvStory_TitleManager : public engine::Cloneable<QvStory_TitleManager, engine::MonoBehaviour>,
                             public QvStory_PrefabMasterController::IDialogUpdatable {
 public:
  bool isUpdateFinished = true;
  float titleLineMoveOffset = 100.0f;
  float PSMoveOffset = 1000.0f;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::CanvasGroup> titleBlackImageGroup, titleLineImageGoup, effectGroup;
  engine::Ref<engine::GameObject> titleLeftLineTransform, titleRightLineTransform, particleL, particleR, effectGORoot;
  static constexpr auto Fields() {
    using T = QvStory_TitleManager;
    return record::FieldList{CLIENT_FIELD(T, titleLineMoveOffset), CLIENT_FIELD(T, PSMoveOffset), CLIENT_FIELD(T, titleText),
                             CLIENT_FIELD(T, titleBlackImageGroup), CLIENT_FIELD(T, titleLineImageGoup), CLIENT_FIELD(T, effectGroup),
                             CLIENT_FIELD(T, titleLeftLineTransform), CLIENT_FIELD(T, titleRightLineTransform),
                             CLIENT_FIELD(T, particleL), CLIENT_FIELD(T, particleR), CLIENT_FIELD(T, effectGORoot)};
  }
  QvStory_TitleManager() = default;
  QvStory_TitleManager(const QvStory_TitleManager& o);
  void Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines&) override;
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override { return isUpdateFinished; }
  void EndAndCleanUp() override {}

 private:
  // Takes the parameters by value so that they stay valid across yields, even if the line they
  // came from is released meanwhile.
  engine::IEnumerator CardTask(CB_StoryDialogData::TitleParam param);
  void SetTextAlpha(float a);
};

// The on/off and three-mode looks of the story's buttons.
class QvStory_AutoButtonVisualControl : public engine::Cloneable<QvStory_AutoButtonVisualControl, engine::MonoBehaviour> {
 public:
  engine::Ref<IUI_Button> button;
  // Two looks for each of the two states, one at rest and one while pressing.
  engine::Ref<engine::GameObject> buttonIsOn, buttonIsOn_Pressing, buttonIsOff, buttonIsOff_Pressing;
  static constexpr auto Fields() {
    using V = QvStory_AutoButtonVisualControl;
    return record::FieldList{CLIENT_FIELD(V, button), CLIENT_FIELD(V, buttonIsOn), CLIENT_FIELD(V, buttonIsOn_Pressing),
                             CLIENT_FIELD(V, buttonIsOff), CLIENT_FIELD(V, buttonIsOff_Pressing)};
  }
  QvStory_AutoButtonVisualControl() = default;
  // on_ is not copied, so a clone of a control that is switched on reports off until SetToOnOff is
  // called on it.
  QvStory_AutoButtonVisualControl(const QvStory_AutoButtonVisualControl& o)
      : Cloneable(o), button(o.button), buttonIsOn(o.buttonIsOn), buttonIsOn_Pressing(o.buttonIsOn_Pressing), buttonIsOff(o.buttonIsOff),
        buttonIsOff_Pressing(o.buttonIsOff_Pressing) {}
  void SetToOnOff(bool isOn);
  bool IsOn() const { return on_; }

 protected:
  // Start puts the control in the off state, so a caller that wants it on has to call
  // SetToOnOff(true) after Start has run; an earlier call is overridden.
  void Start() override { SetToOnOff(false); }

 private:
  bool on_ = false;
};

// Shared base of the play speed and text speed controls. Its constructors are protected, so it
// exists only as part of a derived class, and each derived class names itself in Cloneable with
// this class as the base to build on.
class QvStory_SpeedButtonVisualControl : public engine::MonoBehaviour {
 public:
  // The values count from zero while the names count from one: CurrentMode() returning 2 means
  // Three. SetToMode and CurrentMode use the plain integer, so passing 1 selects Two.
  enum class Mode : int32_t { One = 0, Two = 1, Three = 2 };
  engine::Ref<IUI_Button> button;
  engine::Ref<engine::GameObject> mode1Visual, mode1VisualOnPress, mode2Visual, mode2VisualOnPress, mode3Visual, mode3VisualOnPress;
  void SetToMode(int32_t mode);
  int32_t CurrentMode() const { return mode_; }

 protected:
  QvStory_SpeedButtonVisualControl() = default;
  QvStory_SpeedButtonVisualControl(const QvStory_SpeedButtonVisualControl& o);

 private:
  // Begins as Mode::One, but this is only the number: the mode objects are not touched until
  // SetToMode is called.
  int32_t mode_ = 0;
};

// The wired members live in the shared base, but each concrete class supplies its own Fields()
// under its own name. The macro keeps one list for both, so a member added to the base has to be
// added here once.
#define QVSTORY_SPEED_VISUAL_FIELDS(V)                                                                                              \
  record::FieldList {                                                                                                               \
    CLIENT_FIELD(V, button), CLIENT_FIELD(V, mode1Visual), CLIENT_FIELD(V, mode1VisualOnPress), CLIENT_FIELD(V, mode2Visual),        \
        CLIENT_FIELD(V, mode2VisualOnPress), CLIENT_FIELD(V, mode3Visual), CLIENT_FIELD(V, mode3VisualOnPress)                      \
  }

// Has no Start of its own, unlike the text speed control, so its looks stay as they were set up
// until something calls SetToMode.
class QvStory_PlaySpeedButtonVisualControl
    : public engine::Cloneable<QvStory_PlaySpeedButtonVisualControl, QvStory_SpeedButtonVisualControl> {
 public:
  static constexpr auto Fields() { return QVSTORY_SPEED_VISUAL_FIELDS(QvStory_PlaySpeedButtonVisualControl); }
};

class QvStory_TextSpeedButtonVisualControl
    : public engine::Cloneable<QvStory_TextSpeedButtonVisualControl, QvStory_SpeedButtonVisualControl> {
 public:
  static constexpr auto Fields() { return QVSTORY_SPEED_VISUAL_FIELDS(QvStory_TextSpeedButtonVisualControl); }

 protected:
  // Goes through SetToMode rather than relying on mode_ already being 0, so that the visible
  // objects agree with the number from the start.
  void Start() override { SetToMode(0); }
};

class QvStory_AutoPlayingVisual : public engine::Cloneable<QvStory_AutoPlayingVisual, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Image> autoPlayingSprite;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvStory_AutoPlayingVisual, autoPlayingSprite)}; }
  QvStory_AutoPlayingVisual() = default;
  QvStory_AutoPlayingVisual(const QvStory_AutoPlayingVisual& o) : Cloneable(o), autoPlayingSprite(o.autoPlayingSprite) {}
  void SetVisualOnOff(bool shouldOn);

 protected:
  // Starts hidden; a request to show the indicator has to come after Start or it is undone here.
  void Start() override { SetVisualOnOff(false); }
};

class QvStory_TopRightAnchorContainerButton : public engine::Cloneable<QvStory_TopRightAnchorContainerButton, engine::MonoBehaviour> {
 public:
  static constexpr const char* shouldContainerOpenSaveID = "StoryShouldContainerOpen";
  engine::Ref<IUI_Button> button;
  engine::Ref<engine::GameObject> hideGOTarget, rotateVisual;
  // Empty until a position has been stored, which keeps "not recorded yet" apart from a genuine
  // position of (0, 0, 0). It is not copied, so a clone does not inherit a position measured for
  // its source.
  std::optional<engine::Vector3> originalPos;
  bool isOpened = false;
  static constexpr auto Fields() {
    using C = QvStory_TopRightAnchorContainerButton;
    return record::FieldList{CLIENT_FIELD(C, button), CLIENT_FIELD(C, hideGOTarget), CLIENT_FIELD(C, rotateVisual)};
  }
  QvStory_TopRightAnchorContainerButton() = default;
  QvStory_TopRightAnchorContainerButton(const QvStory_TopRightAnchorContainerButton& o)
      : Cloneable(o), button(o.button), hideGOTarget(o.hideGOTarget), rotateVisual(o.rotateVisual) {}
  void DisableTopRightButton();
  void EnableTopRIghtButton();
  void simulatedClickOnce();
  // A real press takes the same path as a click made from code, so both have the same effect. The
  // button argument is not needed, as the component acts on its own members.
  void Button_OnPressed(IUI_Button*) { simulatedClickOnce(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Left out of the copy, so a clone starts again at -1 and does not share its source's value.
  int32_t backCallback_ = -1;
};

// Fits the stage to the screen. On a 1440 by 1080 screen, which is narrower than 16:9, fitting the
// width gives a stage of 1440 by 810 and leaves 135 above and 135 below. The class has no Start or
// Update, so the fitting happens only when a DoAction method is called, and a changed screen size
// needs another call.
class QvStory_ScreenAspectRatioReactor : public engine::Cloneable<QvStory_ScreenAspectRatioReactor, engine::MonoBehaviour> {
 public:
  std::vector<engine::Ref<engine::Camera>> storyOrthoCamera;
  engine::Ref<QvStory_BGImageController> bgController;
  // The story's canvas: it keeps the whole 16:9 stage on screen as the cameras do, fitting the
  // width on narrower screens and the height on wider ones.
  engine::Ref<engine::CanvasScaler> storyCanvasScaler;
  // Cuts the story camera's picture to the centred 16:9 band on screens narrower than 16:9.
  engine::Ref<QvCameraScissorRectMask> scissorRectMask;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvStory_ScreenAspectRatioReactor, storyOrthoCamera),
                             CLIENT_FIELD(QvStory_ScreenAspectRatioReactor, bgController),
                             CLIENT_FIELD(QvStory_ScreenAspectRatioReactor, storyCanvasScaler),
                             CLIENT_FIELD(QvStory_ScreenAspectRatioReactor, scissorRectMask)};
  }
  QvStory_ScreenAspectRatioReactor() = default;
  QvStory_ScreenAspectRatioReactor(const QvStory_ScreenAspectRatioReactor& o)
      : Cloneable(o), storyOrthoCamera(o.storyOrthoCamera), bgController(o.bgController), storyCanvasScaler(o.storyCanvasScaler),
        scissorRectMask(o.scissorRectMask) {}
  void DoActionToCurrentAspect();
  // A second name for the same action; changes belong in DoActionToCurrentAspect, so that both
  // names keep doing the same.
  void DoActionToFitCurrentAspectRatio() { DoActionToCurrentAspect(); }
};

// The story's input switch: masks and unmasks the "Story" action map.
class QvStory_InputController : public CSingleton<QvStory_InputController> {
 public:
  // Names the action map, while the constants after it name single actions. They are plain
  // strings, so the compiler cannot check their spelling against the input setup.
  static constexpr const char* ActionMapStory = "Story";
  static constexpr const char* ActionAuto = "Auto";
  static constexpr const char* ActionHistory = "History";
  static constexpr const char* ActionHideUI = "HideUI";
  static constexpr const char* ActionSkip = "Skip";
  static constexpr const char* ActionFastForward = "FastForward";
  static constexpr const char* ActionNextDialog = "NextDialog";
  static constexpr const char* ActionSpeedUp = "SpeedUp";
  static constexpr const char* ActionSlowDown = "SlowDown";
  static constexpr const char* ActionHistoryScroll = "HistoryScroll";
  static constexpr const char* ActionHistoryPageUp = "HistoryPageUp";
  static constexpr const char* ActionHistoryPageDown = "HistoryPageDown";
  // Static like the two switches, so no instance is needed. The list comes back as a const
  // reference; a caller that wants to alter it has to take a copy.
  static const std::vector<std::string>& InputMaps();
  static void DisableAllInput();
  static void EnableAllInput();
};
