#pragma once
// A chat channel as the chat-token reply lists it (`CSocketIOManager::ChatChannelInfo`): two
// channels are the same channel when their ids are.
#include <string>

struct ChatChannelInfo {
  std::string Id, Name, Lang, Type;
  bool operator==(const ChatChannelInfo& other) const { return Id == other.Id; }
};
