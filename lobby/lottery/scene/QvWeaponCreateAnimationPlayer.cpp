/*
 * Plays the reveal of a weapon as a chain of coroutines: the 3D model appears with a glow, a burst
 * and a sound, then a card with name and quality slides in beside it. The lottery and the forge
 * each have an entry coroutine, and both go through spawnWeaponGO, SpawnPopOutVFX and
 * extraWeaponViewAnimation with different parameters. The steps share weaponRoot, weaponViewRef
 * and the tween handles, which EarlyExitNow resets when a reveal is cut short. A full run and an
 * early exit both end with OnFullyFinished.
 */
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "assets/CAssetResolver.h"
#include "battle/hud/CBUI_BattleScreenEffects.h"
#include "battle/units/CB_Weapon.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/LayerMask.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"
#include "services/audio/CAudioManager.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "lobby/lottery/scene/QvWeaponLotteryGraphicsEffectController.h"
#include "lobby/pages/TemplateViews.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/views/CWeaponDescription.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/CUI_iPhoneX_SafeAreaHelper.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "engine/assets/Asset.h"

CLIENT_REGISTER_COMPONENT(QvWeaponCreateAnimationPlayer);
CLIENT_REGISTER_COMPONENT(QvWeaponCreateAnimationPlayerCardClickDetector);
CLIENT_REGISTER_COMPONENT(QvWeaponCreateAnimationPlayerCameraAspectReactor);

namespace {

// The reference shape: the lottery shrinks its model on wider screens, the forge shrinks its model
// on narrower ones, and the camera shows more height on narrower ones.
constexpr float kWideAspect = 16.0f / 9.0f;

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.Get()) g->SetActive(on);
}
void SetActive(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
// With complete set, a running tween jumps to its end value before it goes; without it, the tween
// stops where it is. The handle is dropped in both cases.
void KillTween(std::shared_ptr<engine::Tween>& t, bool complete) {
  if (t && t->IsActive()) t->Kill(complete);
  t.reset();
}
// The reference is emptied at once, so later code treats the object as gone whenever the engine
// removes it.
void DestroyObject(engine::Ref<engine::GameObject>& go) {
  if (engine::GameObject* g = go.Get()) engine::Object::Destroy(g);
  go = {};
}
// Texts draw from their rectangle's left edge: a rectangle as wide as its text keeps it centred.
void FitWidth(engine::Text* t) {
  if (auto* rect = t ? dynamic_cast<engine::RectTransform*>(t->transform()) : nullptr)
    rect->sizeDelta(engine::Vector2(t->preferredWidth(), rect->sizeDelta().y));
}

// The flag belongs to the shared graphics manager and outlasts a reveal, so both the end of the
// forge reveal and EarlyExitNow switch it back.
void ForceTwoPassTransparency(bool on) {
  if (Qv_CharGraphicsManager* g = Qv_CharGraphicsManager::Current()) g->forceUse2PassZPrePassTransparent = on;
}

bool MouseHeld() {
  engine::InputControl* left = engine::InputSystem::mouse().TryGetControl("leftButton");
  return left && left->IsPressed();
}

}  // namespace

// ---- the card click detector ----

void QvWeaponCreateAnimationPlayerCardClickDetector::Awake() {
  TemplateViews::BindObject(visual, transform(), "Visual");
  TemplateViews::BindObject(boxCollider, transform(), "Area");
  // The button only reports the start of a press; Apply finds its end by polling the mouse and the
  // touches.
  if (engine::GameObject* area = boxCollider.Get())
    if (auto* button = area->GetComponent<CUI_UGUIButton>()) button->OnPressed.Add([this](IUI_Button*) { isHolding = true; });
  Apply();
}

void QvWeaponCreateAnimationPlayerCardClickDetector::Apply() {
  // A press that began on the card holds until the pointer is up again.
  if (isHolding && !MouseHeld() && engine::InputSystem::touchscreen().touches().empty())
    isHolding = false;
  if (engine::GameObject* area = boxCollider.Get()) area->SetActive(isShowable);
  // Both flags are needed, so clearing isShowable hides the detail even in the middle of a press.
  if (engine::GameObject* v = visual.Get()) v->SetActive(isShowable && isHolding);
}

// ---- the camera aspect reactor ----

float QvWeaponCreateAnimationPlayerCameraAspectReactor::OrthographicSize(float width, float height) {
  // 16:9 gives x = 0 and size 10; 4:3 gives (16/9 - 12/9) / (4/9) = 1 and size 12. Wider screens
  // stay at 10 and narrower ones at 12. The height must not be zero, which Start ensures.
  const float x = (kWideAspect - width / height) / (4.0f / 9.0f);
  return x < 0.0f ? 10.0f : 10.0f + 2.0f * std::min(x, 1.0f);
}

void QvWeaponCreateAnimationPlayerCameraAspectReactor::Start() {
  if (engine::Camera* c = GetComponent<engine::Camera>())
    c->orthographicSize(OrthographicSize(static_cast<float>(engine::Screen::width()),
                                         static_cast<float>(std::max(engine::Screen::height(), 1))));
}

// ---- the levels and looks ----

int32_t QvWeaponCreateAnimationPlayer::RarityLevel02(int32_t rarity) { return std::clamp(rarity - 3, 0, 2); }
// Rarity 2 or less gives 0, 3 gives 1, 4 gives 2, and 5 or more gives 3. RarityLevel02 begins one
// step later: rarity 3 is its 0 and rarity 5 its 2.
int32_t QvWeaponCreateAnimationPlayer::RarityLevel03(int32_t rarity) { return std::clamp(rarity - 2, 0, 3); }

// Three steps that drive the forge's burst, sound and card effects. The default case puts PREFECT,
// and any value not listed, on the top step.
int32_t QvWeaponCreateAnimationPlayer::QualityLevel02(EWeaponQuality q) {
  switch (q) {
    case EWeaponQuality::POOR:
    case EWeaponQuality::NORMAL: return 0;
    case EWeaponQuality::GOOD:
    case EWeaponQuality::GREAT: return 1;
    default: return 2;
  }
}

// Four steps, so that GOOD and GREAT pick different plate sprites; the result is used as a list
// index.
int32_t QvWeaponCreateAnimationPlayer::QualityLevel03(EWeaponQuality q) {
  switch (q) {
    case EWeaponQuality::POOR:
    case EWeaponQuality::NORMAL: return 0;
    case EWeaponQuality::GOOD: return 1;
    case EWeaponQuality::GREAT: return 2;
    default: return 3;
  }
}

engine::Color QvWeaponCreateAnimationPlayer::QualityColor(EWeaponQuality q) {
  switch (q) {
    case EWeaponQuality::POOR: return {0.5f, 0.5f, 0.5f, 1.0f};
    case EWeaponQuality::NORMAL: return {1.0f, 1.0f, 1.0f, 1.0f};
    case EWeaponQuality::GOOD: return {0.5f, 0.5f, 1.0f, 1.0f};
    case EWeaponQuality::GREAT: return {1.0f, 0.5f, 1.0f, 1.0f};
    case EWeaponQuality::PREFECT: return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    // Red marks a value outside the five named qualities.
    default: return {1.0f, 0.0f, 0.0f, 1.0f};
  }
}

std::vector<std::string> QvWeaponCreateAnimationPlayer::QualityTextId(EWeaponQuality q) {
  return {"WeaponQuality", enumnames::Text(q)};
}

const char* QvWeaponCreateAnimationPlayer::RarityParticleName(int32_t level02) {
  static const char* const names[] = {"onShowWeaponParticle_3Star", "onShowWeaponParticle_4Star", "onShowWeaponParticle_5Star"};
  // The clamp keeps the index inside the array: level 7 still gives the last name.
  return names[std::clamp(level02, 0, 2)];
}

