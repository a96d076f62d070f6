#pragma once
// The chat socket channel.
#include "engine/object/MonoBehaviour.h"

class CSocketIOManager : public engine::MonoBehaviour {
 public:
  // Resets the chat state, disconnects the chat client and drops it.
  bool Logout() {
    ++logouts_;
    bool wasConnected = connected_;
    connected_ = false;
    return wasConnected;
  }
  bool IsConnected() const { return connected_; }
  int LogoutCount() const { return logouts_; }

 private:
  bool connected_ = false;
  int logouts_ = 0;
};
