#include "lobby/lottery/LotteryWeaponStage.h"

#include <algorithm>
#include <cmath>

#include "battle/units/CB_Weapon.h"
#include "core/base/CLog.h"
#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/units/CL_UnitBredPage_UnitBreak.h"

engine::IEnumerator LotteryWeaponStage::Spawn(std::shared_ptr<Showcase> showcase, engine::Ref<engine::Transform> weapon3D,
                                              std::string actionId, float scale) {
  if (actionId.empty()) {
    CLog::Error("spawnWeaponGO's input is a null id, abort", "Lottery");
    co_return;
  }
  if (!weapon3D) {
    CLog::Error("Weapon3D is null, abort", "Lottery");
    co_return;
  }
  showcase->weaponRoot = {};
  auto spawn = CL_WeaponInventoryPage::SpawnWeaponModel(showcase, weapon3D, actionId);
  co_yield spawn;
  engine::Transform* holder = weapon3D.Get();
  if (!holder) co_return;
  if (engine::Transform* top = holder->Find("topScaleCameraSpaceZTransform")) {
    top->localPosition(engine::Vector3(0, 0, -166));
    top->localScale(engine::Vector3(1, 1, 0.5f));
  }
  engine::Transform* rotate = holder->Find("topScaleCameraSpaceZTransform/WeaponRoot/WeaponLocalRotate");
  engine::Transform* model = rotate && rotate->childCount() > 0 ? rotate->GetChild(0) : nullptr;
  if (!showcase->weaponRoot || !model) {
    CLog::Error("loadedWeaponGORefForInstaniate is null, abort spawnWeaponGO", "Lottery");
    co_return;
  }
  CB_Weapon* weapon = model->gameObject()->GetComponentInChildren<CB_Weapon>(true);
  // A model that is no weapon, or a weapon with nothing to draw, is left unfitted and unturned.
  if (!weapon) {
    CLog::Error("because CB_Weapon is null, now ignore spawnWeaponGO logic this time - " + actionId, "Lottery");
    showcase->weaponRoot = {};
    co_return;
  }
  if (!weapon->MeshRenderer && !weapon->gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) {
    CLog::Error("because CB_Weapon.MeshRenderer is null, now ignore spawnWeaponGO logic this time - " + actionId, "Lottery");
    showcase->weaponRoot = {};
    co_return;
  }
  // The lines of the model (trails, strings) widen with the model: the fit's factor, or the
  // fixed one of a model that is not a plain mesh.
  float lineFactor = 2000.0f;
  if (engine::MeshRenderer* mesh = weapon->MeshRenderer.Get()) {
    // The renderer's box is a unit cube at its object: the headless renderer keeps no mesh bounds.
    // Both taken at the model's unit scale (the spawn step already shrank it for the screen).
    const float own = std::max(std::abs(model->localScale().y), 0.0001f);
    const float height = std::max(mesh->transform()->lossyScale().y / own, 0.0001f);
    const float f = 2000.0f / (2.0f * height);
    lineFactor = f;
    const float aspect = engine::Screen::height() > 0
                             ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height())
                             : 1.7777778f;
    const float uniform = CL_UnitBredPage_UnitBreak::WeaponFitScale(f, aspect);
    // The offset at the scale the model gets keeps the mesh on the pivot on narrow screens too.
    // Measured in the model's parent's units, so the canvas's scale does not enter twice.
    const engine::Transform* parent = model->parent();
    const float meshUp = (parent ? parent->InverseTransformPoint(mesh->transform()->position()).y - model->localPosition().y
                                 : mesh->transform()->position().y - model->position().y) / own;
    // The sample's weapons stand beside the hand's grip: the mesh is centred across as well, so
    // it turns in place in the card's view.
    const float meshAcross = (parent ? parent->InverseTransformPoint(mesh->transform()->position()).x - model->localPosition().x : 0.0f) / own;
    model->localPosition(engine::Vector3(-uniform * meshAcross, -uniform * meshUp, 0));
    model->localScale(engine::Vector3(uniform, uniform, uniform));
  }
  ApplyViewRendererSettings(showcase->weaponRoot.Get());
  for (engine::LineRenderer* line : model->gameObject()->GetComponentsInChildren<engine::LineRenderer>(false))
    line->widthMultiplier *= lineFactor;
  holder->localScale(engine::Vector3(scale, scale, 1));
}

void LotteryWeaponStage::ApplyViewRendererSettings(engine::GameObject* weaponRoot) {
  if (!weaponRoot) return;
  if (auto* graphics = weaponRoot->GetComponentInChildren<Qv_WeaponGraphicsController>(true)) graphics->ignoreLightProbePercentage = 1.0f;
  CB_Weapon* weapon = weaponRoot->GetComponentInChildren<CB_Weapon>(true);
  engine::MeshRenderer* renderer = weapon ? weapon->MeshRenderer.Get() : nullptr;
  if (!renderer) return;
  renderer->sortingOrder(30000);
  const std::vector<std::shared_ptr<engine::Material>> materials = renderer->materials();
  if (!materials.empty() && materials.front()) {
    materials.front()->DisableKeyword("uniformEdgeThickness_ON");
    if (materials.front()->HasProperty("_EdgeThickness")) materials.front()->SetFloat("_EdgeThickness", 4000.0f);
  }
  // The model's further materials draw after everything else of the view.
  for (size_t i = 1; i < materials.size(); ++i)
    if (materials[i]) materials[i]->renderQueue(5000);
}

void LotteryWeaponStage::Stop(engine::Coroutine& task) {
  if (CLobbyManager* lobby = CLobbyManager::Instance(); lobby && task) lobby->StopCoroutine(task);
  task = engine::Coroutine();
}

void LotteryWeaponStage::Restart(engine::Coroutine& task, std::shared_ptr<Showcase> showcase, engine::Ref<engine::Transform> weapon3D,
                                 std::string actionId, float scale) {
  Stop(task);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    task = lobby->StartCoroutine(Spawn(std::move(showcase), std::move(weapon3D), std::move(actionId), scale));
}
