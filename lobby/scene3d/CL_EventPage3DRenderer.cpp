/*
 * Builds an island map from checked data and takes it down again. Init drops the previous build,
 * sets the arrows at once and starts one coroutine per island and one for the player, so the
 * models arrive over later frames in no fixed order. Two things tie these together: build_, which
 * a coroutine notes at its start and compares after a load, and spawnedList, through which cleanup
 * finds what to destroy. OnEnable and OnDisable also swap the scene's graphics, and LateUpdate
 * moves the light focus and answers the zoom key.
 */
#include "lobby/scene3d/CL_EventPage3DRenderer.h"

#include <algorithm>
#include <cmath>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CL_EventPage3DRenderer);
CLIENT_REGISTER_COMPONENT(CL_EventPageSingleIsland);

namespace {
constexpr float kCell = 5.0f * 0.85f;
constexpr float kLightFollowRate = 2.0f;
constexpr float kZoomedZ = 13.0f;
}  // namespace

engine::Vector3 CL_EventPage3DRenderer::WorldPosition(IslandPosID id) {
  return {static_cast<float>(id.posX) * kCell, 0.0f, static_cast<float>(id.posY) * kCell};
}

// An empty island list passes, and so does an island without an enemy. The player's start cell is
// not checked against the islands; LoadPlayer copes with a missing one by giving up its wait.
bool CL_EventPage3DRenderer::EventAllData::IsValid() const {
  if (EventID.empty() || playerUnitVisualPrefabID.empty()) return false;
  for (const SingleIsland& island : allIslands) {
    if (!island.IsValid()) return false;
    if (!island.unlockedBy) continue;
    if (*island.unlockedBy == island.islandPosID) return false;
    const IslandPosID opener = *island.unlockedBy;
    const auto named = [opener](const SingleIsland& other) { return other.islandPosID == opener; };
    if (std::none_of(allIslands.begin(), allIslands.end(), named)) return false;
  }
  return true;
}

CL_EventPage3DRenderer::EventAllData CL_EventPage3DRenderer::DemonstrationMap() {
  EventAllData data{"Event001", {}, "_UnitPrefab_c0003", {0, 0}};
  struct Row {
    IslandPosID at;
    const char* island;
    const char* enemy;
    std::optional<IslandPosID> by;
  };
  // The openings run (0,0), (1,0), (2,0), (2,1), (3,1), which opens both (3,0) and (4,1). From
  // (4,1) comes (4,0), which opens (4,-1) and (5,0), and (4,-1) leads on to (5,-1) and (6,-1).
  const Row rows[] = {
      {{0, 0}, "EventShared_Origo", "", std::nullopt},
      {{1, 0}, "Event001_SquareStage001", "_UnitPrefab_cock", IslandPosID{0, 0}},
      {{2, 0}, "Event001_SquareStageBossA_Addvfx", "_UnitPrefab_GolemFire", IslandPosID{1, 0}},
      {{2, 1}, "Event001_SquareStage001", "_UnitPrefab_cock", IslandPosID{2, 0}},
      {{3, 1}, "Event001_SquareStageBossB_Addvfx", "_UnitPrefab_GolemLighting", IslandPosID{2, 1}},
      {{3, 0}, "Event001_SquareStage003", "_UnitPrefab_ChestGold", IslandPosID{3, 1}},
      {{4, 1}, "Event001_SquareStage003", "_UnitPrefab_bee", IslandPosID{3, 1}},
      {{4, 0}, "Event001_SquareStageBossC_Addvfx", "_UnitPrefab_GolemIce", IslandPosID{4, 1}},
      {{4, -1}, "Event001_SquareStage001", "_UnitPrefab_SpiderForest", IslandPosID{4, 0}},
      {{5, 0}, "Event001_SquareStage003", "_UnitPrefab_bee", IslandPosID{4, 0}},
      {{5, -1}, "Event001_SquareStageBossD_Addvfx", "_UnitPrefab_GolemPoison", IslandPosID{4, -1}},
      {{6, -1}, "Event001_SquareStage001", "_UnitPrefab_SpiderForest", IslandPosID{5, -1}},
  };
  // The list is still empty when the first row is added, so the start island alone is marked
  // unlocked.
  for (const Row& row : rows)
    data.allIslands.push_back({data.allIslands.empty(), row.at, row.by, row.island, row.enemy});
  return data;
}

void CL_EventPage3DRenderer::CleanUpAllSpawnedGOs() {
  for (const auto& spawned : spawnedList)
    if (engine::GameObject* go = spawned.Get()) engine::Object::Destroy(go);
}

