/*
 * Answers questions about a scene by looking its handle up in the world's registry on each call,
 * so a Scene value holds no state that could go stale. An unknown handle gives neutral answers.
 */
#include "engine/scene/Scene.h"

#include "engine/object/World.h"

namespace engine {

// A known scene counts as valid even when it is not loaded.
bool Scene::IsValid() const { return handle_ != 0 && detail::World::Get().scenes().FindScene(handle_) != nullptr; }

const std::string& Scene::name() const {
  // Static because the name is returned by reference.
  static const std::string kNone;
  auto* s = detail::World::Get().scenes().FindScene(handle_);
  return s ? s->name : kNone;
}

int32_t Scene::buildIndex() const {
  auto* s = detail::World::Get().scenes().FindScene(handle_);
  return s ? s->buildIndex : -1;
}

bool Scene::isLoaded() const {
  auto* s = detail::World::Get().scenes().FindScene(handle_);
  return s && s->loaded;
}

int32_t Scene::rootCount() const {
  auto* s = detail::World::Get().scenes().FindScene(handle_);
  return s ? static_cast<int32_t>(s->roots.size()) : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  auto* s = detail::World::Get().scenes().FindScene(handle_);
  return s ? s->roots : std::vector<GameObject*>{};
}

}  // namespace engine