const char* QvWeaponCreateAnimationPlayer::SoundName(int32_t level02) {
  static const char* const names[] = {"weaponGet", "weaponGet4Star", "weaponGet5Star"};
  return names[std::clamp(level02, 0, 2)];
}

QvWeaponCreateAnimationPlayer::PopOutScales QvWeaponCreateAnimationPlayer::PopOutScalesFor(int32_t tension, float r) {
  // With tension 0 and r = 0 all factors are 1, so the effects play at their scene settings.
  // Tension 2 with r = 1 gives 2, 3, 2, 3, 3.2, 0.4 and 4, in the order written here; r lowers
  // only the sixth.
  const float t = static_cast<float>(tension);
  return PopOutScales{1.0f + 0.5f * t, t + 1.0f,         1.0f + 0.5f * t,       t + 1.0f,
                      1.0f + 1.1f * t, 1.0f + 0.2f * t - r, 1.0f + 1.5f * t};
}

QvWeaponCreateAnimationPlayer::ModelFit QvWeaponCreateAnimationPlayer::FitModel(bool plainMesh, float boundsHeight,
                                                                               float boundsCentreY, float instanceY, float s) {
  ModelFit fit;
  if (plainMesh) {
    // This brings the mesh to a height of 15 before s is applied: a height of 3 gives f = 30 / 6 =
    // 5, and 3 * 5 = 15. The floor of 1e-4 keeps a flat mesh from dividing by zero.
    const float f = 30.0f / (2.0f * std::max(boundsHeight, 1e-4f));
    // Shifts the model so that the centre of its bounds, not its pivot, lands on the parent's
    // origin. With the pivot at 0, the centre at 2, f = 5 and s = 1, y becomes -10.
    fit.localPosition = engine::Vector3(0.0f, f * (instanceY - boundsCentreY) * s, 0.0f);
    fit.localScale = f * s;
    fit.lineWidthFactor = f;
  } else {
    // Without a mesh renderer there are no bounds to measure, so fixed values are used and only s
    // still varies them.
    fit.localPosition = engine::Vector3(0.0f, -3.0f * s, 0.0f);
    fit.localScale = 50.0f * s;
    fit.tiltX = 255.0f;
    fit.lineWidthFactor = 30.0f;
  }
  return fit;
}

QvWeaponCreateAnimationPlayer::CardStepParams QvWeaponCreateAnimationPlayer::LotteryCardStep(int32_t level, float startSpeed) {
  CardStepParams p;
  // The lottery passes the same quality for each weapon; the level, which its caller takes from
  // the rarity, is what varies the card.
  p.quality = EWeaponQuality::PREFECT;
  p.level = level;
  // Only level 0 leaves by itself, 2 s after its extra wait of 0.2 s. Levels 1 and 2 stay until a
  // press, which counts after 0.4 s and 0.6 s.
  p.autoExit = level < 1;
  p.startSpeed = startSpeed;
  p.extraWait = 0.2f + 0.2f * static_cast<float>(level);
  p.minimumWait = 0.0f;
  p.textLocalY = 0.0f;
  p.nameDelay = 0.1f;
  return p;
}

QvWeaponCreateAnimationPlayer::CardStepParams QvWeaponCreateAnimationPlayer::LobbyCardStep(EWeaponQuality q, float startSpeed,
                                                                                          float textLocalY) {
  CardStepParams p;
  p.quality = q;
  p.level = QualityLevel02(q);
  // The forge's reveal stays until the next forged weapon or the forge's history closes.
  p.autoExit = true;
  p.startSpeed = startSpeed;
  // The press and the automatic exit are both measured from this wait, so in practice neither is
  // reached and EarlyExitNow ends the step.
  p.extraWait = 9999999.0f;
  p.minimumWait = 0.0f;
  p.textLocalY = textLocalY;
  p.nameDelay = 0.5f;
  return p;
}

const char* QvWeaponCreateAnimationPlayer::QualityParticleName(EWeaponQuality q) {
  switch (q) {
    case EWeaponQuality::NORMAL: return "onShowWeaponParticle_normal";
    case EWeaponQuality::GOOD: return "onShowWeaponParticle_3Star";
    case EWeaponQuality::GREAT: return "onShowWeaponParticle_4Star";
    case EWeaponQuality::PREFECT: return "onShowWeaponParticle_5Star";
    default: return "";
  }
}

bool QvWeaponCreateAnimationPlayer::PointerWentDown() {
  if (engine::InputControl* left = engine::InputSystem::mouse().TryGetControl("leftButton"); left && left->wasPressedThisFrame())
    return true;
  const auto& touches = engine::InputSystem::touchscreen().touches();
  // Only the first touch in the list is looked at, and only in the frame it begins, so a finger
  // held down does not count again.
  return !touches.empty() && touches.front().phase == engine::TouchPhase::Began;
}

// ---- the player ----

void QvWeaponCreateAnimationPlayer::Awake() { BindViews(); }

