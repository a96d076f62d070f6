#pragma once
// The display model of one chat message: the received fields, the kind of message read from its
// meta message ("type:data"), and the sizes its list item takes.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/ui/TextGenerator.h"
#include "lobby/social/chat/ProcessedMessage.h"
#include "ui/widgets/BaseItemModel.h"

enum class ChatMessageType : int32_t { Text = 0, Sticker = 1, System = 2, Date = 3 };
CLIENT_ENUM(ChatMessageType, Text, Sticker, System, Date);

// The measures a message item is laid out with.
struct MessageItemStyleSetting {
  float ContainerPaddingBottom = 6.3f, ContainerPaddingTop = 65.7f;
  float TextPaddingBottom = 10.5f, TextPaddingTop = 10.5f, TextPaddingRight = 35.3f, TextPaddingLeft = 35.3f;
  float TextHeightExtra = 3.5f, TextWidthExtra = 3.5f;
  engine::Vector2 StickerSize{160.0f, 160.0f};
  engine::HorizontalWrapMode HorizontalOverflow = engine::HorizontalWrapMode::Wrap;
};

class CL_ChatMessageModel : public BaseItemModel {
 public:
  CL_ChatMessageModel() { SetSizeMode(SlotSizeMode::CustomRectSize); }
  CL_ChatMessageModel(const ProcessedMessage& message, std::optional<engine::Vector2> textSize,
                      std::optional<MessageItemStyleSetting> style);

  // The kind and data of a meta message: "type:data" split at the first colon; without a colon the
  // kind is text. "sticker", "system" and "date" have their own kinds, every other type is text.
  static std::pair<ChatMessageType, std::string> ParseMetaMessage(const std::string& meta);
  void CalculateSize();
  // The template's width, and the container's height with its paddings.
  engine::Vector2 CustomSlotSize(int32_t index, engine::Vector2 templateSize) const override;

  // The sending time on the device's clock, as the message list shows it.
  std::string LocalTimeText() const;  // "HH:mm"
  std::string LocalDateText() const;  // "yyyy/MM/dd"
  // Days since 1970-01-01 on the device's clock: two messages of one local day share it.
  int64_t LocalDay() const;

  std::string AuthorId, AuthorName, Message, ChannelId, TitleId, IconId, MetaMessage, MetaData, StickerImageId;
  int64_t MessageId = 0;
  int64_t TimeStamp = 0;
  ChatMessageType MessageType = ChatMessageType::Text;
  std::optional<engine::Vector2> SizeOfText;
  engine::Vector2 SizeOfContainer{0.0f, 0.0f};
  mutable engine::Vector2 SizeOfItem{0.0f, 0.0f};
  engine::HorizontalWrapMode HorizontalOverflow = engine::HorizontalWrapMode::Wrap;
  std::optional<MessageItemStyleSetting> Style;
};