// Gives a model and its whole subtree this object's layer. It is used for enemies and the player;
// islands and arrows keep the layers of their own templates.
void CL_EventPage3DRenderer::SetLayerRecursive(engine::GameObject* go) const {
  if (!go) return;
  go->layer(gameObject()->layer());
  engine::Transform* t = go->transform();
  for (int32_t i = 0; i < t->childCount(); ++i) SetLayerRecursive(t->GetChild(i)->gameObject());
}

void CL_EventPage3DRenderer::Init(const EventAllData& allData) {
  // Checked before anything is touched, so a refused map leaves the one on show standing.
  if (!allData.IsValid()) {
    engine::Debug::LogError("EventAllData is not valid, abort Init call");
    return;
  }
  // Must come before the coroutines start: they read build_ as their own number, while loads of
  // the previous build now hold an outdated one.
  ++build_;
  CleanUpAllSpawnedGOs();
  islandList.clear();
  for (const SingleIsland& island : allData.allIslands) {
    StartCoroutine(LoadIsland(island));
    if (!island.unlockedBy) continue;
    engine::GameObject* arrowTemplate = ArrowTemplateGO.Get();
    if (!arrowTemplate) continue;
    engine::GameObject* arrow = engine::Object::Instantiate(arrowTemplate, nullptr);
    spawnedList.emplace_back(arrow);
    const engine::Vector3 from = WorldPosition(*island.unlockedBy);
    const engine::Vector3 to = WorldPosition(island.islandPosID);
    // The arrow sits halfway between the two islands and points at the opened one. From (0,0) to
    // (1,1) that is (2.125, 0, 2.125), facing (0.707, 0, 0.707).
    arrow->transform()->position({(from.x + to.x) / 2.0f, 0.0f, (from.z + to.z) / 2.0f});
    engine::Vector3 forward{to.x - from.x, 0.0f, to.z - from.z};
    const float length = forward.magnitude();
    forward = length < 0.00001f ? engine::Vector3() : forward / length;
    // A zero direction gives LookRotation nothing to face, so the arrow then keeps its rotation.
    if (length >= 0.00001f) arrow->transform()->rotation(engine::Quaternion::LookRotation(forward));
  }
  StartCoroutine(LoadPlayer(allData.playerUnitVisualPrefabID, allData.playerInitPosID));
}

engine::IEnumerator CL_EventPage3DRenderer::LoadModel(std::string id, std::shared_ptr<engine::GameObject*> out) {
  // The callback shares ownership of this holder, so it has somewhere valid to write even if the
  // coroutine's frame is gone by then. The caller's out pointer works the same way, as a coroutine
  // cannot return the model directly.
  auto loaded = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
  auto onLoaded = [loaded](std::shared_ptr<engine::ObjectTemplate> t) { *loaded = std::move(t); };
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> request(id, onLoaded);
  request.Load();
  while (!request.IsLoadEnded()) co_yield nullptr;
  *out = *loaded ? (*loaded)->Instantiate(nullptr) : nullptr;
}

// Takes the island by value: the coroutine outlives Init's argument, which OnEnable passes as a
// temporary.
engine::IEnumerator CL_EventPage3DRenderer::LoadIsland(SingleIsland island) {
  const int32_t build = build_;
  auto model = std::make_shared<engine::GameObject*>(nullptr);
  co_yield LoadModel(island.islandVisualPrefabID, model);
  if (!*model) co_return;
  // The model is not in spawnedList yet, so cleanup cannot reach it and it has to be destroyed
  // here.
  if (build != build_) {
    engine::Object::Destroy(*model);
    co_return;
  }
  spawnedList.emplace_back(*model);
  engine::Transform* t = (*model)->transform();
  t->position(WorldPosition(island.islandPosID));
  t->rotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
  // A component that came with the template brings its spawn spots; one is added only when the
  // template has none, so that the island still gets an ID.
  CL_EventPageSingleIsland* component = (*model)->GetComponent<CL_EventPageSingleIsland>();
  if (!component) component = (*model)->AddComponent<CL_EventPageSingleIsland>();
  component->ID = island.islandPosID;
  // Listed before the enemy loads, so the player can take its place without waiting for the enemy.
  islandList.emplace_back(component);
  if (island.enemyVisualPrefabID.empty()) co_return;
  // Held as a Ref because the island may be destroyed during the next wait, which a raw pointer
  // would not show.
  engine::Ref<CL_EventPageSingleIsland> placed(component);
  auto enemy = std::make_shared<engine::GameObject*>(nullptr);
  co_yield LoadModel(island.enemyVisualPrefabID, enemy);
  if (!*enemy) co_return;
  if (build != build_ || !placed) {
    engine::Object::Destroy(*enemy);
    co_return;
  }
  spawnedList.emplace_back(*enemy);
  if (engine::Transform* spot = placed->enemySpawnPos.Get()) {
    (*enemy)->transform()->position(spot->position());
    (*enemy)->transform()->rotation(spot->rotation());
  }
  SetLayerRecursive(*enemy);
}