// The lookups here fill only references that are still empty, so those set beforehand win. The
// container comes first because nearly all the paths below are searched from it.
void QvWeaponCreateAnimationPlayer::BindViews() {
  engine::Transform* root = transform();
  TemplateViews::BindObject(containerRoot, root, "Container");
  if (!scissorRectMask)
    if (engine::Transform* t = root->Find("RevealCamera"))
      scissorRectMask = engine::Ref<QvCameraScissorRectMask>(t->gameObject()->GetComponent<QvCameraScissorRectMask>());
  // Without the container the rest is skipped, including the preloading of the sounds at the end.
  if (!containerRoot) return;
  engine::Transform* c = containerRoot->transform();
  auto point = [c](engine::Ref<engine::Transform>& ref, const char* path) {
    if (!ref) ref = engine::Ref<engine::Transform>(c->Find(path));
  };
  auto image = [c](engine::Ref<engine::Image>& ref, const char* path) {
    if (!ref)
      if (engine::Transform* t = c->Find(path)) ref = engine::Ref<engine::Image>(t->gameObject()->GetComponent<engine::Image>());
  };
  auto text = [c](engine::Ref<engine::Text>& ref, const char* path) {
    if (!ref)
      if (engine::Transform* t = c->Find(path)) ref = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  };
  image(darken2DLayer, "Darken");
  TemplateViews::BindObject(onShowWeaponParticle_normal, c, "Particles/Normal");
  TemplateViews::BindObject(onShowWeaponParticle_3Star, c, "Particles/3Star");
  TemplateViews::BindObject(onShowWeaponParticle_4Star, c, "Particles/4Star");
  TemplateViews::BindObject(onShowWeaponParticle_5Star, c, "Particles/5Star");
  point(weaponAndEffectRootTransform, "WeaponAndEffectRoot");
  point(weaponSpawnPos, "WeaponAndEffectRoot/WeaponSpawn");
  point(weaponViewRootTransform, "WeaponViewRoot");
  point(weaponViewGOLocalTransformParent, "WeaponViewRoot/CardParent");
  point(weaponViewGOLocalTransformParentForLobbyCraft, "WeaponViewRoot/CardParentLobby");
  point(weaponViewGOLocalTransformParentForLobbyCraft_QualityPos, "WeaponViewRoot/QualityPos");
  image(lobbyForgeWeaponBG, "LobbyBG");
  if (engine::Image* bg = lobbyForgeWeaponBG.Get()) {
    // The scene's colour is saved before the first fade overwrites it; the forge reveal fades back
    // to it when the background has no sprite.
    lobbyBGColour_ = bg->color();
    bg->enabled(false);
  }
  point(qualityTextAnimTransform, "WeaponViewRoot/QualityAnim");
  text(qualityText, "WeaponViewRoot/QualityAnim/Quality");
  point(weaponNameTextAnimTransform, "WeaponViewRoot/NameAnim");
  text(weaponNameText, "WeaponViewRoot/NameAnim/Name");
  point(textBGRoot, "WeaponViewRoot/NamePlate");
  image(textBG, "WeaponViewRoot/NamePlate/BG");
  image(textDecoL, "WeaponViewRoot/NamePlate/DecoL");
  image(textDecoR, "WeaponViewRoot/NamePlate/DecoR");
  {
    int32_t k = 0;
    // The slot is counted for a missing piece too, so index 0 is the background, 1 the left and 2
    // the right decoration. extraWeaponViewAnimation reads the colours in this same order.
    for (engine::Image* piece : {textBG.Get(), textDecoL.Get(), textDecoR.Get()}) {
      if (piece) plateColours_[k] = piece->color();
      ++k;
    }
  }
  TemplateViews::BindObject(hideQualityEffectRoot, c, "WeaponViewRoot/HideQualityEffect");
  TemplateViews::BindObject(inwardParticle, c, "WeaponViewRoot/InwardParticle");
  if (!weaponView)
    if (engine::Transform* t = c->Find("Templates/Card")) weaponView = engine::Ref<CB_WeaponView>(t->gameObject()->GetComponent<CB_WeaponView>());
  if (CB_WeaponView* card = weaponView.Get()) {
    TemplateViews::Bind(card->ActionImage, card->transform(), "Icon");
    TemplateViews::Bind(card->WeaponNameText, card->transform(), "Name");
  }
  TemplateViews::BindObject(WhiteScanLineVFXGO, c, "Templates/WhiteScanLine");
  TemplateViews::BindObject(RainbowScanLineVFXGO, c, "Templates/RainbowScanLine");
  TemplateViews::BindObject(rainbowStarVFXGO, c, "Templates/RainbowStar");
  TemplateViews::BindObject(flareOnQualityVFXGO, c, "Templates/Flare");
  if (!cardClickDetector)
    if (engine::Transform* t = c->Find("WeaponViewRoot/CardClick"))
      cardClickDetector = engine::Ref<QvWeaponCreateAnimationPlayerCardClickDetector>(
          t->gameObject()->GetComponent<QvWeaponCreateAnimationPlayerCardClickDetector>());
  if (!weaponDescrition)
    if (engine::Transform* t = c->Find("WeaponViewRoot/CardClick/Detail"))
      weaponDescrition = engine::Ref<CWeaponDescription>(t->gameObject()->GetComponent<CWeaponDescription>());
  TemplateViews::Bind(ShockWaveCaller, c, "Effects/ShockWave");
  TemplateViews::Bind(RadialBlurCaller, c, "Effects/RadialBlur");
  TemplateViews::Bind(BrightnessVignetteCaller, c, "Effects/BrightnessVignette");
  TemplateViews::Bind(CameraShackCaller, c, "Effects/CameraShake");
  // The reveal's sounds are loaded ahead; one still missing when it is due is not heard.
  std::vector<std::string> sounds;
  for (const auto* clip : {&weaponGet, &weaponGet4Star, &weaponGet5Star})
    if (!clip->empty()) sounds.push_back(clip->id);
  if (!sounds.empty()) StartCoroutine(CAssetResolver::Preload(std::move(sounds), "the weapon reveal"));
}

void QvWeaponCreateAnimationPlayer::PlaySound(int32_t level) {
  lastSound_ = SoundName(level);
  // The choice mirrors SoundName: 2 and above take the 5Star clip, 1 the 4Star clip, and anything
  // lower the plain one.
  const engine::AssetRef<engine::AudioClip>& clip = level >= 2 ? weaponGet5Star : level == 1 ? weaponGet4Star : weaponGet;
  if (clip.empty()) return;
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->PlaySFX(CAssetResolver::Get(clip));
}

void QvWeaponCreateAnimationPlayer::OnDestroy() {
  // The handler captures this player, so it has to come off the helper, which may live longer.
  if (CUI_iPhoneX_SafeAreaHelper* safe = safeAreaSubscribed_.Get()) safe->OnApplySafeArea.Remove(safeAreaHandler_);
  // The card may sit outside the player's own tree; it goes with the player at once.
  if (CB_WeaponView* card = weaponViewRef.Get()) engine::Object::DestroyImmediate(card->gameObject());
  // The tweens are stopped without completing, since running them to their end would act on a
  // player that is going away.
  KillTween(highestQualityDelayVFXSeq, false);
  KillTween(inwardParticleTween, false);
  KillTween(qualityTextAnim, false);
  for (auto& t : cardTweens_) KillTween(t, false);
}

void QvWeaponCreateAnimationPlayer::SpawnPopOutVFX(int32_t tension, bool spawnPosForLobbyForge, float cameraShakeReduction) {
  // The scaling holds for this burst only: each effect takes its settings as it starts.
  lastBurst_ = PopOutScalesFor(tension, cameraShakeReduction);
  ++bursts_;
  const PopOutScales k = lastBurst_;
  // The effect callers are looked up beneath the container, so it is switched on while they start
  // and afterwards returned to the state it had.
  engine::GameObject* container = containerRoot.Get();
  const bool wasActive = container && container->activeSelf();
  if (container) container->SetActive(true);
  if (CB_VictorySpawnShockWave* wave = ShockWaveCaller.Get()) {
    // The scene's own position is saved once, before the first override, so a lottery burst that
    // follows a forge burst gets it back.
    if (!ShockWaveCallerOriginalSpawnPos) ShockWaveCallerOriginalSpawnPos = wave->spawnPosition;
    wave->spawnPosition = spawnPosForLobbyForge ? engine::Vector2(-0.5f, 0.0f) : *ShockWaveCallerOriginalSpawnPos;
    // The originals are put back after the start; otherwise the factors would pile up, and a
    // factor of 2 would become 4 on the next burst.
    const float intensity = wave->intensity, duration = wave->duration, size = wave->size;
    wave->intensity = intensity * k.shockIntensity;
    wave->duration = duration * k.shockDuration;
    wave->size = size * k.shockSize;
    wave->VfxStartNow();
    wave->intensity = intensity;
    wave->duration = duration;
    wave->size = size;
  }
  if (CB_VictorySpawnRadialBlur* blur = RadialBlurCaller.Get()) {
    const float duration = blur->duration, intensity = blur->intensity;
    blur->duration = duration * k.blurDuration;
    blur->intensity = intensity * k.blurIntensity;
    blur->VfxStartNow();
    blur->duration = duration;
    blur->intensity = intensity;
  }
  if (CB_VictoryCameraShack* shake = CameraShackCaller.Get()) {
    const float intensity = shake->intensity;
    shake->intensity = intensity * k.cameraShake;
    shake->VfxStartNow();
    shake->intensity = intensity;
  }
  if (CB_VictoryColorTintBrightnessVignetteCaller* tint = BrightnessVignetteCaller.Get()) {
    const float brightness = tint->brightness;
    tint->brightness = brightness * k.brightness;
    tint->VfxStartNow();
    tint->brightness = brightness;
  }
  if ((container = containerRoot.Get())) container->SetActive(wasActive);
  CLog::Debug("weapon reveal: burst at tension " + std::to_string(tension) + (spawnPosForLobbyForge ? " (forge)" : ""));
}

