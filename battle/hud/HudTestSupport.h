#pragma once
// The battle HUD as the client loads it: the sample content's template read through the
// template reader and made into the scene.
#include <string>

#include "battle/core/BattleTestSupport.h"
#include "battle/hud/CBUI_Manager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"

namespace hudtest {

inline engine::GameObject* MakeShippedHud() {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_prefab_BattleHUD.template.yaml";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse(CBUI_Manager::HUD_TEMPLATE_ID, battletest::ReadFile(file), file, error);
  if (!tpl) return nullptr;
  return tpl->Instantiate();
}

// A part of the HUD by its path under the root.
template <class T = engine::GameObject>
T* Part(engine::GameObject* root, const std::string& path) {
  engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
  if (!t) return nullptr;
  if constexpr (std::is_same_v<T, engine::GameObject>) return t->gameObject();
  else return t->gameObject()->GetComponent<T>();
}

}  // namespace hudtest
