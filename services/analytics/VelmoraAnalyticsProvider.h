#pragma once
// The studio's own analytics destination, the only provider the manager registers: every event
// becomes a log request of the login server or the game server under a category text. The log
// requests send nothing on the wire; what they would report goes to the analytics sink.
#include <functional>
#include <string>

#include "services/analytics/IAnalyticsProvider.h"

class VelmoraAnalyticsProvider : public IAnalyticsProvider {
 public:
  // Starts one log request of a server with its category and record. The game installs the
  // login server's and the game server's; without one only the sink hears of the report.
  using LogRequest = std::function<void(const std::string& category, const Record& record)>;
  static void SetLogRequests(LogRequest loginServer, LogRequest gameServer);

  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetUserID(const std::string& value) override;
  void OnInitialize(const Record& record) override;
  void OnLoginUI(const Record& record) override { LoginLog("LoginUI", record); }
  void OnPlayerLogin(const Record& record) override { LoginLog("Identification", record); }
  void OnGameUpdateStart(const Record& record) override { LoginLog("Update", record); }
  void OnGameUpdateFailed(const Record& record) override { LoginLog("Update", record); }
  void OnGameUpdateCompleted(const Record& record) override { LoginLog("Update", record); }
  void OnGameLoaded(const Record& record) override { LoginLog("Load", record); }
  void OnPlayerLogout(const Record& record) override { GameLog("LogoutRole", record); }
  void OnTutorialBegin(const Record& record) override { GameLog("Tutorial", record); }
  void OnTutorialComplete(const Record& record) override { GameLog("Tutorial", record); }
  void OnRename(const Record& record) override { GameLog("Name", record); }
  void OnEvent(const std::string& eventName, const Record& eventParam) override { GameLog(eventName, eventParam); }
  void OnCreateRole(const Record& record) override { GameLog("CreateRole", record); }
  void OnSendFriendRequest(const Record& record) override { GameLog("Friendship", record); }
  void OnAcceptFriendRequest(const Record& record) override { GameLog("Friendship", record); }
  void OnRemoveFriendRequest(const Record& record) override { GameLog("Friendship", record); }
  void OnRemoveFriend(const Record& record) override { GameLog("Friendship", record); }
  void OnLevelStart(const Record& record) override { GameLog("GameBegin", record); }
  void OnLevelComplete(const Record& record) override { GameLog("GameFinish", record); }
  void OnLevelFail(const Record& record) override { GameLog("GameFinish", record); }
  void OnSubmitFPS(const Record& record) override { GameLog("FPS", record); }
  void OnChat(const Record& record) override { GameLog("Chat", record); }
  void OnJoinGuild(const Record& record) override { GameLog("JoinGuild", record); }
  void OnIAP(const Record& record) override { GameLog("IAP", record); }
  void OnBuyItem(const Record& record) override { GameLog("BuyItem", record); }
  void OnForgeWeapon(const Record& record) override { GameLog("ForgeWeapon", record); }
  void OnLoginGame(const Record& record) override { GameLog("Login", record); }
  void OnPlayerLevelUp(const Record& record) override { GameLog("levelup", record); }
  void OnForgeLevelUp(const Record& record) override { GameLog("ForgeLevelUp", record); }
  // Missions are reported by the mission requests themselves.
  void OnSubmitMission(const Record& record) override {}

 private:
  static void LoginLog(const std::string& category, const Record& record);
  static void GameLog(const std::string& category, const Record& record);
};