void QvWeaponCreateAnimationPlayer::ShowParticle(const std::string& name) {
  // The name is recorded even when it matches no glow. Glows already on are left alone here, so
  // each reveal relies on HideParticles having run at the end of the one before.
  lastParticle_ = name;
  engine::GameObject* shown = nullptr;
  if (name == "onShowWeaponParticle_normal") shown = onShowWeaponParticle_normal.Get();
  if (name == "onShowWeaponParticle_3Star") shown = onShowWeaponParticle_3Star.Get();
  if (name == "onShowWeaponParticle_4Star") shown = onShowWeaponParticle_4Star.Get();
  if (name == "onShowWeaponParticle_5Star") shown = onShowWeaponParticle_5Star.Get();
  if (!shown) return;
  shown->SetActive(true);
  // Every emitter of the glow starts again with each reveal.
  for (engine::ParticleSystem* ps : shown->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play();
}

void QvWeaponCreateAnimationPlayer::HideParticles() {
  SetActive(onShowWeaponParticle_normal, false);
  SetActive(onShowWeaponParticle_3Star, false);
  SetActive(onShowWeaponParticle_4Star, false);
  SetActive(onShowWeaponParticle_5Star, false);
}

// Moves the black layer's alpha from one value to another and tints the carts by the inverse, so
// that both darken together.
engine::IEnumerator QvWeaponCreateAnimationPlayer::runDarkenFadeInOutOnce(float from, float to, float duration) {
  engine::Image* layer = darken2DLayer.Get();
  if (layer) {
    layer->enabled(true);
    layer->color(engine::Color(0.0f, 0.0f, 0.0f, from));
  }
  float u = 0.0f;
  while (true) {
    // u runs from 0 to 1 over the duration. The floor of 1e-4 guards against division by zero and
    // makes a zero duration finish at once in practice.
    u += engine::Time::deltaTime() / std::max(duration, 1e-4f);
    if (u >= 1.0f) break;
    // From 0 to 0.6 at u = 0.5 gives an alpha of 0.3, and the carts are tinted 0.7.
    const float alpha = from + (to - from) * std::clamp(u, 0.0f, 1.0f);
    // Looked up again on each pass, because the layer may have been destroyed while the coroutine
    // was waiting.
    if ((layer = darken2DLayer.Get())) {
      engine::Color c = layer->color();
      c.a = alpha;
      layer->color(c);
    }
    if (auto* g = QvWeaponLotteryGraphicsEffectController::Instance())
      g->CarFinalTintColor = engine::Color(1.0f - alpha, 1.0f - alpha, 1.0f - alpha, 1.0f);
    co_yield nullptr;
  }
  if ((layer = darken2DLayer.Get())) {
    layer->color(engine::Color(0.0f, 0.0f, 0.0f, to));
    // A layer faded to clear is switched off; one left dark stays enabled for the rest of the
    // reveal.
    if (std::fabs(to) < 1e-5f) layer->enabled(false);
  }
  // The carts end on the fade's last value too, so a cleared screen leaves them untinted.
  if (auto* g = QvWeaponLotteryGraphicsEffectController::Instance())
    g->CarFinalTintColor = engine::Color(1.0f - to, 1.0f - to, 1.0f - to, 1.0f);
}

void QvWeaponCreateAnimationPlayer::FrameBufferMSAA(bool on) {
  // The manager is called only on a change, so its on and off calls stay paired and EarlyExitNow
  // can ask for off at any time.
  if (on == msaa_) return;
  msaa_ = on;
  if (on)
    Qv_MSAA_Manager::TurnOnFrameBufferMSAA();
  else
    Qv_MSAA_Manager::TurnOffFrameBufferMSAA();
}

engine::IEnumerator QvWeaponCreateAnimationPlayer::FullShowWeaponProcess(std::string actionId) {
  SetActive(containerRoot, true);
  {
    // Yielding the fade holds this coroutine until the screen is dark, so the glow and the burst
    // start on the darkened screen.
    auto fade = runDarkenFadeInOutOnce(0.0f, darkenPercentageWhenShowWeapon, 0.15f);
    co_yield fade;
  }
  if (OnDarkenFadeInFinished) OnDarkenFadeInFinished();
  auto row = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(actionId) : nullptr;
  // A weapon missing from the tables counts as rarity 3, which is level 0 and the plainest reveal.
  const int32_t rarity = row && row->m_desc ? row->m_desc->m_rarity : 3;
  const int32_t level = RarityLevel02(rarity);
  ShowParticle(RarityParticleName(level));
  SpawnPopOutVFX(level, false, 0.0f);
  PlaySound(level);

  // The name plate starts clear; its pieces fade in with the card.
  SetActive(textBGRoot.Get(), true);
  for (engine::Image* piece : {textDecoL.Get(), textDecoR.Get(), textBG.Get()})
    if (piece) piece->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  // Rarity 5 gives 12 + 3 = 15 for the decorations and 3 for the background. ApplyPlateSprites
  // skips an index past the end of its list.
  plateDeco_ = 12 + RarityLevel03(rarity);
  plateBG_ = RarityLevel03(rarity);
  ApplyPlateSprites(textBG2To5RarityForLotteryScene);
  for (engine::Image* deco : {textDecoL.Get(), textDecoR.Get()})
    if (deco) deco->enabled(false);

  // The model is built before the reveal goes on.
  {
    auto spawn = spawnWeaponGO(actionId, 1.0f, false);
    co_yield spawn;
  }

  // The turn slows over a short hold that grows with the level; a press cuts it short.
  float speed = 12.0f;
  float time = 0.0f;
  // Level 0 holds for 0.05 s, level 1 for 0.55 s and level 2 for 1.05 s.
  const float hold = 0.5f * static_cast<float>(level) + 0.05f;
  while (true) {
    // The speed drops by 12 a second from 12 to a floor of 1, which means 1200 down to 100 degrees
    // a second. After the 0.55 s of level 1 it is about 5.4.
    speed = std::max(speed - 12.0f * engine::Time::deltaTime(), 1.0f);
    if (engine::GameObject* w = weaponRoot.Get()) {
      engine::Vector3 e = w->transform()->localEulerAngles();
      e.y += speed * engine::Time::deltaTime() * 100.0f;
      w->transform()->localEulerAngles(e);
    }
    co_yield nullptr;
    time += engine::Time::deltaTime();
    if (PointerWentDown() || time > hold) break;
  }
  {
    // The current speed is handed on, so RotateModel continues the turn without a jump.
    auto card = extraWeaponViewAnimation(actionId, LotteryCardStep(level, speed), weaponViewGOLocalTransformParent.Get(),
                                         weaponViewGOLocalTransformParent.Get());
    co_yield card;
  }
  DestroyObject(weaponRoot);
  SetActive(textBGRoot.Get(), false);
  // A level 2 card can be pressed away before its flare is due; killing the sequence keeps the
  // flare from firing after the card has gone.
  KillTween(highestQualityDelayVFXSeq, false);
  HideParticles();
  if (OnDarkenStartFadeOut) OnDarkenStartFadeOut();
  {
    auto fade = runDarkenFadeInOutOnce(darkenPercentageWhenShowWeapon, 0.0f, 0.3f);
    co_yield fade;
  }
  // The container goes off before the event, so a listener that starts the next reveal does not
  // have it switched off again.
  SetActive(containerRoot, false);
  OnFullyFinished.Invoke();
}

engine::GameObject* QvWeaponCreateAnimationPlayer::CardEffect(const engine::Ref<engine::GameObject>& tpl,
                                                               engine::Transform* cardParent, engine::Vector3 scale) {
  // Without a template or parent the result is null, and the caller simply stores an empty
  // reference.
  if (!tpl || !cardParent) return nullptr;
  engine::GameObject* made = engine::Object::Instantiate(tpl.Get(), cardParent);
  made->SetActive(true);
  made->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  made->transform()->localRotation(engine::Quaternion::identity());
  made->transform()->localScale(scale);
  made->transform()->SetAsLastSibling();
  // The effect is placed and scaled in the parent's space first, then moved under the card with
  // its world placement kept, so it follows the card from there on.
  if (CB_WeaponView* card = weaponViewRef.Get()) made->transform()->SetParent(card->transform(), true);
  return made;
}

// The card step shared by both entries. It works without a model too: the turning and the slide
// then have nothing to show, and the card, name and quality still appear.
engine::IEnumerator QvWeaponCreateAnimationPlayer::extraWeaponViewAnimation(std::string actionId, CardStepParams p,
                                                                            engine::Transform* cardParent,
                                                                            engine::Transform* flareParent) {
  inCardStep_ = true;
  auto row = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(actionId) : nullptr;
  if (!row) CLog::Warn("weapon reveal: the tables have no weapon " + actionId + "; its card shows the id", "QvWeaponCreateAnimationPlayer");
  // The model keeps turning, slowing to its resting pace, while the card is up.
  if (engine::GameObject* w = weaponRoot.Get()) {
    engine::Vector3 at = w->transform()->localPosition();
    // The model goes to x = 0, so that the slide of its root alone decides how far aside it
    // stands.
    w->transform()->localPosition(engine::Vector3(0.0f, at.y, at.z));
  }
  // An earlier turn is stopped first, or two coroutines would both add to the same angle.
  if (modelTurn_) StopCoroutine(modelTurn_);
  modelTurn_ = StartCoroutine(RotateModel(p.startSpeed));

  if (CB_WeaponView* tpl = weaponView.Get(); tpl && cardParent) {
    engine::GameObject* made = engine::Object::Instantiate(tpl->gameObject(), cardParent);
    made->SetActive(true);
    made->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    made->transform()->localRotation(engine::Quaternion::identity());
    made->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    weaponViewRef = engine::Ref<CB_WeaponView>(made->GetComponent<CB_WeaponView>());
  }
  // The card root starts at scale zero, so texts and card can be filled in unseen until the tween
  // below opens it.
  if (engine::Transform* root = weaponViewRootTransform.Get()) root->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
  if (engine::Text* q = qualityText.Get()) {
    q->text(CLocalizationManager::GetString(QualityTextId(p.quality)));
    q->color(QualityColor(p.quality));
    // The width is fitted after the text is set, because it is measured from that text.
    FitWidth(q);
    engine::Vector3 at = q->transform()->localPosition();
    q->transform()->localPosition(engine::Vector3(at.x, p.textLocalY, at.z));
  }
  if (engine::Text* n = weaponNameText.Get()) {
    n->text(row ? row->m_name() : actionId);
    FitWidth(n);
    engine::Vector3 at = n->transform()->localPosition();
    n->transform()->localPosition(engine::Vector3(at.x, p.textLocalY, at.z));
  }
  if (CB_WeaponView* card = weaponViewRef.Get()) {
    // The card is set up with NONE here; its real quality is set when the quality tween starts.
    if (row)
      card->GeneralSet(row, EWeaponQuality::NONE, true);
    else if (card->WeaponNameText)
      card->WeaponNameText->text(actionId);
  }
  co_yield nullptr;

  engine::Transform* slide = weaponAndEffectRootTransform.Get();
  if (slide) {
    slide->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    restPosition_ = slide->localPosition();
    // The slide takes the model aside over 0.6 s, making room for the card, and restPosition_
    // brings it back at the end of the step.
    cardTweens_.push_back(engine::DOLocalMove(slide, engine::Vector3(weaponSlideAsideX, 0.0f, 0.0f), 0.6f));
  }
  // The effects add up with the level: 1 brings the white scan line, and 2 adds the rainbow line,
  // the star and the delayed flare.
  if (p.level >= 1) whiteScanLine_ = engine::Ref<engine::GameObject>(CardEffect(WhiteScanLineVFXGO, cardParent, {0.6f, 0.575f, 1.0f}));
  if (p.level >= 2) {
    rainbowScanLine_ = engine::Ref<engine::GameObject>(CardEffect(RainbowScanLineVFXGO, cardParent, {0.6f, 0.575f, 1.0f}));
    rainbowStar_ = engine::Ref<engine::GameObject>(CardEffect(rainbowStarVFXGO, cardParent, {0.85f, 0.85f, 1.0f}));
    auto seq = engine::TweenManager::CreateSequence();
    // The flare comes 1.625 s into the step, while a level 2 lottery card accepts a press from 0.6
    // s on, so the sequence may have to be killed early.
    seq->AppendInterval(1.625f);
    seq->AppendCallback([this, flareParent] { RunFlare(flareParent); });
    highestQualityDelayVFXSeq = seq;
  }
  if (engine::Transform* root = weaponViewRootTransform.Get()) {
    // The handle's name speaks of the particles, but the tween grows the whole card root; the
    // particles are only switched on when it starts after its 0.3 s delay.
    inwardParticleTween = engine::DOScale(root, engine::Vector3(1.0f, 1.0f, 1.0f), 0.6f);
    inwardParticleTween->SetDelay(0.3f).SetEase(engine::Ease::OutQuint).OnStart([this] { SetActive(inwardParticle, true); });
  }
  if (engine::Text* n = weaponNameText.Get()) n->gameObject()->SetActive(true);
  if (engine::Transform* nameAnim = weaponNameTextAnimTransform.Get()) {
    // Only the height starts at zero, so the name unfolds vertically.
    nameAnim->localScale(engine::Vector3(1.0f, 0.0f, 1.0f));
    auto grow = engine::DOScale(nameAnim, engine::Vector3(1.0f, 1.0f, 1.0f), 0.3f);
    grow->SetDelay(p.nameDelay);
    cardTweens_.push_back(grow);
  }
  // The plate's pieces come to their full look: their sprites untinted, or the scene's own
  // colours where a piece has no sprite.
  int32_t k = 0;
  for (engine::Image* piece : {textBG.Get(), textDecoL.Get(), textDecoR.Get()}) {
    // k also advances past a missing piece, which keeps the colours matched to the order in which
    // BindViews stored them.
    const engine::Color full = plateColours_[k++];
    if (piece)
      cardTweens_.push_back(engine::DOColor(piece, piece->sprite() ? engine::Color(1.0f, 1.0f, 1.0f, 1.0f) : full, 0.4f));
  }
  if (engine::Transform* qa = qualityTextAnimTransform.Get()) {
    qa->localScale(engine::Vector3(1.0f, 0.0f, 1.0f));
    qualityTextAnim = engine::DOScale(qa, engine::Vector3(1.0f, 1.0f, 1.0f), 0.25f);
    // A copy for the callback, which runs in a later frame.
    const EWeaponQuality shown = p.quality;
    // The quality stays hidden until the tween starts, and OnShowQuality tells listeners of that
    // moment. Hiding the effect hangs on OnKill, so it also happens when the step is cut short.
    qualityTextAnim
        ->OnStart([this, shown] {
          SetActive(hideQualityEffectRoot, true);
          if (CB_WeaponView* card = weaponViewRef.Get()) {
            card->SetWeaponQuality(shown);
            card->ShowWeaponQuality(true);
          }
          if (engine::Text* q = qualityText.Get()) q->gameObject()->SetActive(true);
          OnShowQuality.Invoke();
        })
        .OnKill([this] { SetActive(hideQualityEffectRoot, false); });
  }
  if (CWeaponDescription* d = weaponDescrition.Get(); d && row) d->SetWeapon(row, p.quality);
  if (QvWeaponCreateAnimationPlayerCardClickDetector* click = cardClickDetector.Get()) click->IsShowable(true);

  // The card stays until a press after its wait, or leaves by itself for a common weapon.
  float elapsed = 0.0f;
  waitingForTap_ = false;
  while (true) {
    elapsed += engine::Time::deltaTime();
    // Turns true when a press would be accepted: after 0.4 s for a level 1 lottery card.
    waitingForTap_ = elapsed > p.minimumWait + p.extraWait;
    if (p.autoExit && elapsed > p.extraWait + 2.0f) break;
    // The time test also keeps the press that cut the opening turn short from closing the card at
    // once.
    if (PointerWentDown() && elapsed > p.minimumWait + p.extraWait) break;
    co_yield nullptr;
  }
  waitingForTap_ = false;

  if (modelTurn_) StopCoroutine(modelTurn_);
  modelTurn_ = {};
  // The tweens are completed, not just stopped, so texts and plate end in their full look however
  // early the press came.
  KillTween(qualityTextAnim, true);
  KillTween(inwardParticleTween, true);
  for (auto& t : cardTweens_) KillTween(t, true);
  cardTweens_.clear();
  if ((slide = weaponAndEffectRootTransform.Get())) slide->localPosition(restPosition_);
  if (engine::Transform* root = weaponViewRootTransform.Get()) root->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
  // This comes after the tweens are killed, since completing the quality tween can still run
  // callbacks that use the card.
  ClearCard();
  inCardStep_ = false;
}

engine::IEnumerator QvWeaponCreateAnimationPlayer::RotateModel(float startSpeed) {
  float speed = startSpeed;
  // The model is looked up each frame, so the turn ends by itself once weaponRoot is destroyed or
  // cleared.
  while (engine::GameObject* w = weaponRoot.Get()) {
    // The same slowing as in the opening turn: 12 a second down to 1, or 100 degrees a second at
    // rest.
    speed = std::max(speed - 12.0f * engine::Time::deltaTime(), 1.0f);
    engine::Vector3 e = w->transform()->localEulerAngles();
    e.y += engine::Time::deltaTime() * speed * 100.0f;
    w->transform()->localEulerAngles(e);
    co_yield nullptr;
  }
}

void QvWeaponCreateAnimationPlayer::ApplyPlateSprites(const std::vector<std::string>& backgrounds) {
  auto at = [](const std::vector<std::string>& names, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : std::string();
  };
  // The names are recorded before the atlas is checked, so they are known even when no sprite can
  // be set; an index outside the list gives an empty name.
  plateDecoName_ = at(textDecoLRSharedAllRarityXQuality, plateDeco_);
  plateBGName_ = at(backgrounds, plateBG_);
  if (plateAtlas.empty()) return;
  // The cache is made on first use and kept for later reveals.
  if (!plateSprites_) plateSprites_ = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(plateAtlas));
  auto put = [this](engine::Image* piece, const std::vector<std::string>& names, int32_t i) {
    // An index outside the list leaves the piece with the sprite it already has.
    if (!piece || i < 0 || static_cast<size_t>(i) >= names.size()) return;
    if (auto sprite = plateSprites_->GetSprite(names[static_cast<size_t>(i)])) piece->sprite(sprite);
    else CLog::Warn("weapon reveal: the plate atlas " + plateAtlas + " has no sprite " + names[static_cast<size_t>(i)], "QvWeaponCreateAnimationPlayer");
  };
  // Left and right take the same entry, so the two decorations match.
  put(textDecoL.Get(), textDecoLRSharedAllRarityXQuality, plateDeco_);
  put(textDecoR.Get(), textDecoLRSharedAllRarityXQuality, plateDeco_);
  put(textBG.Get(), backgrounds, plateBG_);
}

