#pragma once
// One row of the chat screen's message list. It draws a message model in one of four layouts
// found under its object by name: "Own" (the signed-in player's text or sticker), "Other" (anyone
// else's), "System" (the service's notes, a text key with its arguments) and "Date" (the day
// separator). The text layouts hold "Name", "Time", "Icon", "Container" with "Content" and
// "Sticker", and "Copy"; the others "Content" and "Time", or "Date". Texts of players are drawn
// as plain text, never read as markup.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "assets/loading/CLoadHelper.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/social/chat/CL_ChatMessageModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CPlayerTitle;

namespace engine {
class GameObject;
class Image;
class Text;
class RectTransform;
}  // namespace engine
class CUI_UGUIButton;

class CL_ChatPageMessageItem : public engine::Cloneable<CL_ChatPageMessageItem, BaseScrollViewItem<CL_ChatMessageModel>> {
 public:
  enum class Layout : int32_t { None = 0, Own = 1, Other = 2, System = 3, Date = 4 };

  CL_ChatPageMessageItem() = default;
  // A copy keeps the template's measures; it finds its own widgets.
  CL_ChatPageMessageItem(const CL_ChatPageMessageItem& other)
      : Cloneable(other),
        TextPaddingTop(other.TextPaddingTop), TextPaddingBottom(other.TextPaddingBottom),
        TextPaddingLeft(other.TextPaddingLeft), TextPaddingRight(other.TextPaddingRight),
        TextHeightExtra(other.TextHeightExtra), TextWidthExtra(other.TextWidthExtra),
        TextMaxWidth(other.TextMaxWidth), TextMaxHeight(other.TextMaxHeight), StickerSize(other.StickerSize),
        ContainerPaddingTop(other.ContainerPaddingTop), ContainerPaddingBottom(other.ContainerPaddingBottom),
        TitleSpacing(other.TitleSpacing), TextScale(other.TextScale) {}
  CL_ChatPageMessageItem& operator=(const CL_ChatPageMessageItem&) = delete;

  float TextPaddingTop = 10.5f, TextPaddingBottom = 10.5f, TextPaddingLeft = 35.3f, TextPaddingRight = 35.3f;
  float TextHeightExtra = 3.5f, TextWidthExtra = 3.5f;
  float TextMaxWidth = 1764.44f, TextMaxHeight = 500.0f;
  engine::Vector2 StickerSize{160.0f, 160.0f};
  float ContainerPaddingTop = 65.7f, ContainerPaddingBottom = 6.3f;
  float TitleSpacing = 12.0f;
  // The content text is drawn at this share of the size it is measured at (the list's sizes are
  // in measuring units: a container is half its text's measured size, plus its paddings).
  float TextScale = 0.5f;
  static constexpr auto Fields() {
    using C = CL_ChatPageMessageItem;
    return record::FieldList{CLIENT_FIELD(C, TextPaddingTop),      CLIENT_FIELD(C, TextPaddingBottom),
                             CLIENT_FIELD(C, TextPaddingLeft),     CLIENT_FIELD(C, TextPaddingRight),
                             CLIENT_FIELD(C, TextHeightExtra),     CLIENT_FIELD(C, TextWidthExtra),
                             CLIENT_FIELD(C, TextMaxWidth),        CLIENT_FIELD(C, TextMaxHeight),
                             CLIENT_FIELD(C, StickerSize),         CLIENT_FIELD(C, ContainerPaddingTop),
                             CLIENT_FIELD(C, ContainerPaddingBottom), CLIENT_FIELD(C, TitleSpacing),
                             CLIENT_FIELD(C, TextScale)};
  }

  // The measures of this item as a style for the models.
  MessageItemStyleSetting GetMessageItemStyleSetting() const;
  // The size of a text laid out as the item draws it (the own content's settings for the
  // signed-in player's texts, the other's otherwise), and whether it wraps: on one line when that
  // is narrower than the text wrapped at the maximum width.
  std::pair<engine::Vector2, bool> GetPreferredSizeOfText(const std::string& text, const std::string& authorId);
  // The layout a model is drawn in.
  static Layout LayoutOf(const CL_ChatMessageModel& model, const std::string& playerId);
  // Puts the text on the clipboard and tells the chat page.
  void OnCopyText(const std::string& text);

  Layout Shown() const { return shown_; }
  // The widgets of the shown layout (tests, the page).
  engine::Text* ContentText() const;
  engine::Text* TimeText() const;
  engine::Text* NameText() const;
  // The shown layout's title badge beside the name; none for system and date lines.
  CPlayerTitle* TitleBadge() const;
  engine::Image* StickerImage() const;
  // The sender's icon of the shown own or other layout, and the picture it loads (none: the
  // icon stays transparent).
  engine::Image* IconImage() const;
  const std::string& IconSpriteId() const { return iconSpriteId_; }
  bool CopyShown() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnSetData(const std::shared_ptr<CL_ChatMessageModel>& model, int32_t slotId) override;

 private:
  struct Views {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Text> name, time, content, date;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Image> icon, sticker;
    engine::Ref<CUI_UGUIButton> copy, iconButton;
    // The content's own button: a hold on the text copies it.
    engine::Ref<CUI_UGUIButton> contentHold;
    engine::Ref<engine::RectTransform> titleRoot;
    engine::Ref<CPlayerTitle> title;
  };
  void Bind();
  void BindLayout(Views& v, const char* name);
  const Views* ShownViews() const;
  void DrawTextLayout(Views& v, const CL_ChatMessageModel& model);
  void LoadSticker(const std::string& id);
  void LoadIcon(const std::string& iconId);

  bool bound_ = false;
  std::string iconSpriteId_;
  Views own_, other_, system_, date_;
  Layout shown_ = Layout::None;
  std::string playerId_, stickerId_, loadedStickerId_;
  // None until the item's icon was first drawn: a first message without icon id still clears it.
  std::optional<std::string> loadedIconId_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> stickerLoader_, iconLoader_;
  std::vector<std::pair<engine::Ref<CUI_UGUIButton>, int>> presses_, holds_;
};
CLIENT_ENUM(CL_ChatPageMessageItem::Layout, None, Own, Other, System, Date);

// The chat screen's virtualised message list.
class CL_ChatPageMessageList
    : public engine::Cloneable<CL_ChatPageMessageList, CUI_ScrollViewLayout<CL_ChatPageMessageItem, CL_ChatMessageModel>> {
 public:
  // The row template the list copies (its measures serve the chat page's models).
  CL_ChatPageMessageItem* TemplateItem() const { return dynamic_cast<CL_ChatPageMessageItem*>(Prefab.Get()); }
};
