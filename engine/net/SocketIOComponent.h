#pragma once
// The socket.io client as a component of a scene object: it pumps its client once a frame, on the
// real-time clock, so every event and acknowledgement reaches its handlers on the main thread.
// The client is closed when the component goes.
#include "engine/net/SocketIOClient.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class SocketIOComponent : public MonoBehaviour {
 public:
  SocketIOClient& Client() { return client_; }
  // Ready from its first wake on.
  bool IsReady() const { return ready_; }

  void Awake() override { ready_ = true; }
  void Update() override;
  void OnDestroy() override { client_.Close(); }

 private:
  SocketIOClient client_;
  bool ready_ = false;
};

}  // namespace engine