void QvWeaponCreateAnimationPlayer::ApplySafeAreaToScissorCamera() {
  CUI_iPhoneX_SafeAreaHelper* safe = iPhoneXSafeAreaHelper.Get();
  if (!safe) return;
  // Subscribed once, however many reveals run.
  if (CUI_iPhoneX_SafeAreaHelper* before = safeAreaSubscribed_.Get()) before->OnApplySafeArea.Remove(safeAreaHandler_);
  safeAreaHandler_ = safe->OnApplySafeArea.Add([this](CUI_iPhoneX_SafeAreaHelper*, const CUI_iPhoneX_SafeAreaHelper::OnApplySafeAreaArgs& args) {
    CLog::Debug("SafeAreaScalingRatio = " + std::to_string(args.ScalingRatio));
    if (QvCameraScissorRectMask* mask = scissorRectMask.Get()) {
      engine::Transform* camera = mask->transform();
      engine::Vector3 at = camera->localPosition();
      // A ratio of 1 puts the camera at y = 0, and 0.9 gives 0.1 * -20 = -2.
      camera->localPosition(engine::Vector3(at.x, (1.0f - args.ScalingRatio) * -20.0f, at.z));
    }
  });
  safeAreaSubscribed_ = iPhoneXSafeAreaHelper;
  // The handler is added first, so an event raised by this call already reaches it.
  safe->ApplySafeArea();
}

