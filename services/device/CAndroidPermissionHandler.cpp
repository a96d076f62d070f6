/*
 * Works through a list of permissions, at most one system request per call. OpenAllPermissions
 * raises the pass flag and fills the list, AskForPermissions pops from it until it has to request
 * something, and a focus gain during the pass calls it again. The pass ends when a call drains the
 * list without a request.
 */
#include "services/device/CAndroidPermissionHandler.h"

#include "core/base/CLog.h"
#include "engine/base/Debug.h"
#include "engine/native/RuntimePermissions.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CAndroidPermissionHandler);

namespace {
constexpr const char* kCategory = "CAndroidPermissionHandler";
}  // namespace

void CAndroidPermissionHandler::OpenAllPermissions() {
  isItPermissionTime = true;
  CreatePermissionList();
}

void CAndroidPermissionHandler::CreatePermissionList() {
  permissions.clear();
  // The list is taken from the back, so READ, pushed last, is asked first.
  permissions.push_back(kWriteExternalStorage);
  permissions.push_back(kReadExternalStorage);
  AskForPermissions();
}

void CAndroidPermissionHandler::AskForPermissions() {
  engine::RuntimePermissions& device = engine::RuntimePermissions::Current();
  // Granted permissions are passed over in a loop, so a long list cannot deepen the stack.
  while (!permissions.empty()) {
    nextPermission = permissions.back();
    permissions.pop_back();
    const bool granted = device.HasUserAuthorizedPermission(nextPermission);
    if (!granted) device.RequestUserPermission(nextPermission);
    CLog::Debug(nextPermission + " " + (device.HasUserAuthorizedPermission(nextPermission) ? "True" : "False"), kCategory);
    // Leaves after a request whatever the answer, keeping the flag up for the next focus gain.
    // Without a running pass, one permission is handled per call.
    if (!granted || !isItPermissionTime) return;
  }
  isItPermissionTime = false;
}

void CAndroidPermissionHandler::OnApplicationFocus(bool focus) {
  engine::Debug::Log(std::string("OnApplicationFocus ") + (focus ? "True" : "False") + " isItPermissionTime " +
                     (isItPermissionTime ? "True" : "False"));
  if (focus && isItPermissionTime) AskForPermissions();
}
