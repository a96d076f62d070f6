#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CL_ExpeditionHouseUIPrefab);

void CL_ExpeditionHouseUIPrefab::Awake() {
  for (engine::Image* image : {bgImage.Get(), roadImage.Get()})
    if (image) {
      engine::Color c = image->color();
      c.a = 0.0f;
      image->color(c);
    }
}

void CL_ExpeditionHouseUIPrefab::LateUpdate() { SetHouseLevel(HouseLevel_0to7); }

void CL_ExpeditionHouseUIPrefab::SetHouseLevel(int32_t level) {
  if (level == levelCache) return;
  levelCache = level;
  for (const auto& image : houseImages)
    if (engine::Image* i = image.Get()) i->gameObject()->SetActive(false);
  if (level >= 1 && static_cast<size_t>(level - 1) < houseImages.size())
    if (engine::Image* i = houseImages[static_cast<size_t>(level - 1)].Get()) i->gameObject()->SetActive(true);
  ReStartPeopleRenderData(level);
}

void CL_ExpeditionHouseUIPrefab::ReStartPeopleRenderData(int32_t level) {
  engine::RectTransform* root = CharRenderRoot.Get();
  if (!root) return;
  for (int32_t i = root->childCount() - 1; i >= 0; --i) engine::Object::Destroy(root->GetChild(i)->gameObject());
  if (level == 0 || peopleImages.empty()) return;
  for (int32_t i = 0; i < level + 1; ++i) {
    const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(peopleImages.size())));
    if (auto* walker = peopleImages[pick].Get()) {
      auto* made = engine::Object::Instantiate(walker, root);
      made->gameObject()->SetActive(true);
    }
  }
}
