// The storage-permission pass over a scripted permission interface: granted permissions pass at
// once, each request waits for the focus to come back, and focus changes while idle ask nothing.
#include "services/device/CAndroidPermissionHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/native/RuntimePermissions.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

class ScriptedPermissions : public engine::RuntimePermissions {
 public:
  bool HasUserAuthorizedPermission(const std::string& permission) override { return granted.count(permission) > 0; }
  void RequestUserPermission(const std::string& permission) override {
    requested.push_back(permission);
    if (grantOnRequest) granted.insert(permission);
  }
  std::set<std::string> granted;
  std::vector<std::string> requested;
  bool grantOnRequest = false;
};

class PermissionTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::RuntimePermissions::Install(device_);
    handler_ = engine::GameObject::Create("Permissions")->AddComponent<CAndroidPermissionHandler>();
  }
  std::shared_ptr<ScriptedPermissions> device_ = std::make_shared<ScriptedPermissions>();
  CAndroidPermissionHandler* handler_ = nullptr;
  const std::string read_ = CAndroidPermissionHandler::kReadExternalStorage;
  const std::string write_ = CAndroidPermissionHandler::kWriteExternalStorage;
};

TEST_F(PermissionTest, GrantedPermissionsEndThePassAtOnce) {
  device_->granted = {read_, write_};
  handler_->OpenAllPermissions();
  EXPECT_FALSE(handler_->isItPermissionTime);
  EXPECT_TRUE(device_->requested.empty());
  EXPECT_EQ(handler_->nextPermission, write_);

  // Off the phone everything is granted.
  engine::RuntimePermissions::Install(nullptr);
  handler_->OpenAllPermissions();
  EXPECT_FALSE(handler_->isItPermissionTime);
}

// A refusal does not stop the pass: the next permission is asked when the focus comes back; the
// pass ends at the focus after the last request. Focus changes while idle ask nothing.
TEST_F(PermissionTest, EachRequestWaitsForTheFocusAndARefusalDoesNotStopThePass) {
  handler_->OpenAllPermissions();
  EXPECT_EQ(device_->requested, (std::vector<std::string>{read_}));
  EXPECT_TRUE(handler_->isItPermissionTime);
  handler_->OnApplicationFocus(false);
  EXPECT_EQ(device_->requested.size(), 1u);
  handler_->OnApplicationFocus(true);  // refused
  EXPECT_EQ(device_->requested, (std::vector<std::string>{read_, write_}));
  EXPECT_TRUE(handler_->isItPermissionTime);
  handler_->OnApplicationFocus(true);
  EXPECT_FALSE(handler_->isItPermissionTime);
  handler_->OnApplicationFocus(false);
  handler_->OnApplicationFocus(true);
  EXPECT_EQ(device_->requested.size(), 2u) << "idle: nothing asked";

  // READ already granted: WRITE is asked at once; a new pass while one runs starts from READ.
  device_->requested.clear();
  device_->granted = {read_};
  handler_->OpenAllPermissions();
  EXPECT_EQ(device_->requested, (std::vector<std::string>{write_}));
  device_->granted.clear();
  handler_->OpenAllPermissions();
  EXPECT_EQ(device_->requested, (std::vector<std::string>{write_, read_}));
  EXPECT_TRUE(handler_->isItPermissionTime);
}

}  // namespace
