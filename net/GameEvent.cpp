/*
 * Reads a JSON list of events all or nothing, and answers whether an event has a kind or a page is
 * open now.
 */
#include "net/GameEvent.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "net/CGameServer.h"
#include "net/JsonRecordReader.h"

bool EventPageEvent::IsActive() const { return IsActiveAt(CGameServer::ServerNow()); }

bool GameEvent::HasType(std::string_view type) const {
  return std::find(Type.begin(), Type.end(), type) != Type.end();
}

std::optional<std::vector<GameEvent>> GameEvent::FromJson(std::string_view json, std::string* error) {
  // With exceptions off, bad JSON becomes a discarded value, which is neither null nor an array
  // and so ends in the failure branch.
  nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  std::string failure;
  std::vector<GameEvent> events;
  if (j.is_null()) return events;
  if (!j.is_array()) {
    failure = j.is_discarded() ? "The event list is no valid JSON" : "The event list is no JSON array";
  } else {
    for (const auto& e : j) {
      GameEvent event;
      if (!e.is_object()) {
        failure = "An event is no JSON object";
        break;
      }
      jsonrecord::ReadRecord(e, event, &failure);
      // One unreadable event drops those already read as well.
      if (!failure.empty()) break;
      events.push_back(std::move(event));
    }
  }
  if (failure.empty()) return events;
  if (error) *error = failure;
  return std::nullopt;
}
