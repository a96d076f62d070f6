/*
 * Connects a derived part of the scene to the tension event and gives it helpers to tint pictures.
 * Gather records each picture with its colour at that moment, and Apply later works from that
 * record.
 */
#include "lobby/lottery/scene/QvWeaponLottery_AbstractTensionLevelVisualUser.h"

#include <functional>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Graphic.h"
#include "lobby/lottery/scene/QvWeaponLotteryGraphicsEffectController.h"

void QvWeaponLottery_AbstractTensionLevelVisualUser::Start() {
  // The users live and die with the scene and its controller.
  if (auto* g = QvWeaponLotteryGraphicsEffectController::Instance()) {
    engine::Ref<QvWeaponLottery_AbstractTensionLevelVisualUser> self(this);
    g->OnTensionLevelChange.Add([self](int32_t level) {
      if (auto* u = self.Get()) u->Instance_OnTensionLevelChange(level);
    });
  }
}

std::vector<QvWeaponLottery_AbstractTensionLevelVisualUser::Tinted> QvWeaponLottery_AbstractTensionLevelVisualUser::Gather(
    engine::GameObject* root) {
  std::vector<Tinted> out;
  std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
    // An inactive object cuts off its whole branch, so pictures below it are missing from the list
    // even if shown later.
    if (!t->gameObject()->activeSelf()) return;
    if (auto* g = t->gameObject()->GetComponent<engine::Graphic>()) out.push_back({engine::Ref<engine::Graphic>(g), g->color()});
    for (int32_t i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
  };
  if (root) walk(root->transform());
  return out;
}

void QvWeaponLottery_AbstractTensionLevelVisualUser::Apply(const std::vector<Tinted>& all, engine::Color tint) {
  for (const auto& t : all)
    if (engine::Graphic* g = t.graphic.Get())
      g->color(engine::Color(t.base.r * tint.r, t.base.g * tint.g, t.base.b * tint.b, t.base.a * tint.a));
}
