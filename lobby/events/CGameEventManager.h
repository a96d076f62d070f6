#pragma once
// The server's game events, cached with their time ranges.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/object/MonoBehaviour.h"
#include "net/CGameServer.h"

struct GameEvent {
  // The stamina rule of a "StageStaminaBonus" event: empty lists match every stage.
  struct StageStaminaBonusParam {
    std::vector<std::string> StageTag;
    std::vector<EStageLevelName> LevelName;
    float Bonus = 1.0f;
  };
  struct EventParam {
    StageStaminaBonusParam StageStaminaBonus;
  };

  std::string EventId;
  CGameServer::Instant TimeStart;
  CGameServer::Instant TimeEnd;
  // The event's kinds ("StageStaminaBonus", ...).
  std::vector<std::string> Type;
  EventParam Param;
};

class CGameEventManager : public engine::MonoBehaviour {
 public:
  struct Entry {
    CGameServer::Instant start;
    CGameServer::Instant end;
    std::shared_ptr<GameEvent> gameEvent;
  };

  // The cache, in the order the server listed the events.
  std::vector<Entry> GameEventCache;

  // The cached event of that id whose range holds the server's current time (ends included).
  std::shared_ptr<GameEvent> GetGameEventActive(std::string_view eventId) const;
};