void QvWeaponCreateAnimationPlayer::RunFlare(engine::Transform* flareParent) {
  if (flareOnQualityVFXGO && flareParent) {
    engine::GameObject* made = engine::Object::Instantiate(flareOnQualityVFXGO.Get(), flareParent);
    made->SetActive(true);
    made->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    made->transform()->localScale(engine::Vector3(0.5f, 0.5f, 1.0f));
    // The reference lets ClearCard remove the flare together with the card.
    flareLoopVFXGO = engine::Ref<engine::GameObject>(made);
  }
  // A warm flash over the whole screen that fades as the flare settles.
  Flash(engine::Color(1.0f, 1.0f, 0.75f, 0.4f), engine::Color(1.0f, 1.0f, 0.0f, 0.0f), 1.5f);
  // This is the second burst of a level 2 reveal; the first came at its opening.
  SpawnPopOutVFX(2, true, 1.0f);
}

void QvWeaponCreateAnimationPlayer::Flash(engine::Color from, engine::Color to, float duration) {
  if (!containerRoot) return;
  // One flash at a time: a new one replaces one that is still fading.
  DestroyObject(BGDarken);
  engine::GameObject* flash = engine::GameObject::CreateUI("BGDarken");
  // Behind the reveal's own parts, over what the reveal covers.
  engine::Transform* parent = lobbyForgeWeaponBG ? lobbyForgeWeaponBG->transform()->parent() : containerRoot->transform();
  flash->transform()->SetParent(parent, false);
  flash->transform()->SetAsFirstSibling();
  if (auto* rect = dynamic_cast<engine::RectTransform*>(flash->transform())) {
    // Anchors on opposite corners with no extra size stretch the image over its whole parent.
    rect->anchorMin(engine::Vector2(0.0f, 0.0f));
    rect->anchorMax(engine::Vector2(1.0f, 1.0f));
    rect->sizeDelta(engine::Vector2(0.0f, 0.0f));
  }
  auto* img = flash->AddComponent<engine::Image>();
  // The flash only colours the screen and must not catch presses meant for other parts.
  img->raycastTarget(false);
  img->color(from);
  // The callback keeps a reference to this very flash, because BGDarken may point to a newer one
  // by the time the fade completes.
  engine::Ref<engine::GameObject> ref(flash);
  BGDarken = ref;
  engine::DOColor(img, to, duration)->OnComplete([ref] {
    if (engine::GameObject* g = ref.Get()) engine::Object::Destroy(g);
  });
}

