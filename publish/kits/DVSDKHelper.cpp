#include "publish/kits/DVSDKHelper.h"

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "engine/base/Debug.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/DVSDKUtil.h"
#include "publish/kits/SDKConstData.h"

namespace {

// An answer the phone side never gave: the call could not be sent.
constexpr const char* kUnsent = R"({"status":-1,"msg":"the SDK cannot be reached","isSuccess":false})";

template <class M>
using Reader = std::optional<M> (*)(const std::string&);

// Calls back with the answer read as the record; an unreadable answer is logged and read as the
// empty record (status 0: a failure for every caller).
template <class M>
NativeBridge::Receiver Typed(DVSDKHelper::Callback<M> callback, Reader<M> read, const char* receiver) {
  return [callback = std::move(callback), read, receiver](const std::string& text) {
    std::optional<M> model = read(text);
    if (!model) {
      engine::Debug::LogError(std::string("DVSDKHelper: an unreadable answer to ") + receiver);
      model.emplace();
    }
    if (callback) callback(*model);
  };
}

template <class M>
void Call(const char* method, const std::string& params, const char* receiver, DVSDKHelper::Callback<M> callback,
          Reader<M> read) {
  NativeBridge* bridge = NativeBridge::GetInstance();
  NativeBridge::Receiver typed = Typed<M>(std::move(callback), read, receiver);
  if (!bridge->callNative(NativeMethod(method, params, receiver))) {
    typed(kUnsent);
    return;
  }
  bridge->Expect(receiver, std::move(typed));
}

void Send(const char* method, const std::string& params = std::string()) {
  NativeBridge::GetInstance()->callNative(NativeMethod(method, params));
}

bool OnDevice() {
  if (NativeBridge::HasChannel()) return true;
  engine::Debug::Log("editor");
  return false;
}


}  // namespace

DVSDKHelper& DVSDKHelper::GetInstance() {
  static DVSDKHelper instance;
  return instance;
}

void DVSDKHelper::SDKInit(const std::string& json, Callback<BaseModel> callback) {
  if (OnDevice()) return Call<BaseModel>("sdkInit", json, "InitCallback", std::move(callback), &sdk_models::ReadBase);
  if (callback) callback(BaseModel{"", 1, true});
}

void DVSDKHelper::SDKLogoutRegister(Callback<BaseModel> callback) {
  if (!OnDevice()) return;
  Call<BaseModel>("sdkLogoutRegister", "", "LogoutCallback", std::move(callback), &sdk_models::ReadBase);
}

void DVSDKHelper::SDKFeedbackCallback(Callback<BaseModel> callback) {
  engine::Debug::Log("feedback-callback");
  if (!OnDevice()) return;
  Call<BaseModel>("sdkFeedbackCallback", "", "FeedbackCallback", std::move(callback), &sdk_models::ReadBase);
}

void DVSDKHelper::SDKAnti(Callback<BaseModel> callback) {
  if (!OnDevice()) return;
  Call<BaseModel>("sdkAnti", "", "antiCallback", std::move(callback), &sdk_models::ReadBase);
}

void DVSDKHelper::SDKLogin(Callback<LoginModel> callback) {
  if (OnDevice()) return Call<LoginModel>("sdkLogin", "", "LoginCallback", std::move(callback), &sdk_models::ReadLogin);
  // Off the phone only a test login set at run time answers; nothing built in does.
  LoginModel answer;
  if (SDKConstData::offDeviceTestLogin) answer = *SDKConstData::offDeviceTestLogin;
  else answer.msg = "no SDK login off the phone";
  if (callback) callback(answer);
}

void DVSDKHelper::SDKLoginTap(Callback<LoginModel> callback) {
  if (!OnDevice()) return;
  Call<LoginModel>("sdkLoginTap", "", "LoginCallback", std::move(callback), &sdk_models::ReadLogin);
}

void DVSDKHelper::SDKLogout() {
  if (OnDevice()) Send("sdkLogout");
}

void DVSDKHelper::SDKRoleInfo(const std::string& json, Callback<BaseModel> callback) {
  // The role JSON holds the player's name and ids: it is not logged.
  if (!OnDevice()) return;
  Call<BaseModel>("sdkRoleInfo", json, "RoleInfoCallback", std::move(callback), &sdk_models::ReadBase);
}

