#pragma once
// The publisher edition's analytics: the reporting app id (a setting, with its default) and address
// (a build setting, empty here) and the event names.
class TASDKConst {
 public:
  static constexpr const char* taAppId = "e94b0c1d7a3f52e8b6d04c9a1f7e3b25";
  static constexpr const char* taServerUrl = "";
  static constexpr const char* taEventSDKLoginView = "sdk_login_view";
  static constexpr const char* taEventSDKRealNameOK = "sdk_real_name_ok";
  static constexpr const char* taEventSDKInit = "sdk_init";
  static constexpr const char* taEventSDKLogin = "sdk_login";
  static constexpr const char* taEventClickEnter = "click_enter";
  static constexpr const char* taEventRole = "role";
  static constexpr const char* taEventTutorialCheck = "tutorial_check";
  static constexpr const char* taEventWaitLoadDb = "wait_load_db";
  static constexpr const char* taEventLive = "live";
  static constexpr const char* taEventPurchase = "purchase";
  static constexpr const char* taEventPurchase2 = "purchase2";
  static constexpr const char* taEventPurchaseFail = "purchase_fail";
  static constexpr const char* taEventStageC0Opening = "stage_c0_opening";
  static constexpr const char* taEventStageC0Finish = "stage_c0_finish";
};
