#pragma once
// A chat message as the chat service delivers it (room events, direct messages, history answers).
#include <cstdint>
#include <string>
#include <vector>

struct ProcessedMessage {
  std::string textMessage;
  std::string metaMessage;
  // Sending time set by the service, Unix time in milliseconds.
  int64_t timestamp = 0;
  // The sender's user name.
  std::string author;
  std::string authorName;
  std::string titleId;
  std::string iconId;
  // Increasing within a room.
  int64_t id = 0;
  // The room the message arrived for.
  std::string roomName;
  // Format version of the record; empty when the message carried none.
  std::vector<int32_t> version;
  // Set by the chat service on its own posts (its key "system"), never by a sender: a player's
  // chosen name can be anything, "system" included.
  bool system = false;
};
