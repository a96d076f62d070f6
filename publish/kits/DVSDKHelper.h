#pragma once
// The entry to the publisher's SDK. Through a native channel (the phone) each message call queues
// its callback with the bridge and sends the message; without one it logs "editor" and answers as
// a build without the SDK does (at once, or never where nothing would answer). The direct calls
// return at once; without a native answer they give the values of a build without the SDK.
#include <cstdint>
#include <functional>
#include <string>

#include "publish/kits/NativeBridge.h"
#include "publish/kits/SDKModels.h"

class DVSDKHelper {
 public:
  template <class M>
  using Callback = std::function<void(const M&)>;

  static DVSDKHelper& GetInstance();
  static NativeBridge* GetBridge() { return NativeBridge::GetInstance(); }

  static void SDKInit(const std::string& json, Callback<BaseModel> callback);
  static void SDKLogoutRegister(Callback<BaseModel> callback);
  static void SDKFeedbackCallback(Callback<BaseModel> callback);
  static void SDKAnti(Callback<BaseModel> callback);
  static void SDKLogin(Callback<LoginModel> callback);
  static void SDKLoginTap(Callback<LoginModel> callback);
  static void SDKLogout();
  static void SDKRoleInfo(const std::string& json, Callback<BaseModel> callback);
  static void SDKFeedback();
  static void SDKQueryProducts(const std::string& json, Callback<ProductResultModel> callback);
  static void SDKPay(const std::string& json, Callback<PayModel> callback);
  static void SDKDeleteAccount(const std::string& json, Callback<BaseModel> callback);
  static void SDKSensitiveWord(const std::string& json, Callback<SensitiveWordModel> callback);
  static void SDKSensitiveWordCheck(const std::string& json, Callback<BaseModel> callback);
  static void SDKPrivacy(Callback<BaseModel> callback);
  static void SDKLanguage(const std::string& json);
  static void SDKPermissionCheck(const std::string& json, Callback<BaseModel> callback);
  static void SDKADInit(const std::string& json, Callback<BaseModel> callback);
  static void SDKADShow(const std::string& json, Callback<BaseModel> callback);
  static void DeviceInfo(Callback<DeviceInfoModel> callback);

  // {"appId":"1","channel":"Android","isDebug":true} when the SDK reports nothing.
  static DVChannelModel SDKChannelInfo();
  static std::string SDKSensitiveWord2(const std::string& word);
  static bool SDKSensitiveWordCheck2(const std::string& word);
  // The running app's version code, else the publish kit's build version.
  static std::string GetBundleVersion();
  static int64_t DeviceFreeSpace();
};
