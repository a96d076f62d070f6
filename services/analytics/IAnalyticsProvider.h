/*
 * Gives the analytics manager one interface to call, whatever stands behind it. The event
 * operations take a shared record, while the user and log operations take plain strings or an
 * exception. Because the bodies are empty rather than pure virtual, a provider overrides just the
 * events it handles, and an event it leaves out is dropped without a sign.
 */
#pragma once
// A destination of the analytics manager's reports: one operation per event kind, user id, user
// property, pause, resume and quit. Every operation does nothing unless a provider overrides it.
// The manager hands every provider the same record, which providers may read but not keep.
#include <exception>
#include <memory>
#include <string>

#include "core/cson/CSON.h"

// Overrides should be marked "override": with a slightly different signature the empty base body
// would run instead, and nothing would report it.
class IAnalyticsProvider {
 public:
  using Record = std::shared_ptr<CSON>;
  // Virtual so that deleting a provider through a pointer to this interface runs the derived
  // destructor.
  virtual ~IAnalyticsProvider() = default;

  // Both sides are text, so a numeric property has to be converted by the caller.
  virtual void SetUserProperty(const std::string& name, const std::string& value) {}
  virtual void SetUserID(const std::string& value) {}
  // The record is a shared pointer and may be empty, so an override has to test it before reading
  // through it.
  virtual void OnInitialize(const Record& record) {}
  virtual void OnLoginUI(const Record& record) {}
  virtual void OnPlayerLogin(const Record& record) {}
  virtual void OnTutorialBegin(const Record& record) {}
  virtual void OnTutorialComplete(const Record& record) {}
  virtual void OnPlayerLogout(const Record& record) {}
  virtual void OnGameResume(const Record& record) {}
  virtual void OnGameStop(const Record& record) {}
  virtual void OnPlayerRegister(const Record& record) {}
  virtual void OnRename(const Record& record) {}
  virtual void OnUnitLevelUp(const Record& record) {}
  virtual void OnPlayerLevelUp(const Record& record) {}
  virtual void OnForgeLevelUp(const Record& record) {}
  virtual void OnLevelStart(const Record& record) {}
  virtual void OnLevelComplete(const Record& record) {}
  virtual void OnLevelFail(const Record& record) {}
  // Here the event kind is a run-time text, where the other record operations fix it by the method
  // that is called.
  virtual void OnEvent(const std::string& eventName, const Record& eventParam) {}
  virtual void Log(const std::string& message, const std::string& trace) {}
  virtual void LogError(const std::string& message, const std::string& trace) {}
  // A provider that overrides one LogError hides the other overload from calls made through its
  // own type; calls through this interface still find both.
  virtual void LogError(const std::exception& ex) {}
  virtual void LogWarning(const std::string& message, const std::string& trace) {}
  virtual void OnGameUpdateStart(const Record& record) {}
  virtual void OnGameUpdateFailed(const Record& record) {}
  virtual void OnGameUpdateCompleted(const Record& record) {}
  virtual void OnGameLoaded(const Record& record) {}
  virtual void OnCreateRole(const Record& record) {}
  virtual void OnSendFriendRequest(const Record& record) {}
  virtual void OnAcceptFriendRequest(const Record& record) {}
  virtual void OnRemoveFriendRequest(const Record& record) {}
  virtual void OnRemoveFriend(const Record& record) {}
  virtual void OnSubmitMission(const Record& record) {}
  virtual void OnSubmitFPS(const Record& record) {}
  virtual void OnChat(const Record& record) {}
  virtual void OnJoinGuild(const Record& record) {}
  virtual void OnIAP(const Record& record) {}
  virtual void OnSkillUp(const Record& record) {}
  virtual void OnUnitExpUp(const Record& record) {}
  virtual void OnBuyItem(const Record& record) {}
  virtual void OnForgeWeapon(const Record& record) {}
  virtual void OnLoginGame(const Record& record) {}
};
