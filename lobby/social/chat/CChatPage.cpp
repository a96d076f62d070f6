#include "lobby/social/chat/CChatPage.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "lobby/social/chat/ChatUtils.h"

CLIENT_REGISTER_COMPONENT(CChatPage);

void CChatPage::Start() {
  Subscribe();
  ResetPage();
  SetCurrentChannelType(ChannelType);
}

void CChatPage::Subscribe() {
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  if (!chat || subscription_) return;
  engine::Ref<CChatPage> self(this);
  subscription_ = chat->OnRoomMessageDequeue.Add([self](const ProcessedMessage& m) {
    if (self) self->RoomMessageDequeue(m);
  });
}

void CChatPage::OnDestroy() {
  if (CSocketIOManager* chat = CGlobalManager::SocketIO(); chat && subscription_) chat->OnRoomMessageDequeue.Remove(subscription_);
  subscription_ = 0;
  CSingleton<CChatPage>::OnDestroy();
}

void CChatPage::ResetState() {
  CLog::Debug("[" + std::to_string(GetInstanceID()) + "] Reset state", "CChatPage");
  Channel = "default";
  ChannelType = "global";
  models_.clear();
  seen_.clear();
  Initialized = false;
  ++resets_;
  ++version_;
}

void CChatPage::ResetPage() {
  models_.clear();
  seen_.clear();
  Initialized = false;
  ++version_;
  if (CSocketIOManager* chat = CGlobalManager::SocketIO())
    for (const auto& m : chat->GetRecentMessageHistory()) RoomMessageDequeue(m);
}

void CChatPage::RoomMessageDequeue(const ProcessedMessage& message) {
  if (!seen_[message.roomName].insert(message.id).second) return;
  auto& models = models_[message.roomName];
  models.push_back(message);
  while (models.size() > kModelCapacity) models.pop_front();
  ++version_;
  // A world room joined after the page chose its channel is shown once it has messages.
  if (Channel == "default") SetCurrentChannelType(ChannelType);
}

void CChatPage::SetCurrentChannelType(const std::string& type) {
  ChannelType = type;
  std::string channel = ChatUtils::GetChannelIdByType(type).value_or("default");
  if (channel != Channel) {
    Channel = std::move(channel);
    ++version_;
  }
}

const std::deque<ProcessedMessage>* CChatPage::Models(const std::string& room) const {
  auto it = models_.find(room);
  return it == models_.end() ? nullptr : &it->second;
}

std::vector<StickerModel> CChatPage::LoadStickerList() {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant) {
    CLog::Error("Failed to load gameSetting, CChatPage.LoadStickerList");
    return {};
  }
  if (!settings->GameConstant->ContainsKey("Sticker")) return {};
  auto catalogue = settings->GameConstant->GetObject("Sticker");
  return catalogue ? StickerModel::FromCatalogue(*catalogue) : std::vector<StickerModel>{};
}
