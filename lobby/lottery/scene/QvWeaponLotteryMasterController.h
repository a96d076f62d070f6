#pragma once
// The weapon draw's show: for each weapon drawn a cart with a rock drives in, a hammer strikes the
// rock once for a common weapon and up to three times for the rarest (the tension rising between
// strikes), the rock breaks and the cart drives off while the next one comes. After the last
// weapon, or at once on skip, the screen blurs and OnFullyFinished tells the lottery scene that
// the results may show.
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"

namespace engine {
class Animation;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine
class CUI_UGUIButton;
class QvWeaponCreateAnimationPlayer;

class QvWeaponLotteryMasterController : public CSingleton<QvWeaponLotteryMasterController> {
 public:
  struct SingleLotteryResultInfo {
    std::string ActionID;
    std::string ToString() const { return "(" + ActionID + ")"; }
  };

  // The hammer's poses, by the names of its clips.
  static constexpr const char* kHammerPrepareLoop = "WeaponLotteryHammerFirstPrepareLoop";
  static constexpr const char* kHammerFirstSwing = "WeaponLotteryHammerFirstSwing";
  static constexpr const char* kHammerStrike = "WeaponLotteryHammerStrike";

  engine::Coroutine rootCoroutine;
  engine::Event<> OnFullyFinished;
  engine::Ref<engine::GameObject> carPrefab;
  engine::Ref<engine::Transform> carSpawnPos, carStopPos, carExitPos;
  engine::Ref<engine::GameObject> hammerGameObject;
  // Plays the hammer's clips; its default clip is the strike.
  engine::Ref<engine::Animation> hammerAnimation;
  engine::Ref<CUI_UGUIButton> fullScreenClickReceiver;
  engine::Ref<CUI_UGUIButton> skipButton;
  // Each weapon broken out of its rock is revealed by this player before its cart leaves.
  engine::Ref<QvWeaponCreateAnimationPlayer> weaponCreateAnimationPlayer;
  // The sparks of every strike, the strikes' sounds by strike number and the rock breaking.
  engine::Ref<engine::ParticleSystem> hammerOnHitParticle;
  std::vector<engine::AssetRef<engine::AudioClip>> hammer_3_4_5_hitSfxArray;
  engine::AssetRef<engine::AudioClip> rockBreakAudio;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvWeaponLotteryMasterController, hammer_3_4_5_hitSfxArray),
                             CLIENT_FIELD(QvWeaponLotteryMasterController, rockBreakAudio)};
  }
  float carMoveFromRightToCenterDuration = 1.0f;
  bool isFinished = false;
  std::vector<engine::Ref<engine::GameObject>> carList;
  bool isWaitingForUserClick = false;
  bool isTargetButtonClicked = false;

  // The strikes a weapon of that rarity gets beyond the first (the top tension level reached).
  static int32_t TopTensionLevel(int32_t rarity) { return rarity - 3; }
  // The weapon's table rarity, 3 when the tables lack it.
  static int32_t WeaponRarity(const std::string& actionId);
  // The cart's progress along its way: eased in and out, flat at both ends.
  static float CarCurve(float t);

  void Awake() override;
  void StartAnimationNow(std::vector<SingleLotteryResultInfo> results);
  void EarlyExitButton_OnUp();
  void BlurAndNoticeFinish() { Finish(true); }

  // What the show is doing, for tests, logs and the automated run: the clip the hammer was last
  // set to play.
  const std::string& HammerClip() const { return hammerClip_; }
  int32_t Strikes() const { return strikes_; }
  int32_t WeaponsDone() const { return weaponsDone_; }
  // The sounds the show has played so far, by id, in order.
  const std::vector<std::string>& PlayedSounds() const { return playedSounds_; }
  // The rock state a cart shows: 0 whole, 1 cracked, 2 broken; -1 without a rock.
  static int32_t RockState(engine::GameObject* cart);

 private:
  engine::IEnumerator fullLotteryAnimation(std::vector<SingleLotteryResultInfo> results);
  engine::IEnumerator singleWeaponAnimation(SingleLotteryResultInfo info);
  engine::IEnumerator waitForUserClick(engine::Ref<CUI_UGUIButton> button);
  engine::IEnumerator breakRock(engine::Ref<engine::GameObject> cart);
  engine::IEnumerator carDriveOut(engine::Ref<engine::GameObject> cart);
  void Strike(const engine::Ref<engine::GameObject>& cart, int32_t k);
  void SetHammerClip(const char* clip);
  // Seconds of the hammer's first swing, by its clip: the first strike lands when it ends.
  float FirstSwingLength() const;
  void ShowHammer(bool on);
  // Turns the camera that carries the reveal player's scissor mask on or off.
  void ScissorCamera(bool on);
  void Finish(bool stopShow);
  static void SwitchToTexture(engine::GameObject* cart, int32_t index);
  void BindViews();

  void PlayShowSound(const engine::AssetRef<engine::AudioClip>& clip);
  std::string hammerClip_;
  std::vector<std::string> playedSounds_;
  int32_t strikes_ = 0;
  int32_t weaponsDone_ = 0;
  int clickHandler_ = 0;
};
