#pragma once
// The controller of the chat screen: it turns the messages the chat room manager hands out into
// a bounded history per room (250 each, every message id once), and chooses the room shown by its
// channel type among the joined rooms ("global" for the world channel).
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "lobby/social/chat/ProcessedMessage.h"
#include "lobby/social/chat/StickerModel.h"

class CChatPage : public CSingleton<CChatPage> {
 public:
  static constexpr size_t kModelCapacity = 250;

  void Start() override;
  void OnDestroy() override;

  // Channel "default" of type "global", models and seen ids cleared.
  void ResetState();
  // Models cleared, then made again from every message the chat room manager keeps.
  void ResetPage();
  // Turns a drained message into its room's model (once per id).
  void RoomMessageDequeue(const ProcessedMessage& message);
  // The sticker catalogue of the game constants; empty (logged) without game settings.
  static std::vector<StickerModel> LoadStickerList();
  // Shows the joined room of that type ("default" when none has it).
  void SetCurrentChannelType(const std::string& type);
  // The models of a room, oldest first; none before its first message.
  const std::deque<ProcessedMessage>* Models(const std::string& room) const;
  // Grows with every change of the models or the channel, so a view knows when to redraw.
  uint64_t Version() const { return version_; }

  std::string Channel = "default";
  std::string ChannelType = "global";
  bool Initialized = false;
  int ResetCount() const { return resets_; }

 private:
  void Subscribe();

  std::map<std::string, std::deque<ProcessedMessage>> models_;
  std::map<std::string, std::set<int64_t>> seen_;
  uint64_t version_ = 0;
  int resets_ = 0;
  int subscription_ = 0;
};
