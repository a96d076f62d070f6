#pragma once
// The base of scripted components: the lifecycle hooks and the step tasks that run on them.
#include <memory>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"

namespace engine {

namespace detail {
class ObjectRegistry;
class TaskScheduler;
struct CoroutineState;
}  // namespace detail

class MonoBehaviour : public Behaviour {
 public:
  MonoBehaviour();
  // A copy starts fresh: not awakened, not started, no step tasks.
  MonoBehaviour(const MonoBehaviour& other);
  ~MonoBehaviour() override;

  // Runs the routine's first step inside this call, then resumes it frame by frame according to
  // what it yields. On an inactive object it logs an error and returns a null handle.
  Coroutine StartCoroutine(IEnumerator routine);
  void StopCoroutine(const Coroutine& handle);
  // Stops the task that was started with this very routine.
  void StopCoroutine(const IEnumerator& routine);
  void StopAllCoroutines();

 protected:
  friend class detail::ObjectRegistry;
  friend class detail::TaskScheduler;
  friend class GameObject;
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame loop calls these on every running behaviour. The bodies here only note that the
  // behaviour's class keeps them empty, so the loop passes it by from then on; an override
  // therefore never calls them as its base.
  virtual void Update() { updateIsEmpty_ = true; }
  virtual void LateUpdate() { lateUpdateIsEmpty_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  void EnabledChanged(bool nowEnabled) override;

 private:
  bool awakened_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool updateIsEmpty_ = false;
  bool lateUpdateIsEmpty_ = false;
  size_t slot_ = static_cast<size_t>(-1);
  // Its places in the frame loop's lists: the behaviours not yet started, and those whose Update
  // and LateUpdate are not known to be empty.
  size_t startSlot_ = static_cast<size_t>(-1);
  size_t updateSlot_ = static_cast<size_t>(-1);
  size_t lateUpdateSlot_ = static_cast<size_t>(-1);
  std::vector<std::shared_ptr<detail::CoroutineState>> coroutines_;
};

}  // namespace engine
