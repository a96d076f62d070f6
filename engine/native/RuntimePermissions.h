#pragma once
// The Android runtime-permission interface: whether a permission is granted, and a request that
// shows the system dialog (the application loses the focus while it shows). Off Android every
// permission is granted and a request shows nothing; a test installs functions of its own.
#include <memory>
#include <string>

namespace engine {

class RuntimePermissions {
 public:
  virtual ~RuntimePermissions() = default;
  virtual bool HasUserAuthorizedPermission(const std::string& permission) { return true; }
  virtual void RequestUserPermission(const std::string& permission) {}

  // The functions in use: the platform's, or what a test installs.
  static RuntimePermissions& Current();
  static void Install(std::shared_ptr<RuntimePermissions> functions);
};

}  // namespace engine
