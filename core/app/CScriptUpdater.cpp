/*
 * Registered callbacks sit in one list, and the two per-frame hooks run the same walk over it,
 * each for the entries of its own mode. The walk takes a snapshot of ids and looks each one up
 * again before use, so callbacks may change the list. Timed entries count down by the frame time
 * and are erased once used up; endless ones stay until removed.
 */
#include "engine/assets/ComponentRegistry.h"
#include "core/app/CScriptUpdater.h"
#include "engine/object/PersistentEvent.h"

#include <limits>

#include "engine/loop/Time.h"

namespace {
constexpr float kForever = std::numeric_limits<float>::max();
}

int32_t CScriptUpdater::AddUpdateFunction(UpdateFunction update, float time, EUpdateMode mode) {
  Updater u;
  u.Id = gid++;
  u.Update = std::move(update);
  u.Time = time;
  u.MaxTime = time;
  u.UpdateMode = mode;
  updaters_.push_back(std::move(u));
  return updaters_.back().Id;
}

void CScriptUpdater::RemoveUpdateFunction(int32_t id) {
  size_t i = IndexOf(id);
  if (i < updaters_.size()) updaters_.erase(updaters_.begin() + static_cast<std::ptrdiff_t>(i));
}

void CScriptUpdater::CleanAll() { updaters_.clear(); }

void CScriptUpdater::Update() { UpdateAll(EUpdateMode::UPDATE, engine::Time::deltaTime()); }

void CScriptUpdater::LateUpdate() { UpdateAll(EUpdateMode::LATE_UPDATE, engine::Time::deltaTime()); }

size_t CScriptUpdater::IndexOf(int32_t id) const {
  for (size_t i = 0; i < updaters_.size(); ++i)
    if (updaters_[i].Id == id) return i;
  return updaters_.size();
}

void CScriptUpdater::UpdateAll(EUpdateMode mode, float dt) {
  // A callback may add or remove updaters: the walk goes over the ids present when it began and
  // skips those removed meanwhile, so every remaining updater is called once.
  std::vector<int32_t> ids;
  ids.swap(walk_);
  ids.clear();
  for (const Updater& u : updaters_)
    if (u.UpdateMode == mode) ids.push_back(u.Id);
  for (int32_t id : ids) {
    size_t i = IndexOf(id);
    if (i >= updaters_.size()) continue;
    // Time is taken off before the call, so the last progress can pass 1: a duration of 1 in steps
    // of 0.3 gives 0.3, 0.6, 0.9, 1.2.
    if (updaters_[i].Time < kForever) {
      updaters_[i].Time -= dt;
      const float progress = (updaters_[i].MaxTime - updaters_[i].Time) / updaters_[i].MaxTime;
      // Calls a copy: the callback may erase its own entry or make the vector reallocate, which
      // would destroy the stored function while it runs.
      UpdateFunction callback = updaters_[i].Update;
      if (callback) callback(this, id, progress);
      i = IndexOf(id);
      if (i < updaters_.size() && updaters_[i].Time <= 0.0f)
        updaters_.erase(updaters_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      UpdateFunction callback = updaters_[i].Update;
      if (callback) callback(this, id, 0.0f);
    }
  }
  ids.clear();
  walk_.swap(ids);
}

CLIENT_REGISTER_COMPONENT(CScriptUpdater);
CLIENT_REGISTER_METHOD(CScriptUpdater, CleanAll);
