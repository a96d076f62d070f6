#include "engine/object/World.h"

#include "engine/base/ResetRegistry.h"
#include "engine/loop/Task.h"

namespace engine::detail {

namespace {

// Every object goes first, so that no object's teardown meets state already put back.
const ResetRegistry::Registration kReset_World{"engine.World", [] { World::Get().Reset(); }, ResetRegistry::Stage::Objects};

}  // namespace

World& World::Get() {
  static World* world = new World();
  return *world;
}

World::World() { Reset(); }

void World::Reset() {
  tasks_.Reset();
  objects_.Reset();
  scenes_.Reset();
  inFrame_ = false;
  DestroyAbandonedTaskFrames();
}

}  // namespace engine::detail
