#pragma once
// The turning weapon model of a recruit card: the weapon pages' stand and model, then placed for
// the card (nearer the UI camera, flattened in depth, a plain mesh fitted to 1000 units in height
// on a 16:9 or wider screen) and the holder scaled by the card's scale. Runs on the lobby manager,
// so it goes on while the card is hidden.
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/Transform.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"

class LotteryWeaponStage {
 public:
  using Showcase = CL_WeaponInventoryPage::Showcase;
  // Builds the stand under weapon3D and puts the action's model on it; a missing id or holder is
  // logged and builds nothing.
  static engine::IEnumerator Spawn(std::shared_ptr<Showcase> showcase, engine::Ref<engine::Transform> weapon3D,
                                   std::string actionId, float scale);
  // Stops the card's running stage task (when the lobby manager exists) and starts a new one.
  static void Restart(engine::Coroutine& task, std::shared_ptr<Showcase> showcase, engine::Ref<engine::Transform> weapon3D,
                      std::string actionId, float scale);
  static void Stop(engine::Coroutine& task);
  // The model's look in a page's view: the light probes left aside; its weapon renderer drawn over
  // the page (sorting order 30000), its first material's outline at a uniform 4000 thickness and
  // its further materials at render queue 5000.
  static void ApplyViewRendererSettings(engine::GameObject* weaponRoot);
};