engine::IEnumerator CL_EventPage3DRenderer::LoadPlayer(std::string prefabId, IslandPosID at) {
  const int32_t build = build_;
  auto model = std::make_shared<engine::GameObject*>(nullptr);
  co_yield LoadModel(prefabId, model);
  if (!*model) co_return;
  if (build != build_) {
    engine::Object::Destroy(*model);
    co_return;
  }
  // Listed before the player is placed, so a cleanup during the wait below destroys it too.
  spawnedList.emplace_back(*model);
  // The start island may still be loading: the player waits for it rather than standing nowhere.
  const auto find = [this, at]() -> CL_EventPageSingleIsland* {
    for (const auto& island : islandList)
      if (CL_EventPageSingleIsland* i = island.Get(); i && i->ID == at) return i;
    return nullptr;
  };
  engine::Ref<engine::GameObject> player(*model);
  CL_EventPageSingleIsland* start = find();
  // Waits at most 600 frames, about ten seconds at 60 frames a second, and stops early if the map
  // is rebuilt or the player destroyed. If no island turns up, the model stays listed but is not
  // placed.
  for (int frames = 0; !start && frames < 600 && build == build_ && player; ++frames) {
    co_yield nullptr;
    start = find();
  }
  if (!start || !player) co_return;
  if (engine::Transform* spot = start->playerSpawnPos.Get()) {
    player->transform()->position(spot->position());
    player->transform()->rotation(spot->rotation());
  }
  SetLayerRecursive(player.Get());
}

void CL_EventPage3DRenderer::OnEnable() {
  if (QvPerSceneSettingManager* scene = QvPerSceneSettingManager::Instance()) {
    // The scene's own values are saved before they are overwritten, for OnDisable to put back.
    originalSetting = scene->sceneSetting;
    originalShouldFadeOut = scene->shouldEnableSceneFadeout;
    scene->sceneSetting = setting;
    scene->shouldEnableSceneFadeout = false;
  }
  Init(pageData ? *pageData : DemonstrationMap());
}

void CL_EventPage3DRenderer::OnDisable() {
  if (QvPerSceneSettingManager* scene = QvPerSceneSettingManager::Instance()) {
    scene->sceneSetting = originalSetting;
    scene->shouldEnableSceneFadeout = originalShouldFadeOut;
  }
  // Makes loads that are still under way outdated, so a model arriving after the cleanup is
  // destroyed instead of added.
  ++build_;
  CleanUpAllSpawnedGOs();
}

void CL_EventPage3DRenderer::LateUpdate() {
  engine::Transform* rig = camParent.Get();
  engine::Transform* plane = mapPlane.Get();
  if (rig && plane) {
    const engine::Vector3 origin = rig->position();
    const engine::Vector3 forward = rig->rotation() * engine::Vector3(0.0f, 0.0f, 1.0f);
    // A line of sight parallel to the ground meets it nowhere: the focus stays.
    if (std::fabs(forward.y) > 1e-6f) {
      // Distance along the line of sight to the plane's height. From 10 up, looking 45° down, it
      // is -10 / -0.707 = 14.14, which lands 10 ahead on the ground.
      const float t = (plane->position().y - origin.y) / forward.y;
      const engine::Vector3 p = origin + forward * t;
      // At 60 frames a second the focus covers 1/30 of the remaining way per frame. The clamp
      // keeps a frame longer than half a second from overshooting.
      const float k = std::clamp(engine::Time::deltaTime() * kLightFollowRate, 0.0f, 1.0f);
      currentLightPos = currentLightPos + (p - currentLightPos) * k;
    }
  }
  if (engine::Renderer* ground = MapRenderer.Get())
    if (const std::shared_ptr<engine::Material>& material = ground->material())
      material->SetVector("_FocusWorldPosition", FocusWorldPosition());
  if (engine::InputControl* z = engine::InputSystem::keyboard().TryGetControl("z"); z && z->wasPressedThisFrame()) {
    if (engine::Camera* c = cam.Get()) {
      engine::Vector3 at = c->transform()->localPosition();
      // The flag is read before it flips, so the first press moves the camera to local z 0 and the
      // second to 13. Only z changes; the tween keeps x and y.
      at.z = isZooming ? kZoomedZ : 0.0f;
      engine::DOLocalMove(c->transform(), at, 1.0f);
    }
    isZooming = !isZooming;
  }
}