void DVSDKHelper::SDKFeedback() {
  engine::Debug::Log("feedback");
  if (OnDevice()) Send("sdkFeedback");
}

void DVSDKHelper::SDKQueryProducts(const std::string& json, Callback<ProductResultModel> callback) {
  if (!OnDevice()) return;
  Call<ProductResultModel>("sdkQueryProducts", json, "ProductCallback", std::move(callback), &sdk_models::ReadProductResult);
}

void DVSDKHelper::SDKPay(const std::string& json, Callback<PayModel> callback) {
  if (!OnDevice()) return;
  Call<PayModel>("sdkPay", json, "PayCallback", std::move(callback), &sdk_models::ReadPay);
}

void DVSDKHelper::SDKDeleteAccount(const std::string& json, Callback<BaseModel> callback) {
  if (!OnDevice()) return;
  Call<BaseModel>("sdkDeleteAccount", json, "DeleteAccountCallback", std::move(callback), &sdk_models::ReadBase);
}

void DVSDKHelper::SDKSensitiveWord(const std::string& json, Callback<SensitiveWordModel> callback) {
  if (OnDevice())
    return Call<SensitiveWordModel>("sdkSensitiveWord", json, "SensitiveWordCallback", std::move(callback),
                                    &sdk_models::ReadSensitiveWord);
  auto model = sdk_models::ReadSensitiveWord(json);
  if (callback) callback(model.value_or(SensitiveWordModel{}));
}

void DVSDKHelper::SDKSensitiveWordCheck(const std::string& json, Callback<BaseModel> callback) {
  if (OnDevice())
    return Call<BaseModel>("sdkSensitiveWordCheck", json, "SensitiveWordCheckCallback", std::move(callback),
                           &sdk_models::ReadBase);
  if (callback) callback(BaseModel{"", 0, false});
}

void DVSDKHelper::SDKPrivacy(Callback<BaseModel> callback) {
  if (!OnDevice()) return;
  Call<BaseModel>("sdkPrivate", "", "PrivateCallback", std::move(callback), &sdk_models::ReadBase);
}

void DVSDKHelper::SDKLanguage(const std::string& json) {
  if (OnDevice()) Send("sdkLanguage", json);
}

void DVSDKHelper::SDKPermissionCheck(const std::string& json, Callback<BaseModel> callback) {
  if (OnDevice())
    return Call<BaseModel>("sdkPermission", json, "PermissionCheckCallback", std::move(callback), &sdk_models::ReadBase);
  if (callback) callback(BaseModel{"", 1, true});
}

void DVSDKHelper::SDKADInit(const std::string& json, Callback<BaseModel> callback) {
  if (!OnDevice()) return;
  Call<BaseModel>("sdkAdInit", json, "AdInitCallback", std::move(callback), &sdk_models::ReadBase);
}

void DVSDKHelper::SDKADShow(const std::string& json, Callback<BaseModel> callback) {
  if (!OnDevice()) return;
  Call<BaseModel>("sdkAdShow", json, "AdShowCallback", std::move(callback), &sdk_models::ReadBase);
}

void DVSDKHelper::DeviceInfo(Callback<DeviceInfoModel> callback) {
  if (!OnDevice()) return;
  Call<DeviceInfoModel>("getFreeSpace", "", "DeviceInfoCallback", std::move(callback), &sdk_models::ReadDeviceInfo);
}

// The direct calls need an answer within the call; the native channel delivers answers only
// between frames, so they give the values of a build without the SDK.
DVChannelModel DVSDKHelper::SDKChannelInfo() { return DVChannelModel{"1", "Android", true}; }
std::string DVSDKHelper::SDKSensitiveWord2(const std::string& word) { return word; }
bool DVSDKHelper::SDKSensitiveWordCheck2(const std::string&) { return false; }

std::string DVSDKHelper::GetBundleVersion() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish && publish->publishKit ? publish->publishKit->BuildVersion() : std::string();
}

int64_t DVSDKHelper::DeviceFreeSpace() { return DVSDKUtil::IsIOSRuntime() ? 104857600 : 0; }
