#pragma once
// The kinds of analytics events the game sends. A member's name is the event's name wherever one
// is needed (the debug line, the publisher's custom event, the game-progress scripts). The kinds
// stand beside the publish kits, the lowest room that reports such events.
#include <cstdint>

#include "engine/base/EnumNames.h"

enum class CAnalyticsEventType : int32_t {
  Log = 0,
  Warning = 1,
  Start = 2,
  Stop = 3,
  Resume = 4,
  GameUpdateStart = 5,
  GameUpdateComplete = 6,
  GameUpdateFail = 7,
  UnitLevelUp = 8,
  PlayerLevelUp = 9,
  ForgeLevelUp = 10,
  Register = 11,
  Login = 12,
  LoginGame = 13,
  TutorialBegin = 14,
  TutorialComplete = 15,
  LevelStart = 16,
  LevelFail = 17,
  LevelComplete = 18,
  LoginUI = 19,
  Rename = 20,
  Logout = 21,
  GameLoaded = 22,
  CreateRole = 23,
  SendFriendRequest = 24,
  AcceptFriendRequest = 25,
  RemoveFriendRequest = 26,
  RemoveFriend = 27,
  SubmitMission = 28,
  SubmitFPS = 29,
  Chat = 30,
  JoinGuild = 31,
  IAP = 32,
  BuyItem = 33,
  ForgeWeapon = 34,
  SkillUp = 35,
  UnitExpUp = 36,
  UnitGet = 37,
};

CLIENT_ENUM(CAnalyticsEventType, Log, Warning, Start, Stop, Resume, GameUpdateStart, GameUpdateComplete,
            GameUpdateFail, UnitLevelUp, PlayerLevelUp, ForgeLevelUp, Register, Login, LoginGame, TutorialBegin,
            TutorialComplete, LevelStart, LevelFail, LevelComplete, LoginUI, Rename, Logout, GameLoaded, CreateRole,
            SendFriendRequest, AcceptFriendRequest, RemoveFriendRequest, RemoveFriend, SubmitMission, SubmitFPS, Chat,
            JoinGuild, IAP, BuyItem, ForgeWeapon, SkillUp, UnitExpUp, UnitGet);
