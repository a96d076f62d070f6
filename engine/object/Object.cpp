/*
 * Each object gets its identity and liveness cell at construction, while destruction and cloning
 * requests go to the World's object registry.
 */
#include "engine/object/Object.h"

#include "engine/object/World.h"

namespace engine {

namespace {
// Ids start at 1 and aren't reused when an object dies.
int32_t NextInstanceId() {
  static int32_t next = 0;
  return ++next;
}
}  // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(NextInstanceId()), cell_(std::make_shared<Object*>(this)) {}

// A shared cell would go null for both objects when either one died.
Object::Object(const Object& other)
    : name_(other.name_), instanceId_(NextInstanceId()), cell_(std::make_shared<Object*>(this)) {}

Object::~Object() { *cell_ = nullptr; }

void Object::Destroy(Object* obj, float delay) { detail::World::Get().objects().DestroyLater(obj, delay); }

void Object::DestroyImmediate(Object* obj) { detail::World::Get().objects().DestroyNow(obj); }

void Object::DontDestroyOnLoad(Object* obj) { detail::World::Get().objects().DontDestroyOnLoad(obj); }

GameObject* Object::Instantiate(const GameObject* original, Transform* parent) {
  return detail::World::Get().objects().Clone(original, parent);
}

}  // namespace engine
