#pragma once
// The list of requesters that need 60 frames per second (overlays, presentations): while any id
// is listed the frame rate is held at 60, and the rate the application had before comes back when
// the last one leaves.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Qv_Force60FpsWhenNeeded {
 public:
  static Qv_Force60FpsWhenNeeded& Instance();

  // True adds the id, false removes it; a second add or a removal of an unlisted id is logged.
  void SetOnOffForceAlways60FPS(bool on, std::string_view id);
  bool IsListed(std::string_view id) const;
  bool IsForcing() const { return !ids_.empty(); }
  const std::vector<std::string>& Ids() const { return ids_; }

  static void ResetForTests();

 private:
  void Apply();

  std::vector<std::string> ids_;
  int32_t rateBefore_ = 0;
  bool holding_ = false;
};
