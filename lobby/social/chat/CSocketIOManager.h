#pragma once
// The chat socket channel.
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/social/chat/ProcessedMessage.h"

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

  // Raised on the main thread for each message taken from the time-ordered queue.
  engine::Event<const ProcessedMessage&> OnRoomMessageDequeue;
  // The event rooms of the chat-token reply; the first carries the server's announcements.
  std::vector<std::string> _defaultEventRoomIdList;
  const std::vector<std::string>& DefaultEventRoomIds() const { return _defaultEventRoomIdList; }

 private:
  bool connected_ = false;
  int logouts_ = 0;
};
