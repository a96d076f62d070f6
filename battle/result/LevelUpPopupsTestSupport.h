#pragma once
// Test support for the battle result: level-up popups that play nothing. The real ones belong to
// the lobby, whose bundles the battle's tests do not load; with these every announcement is
// dismissed at once, so a test walks the result's own steps, level-ups included.
#include "battle/result/IBR_LevelUpPopups.h"

namespace resulttest {

class NoLevelUpPopups final : public IBR_LevelUpPopups {
 public:
  engine::IEnumerator PreparePlayerLevelUp() override { co_return; }
  void PlayPlayerLevelUp(int32_t, int32_t, engine::Ref<engine::Transform>, std::function<void()> dismissed) override {
    dismissed();
  }
  engine::IEnumerator Prepare(Kind, std::string, int32_t, int32_t, engine::Ref<engine::Transform>, Slot) override {
    co_return;
  }
};

// Installs the popups that play nothing for its lifetime, and puts back the ones it found.
class ScopedNoLevelUpPopups {
 public:
  ScopedNoLevelUpPopups() : installed_(IBR_LevelUpPopups::Current()) { IBR_LevelUpPopups::Install(&none_); }
  ~ScopedNoLevelUpPopups() { IBR_LevelUpPopups::Install(installed_); }
  ScopedNoLevelUpPopups(const ScopedNoLevelUpPopups&) = delete;
  ScopedNoLevelUpPopups& operator=(const ScopedNoLevelUpPopups&) = delete;

 private:
  NoLevelUpPopups none_;
  IBR_LevelUpPopups* installed_ = nullptr;
};

}  // namespace resulttest
