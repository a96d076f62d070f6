/*
 * Runs the weapon draw's show as one root coroutine that plays the results in order. For each
 * weapon a cart rolls in, presses drive the hammer strikes, the rock breaks, the reveal player
 * shows the weapon, and the cart leaves on a coroutine of its own. The number of strikes follows
 * from the weapon's rarity through the shared tension level, which the reveal's fade-out and the
 * end of the show reset. Finish is the common cleanup: it restores what the show changed and then
 * raises OnFullyFinished. StartAnimationNow can be called again on the same instance.
 */
#include "lobby/lottery/scene/QvWeaponLotteryMasterController.h"

#include <algorithm>
#include <utility>

#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/anim/Animation.h"
#include "engine/particles/ParticleSystem.h"
#include "services/audio/CAudioManager.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayer.h"
#include "lobby/lottery/scene/QvWeaponLotteryGraphicsEffectController.h"
#include "lobby/lottery/scene/QvWeaponLottery_RockOnCarController.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLotteryMasterController);

namespace {

// The position in this list is the index SwitchToTexture takes and RockState returns: 0 whole, 1
// cracked, 2 broken.
constexpr const char* kRockStates[] = {"Rock/Whole", "Rock/Cracked", "Rock/Broken"};

engine::Vector3 ShowLerp(const engine::Vector3& a, const engine::Vector3& b, float t) {
  return engine::Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

QvWeaponLotteryGraphicsEffectController* Tension() { return QvWeaponLotteryGraphicsEffectController::Instance(); }
void SetTension(int32_t level) {
  if (auto* g = Tension()) g->CurrentTensionLevel(level);
}
int32_t TensionLevel() { return Tension() ? Tension()->CurrentTensionLevel() : 0; }
void SetSurroundingsTint(float k) {
  if (auto* g = Tension()) g->AllSpriteFinalTintColor = engine::Color(k, k, k, 1.0f);
}

void SetDynamicResolution(bool on) {
  if (QvDynamicResolutionManager* d = QvDynamicResolutionManager::Current()) d->shouldApplyAutoDynamicResolution = on;
}

bool PointerWentDown() { return QvWeaponCreateAnimationPlayer::PointerWentDown(); }

// A pause that gives way to an impatient press.
engine::IEnumerator PauseOrPress(float seconds) {
  // The loop yields before it first looks at the pointer, so a press from the calling frame does
  // not cut the pause. With no press it ends once the summed frame times reach the given seconds.
  float left = seconds;
  while (left > 0.0f) {
    co_yield nullptr;
    if (PointerWentDown()) co_return;
    left -= engine::Time::deltaTime();
  }
}

}  // namespace

// Falls back to 3 when the action table is not loaded or the id has no row or description, so a
// show still gets a strike count for an unknown weapon.
int32_t QvWeaponLotteryMasterController::WeaponRarity(const std::string& actionId) {
  auto row = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(actionId) : nullptr;
  return row && row->m_desc ? row->m_desc->m_rarity : 3;
}

float QvWeaponLotteryMasterController::CarCurve(float t) {
  // Like a curve of keys, it holds its end values outside [0, 1].
  t = std::clamp(t, 0.0f, 1.0f);
  // Eases in and out, with no speed at either end: 0.25 gives 0.15625, 0.5 gives 0.5 and 0.75
  // gives 0.84375.
  return t * t * (3.0f - 2.0f * t);
}

void QvWeaponLotteryMasterController::Awake() {
  CSingleton<QvWeaponLotteryMasterController>::Awake();
  BindViews();
}

void QvWeaponLotteryMasterController::BindViews() {
  engine::Transform* root = transform();
  TemplateViews::BindObject(carPrefab, root, "CarTemplate");
  TemplateViews::BindObject(hammerGameObject, root, "Hammer");
  if (!hammerAnimation)
    if (engine::GameObject* h = hammerGameObject.Get()) hammerAnimation = engine::Ref<engine::Animation>(h->GetComponent<engine::Animation>());
  TemplateViews::Bind(hammerOnHitParticle, root, "HitParticle");
  // Clips are requested ahead of the show because PlayShowSound resolves them at the moment of the
  // strike or break.
  std::vector<std::string> sounds;
  for (const auto& clip : hammer_3_4_5_hitSfxArray)
    if (!clip.empty()) sounds.push_back(clip.id);
  if (!rockBreakAudio.empty()) sounds.push_back(rockBreakAudio.id);
  if (!sounds.empty()) StartCoroutine(CAssetResolver::Preload(std::move(sounds), "the weapon show"));
  TemplateViews::Bind(fullScreenClickReceiver, root, "ClickReceiver");
  TemplateViews::Bind(skipButton, root, "SkipBtn");
  if (!weaponCreateAnimationPlayer)
    if (engine::Transform* t = root->Find("WeaponReveal"))
      weaponCreateAnimationPlayer = engine::Ref<QvWeaponCreateAnimationPlayer>(t->gameObject()->GetComponent<QvWeaponCreateAnimationPlayer>());
  // A point already set in the scene is kept; the named child only fills an empty reference.
  auto bindPoint = [root](engine::Ref<engine::Transform>& ref, const char* path) {
    if (!ref) ref = engine::Ref<engine::Transform>(root->Find(path));
  };
  bindPoint(carSpawnPos, "CarSpawn");
  bindPoint(carStopPos, "CarStop");
  bindPoint(carExitPos, "CarExit");
  // The template stays hidden; singleWeaponAnimation clones it and switches on the clone.
  if (engine::GameObject* t = carPrefab.Get()) t->SetActive(false);
}

void QvWeaponLotteryMasterController::StartAnimationNow(std::vector<SingleLotteryResultInfo> results) {
  isFinished = false;
  // A draw again plays a second show on this same instance: the press target and its wait are
  // made ready again after the last show left them off.
  if (CUI_UGUIButton* r = fullScreenClickReceiver.Get()) {
    if (clickHandler_) r->OnPressed.Remove(clickHandler_);
    r->gameObject()->SetActive(true);
  }
  clickHandler_ = 0;
  // waitForUserClick returns at once while this flag is set. A flag left over from a wait that was
  // stopped midway would let strikes land without a press.
  isWaitingForUserClick = false;
  strikes_ = 0;
  weaponsDone_ = 0;
  playedSounds_.clear();
  if (CUI_UGUIButton* b = skipButton.Get()) b->gameObject()->SetActive(true);
  ScissorCamera(true);
  // The old show is stopped before the new one starts, so two coroutines never drive the same
  // hammer.
  if (rootCoroutine) StopCoroutine(rootCoroutine);
  std::string drawn;
  for (const auto& r : results) drawn += r.ToString();
  CLog::Info("lottery: the weapon show starts for " + std::to_string(results.size()) + " weapons " + drawn,
             "QvWeaponLotteryMasterController");
  rootCoroutine = StartCoroutine(fullLotteryAnimation(std::move(results)));
  if (CUI_UGUIButton* b = skipButton.Get()) {
    // Cleared first so that a replay leaves one skip handler rather than one per show.
    b->OnUp.Clear();
    b->OnUp.Add([](IUI_Button*) {
      if (auto* c = Instance()) c->EarlyExitButton_OnUp();
    });
  }
}

void QvWeaponLotteryMasterController::EarlyExitButton_OnUp() { BlurAndNoticeFinish(); }

engine::IEnumerator QvWeaponLotteryMasterController::fullLotteryAnimation(std::vector<SingleLotteryResultInfo> results) {
  // Switched back on in Finish, which both the normal end and the early one must therefore reach.
  SetDynamicResolution(false);
  if (QvWeaponCreateAnimationPlayer* player = weaponCreateAnimationPlayer.Get()) {
    // These are assigned, not added, so a replay replaces them. The hammer is hidden only once the
    // darkening is complete, and the tension drops as the darkening starts to lift.
    player->OnDarkenFadeInFinished = [this] { ShowHammer(false); };
    player->OnDarkenStartFadeOut = [] {
      if (auto* g = Tension()) g->ResetGraphicsTensionLevel();
    };
  }
  for (const auto& r : results) {
    // Covers a show that was finished while the previous weapon was playing; the check after the
    // loop keeps it from finishing twice.
    if (isFinished) break;
    auto one = singleWeaponAnimation(r);
    co_yield one;
    ++weaponsDone_;
  }
  if (isFinished) co_return;
  co_yield engine::WaitForSeconds(0.75f);
  // The show itself ends here, so it is not stopped from inside.
  Finish(false);
}

engine::IEnumerator QvWeaponLotteryMasterController::singleWeaponAnimation(SingleLotteryResultInfo info) {
  co_yield nullptr;
  SetTension(0);
  ShowHammer(false);
  engine::Ref<engine::GameObject> cart;
  if (engine::GameObject* tpl = carPrefab.Get()) {
    engine::GameObject* made = engine::Object::Instantiate(tpl, tpl->transform()->parent());
    // Carts stay behind the hammer and the weapon's reveal that darkens them.
    made->transform()->SetSiblingIndex(tpl->transform()->GetSiblingIndex() + 1);
    made->SetActive(true);
    SwitchToTexture(made, 0);
    cart = engine::Ref<engine::GameObject>(made);
    carList.push_back(cart);
  }
  // With no spawn point the cart starts at the local origin, and with no stop point it stays where
  // it started.
  const engine::Vector3 from = carSpawnPos ? carSpawnPos->localPosition() : engine::Vector3(0.0f, 0.0f, 0.0f);
  const engine::Vector3 to = carStopPos ? carStopPos->localPosition() : from;
  if (cart) cart->transform()->localPosition(from);
  float t = 0.0f;
  bool hammerShown = false;
  bool earlyPress = false;
  float firstPress = -1.0f;
  float speed = 1.0f;
  // The floor keeps a zero or negative duration from breaking the division; the cart then arrives
  // within about one frame.
  const float duration = std::max(carMoveFromRightToCenterDuration, 1e-4f);
  while (t < 1.0f) {
    // With a duration of 2 s, a 0.02 s frame adds 0.01 to t, or 0.03 once a press has tripled the
    // speed. The last step may pass 1, but CarCurve clamps it, so the cart stops exactly on its
    // mark.
    t += engine::Time::deltaTime() / duration * speed;
    if (cart) cart->transform()->localPosition(ShowLerp(from, to, CarCurve(t)));
    // This is a tenth of the travel time, not of the distance: CarCurve(0.1) is 0.028, so the cart
    // has barely moved when the hammer appears.
    if (!hammerShown && t > 0.1f) {
      hammerShown = true;
      ShowHammer(true);
      SetHammerClip(kHammerPrepareLoop);
    }
    co_yield nullptr;
    // A press once the hammer is in view hurries the cart and starts the swing at once.
    if (hammerShown && !earlyPress && PointerWentDown()) {
      earlyPress = true;
      firstPress = engine::Time::timeSinceLevelLoad();
      speed *= 3.0f;
      SetHammerClip(kHammerFirstSwing);
    }
  }
  SetTension(0);
  const int32_t top = TopTensionLevel(WeaponRarity(info.ActionID));
  // An early press already counts as the first one, so only a player who has not pressed is waited
  // for.
  if (!earlyPress) {
    auto wait = waitForUserClick(fullScreenClickReceiver);
    co_yield wait;
    SetHammerClip(kHammerFirstSwing);
    firstPress = engine::Time::timeSinceLevelLoad();
  }
  // The cart's remaining travel counts towards the swing. With a swing of 0.8 s and a press 0.3 s
  // ago, 0.5 s are left to wait; a press longer ago than the swing's length lets the hammer strike
  // at once.
  const float swingLeft = FirstSwingLength() - (engine::Time::timeSinceLevelLoad() - firstPress);
  if (swingLeft > 0.0f) co_yield engine::WaitForSeconds(swingLeft);
  Strike(cart, 0);
  if (cart) SwitchToTexture(cart.Get(), 1);
  // The opening strike is number 0, so a top level of 2 gives three strikes, at tension 0, 1 and
  // 2. A top of 0 or less skips this loop.
  for (int32_t k = 1; k <= top; ++k) {
    // Raised before the strike, so k and the tension level agree when Strike logs it and the last
    // value is in place for breakRock.
    if (auto* g = Tension()) g->increaseGraphicsTensionLevel();
    // A press within half a second of a strike is kept for the next one.
    float window = 0.5f;
    bool pending = false;
    while (window > 0.0f) {
      // A kept press does not end the window early; strikes stay at least about half a second
      // apart however fast the presses come.
      if (PointerWentDown()) pending = true;
      co_yield nullptr;
      window -= engine::Time::deltaTime();
    }
    if (!pending) {
      auto wait = waitForUserClick(fullScreenClickReceiver);
      co_yield wait;
    }
    Strike(cart, k);
  }
  // The surroundings are at half brightness while the rock breaks and back to full before the
  // reveal starts.
  SetSurroundingsTint(0.5f);
  auto crack = breakRock(cart);
  co_yield crack;
  SetSurroundingsTint(1.0f);
  CLog::Info("lottery: the rock breaks on " + info.ActionID + " after " + std::to_string(std::max(top, 0) + 1) + " strikes",
             "QvWeaponLotteryMasterController");
  if (QvWeaponCreateAnimationPlayer* player = weaponCreateAnimationPlayer.Get()) {
    auto reveal = player->FullShowWeaponProcess(info.ActionID);
    co_yield reveal;
  }
  SetTension(0);
  // Started on its own instead of being awaited, so the next weapon's cart can roll in while this
  // one leaves.
  if (cart) StartCoroutine(carDriveOut(cart));
}

void QvWeaponLotteryMasterController::Strike(const engine::Ref<engine::GameObject>& cart, int32_t k) {
  ++strikes_;
  // Without a cart the hammer swing, sparks and rock shake are skipped; the pop-out effect and the
  // strike sound below still play.
  if (cart) {
    hammerClip_ = hammerAnimation ? hammerAnimation->clip : std::string(kHammerStrike);
    if (engine::Animation* a = hammerAnimation.Get()) {
      a->Stop();
      a->Play();
    }
    if (engine::ParticleSystem* sparks = hammerOnHitParticle.Get()) sparks->Play();
    if (auto* rock = cart->GetComponent<QvWeaponLottery_RockOnCarController>()) rock->ShackOnce();
  }
  if (QvWeaponCreateAnimationPlayer* player = weaponCreateAnimationPlayer.Get()) player->SpawnPopOutVFX(k, false, 0.0f);
  // A strike beyond the clips the show holds is silent.
  if (k >= 0 && k < static_cast<int32_t>(hammer_3_4_5_hitSfxArray.size())) PlayShowSound(hammer_3_4_5_hitSfxArray[static_cast<size_t>(k)]);
  CLog::Debug("lottery: hammer strike " + std::to_string(k) + " at tension " + std::to_string(TensionLevel()));
}

engine::IEnumerator QvWeaponLotteryMasterController::breakRock(engine::Ref<engine::GameObject> cart) {
  // Level 2 alone gets the dramatic pauses, up to 0.2 s before the break and 0.15 s after it. At
  // other levels the rock breaks without delay.
  const bool best = TensionLevel() == 2;
  if (best) {
    auto before = PauseOrPress(0.2f);
    co_yield before;
  }
  if (cart) SwitchToTexture(cart.Get(), 2);
  PlayShowSound(rockBreakAudio);
  if (best) {
    auto after = PauseOrPress(0.15f);
    co_yield after;
  }
}

engine::IEnumerator QvWeaponLotteryMasterController::carDriveOut(engine::Ref<engine::GameObject> cart) {
  // Taken off the list before it moves, because Finish destroys what is still listed. The drive
  // lasts about 1 s and the show ends 0.75 s after the last weapon, so a listed cart would vanish
  // on its way out.
  std::erase_if(carList, [&cart](const engine::Ref<engine::GameObject>& r) { return r.Get() == cart.Get(); });
  // A leaving cart throws up no more dust.
  if (cart)
    for (engine::ParticleSystem* p : cart->GetComponentsInChildren<engine::ParticleSystem>(false)) p->emissionEnabled = false;
  const engine::Vector3 from = carStopPos ? carStopPos->localPosition() : engine::Vector3(0.0f, 0.0f, 0.0f);
  const engine::Vector3 to = carExitPos ? carExitPos->localPosition() : from;
  float u = 0.0f;
  // The reference is tested each frame, so the coroutine simply ends if the cart is destroyed
  // elsewhere.
  while (cart) {
    // The position is written before the end test, so the cart is placed on the exit point before
    // it is destroyed.
    cart->transform()->localPosition(ShowLerp(from, to, std::clamp(CarCurve(std::min(u, 1.0f)), 0.0f, 1.0f)));
    if (u >= 1.0f) {
      engine::Object::Destroy(cart.Get());
      co_return;
    }
    u += engine::Time::deltaTime();
    co_yield nullptr;
  }
}

engine::IEnumerator QvWeaponLotteryMasterController::waitForUserClick(engine::Ref<CUI_UGUIButton> button) {
  // One wait at a time: clickHandler_ holds a single id, and a second subscription would overwrite
  // the one needed to remove the first.
  if (isWaitingForUserClick) {
    engine::Debug::LogError("waitForUserClick is locked already , abort call");
    co_return;
  }
  // With no button there is nothing to wait on, so the caller goes straight on and the show does
  // not hang.
  if (!button) co_return;
  isWaitingForUserClick = true;
  // Reset before subscribing, so a press from an earlier wait does not answer this one.
  isTargetButtonClicked = false;
  clickHandler_ = button->OnPressed.Add([this](IUI_Button*) { isTargetButtonClicked = true; });
  while (!isTargetButtonClicked) co_yield nullptr;
  // The button is tested again because it may have been destroyed while the coroutine was waiting.
  if (button) button->OnPressed.Remove(clickHandler_);
  clickHandler_ = 0;
  isWaitingForUserClick = false;
}

// Pass true when ending the show from outside. The show's own coroutine passes false, since it
// must not stop itself while it is still running this cleanup.
void QvWeaponLotteryMasterController::Finish(bool stopShow) {
  if (stopShow && rootCoroutine) StopCoroutine(rootCoroutine);
  if (isFinished) return;
  // Set before the cleanup and the event, so a call back into Finish from either of them returns
  // at the guard above.
  isFinished = true;
  for (auto& cart : carList)
    if (cart) engine::Object::DestroyImmediate(cart.Get());
  carList.clear();
  if (CUI_UGUIButton* r = fullScreenClickReceiver.Get()) {
    // A coroutine stopped inside waitForUserClick never reaches its own removal, so its handler is
    // taken off here.
    if (clickHandler_) r->OnPressed.Remove(clickHandler_);
    r->gameObject()->SetActive(false);
  }
  clickHandler_ = 0;
  isWaitingForUserClick = false;
  ShowHammer(false);
  // Every end, cut short or not, clears what the reveal player made and its camera.
  ScissorCamera(false);
  if (QvWeaponCreateAnimationPlayer* player = weaponCreateAnimationPlayer.Get()) player->EarlyExitNow();
  SetTension(0);
  SetSurroundingsTint(1.0f);
  if (CUI_UGUIButton* b = skipButton.Get()) b->gameObject()->SetActive(false);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.25f, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  // The show turned automatic resolution off for its own frames only.
  SetDynamicResolution(true);
  // Raised last, when everything is restored: a listener that starts another show does not have
  // its setup undone by the rest of this method.
  if (OnFullyFinished.HasSubscribers()) {
    CLog::Debug("WeaponLottery animation finished, safe to show all results now");
    OnFullyFinished.Invoke();
  }
}

void QvWeaponLotteryMasterController::SetHammerClip(const char* clip) {
  hammerClip_ = clip;
  if (engine::Animation* a = hammerAnimation.Get()) {
    a->Stop();
    a->Play(clip);
  }
}

float QvWeaponLotteryMasterController::FirstSwingLength() const {
  const engine::Animation* a = hammerAnimation.Get();
  // The caller waits for this length less the time since the press, so the strike lands as the
  // swing ends.
  if (const engine::AnimationClip* c = a ? a->GetClip(kHammerFirstSwing) : nullptr) return c->length;
  // Without its clip the hammer strikes at once rather than on a guessed beat.
  CLog::Warn(std::string("QvWeaponLotteryMasterController: the hammer has no clip ") + kHammerFirstSwing, "QvWeaponLotteryMasterController");
  return 0.0f;
}

void QvWeaponLotteryMasterController::PlayShowSound(const engine::AssetRef<engine::AudioClip>& clip) {
  if (clip.empty()) return;
  // Noted before the audio manager is looked up, so the list holds the sounds the show asked for,
  // even when there is no manager to play them.
  playedSounds_.push_back(clip.id);
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->PlaySFX(CAssetResolver::Get(clip));
}

void QvWeaponLotteryMasterController::ScissorCamera(bool on) {
  // The camera is reached through the reveal player's mask; if any link in that chain is absent,
  // the call does nothing.
  QvWeaponCreateAnimationPlayer* player = weaponCreateAnimationPlayer.Get();
  QvCameraScissorRectMask* mask = player ? player->scissorRectMask.Get() : nullptr;
  if (engine::Camera* camera = mask ? mask->cam() : nullptr) camera->enabled(on);
}

void QvWeaponLotteryMasterController::ShowHammer(bool on) {
  if (engine::GameObject* h = hammerGameObject.Get()) h->SetActive(on);
}

void QvWeaponLotteryMasterController::SwitchToTexture(engine::GameObject* cart, int32_t index) {
  // The chosen state is switched on and the others off. A cart that lacks one of the children is
  // tolerated, and that state then shows nothing.
  for (int32_t i = 0; i < 3; ++i)
    if (engine::Transform* t = cart->transform()->Find(kRockStates[i])) t->gameObject()->SetActive(i == index);
}

// Reads the state back from the children's own active flags instead of a stored value. It returns
// the first active one, or -1 for no cart or no active state.
int32_t QvWeaponLotteryMasterController::RockState(engine::GameObject* cart) {
  if (!cart) return -1;
  for (int32_t i = 0; i < 3; ++i)
    if (engine::Transform* t = cart->transform()->Find(kRockStates[i]); t && t->gameObject()->activeSelf()) return i;
  return -1;
}
