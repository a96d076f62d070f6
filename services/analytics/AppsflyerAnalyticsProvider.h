#pragma once
// The attribution-event provider: it only writes what it would send to the debug log, and nothing
// registers it; it is kept ready for an edition that reports attribution events.
#include <functional>
#include <string>

#include "core/crypto/CTime.h"
#include "services/analytics/IAnalyticsProvider.h"

class AppsflyerAnalyticsProvider : public IAnalyticsProvider {
 public:
  static void SendLogAF(const std::string& eventName, const Record& param);
  // The start of the game server's next game day, on the device's clock; the game installs it.
  // Without it the launch is not tracked.
  static void SetNextGameDay(std::function<CTime::LocalDateTime()> source);

  void OnInitialize(const Record& record) override;
  void OnCreateRole(const Record& record) override;
  void OnGameLoaded(const Record& record) override;
  void OnPlayerLevelUp(const Record& record) override;
  void OnUnitLevelUp(const Record& record) override;
  void OnLevelStart(const Record& record) override;
  void OnLevelFail(const Record& record) override;
  void OnLevelComplete(const Record& record) override;
  void OnForgeLevelUp(const Record& record) override;
  void OnAcceptFriendRequest(const Record& record) override;
  void OnJoinGuild(const Record& record) override;
  void OnIAP(const Record& record) override;
  void OnBuyItem(const Record& record) override;
  void OnForgeWeapon(const Record& record) override;
  void OnSkillUp(const Record& record) override;
  void OnUnitExpUp(const Record& record) override;
};