engine::IEnumerator QvWeaponCreateAnimationPlayer::loadWeaponPrefab(std::string actionId) {
  // Emptied first, so that a failed load does not leave the previous weapon's model to be spawned
  // again. The result stays here for spawnWeaponGO, which checks it for null.
  loadedWeaponGORefForInstaniate.reset();
  auto row = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(actionId) : nullptr;
  const auto& param = row ? row->m_param() : nullptr;
  if (param)
    for (const std::string& key : allWeaponPosID) {
      // Keys are tried in list order, and the first with an asset name decides; if its load fails,
      // later keys are not tried.
      if (param->IndexOfKey(key) < 0) continue;
      const std::string asset = param->GetString(key, "");
      if (asset.empty()) {
        CLog::Error("No weaponPos found from actionID = " + actionId);
        continue;
      }
      // Flag and result are held by shared pointers, so the load callback still has somewhere to
      // write if this coroutine is stopped first.
      auto done = std::make_shared<bool>(false);
      auto loaded = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
      CPerSceneCacheQueueHelper<engine::ObjectTemplate> request(asset, [done, loaded](std::shared_ptr<engine::ObjectTemplate> t) {
        *loaded = std::move(t);
        *done = true;
      });
      // The wait below ends on the callback or on the request's own end, so a load that ends
      // without calling back does not hold up the reveal.
      request.Load();
      while (!*done && !request.IsLoadEnded()) co_yield nullptr;
      loadedWeaponGORefForInstaniate = *loaded;
      if (!loadedWeaponGORefForInstaniate) CLog::Error("can't load weapon prefab -> actionID = " + actionId);
      co_return;
    }
  // Without a model the reveal goes on with the card alone rather than waiting for ever.
  CLog::Warn("weapon reveal: " + actionId + " names no model; its card alone shows it", "QvWeaponCreateAnimationPlayer");
}

engine::IEnumerator QvWeaponCreateAnimationPlayer::spawnWeaponGO(std::string actionId, float s, bool lobby) {
  engine::Transform* parent = weaponAndEffectRootTransform.Get();
  if (!parent) co_return;
  DestroyObject(weaponRoot);
  // Three nested objects keep the movements apart: the root takes the turn and the wide-screen
  // scale, the tilt object the lean, and the model its fitted size and offset.
  engine::GameObject* root = engine::GameObject::Create("WeaponRoot");
  root->transform()->SetParent(parent, false);
  root->transform()->position(weaponSpawnPos ? weaponSpawnPos->position() : parent->position());
  engine::GameObject* tilt = engine::GameObject::Create("WeaponTilt");
  tilt->transform()->SetParent(root->transform(), false);
  tilt->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  tilt->transform()->localEulerAngles(engine::Vector3(30.0f, 0.0f, 0.0f));
  tilt->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
  // Stored before the load begins, so EarlyExitNow can remove a model that is still being built.
  weaponRoot = engine::Ref<engine::GameObject>(root);
  engine::Ref<engine::GameObject> tiltRef(tilt);
  {
    auto load = loadWeaponPrefab(actionId);
    co_yield load;
  }
  // The load may span frames in which the root was destroyed, and it may have found nothing; in
  // both cases the reveal continues without a model.
  if (!tiltRef || !loadedWeaponGORefForInstaniate) co_return;
  engine::GameObject* model = loadedWeaponGORefForInstaniate->Instantiate(tiltRef->transform());
  if (!model) co_return;
  // The neutral pose comes before the measuring, because FitModel expects bounds taken at local
  // scale 1.
  model->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  model->transform()->localRotation(engine::Quaternion::identity());
  model->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
  CB_Weapon* weapon = model->GetComponentInChildren<CB_Weapon>(true);
  engine::MeshRenderer* mesh = weapon ? weapon->MeshRenderer.Get() : nullptr;
  float height = 1.0f, centreY = model->transform()->position().y;
  if (mesh) {
    // The renderer's world box: its local bounds (a unit box where it keeps none) under its scale.
    const engine::Bounds b = mesh->localBounds();
    const float sizeY = b.size.y > 0.0f ? b.size.y : 1.0f;
    // A local height of 2 under a world scale of 1.5 counts as 3; the absolute value keeps a
    // mirrored model's height positive.
    height = sizeY * std::abs(mesh->transform()->lossyScale().y);
    centreY = mesh->transform()->TransformPoint(b.center).y;
  }
  const ModelFit fit = FitModel(mesh != nullptr, height, centreY, model->transform()->position().y, s);
  model->transform()->localPosition(fit.localPosition);
  model->transform()->localScale(engine::Vector3(fit.localScale, fit.localScale, fit.localScale));
  // This replaces the starting lean of 30 degrees with the one that belongs to the chosen fit.
  tiltRef->transform()->localEulerAngles(engine::Vector3(fit.tiltX, 0.0f, 0.0f));
  // The model's lines keep their look at the model's new size.
  if (engine::GameObject* w = weaponRoot.Get())
    for (engine::LineRenderer* line : w->GetComponentsInChildren<engine::LineRenderer>(false)) line->widthMultiplier *= fit.lineWidthFactor;
  SetUpModel(lobby);
  if (engine::GameObject* w = weaponRoot.Get(); w && !lobby && engine::Screen::height() > 0) {
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    if (aspect > kWideAspect) {
      // On a 2:1 screen k is 1.778 / 2, about 0.89. The forge skips this and gets its screen scale
      // through s.
      const float k = kWideAspect / aspect;
      w->transform()->localScale(engine::Vector3(k, k, k));
    }
  }
  CLog::Debug("weapon reveal: the model of " + actionId + " stands at scale " + std::to_string(fit.localScale));
}

void QvWeaponCreateAnimationPlayer::SetUpModel(bool lobby) {
  engine::GameObject* root = weaponRoot.Get();
  if (!root) return;
  if (lobby) {
    const int32_t layer = engine::LayerMask::NameToLayer("WeaponQualityLotteryWeaponView");
    // An unknown layer name gives a negative index, and the model then keeps its own layer.
    // Inactive children are moved as well, so parts switched on later match.
    if (layer >= 0)
      for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true)) t->gameObject()->layer(layer);
  }
  if (auto* graphics = root->GetComponentInChildren<Qv_WeaponGraphicsController>(true)) graphics->ignoreLightProbePercentage = 1.0f;
  CB_Weapon* weapon = root->GetComponentInChildren<CB_Weapon>(true);
  engine::MeshRenderer* renderer = weapon ? weapon->MeshRenderer.Get() : nullptr;
  if (!renderer) return;
  // The model draws over the reveal's other parts, its further materials after everything.
  renderer->sortingOrder(30000);
  const std::vector<std::shared_ptr<engine::Material>> materials = renderer->materials();
  // The property is checked first, since not each shader has it; the thicker edge goes to the
  // first material only.
  if (lobby && !materials.empty() && materials.front() && materials.front()->HasProperty("_EdgeThickness"))
    materials.front()->SetFloat("_EdgeThickness", 2.0f);
  for (size_t i = 1; i < materials.size(); ++i)
    if (materials[i]) materials[i]->renderQueue(5000);
}

void QvWeaponCreateAnimationPlayer::StartFullShowWeaponProcess_forCraftWeaponInLobby(std::string actionId,
                                                                                     EWeaponQuality quality) {
  // EarlyExitNow reads this flag to decide whether the transparency setting has to be given back.
  lobbyCraftStarted_ = true;
  lobbyCraftCoro = StartCoroutine(FullShowWeaponProcess_forCraftWeaponInLobby(std::move(actionId), quality));
}

