#pragma once
// The unit draw's reveal: a typing machine that prints one paper sheet per unit drawn. A tap pulls
// the lever, the machine types while each sheet shoots out (rarer units slow time down), the
// lever returns, then each sheet slides to the front, waits for a tap and opens into the new-unit
// presentation. The skip button jumps to the rare units only; the extra skip button ends all
// during a presentation. OnFullyFinished tells the lottery scene that the results may show.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine
class CB_VictorySpawnShockWave;
class CB_VictorySpawnRadialBlur;
class CB_VictoryColorTintBrightnessVignetteCaller;
class CB_VictoryCameraShack;
class CUI_UGUIButton;
class IUI_Button;
class Qv_GetNewCharPrefabMasterController;

class QvCharacterLotteryMasterController : public engine::MonoBehaviour {
 public:
  struct SingleLotteryResultInfo {
    std::string unitID;
    int32_t fromRank = 0;
    int32_t newestRank = 0;
  };

  engine::Event<> OnFullyFinished;
  engine::Ref<CUI_UGUIButton> fullScreenClickReceiver;
  engine::Ref<CUI_UGUIButton> skipButton;
  engine::Ref<CUI_UGUIButton> extraSkipButtonWhenPlayingGetCharAnimation;
  // The screen effects of the lever's return and of a rare sheet.
  engine::Ref<CB_VictorySpawnShockWave> ShockWaveCaller, ShockWaveCallerFlatten;
  engine::Ref<CB_VictorySpawnRadialBlur> RadialBlurCaller;
  engine::Ref<CB_VictoryColorTintBrightnessVignetteCaller> BrightnessVignetteCaller;
  engine::Ref<CB_VictoryCameraShack> CameraShackCaller;
  // The lever's states, by name.
  static constexpr const char* kPullLever = "CharacterLotteryPullLever";
  static constexpr const char* kPullLeverReverse = "CharacterLotteryPullLever_Reverse";
  engine::Ref<engine::Animator> pullLeverAnimator;
  engine::Ref<engine::ParticleSystem> machineStopParticle;
  // The typing loop, on the controller's own source routed to the effects' mixer group.
  engine::AudioSource audioSourcePlayer;
  engine::AssetRef<engine::AudioClip> typingLoop;
  engine::AssetRef<engine::AudioClip> sfxPullStick, sfxUnpullStick, sfxPaperOut, sfxPaperOutExtra_5Star, sfx4StarExtra,
      sfxPaperRead;
  engine::Ref<engine::GameObject> CVGO3Star, CVGO4Star, CVGO5Star;
  engine::Ref<engine::Transform> CVStartPos, CVEndPos;
  // A sheet's way out over its time (0 to 1), and how fast a rare sheet's slow motion wears off.
  engine::AnimationCurve CVEjectUpwardAnimation = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  float CVEjectUpwardAnimationDuration = 0.25f;
  engine::AnimationCurve CVEjectHighRareTimeSlowTimeCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  // The machine's camera rises and closes in while the sheets shoot out, and goes back after.
  engine::Ref<engine::Camera> mainCamera;
  float cameraUpwardMovementWhenCVEjecting = 1.0f;
  float CVEjectCameraSizeDiff = -1.0f;
  engine::AnimationCurve CVEjectCameraPosTimeCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  engine::AnimationCurve CVEjectCameraSizeDiffTimeCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  // A sheet's slide to the front.
  engine::AnimationCurve CVToClickMoveCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  static constexpr auto Fields() {
    using C = QvCharacterLotteryMasterController;
    return record::FieldList{CLIENT_FIELD(C, typingLoop),
                             CLIENT_FIELD(C, sfxPullStick),
                             CLIENT_FIELD(C, sfxUnpullStick),
                             CLIENT_FIELD(C, sfxPaperOut),
                             CLIENT_FIELD(C, sfxPaperOutExtra_5Star),
                             CLIENT_FIELD(C, sfx4StarExtra),
                             CLIENT_FIELD(C, sfxPaperRead),
                             CLIENT_FIELD(C, CVEjectUpwardAnimation),
                             CLIENT_FIELD(C, CVEjectUpwardAnimationDuration),
                             CLIENT_FIELD(C, CVEjectHighRareTimeSlowTimeCurve),
                             CLIENT_FIELD(C, cameraUpwardMovementWhenCVEjecting),
                             CLIENT_FIELD(C, CVEjectCameraSizeDiff),
                             CLIENT_FIELD(C, CVEjectCameraPosTimeCurve),
                             CLIENT_FIELD(C, CVEjectCameraSizeDiffTimeCurve),
                             CLIENT_FIELD(C, CVToClickMoveCurve)};
  }
  engine::Ref<engine::Transform> typeMachineSlider, typeMachineSliderLeftPos, typeMachineSliderRightPos,
      typeMachineSliderOriginalPos;
  engine::Ref<engine::Transform> CVToClickStartPos, CVToClickStopPos;
  engine::Ref<engine::GameObject> ClickNoticeGO, clickCVNoticeGO, dialogGO;
  engine::Ref<Qv_GetNewCharPrefabMasterController> GetNewCharPrefabMasterController;
  std::vector<engine::Ref<engine::GameObject>> tmpList;
  std::vector<SingleLotteryResultInfo> allResultsCache;
  int32_t currentCharPlayIndex = 0;
  std::deque<SingleLotteryResultInfo> allTargets;
  bool isAllowExitClick = true;
  bool isWaitingForUserClick = false;
  bool isTargetButtonClicked = false;
  bool allowClick = false;

