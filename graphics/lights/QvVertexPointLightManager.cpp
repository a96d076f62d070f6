/*
 * Turns the listed point lights into shader globals and into a tint for a single point. Lights
 * enter and leave the list through ActivatePointLight and DeactivatePointLight. PublishLights, run
 * from LateUpdate, drops dead references, sorts by importance when the slots run short, fills the
 * colour and position arrays, scales the colours and sends both arrays with the count.
 * CalculateAdditiveLightColorAtWorldPos reads the same list directly, without the slot limit, and
 * shares the attenuation formula. Storage is prepared on first need, so a light may join before
 * Awake has run.
 */
#include "graphics/lights/QvVertexPointLightManager.h"

#include <algorithm>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Shader.h"
#include "graphics/lights/QvVertexPointLight.h"

CLIENT_REGISTER_COMPONENT(QvVertexPointLightManager);

namespace {
// The slot count as size_t, because std::min against list.size() needs both arguments to have one
// type.
constexpr size_t kSlots = QvVertexPointLightManager::MAX_VERTEX_POINTLIGHT_COUNT;
// An empty slot: no colour, and an attenuation that is never positive.
constexpr engine::Vector4 kUnlit{0.0f, 0.0f, 0.0f, -1.0f};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// The ID is looked up on the first call and kept, so nothing asks the shader system during static
// initialisation. The same holds for the two IDs below.
int32_t QvVertexPointLightManager::ColorListID() {
  static const int32_t id = engine::Shader::PropertyToID("_globalVertexPointLightColorXYZ_MulW_List");
  return id;
}
int32_t QvVertexPointLightManager::PosListID() {
  static const int32_t id = engine::Shader::PropertyToID("_globalVertexPointLightPosXYZ_AddW_List");
  return id;
}
int32_t QvVertexPointLightManager::CountID() {
  static const int32_t id = engine::Shader::PropertyToID("_globalActiveVertexPointLightCount");
  return id;
}

engine::Vector2 QvVertexPointLightManager::convertFullIntensityRadius_FallOffRangeToMAD(float FullIntensityRadius,
                                                                                        float FallOffRange) {
  // A falloff of zero still fades over a hundredth, so the division below is never by zero.
  const float R = FullIntensityRadius + std::max(FallOffRange, 0.01f);
  // The fade starts at the radius, or at 0 for a negative one, and ends at R. Radius 2 with
  // falloff 2 gives R = 4, m = -1 / (4 - 2) = -0.5 and a = 2: strength 1 at distance 2, 0.5 at 3
  // and 0 at 4. Nearer than 2 the value exceeds 1, so the user of the pair has to clamp it.
  const float m = -1.0f / (R - std::max(FullIntensityRadius, 0.0f));
  const float a = -R * m;
  return {m, a};
}

void QvVertexPointLightManager::SetGlobalActiveVertexLightCount(int32_t count) {
  engine::Shader::SetGlobalInt(CountID(), count);
}

void QvVertexPointLightManager::Awake() {
  CSingleton<QvVertexPointLightManager>::Awake();
  initIfNotReady();
}

void QvVertexPointLightManager::Start() {
  // The engine's lights are left on: the software renderer has no batching for them to break, and
  // it shades the scenery's meshes by the main light, which the scene's sun is. Switched off, the
  // battle fields would be shaded from the camera instead.
  engine::Debug::Log("QvVertexPointLightManager: engine lights are kept on; the renderer shades the scenery by the main light");
}

void QvVertexPointLightManager::initIfNotReady() {
  // ActivatePointLight may have come here before Awake did; without this guard Awake would clear
  // the lights that had already joined.
  if (isReady) return;
  activeVertexPointLightList.clear();
  activeVertexPointLightList.reserve(kSlots);
  _globalVertexPointLightColorXYZ_MulW_List.assign(kSlots, engine::Vector4());
  _globalVertexPointLightPosXYZ_AddW_List.assign(kSlots, engine::Vector4());
  isReady = true;
}

// Unlike initIfNotReady this never clears the list, so it can run on each publish. It restores the
// array sizes that PublishLights relies on when it indexes up to kSlots.
void QvVertexPointLightManager::initArrayIfNotReady() {
  if (activeVertexPointLightList.capacity() == 0) activeVertexPointLightList.reserve(kSlots);
  if (_globalVertexPointLightColorXYZ_MulW_List.size() != kSlots)
    _globalVertexPointLightColorXYZ_MulW_List.assign(kSlots, engine::Vector4());
  if (_globalVertexPointLightPosXYZ_AddW_List.size() != kSlots)
    _globalVertexPointLightPosXYZ_AddW_List.assign(kSlots, engine::Vector4());
}

void QvVertexPointLightManager::ActivatePointLight(QvVertexPointLight* newPointLight) {
  if (!newPointLight) return;
  // Must come before the light is added, since the first initialisation empties the list.
  initIfNotReady();
  initArrayIfNotReady();
  for (const auto& ref : activeVertexPointLightList)
    if (ref.Get() == newPointLight) return;
  activeVertexPointLightList.emplace_back(newPointLight);
}

void QvVertexPointLightManager::DeactivatePointLight(QvVertexPointLight* pointLightToDisable) {
  auto it = std::find_if(activeVertexPointLightList.begin(), activeVertexPointLightList.end(),
                         [pointLightToDisable](const engine::Ref<QvVertexPointLight>& r) { return r.Get() == pointLightToDisable; });
  if (it != activeVertexPointLightList.end()) {
    activeVertexPointLightList.erase(it);
    return;
  }
  // The warning names the topmost object of the light's hierarchy; "(none)" stays for a null light
  // or one without an object.
  std::string root = "(none)";
  if (pointLightToDisable && pointLightToDisable->gameObject())
    root = pointLightToDisable->transform()->root()->gameObject()->name();
  engine::Debug::LogWarning("Invalid DeactivatePointLight call by " + root +
                            ". Now Total = " + std::to_string(activeVertexPointLightList.size()));
}

void QvVertexPointLightManager::LateUpdate() { PublishLights(); }

void QvVertexPointLightManager::PublishLights() {
  initArrayIfNotReady();
  auto& list = activeVertexPointLightList;
  // A light destroyed without leaving (its object torn down with the scene) holds no slot.
  std::erase_if(list, [](const engine::Ref<QvVertexPointLight>& r) { return r.Get() == nullptr; });
  if (list.size() > kSlots) {
    // The comparison dereferences both references, so the null ones must be gone by now. The list
    // itself is reordered, and lights of equal importance keep their relative order, so ties do
    // not swap slots from frame to frame.
    std::stable_sort(list.begin(), list.end(), [](const engine::Ref<QvVertexPointLight>& a, const engine::Ref<QvVertexPointLight>& b) {
      return a->CompareTo(*b) < 0;
    });
  }
  const size_t used = std::min(list.size(), kSlots);
  auto& colors = _globalVertexPointLightColorXYZ_MulW_List;
  auto& positions = _globalVertexPointLightPosXYZ_AddW_List;
  const engine::Color M = globalPointLightMultiplier;
  for (size_t i = 0; i < used; ++i) {
    const QvVertexPointLight& L = *list[i];
    // A dark light still uses up its slot and is counted in the published total. Its position
    // entry is left as it was; the black colour is what silences it.
    if (!L.willAffectRendering()) {
      colors[i] = kUnlit;
      continue;
    }
    const engine::Vector2 mad = convertFullIntensityRadius_FallOffRangeToMAD(L.fullIntensityRadius, L.fallOffRange);
    const engine::Vector3 p = L.transform()->position();
    positions[i] = {p.x, p.y, p.z, mad.y};
    const float F = L.FinalIntensity();
    // The intensity is not clamped here, unlike in CalculateAdditiveLightColorAtWorldPos, and the
    // alphas of the light and of the multiplier play no part.
    colors[i] = {L.color.r * F * M.r, L.color.g * F * M.g, L.color.b * F * M.b, mad.x};
  }
  // Slots past the last light are overwritten too, or lights from an earlier frame would remain in
  // the array.
  for (size_t i = used; i < kSlots; ++i) colors[i] = kUnlit;
  // The shaders' fixed gains, applied in the same steps so the float results match theirs.
  for (auto& c : colors) {
    // Together the steps multiply the colour by 4 × 2 × 1.6 × 0.75 = 9.6 and w by 4 × 4 × 0.75 =
    // 12, so an unlit slot ends with w = -12. The array is scaled in place: each slot must have
    // been rewritten above, or the gains would pile up with every publish.
    c = {c.x * 4.0f, c.y * 4.0f, c.z * 4.0f, c.w * 1.0f};
    c = {c.x * 2.0f, c.y * 2.0f, c.z * 2.0f, c.w * 4.0f};
    c = {c.x * 1.6f, c.y * 1.6f, c.z * 1.6f, c.w * 4.0f};
    c = {c.x * 0.75f, c.y * 0.75f, c.z * 0.75f, c.w * 0.75f};
  }
  engine::Shader::SetGlobalVectorArray(ColorListID(), colors);
  engine::Shader::SetGlobalVectorArray(PosListID(), positions);
  SetGlobalActiveVertexLightCount(static_cast<int32_t>(used));
}

engine::Color QvVertexPointLightManager::CalculateAdditiveLightColorAtWorldPos(engine::Vector3 worldPos) {
  if (activeVertexPointLightList.capacity() == 0) initArrayIfNotReady();
  engine::Color sum{0.0f, 0.0f, 0.0f, 0.0f};
  for (const auto& ref : activeVertexPointLightList) {
    const QvVertexPointLight* L = ref.Get();
    if (!L || !L->gameObject()) continue;
    const engine::Vector2 mad = convertFullIntensityRadius_FallOffRangeToMAD(L->fullIntensityRadius, L->fallOffRange);
    const float d = (L->transform()->position() - worldPos).magnitude();
    // Each factor is clamped by itself. With radius 1, falloff 2, distance 2, intensity 3 and a
    // share of 0.5, the strength is -0.5 × 2 + 1.5 = 0.5 and the factor 0.5 × 1 × 0.5 = 0.25. The
    // sum over the lights is not clamped.
    const float k = Clamp01(mad.x * d + mad.y) * Clamp01(L->FinalIntensity()) * Clamp01(L->affectDynamicCharPercentage);
    sum.r += L->color.r * k;
    sum.g += L->color.g * k;
    sum.b += L->color.b * k;
    sum.a += L->color.a * k;
  }
  const engine::Color M = globalPointLightMultiplier;
  return {sum.r * M.r, sum.g * M.g, sum.b * M.b, sum.a * M.a};
}

bool QvVertexPointLightManager::ColourDependsOnPlace() const {
  // The lights the colour's sum reads: those still there with their object.
  return std::any_of(activeVertexPointLightList.begin(), activeVertexPointLightList.end(),
                     [](const engine::Ref<QvVertexPointLight>& ref) {
                       // The same test as the skip in CalculateAdditiveLightColorAtWorldPos; the
                       // two must change together. Reach and intensity are not looked at, so a
                       // listed black light also answers true.
                       const QvVertexPointLight* light = ref.Get();
                       return light && light->gameObject();
                     });
}

// Only the count is reset. The list and arrays stay, so the next PublishLights brings the lights
// back.
void QvVertexPointLightManager::OnDisable() { SetGlobalActiveVertexLightCount(0); }

void QvVertexPointLightManager::OnDestroy() {
  SetGlobalActiveVertexLightCount(0);
  CSingleton<QvVertexPointLightManager>::OnDestroy();
}
