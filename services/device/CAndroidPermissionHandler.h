#pragma once
// Asks the Android user for the external-storage permissions, one after the other: each request
// shows the system dialog, and the next is asked when the application has the focus again,
// whatever the player answered. Permissions already granted are passed over at once.
#include <deque>
#include <string>

#include "engine/app/ApplicationEvents.h"
#include "engine/object/MonoBehaviour.h"

class CAndroidPermissionHandler : public engine::MonoBehaviour, public engine::IApplicationEventHandler {
 public:
  static constexpr const char* kReadExternalStorage = "android.permission.READ_EXTERNAL_STORAGE";
  static constexpr const char* kWriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

  // Starts a pass (a pass already running starts again from the first permission).
  void OpenAllPermissions();
  void CreatePermissionList();
  void AskForPermissions();
  // Called when the application gains or loses the focus.
  void OnApplicationFocus(bool focus) override;

  bool isItPermissionTime = false;
  std::string nextPermission;
  // The permissions still to ask, the next at the back.
  std::deque<std::string> permissions;
};