  // The reveal of the current scene, while one exists.
  static QvCharacterLotteryMasterController* Instance();

  // 0, 1 and 2 for rarities 3, 4 and 5; any other rarity counts as the nearest of those.
  static int32_t RarityLevel(int32_t rarity);
  // The table rarity of a unit, 3 when the tables lack it.
  static int32_t UnitRarity(const std::string& unitId);
  // The units a skip still shows: from the sheet reached, the 5-star units in draw order, then the
  // 4-star ones.
  static std::deque<SingleLotteryResultInfo> SkipTargets(const std::vector<SingleLotteryResultInfo>& results, int32_t from);
  // Seconds after a presentation starts at which its extra skip button shows.
  static float ExtraSkipDelay(int32_t rarity);
  // Seconds of scaled time a sheet of that level takes to shoot out.
  float EjectDuration(int32_t level) const;
  // The time scale one frame of a rare sheet's ejection leaves, from the scale before it, at the
  // sheet's progress t.
  float EasedTimeScale(float timeScale, float t) const;
  // The spherical interpolation of the camera's rise: the direction turns and the length changes
  // evenly from a to b (a straight line when either is the origin).
  static engine::Vector3 Slerp(const engine::Vector3& a, const engine::Vector3& b, float t);

  void Awake() override;
  void OnDestroy() override;
  void SetUp();
  void StartAnimationNow(std::vector<SingleLotteryResultInfo> results);
  // The skip and the extra skip, as their buttons' releases.
  void EarlyExitButton_OnUp();
  void PressExtraSkipButtonWhenPlayingGetNewCharAnimation();
  // The stage the reveal is in, for logs and the automated run.
  bool Finished() const { return finished_; }
  int32_t Ejected() const { return ejected_; }
  bool Revealing() const { return started_ && !finished_; }
  // The sounds the reveal has played, by id, in order.
  const std::vector<std::string>& PlayedSounds() const { return playedSounds_; }

 private:
  engine::IEnumerator fullLotteryAnimation();
  engine::IEnumerator singleCharLotteryPreviewAnimation(SingleLotteryResultInfo info);
  engine::IEnumerator singleLotteryAnimation(SingleLotteryResultInfo info);
  engine::IEnumerator waitForUserClick(engine::Ref<CUI_UGUIButton> button, float minimum);
  engine::IEnumerator CVEjectingCameraEdit(float upward, float sizeDiff, bool reverse);
  engine::IEnumerator ShowExtraSkipAfter(float seconds);
  void EnableExtraSkipButtonAfter1s(int32_t rarity);
  void playSingleUntilFinish();
  void CleanUpAndBlur(bool stopTasks = true);
  void NoticeFinishAndEnterResult();
  engine::GameObject* SheetTemplate(int32_t level) const;
  void BindViews();
  void PlayRevealSound(const engine::AssetRef<engine::AudioClip>& clip);
  void TypingLoop(bool on);
  void PlayMachineParticle();
  std::vector<std::string> playedSounds_;

  bool presentationFinished_ = false;
  bool quickTapped_ = false;
  engine::Coroutine extraSkipTask_;
  bool finished_ = false;
  bool started_ = false;
  int32_t ejected_ = 0;
  int playbackHandle_ = 0;
};
