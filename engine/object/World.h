#pragma once
// The engine's world: its objects, its running step tasks and its scenes, each kept by a class of
// its own, and whether a frame is running. Only engine sources include this header.
#include "engine/loop/TaskScheduler.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/scene/SceneRegistry.h"

namespace engine::detail {

class World {
 public:
  static World& Get();

  ObjectRegistry& objects() { return objects_; }
  TaskScheduler& tasks() { return tasks_; }
  SceneRegistry& scenes() { return scenes_; }

  bool inFrame() const { return inFrame_; }
  void inFrame(bool value) { inFrame_ = value; }

  // Ends every task, deletes every object, then forgets the scenes: a fresh world.
  void Reset();

 private:
  World();

  TaskScheduler tasks_;
  SceneRegistry scenes_{objects_};
  ObjectRegistry objects_{scenes_, tasks_};
  bool inFrame_ = false;
};

}  // namespace engine::detail
