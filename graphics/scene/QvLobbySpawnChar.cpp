/*
 * Draws pool units at random and stands one at each lobby spot it can fill. get3UniqueCharID makes
 * the whole draw first, and spawnAllChar then pairs result i with spot i, copies the model and
 * sets up its animator. A missing spot, model or instance skips that index without drawing a
 * replacement.
 */
#include "graphics/scene/QvLobbySpawnChar.h"

#include <algorithm>

#include "data/CB_UnitData.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvLobbySpawnChar);
CLIENT_REGISTER_COMPONENT(QvLobbySpawnChar_SingleCharInfo);

std::vector<QvLobbySpawnChar::SpawnableUnit> QvLobbySpawnChar::get3UniqueCharID() {
  const int32_t poolSize = static_cast<int32_t>(std::min<size_t>(spawnRandomCharPool.size(), INT32_MAX));
  // No unique draw exists for the spots beyond the pool: they stay empty rather than draw forever.
  size_t spots = allSpawnPos.size();
  if (spots > static_cast<size_t>(poolSize)) {
    engine::Debug::LogWarning("QvLobbySpawnChar: " + std::to_string(poolSize) + " units for " + std::to_string(spots) +
                              " spots, the other spots stay empty");
    // With an empty pool this makes the loop below run zero times, so Random::Range is not asked
    // for an empty range.
    spots = static_cast<size_t>(poolSize);
  }
  // Holds pool indices, with -1 for not yet drawn, a value no draw can give. Uniqueness goes by
  // index, so a unit listed twice in the pool counts as two entries.
  std::vector<int32_t> chosen(allSpawnPos.size(), -1);
  std::vector<SpawnableUnit> result;
  for (size_t i = 0; i < spots; ++i) {
    int32_t k = engine::Random::Range(0, poolSize);
    while (std::find(chosen.begin(), chosen.end(), k) != chosen.end()) k = engine::Random::Range(0, poolSize);
    chosen[i] = k;
    result.push_back(spawnRandomCharPool[static_cast<size_t>(k)]);
  }
  return result;
}

void QvLobbySpawnChar::spawnAllChar() {
  const std::vector<SpawnableUnit> units = get3UniqueCharID();
  for (size_t i = 0; i < units.size() && i < allSpawnPos.size(); ++i) {
    QvLobbySpawnChar_SingleCharInfo* spot = allSpawnPos[i].Get();
    if (!spot) continue;
    std::shared_ptr<CB_UnitData> data = CDatabase::Unit().GetUnitDataWithLevel(units[i].unitID, nullptr);
    std::shared_ptr<engine::ObjectTemplate> model = data ? data->Prefab() : nullptr;
    if (!model) continue;
    engine::GameObject* go = model->Instantiate(nullptr);
    if (!go) continue;
    // Skipped spots add nothing here, so positions can differ from allSpawnPos: if spot 0 is
    // skipped, the character of spot 1 is entry 0.
    allSpawnedGO.emplace_back(go);
    engine::Transform* t = go->transform();
    t->SetParent(spot->transform(), false);
    t->localPosition(engine::Vector3::zero());
    t->localRotation(engine::Quaternion::identity());
    t->localScale(engine::Vector3::one());
    CB_UnitViewRef* view = go->GetComponent<CB_UnitViewRef>();
    engine::Animator* animator = view ? view->animator.Get() : nullptr;
    if (!animator) continue;
    const engine::AssetRef<engine::AnimatorController>& controller =
        units[i].sex == ESex::Female ? femaleAnimator : maleAnimator;
    // With no controller set, or no loader installed, the animator keeps the controller it came
    // with.
    if (!controller.empty())
      if (const auto& load = engine::Animator::ControllerLoader())
        animator->runtimeAnimatorController(load(controller.id));
    animator->cullingMode = spot->animatorCullingMode;
  }
}