engine::IEnumerator QvWeaponCreateAnimationPlayer::FullShowWeaponProcess_forCraftWeaponInLobby(std::string actionId,
                                                                                               EWeaponQuality quality) {
  auto row = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(actionId) : nullptr;
  const int32_t rarity = row && row->m_desc ? row->m_desc->m_rarity : 3;
  {
    const float aspect = engine::Screen::height() > 0
                             ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height())
                             : kWideAspect;
    // A 4:3 screen gives 1.333 / 1.778 = 0.75, while 16:9 and wider give 1, so the model shrinks
    // only on narrower screens.
    auto spawn = spawnWeaponGO(actionId, std::min(aspect / kWideAspect, 1.0f), true);
    co_yield spawn;
  }
  co_yield nullptr;
  // Raised once the model is built, or has turned out to be missing, and before the container is
  // switched on.
  OnReadyToPlay.Invoke();
  SetActive(containerRoot, true);
  if (engine::Image* bg = lobbyForgeWeaponBG.Get()) {
    bg->enabled(true);
    // Its picture untinted, or the scene's own colour where it has none.
    const engine::Color full = bg->sprite() ? engine::Color(1.0f, 1.0f, 1.0f, 1.0f) : lobbyBGColour_;
    bg->color(engine::Color(full.r, full.g, full.b, 0.0f));
    engine::DOColor(bg, full, 0.55f);
  }
  SetActive(textBGRoot.Get(), true);
  for (engine::Image* piece : {textDecoL.Get(), textDecoR.Get(), textBG.Get()})
    if (piece) piece->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  // Each rarity step takes four entries, one for each quality step: GOOD at rarity 4 gives 1 + 4 *
  // 2 = 9. The background depends on the quality alone.
  plateDeco_ = QualityLevel03(quality) + 4 * RarityLevel03(rarity);
  plateBG_ = QualityLevel03(quality);
  ApplyPlateSprites(textBGAllRarity);
  if (QvCameraScissorRectMask* mask = scissorRectMask.Get()) mask->enabled(true);
  ApplySafeAreaToScissorCamera();
  // A quality without a glow of its own shows none.
  ShowParticle(QualityParticleName(quality));
  const int32_t level = QualityLevel02(quality);
  SpawnPopOutVFX(level, true, 1.0f);
  PlaySound(level);
  // Only the top level opens with a black flash, which clears in 0.5 s.
  if (level > 1) Flash(engine::Color(0.0f, 0.0f, 0.0f, 1.0f), engine::Color(0.0f, 0.0f, 0.0f, 0.0f), 0.5f);
  // The forged weapon is seen up close, where its transparent parts need the depth pre-pass.
  ForceTwoPassTransparency(true);
  // The turn has no hold here: it ends after its first frame.
  float speed = std::max(12.0f - 12.0f * engine::Time::deltaTime(), 1.0f);
  co_yield nullptr;
  // Multisampling is on for the card step only; it is switched off right after it, or by
  // EarlyExitNow if the step is cut short.
  if (allowFrameBufferWrapperMSAA) FrameBufferMSAA(true);
  {
    auto card = extraWeaponViewAnimation(actionId, LobbyCardStep(quality, speed, lobbyTextLocalY),
                                         weaponViewGOLocalTransformParentForLobbyCraft.Get(),
                                         weaponViewGOLocalTransformParentForLobbyCraft_QualityPos.Get());
    co_yield card;
  }
  DestroyObject(weaponRoot);
  SetActive(textBGRoot.Get(), false);
  HideParticles();
  if (allowFrameBufferWrapperMSAA) FrameBufferMSAA(false);
  ForceTwoPassTransparency(false);
  if (engine::Image* bg = lobbyForgeWeaponBG.Get()) {
    engine::Color clear = bg->color();
    clear.a = 0.0f;
    // The fade is polled to its end before the container is switched off, which would otherwise
    // hide the background at once.
    auto fade = engine::DOColor(bg, clear, 0.3f);
    while (fade->IsActive()) co_yield nullptr;
    if ((bg = lobbyForgeWeaponBG.Get())) bg->enabled(false);
  }
  SetActive(containerRoot, false);
  // Handle and flag are reset before the event, so a listener may start the next forge reveal
  // without its state being wiped.
  lobbyCraftCoro = {};
  lobbyCraftStarted_ = false;
  OnFullyFinished.Invoke();
}

// Both the end of the card step and EarlyExitNow call this, so each part copes with being gone
// already.
void QvWeaponCreateAnimationPlayer::ClearCard() {
  SetActive(hideQualityEffectRoot, false);
  SetActive(inwardParticle, false);
  if (engine::Text* q = qualityText.Get()) q->gameObject()->SetActive(false);
  if (engine::Text* n = weaponNameText.Get()) n->gameObject()->SetActive(false);
  if (CB_WeaponView* card = weaponViewRef.Get()) engine::Object::Destroy(card->gameObject());
  weaponViewRef = {};
  DestroyObject(whiteScanLine_);
  DestroyObject(rainbowScanLine_);
  DestroyObject(rainbowStar_);
  DestroyObject(flareLoopVFXGO);
}

void QvWeaponCreateAnimationPlayer::EarlyExitNow() {
  // The coroutine is stopped first, so that its later steps do not run on the parts removed below.
  if (lobbyCraftCoro) StopCoroutine(lobbyCraftCoro);
  lobbyCraftCoro = {};
  if (modelTurn_) StopCoroutine(modelTurn_);
  modelTurn_ = {};
  // Completed as at the normal end of the card step, so the next reveal finds the animated parts
  // in their full look.
  KillTween(inwardParticleTween, true);
  KillTween(qualityTextAnim, true);
  for (auto& t : cardTweens_) KillTween(t, true);
  cardTweens_.clear();
  if (engine::Transform* slide = weaponAndEffectRootTransform.Get()) slide->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  ClearCard();
  // Clears whatever is left under the forge's card parent. Counting down keeps the remaining
  // indices valid if a child leaves the list at once.
  if (engine::Transform* lobby = weaponViewGOLocalTransformParentForLobbyCraft.Get())
    for (int32_t i = lobby->childCount() - 1; i >= 0; --i) engine::Object::Destroy(lobby->GetChild(i)->gameObject());
  DestroyObject(BGDarken);
  DestroyObject(weaponRoot);
  SetActive(textBGRoot.Get(), false);
  // Stopped without completing, so that leaving early does not set off the flare.
  KillTween(highestQualityDelayVFXSeq, false);
  HideParticles();
  if (engine::Image* layer = darken2DLayer.Get()) {
    layer->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    layer->enabled(false);
  }
  // White is the untinted value; a fade cut short would otherwise leave the carts dark.
  if (auto* g = QvWeaponLotteryGraphicsEffectController::Instance()) g->CarFinalTintColor = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
  // A reveal cut short in its card step gives the multisampling back.
  FrameBufferMSAA(false);
  // A forge reveal cut short gives the pre-pass back too, not only one that ends by itself.
  if (lobbyCraftStarted_) ForceTwoPassTransparency(false);
  lobbyCraftStarted_ = false;
  if (engine::Image* bg = lobbyForgeWeaponBG.Get()) bg->enabled(false);
  SetActive(containerRoot, false);
  if (QvWeaponCreateAnimationPlayerCardClickDetector* click = cardClickDetector.Get()) click->IsShowable(false);
  waitingForTap_ = false;
  inCardStep_ = false;
  // Raised even when no reveal was running, so listeners have to accept the event without a start
  // before it.
  OnFullyFinished.Invoke();
}
