/*
 * Starts the screen effects and the camera shake that a presentation asks for through VfxStartNow.
 * The three screen effects copy their parameters into a data set and pass it to the current
 * material control, so nothing of them runs here after the call. The shake is a coroutine of its
 * own that adds curve offsets to the camera's local position and ends by putting the recorded
 * position back. Without a material control or a camera to work on, a start does nothing visible.
 */
#include "battle/hud/CBUI_BattleScreenEffects.h"

#include "battle/core/CB_Camera.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

CLIENT_REGISTER_COMPONENT(CB_VictorySpawnShockWave);
CLIENT_REGISTER_COMPONENT(CB_VictoryCameraShack);
CLIENT_REGISTER_COMPONENT(CB_VictoryColorTintBrightnessVignetteCaller);
CLIENT_REGISTER_COMPONENT(CB_VictorySpawnRadialBlur);

CB_VictorySpawnShockWave::CB_VictorySpawnShockWave()
    : intensityCurve(engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f)),
      radiusCurve(engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)),
      widthCurve(engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f)) {}

namespace {
// Asked for anew at each start and not kept, because the control goes away together with the
// battle camera; null then means the effect is dropped.
QvTKPostProcessMaterialControl* MaterialScript() { return Qv_PostProcessManager::CurrentMaterialControl(); }
}  // namespace

void CB_VictorySpawnShockWave::VfxStartNow() {
  // Counted before the control is looked up, so Starts also includes the calls that found no
  // control.
  ++m_starts;
  QvTKPostProcessMaterialControl* script = MaterialScript();
  if (!script) return;
  QvTKPostProcessMaterialControl::ShockWaveDataSet data;
  data.duration = duration;
  data.intensity = intensity;
  data.size = size;
  data.width = width;
  data.intensityCurve = intensityCurve;
  data.radiusCurve = radiusCurve;
  data.widthCurve = widthCurve;
  // The position is already in screen coordinates, so the wave stays at the same place on the
  // screen wherever this object stands in the world.
  script->CreateShockWaveUsingDirectNdcPos(data, spawnPosition);
}

// Both curves begin and end at 0, so the camera neither jumps when the shake starts nor when it
// ends. The values are offsets in local units, scaled by the intensity: at a quarter of the
// duration an intensity of 2 moves the camera 0.6 across and -0.4 up.
CB_VictoryCameraShack::CB_VictoryCameraShack()
    : cameraDisplacementX_OverTime(engine::AnimationCurve(
          {{0.0f, 0.0f}, {0.25f, 0.3f}, {0.5f, -0.3f}, {0.75f, 0.15f}, {1.0f, 0.0f}})),
      cameraDisplacementY_OverTime(engine::AnimationCurve(
          {{0.0f, 0.0f}, {0.25f, -0.2f}, {0.5f, 0.2f}, {0.75f, -0.1f}, {1.0f, 0.0f}})) {}

void CB_VictoryCameraShack::VfxStartNow() {
  CB_Camera* camera = CB_Camera::Instance();
  engine::Camera* main = camera ? camera->mainCamera.Get() : nullptr;
  if (main) cameraTransform = main->transform();
  if (shacking) {
    StopCoroutine(m_shake);
    if (engine::Transform* trs = cameraTransform.Get()) trs->localPosition(originalLocalPos);
    shacking = false;
  }
  if (!cameraTransform) return;
  m_shake = StartCoroutine(Shake(intensity));
}

// The transform is fetched again after each wait, since the camera can be destroyed while the
// coroutine sleeps. Each early exit clears shacking, or the next start would take this shake for
// one still running.
engine::IEnumerator CB_VictoryCameraShack::Shake(float strength) {
  shacking = true;
  if (delay > 0.0f) co_yield engine::WaitForSeconds(delay);
  engine::Transform* trs = cameraTransform.Get();
  if (!trs) {
    shacking = false;
    co_return;
  }
  // Recorded after the delay, so a camera that moved during the wait is shaken around the place it
  // has now.
  originalLocalPos = trs->localPosition();
  float t = 0.0f;
  // A zero or negative duration shakes for no frame at all and puts the camera back at once.
  while (t < duration) {
    trs = cameraTransform.Get();
    if (!trs) {
      shacking = false;
      co_return;
    }
    // Runs from 0 up to but not including 1. With a duration of 0.5 s and frames of 0.125 s, the
    // shake is drawn at 0, 0.25, 0.5 and 0.75.
    const float n = t / duration;
    // Across and up only: the battle camera's depth on its arm is its zoom, and a camera put at
    // depth 0 would stand over the rig and leave the nearest units below the picture.
    trs->localPosition(engine::Vector3{originalLocalPos.x + cameraDisplacementX_OverTime.Evaluate(n) * strength,
                                       originalLocalPos.y + cameraDisplacementY_OverTime.Evaluate(n) * strength,
                                       originalLocalPos.z});
    co_yield nullptr;
    // Read after the yield, so it is the length of the frame just begun; being game time, it
    // stands still while the game is paused.
    t += engine::Time::deltaTime();
  }
  // The loop's last offset is seldom 0, so the resting position is written back exactly.
  if (engine::Transform* end = cameraTransform.Get()) end->localPosition(originalLocalPos);
  shacking = false;
}

// With these defaults the picture starts at double brightness and falls to normal, while the
// strength of the whole effect fades from 1 to 0.
CB_VictoryColorTintBrightnessVignetteCaller::CB_VictoryColorTintBrightnessVignetteCaller()
    : normalizedBrightnessCurve(engine::AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 1.0f)),
      vignetteSharpnessCurve(engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f)),
      vignetteDarknessCurve(engine::AnimationCurve::Constant(0.0f, 1.0f, 50.0f)),
      effectStrength(engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f)) {}

void CB_VictoryColorTintBrightnessVignetteCaller::VfxStartNow() {
  ++m_starts;
  QvTKPostProcessMaterialControl* script = MaterialScript();
  if (!script) return;
  QvTKPostProcessMaterialControl::ColorTintBrightnessVignetteDataSet data;
  data.colorTintCurve = colorTintCurve;
  data.brightness = brightness;
  data.normalizedBrightnessCurve = normalizedBrightnessCurve;
  data.vignetteSharpnessCurve = vignetteSharpnessCurve;
  data.vignetteDarknessCurve = vignetteDarknessCurve;
  data.effectStrength = effectStrength;
  // The position is handed over in either case; the flag beside it tells the control whether to
  // use it.
  data.vignetteCenter = transform()->position();
  data.useVignetteCenter = useWorldPosAsVignetteCenter;
  data.duration = duration;
  script->CreateColorTintBrightnessVignette(data, true);
}

CB_VictorySpawnRadialBlur::CB_VictorySpawnRadialBlur()
    : intensityCurve(engine::AnimationCurve({{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}})) {}

void CB_VictorySpawnRadialBlur::VfxStartNow() {
  ++m_starts;
  QvTKPostProcessMaterialControl* script = MaterialScript();
  if (!script) return;
  QvTKPostProcessMaterialControl::RadialBlurDataSet data;
  data.duration = duration;
  data.intensity = intensity;
  data.intensityCurve = intensityCurve;
  data.quality = quality;
  // Unlike the shock wave, the blur is placed by this object's position in the world, taken once
  // at the start.
  script->CreateRadialBlur(data, transform()->position());
}
