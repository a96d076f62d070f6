#pragma once
// What a behaviour hears of the application going to the background and back: derive a
// behaviour from this as well, and every awoken, active and enabled one hears each change (see
// Application::SetPaused).
namespace engine {

class IApplicationEventHandler {
 public:
  virtual ~IApplicationEventHandler() = default;
  virtual void OnApplicationPause(bool pauseStatus) {}
  virtual void OnApplicationFocus(bool hasFocus) {}
};

}  // namespace engine
