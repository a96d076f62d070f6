#pragma once
// Calls registered callbacks every frame, each for a duration or for ever, with its progress.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object/MonoBehaviour.h"

class CScriptUpdater : public engine::MonoBehaviour {
 public:
  enum class EUpdateMode : int32_t { UPDATE = 0, LATE_UPDATE = 1 };

  // Arguments: this component, the updater's id and the progress (0 for an endless updater).
  using UpdateFunction = std::function<void(CScriptUpdater*, int32_t, float)>;

  struct Updater {
    int32_t Id = 0;
    UpdateFunction Update;
    float Time = 0.0f;     // seconds left; the largest finite float or more means for ever
    float MaxTime = 0.0f;  // the duration given
    EUpdateMode UpdateMode = EUpdateMode::UPDATE;
  };

  // Returns the new updater's id; ids are never reused by one component.
  int32_t AddUpdateFunction(UpdateFunction update, float time, EUpdateMode mode);
  void RemoveUpdateFunction(int32_t id);
  void CleanAll();

  const std::vector<Updater>& updaters() const { return updaters_; }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  void UpdateAll(EUpdateMode mode, float dt);
  size_t IndexOf(int32_t id) const;

  int32_t gid = 0;
  std::vector<Updater> updaters_;
  std::vector<int32_t> walk_;  // ids of the walk in progress (kept to reuse its storage)
};
