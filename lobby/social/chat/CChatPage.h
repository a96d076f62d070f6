#pragma once
// The chat page.
#include <string>

#include "core/base/CSingleton.h"

class CChatPage : public CSingleton<CChatPage> {
 public:
  // Resets the chat controller: channel "default" of type "global", models and seen ids cleared.
  void ResetState() {
    Channel = "default";
    ChannelType = "global";
    Initialized = false;
    ++resets_;
  }
  std::string Channel = "default";
  std::string ChannelType = "global";
  bool Initialized = false;
  int ResetCount() const { return resets_; }

 private:
  int resets_ = 0;
};
