/*
 * Draws one chat message in a reusable list item that holds four layouts: own, other, system and
 * date. OnSetData binds the child views if needed, measures the text, writes the sizes back into
 * the shared model, picks a layout and fills it. The chosen layout is kept in shown_, which the
 * accessors and the image loaders use to find their views, so it has to be set before drawing.
 * Button handlers and loaders can act after the item has changed, so they go through Refs and
 * check them first.
 */
#include "lobby/social/chat/CL_ChatPageMessageItem.h"

#include <algorithm>

#include "battle/core/CB_Manager.h"
#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_UnitAsset.h"
#include "data/CB_Database_UnitData.h"
#include "data/CB_UnitAssetDatabase.h"
#include "data/CDatabase.h"
#include "engine/app/Clipboard.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/social/chat/CChatPage.h"
#include "lobby/social/chat/ChatUtils.h"
#include "lobby/social/profile/CL_PlayerInfoPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUserList.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ChatPageMessageItem);
CLIENT_REGISTER_COMPONENT(CL_ChatPageMessageList);

namespace {
// Empty when the player or account information is not there yet; LayoutOf then treats no message
// as the player's own.
std::string SignedInPlayerId() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info || !info->AccountInfo()) return {};
  return info->AccountInfo()->PlayerId;
}

// Gives an empty Ref when the root, the path or the component is missing, so a template may leave
// out views; users of the views check for null.
template <class T>
engine::Ref<T> Child(engine::Transform* root, const char* path) {
  if (!root) return {};
  engine::Transform* t = root->Find(path);
  return t ? engine::Ref<T>(t->gameObject()->GetComponent<T>()) : engine::Ref<T>();
}

// Splits at each comma and keeps empty parts: "Ann,3" gives two arguments, "Ann," gives "Ann" and
// an empty one, and empty data still gives one empty argument. An argument cannot itself contain a
// comma.
std::vector<CompositeFormat::Value> SystemArguments(const std::string& data) {
  std::vector<CompositeFormat::Value> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = data.find(',', start);
    out.emplace_back(data.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}
}  // namespace

void CL_ChatPageMessageItem::Awake() {}

void CL_ChatPageMessageItem::BindLayout(Views& v, const char* name) {
  engine::Transform* root = transform()->Find(name);
  // A template without this layout leaves its views empty, and drawing into them does nothing.
  if (!root) return;
  v.root = engine::Ref<engine::GameObject>(root->gameObject());
  v.name = Child<engine::Text>(root, "Name");
  v.time = Child<engine::Text>(root, "Time");
  v.date = Child<engine::Text>(root, "Date");
  v.content = Child<engine::Text>(root, "Container/Content");
  // The text usually sits in the bubble's container; a layout without one has it directly under
  // its root.
  if (!v.content) v.content = Child<engine::Text>(root, "Content");
  v.container = Child<engine::RectTransform>(root, "Container");
  v.icon = Child<engine::Image>(root, "Icon");
  v.sticker = Child<engine::Image>(root, "Container/Sticker");
  v.copy = Child<CUI_UGUIButton>(root, "Container/Copy");
  v.contentHold = Child<CUI_UGUIButton>(root, "Container/Content");
  v.iconButton = Child<CUI_UGUIButton>(root, "Icon");
  v.titleRoot = Child<engine::RectTransform>(root, "Name/TitleRoot");
  v.title = Child<CPlayerTitle>(root, "Name/TitleRoot/Title");
  // Texts of players are never read as markup.
  for (engine::Text* t : {v.name.Get(), v.content.Get()})
    if (t) t->supportRichText(false);
}

void CL_ChatPageMessageItem::Bind() {
  // A copy gets its children after its own components: it binds once they are there.
  if (bound_ || transform()->childCount() == 0) return;
  // Set once so that later calls do not add the button handlers again. The early return above
  // leaves it false, so an item still without children tries again at the next call.
  bound_ = true;
  BindLayout(own_, "Own");
  BindLayout(other_, "Other");
  BindLayout(system_, "System");
  BindLayout(date_, "Date");
  // The service's notes are our own texts and may colour their words.
  if (engine::Text* t = system_.content.Get()) t->supportRichText(true);
  engine::Ref<CL_ChatPageMessageItem> self(this);
  for (Views* v : {&own_, &other_}) {
    if (CUI_UGUIButton* b = v->copy.Get()) {
      // The handler captures which layout it serves, not a pointer to the views, and reaches them
      // through the item only after the Ref has given one.
      const bool own = v == &own_;
      presses_.emplace_back(v->copy, b->OnPressed.Add([self, own](IUI_Button*) {
        CL_ChatPageMessageItem* item = self.Get();
        if (!item) return;
        const Views& views = own ? item->own_ : item->other_;
        if (engine::Text* t = views.content.Get()) item->OnCopyText(t->text());
      }));
    }
    // Holding the text copies it too; the hold is left to the handlers after this one.
    if (CUI_UGUIButton* b = v->contentHold.Get()) {
      const bool own = v == &own_;
      holds_.emplace_back(v->contentHold, b->OnHold.Add([self, own](IUI_Button*) {
        CL_ChatPageMessageItem* item = self.Get();
        if (!item) return false;
        const Views& views = own ? item->own_ : item->other_;
        // Drawing a sticker empties the content text, so there is nothing to copy and the
        // clipboard is left as it was.
        if (engine::Text* t = views.content.Get(); t && !t->text().empty()) item->OnCopyText(t->text());
        return false;
      }));
    }
    if (CUI_UGUIButton* b = v->iconButton.Get())
      presses_.emplace_back(v->iconButton, b->OnPressed.Add([self](IUI_Button*) {
        CL_ChatPageMessageItem* item = self.Get();
        if (!item || item->playerId_.empty()) return;
        // The profile opens only from the lobby: the press is ignored while a CB_Manager instance
        // exists or when there is no lobby manager.
        if (CB_Manager::Instance() || !CLobbyManager::Instance()) return;
        CUI_Utility* ui = CGlobalManager::UIUtility();
        std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
        // The id is copied because the item may be given another message, and with it another
        // playerId_, before the answer arrives.
        const std::string id = item->playerId_;
        CPlayerInfo* info = CGlobalManager::PlayerInfo();
        auto list = info ? info->UserList() : nullptr;
        // The callback does not look at its arguments: whatever the lookup returned, it dismisses
        // the loading box and opens the page for the copied id.
        auto open = [box, id](const std::string&, const std::shared_ptr<CPlayerInfo::CUserList::CFriendUserData>&) {
          if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
          CL_PlayerInfoPage::GoToPlayerInfo(id);
        };
        // Without a user list the callback runs directly, so the loading box is still dismissed
        // and the page still opens.
        if (list)
          list->GetUser(id, open, true);
        else
          open("", nullptr);
      }));
  }
}

// Takes back each handler by its stored handle, on the buttons that still exist, and unloads the
// images before dropping their loaders.
void CL_ChatPageMessageItem::OnDestroy() {
  for (auto& [ref, handle] : presses_)
    if (CUI_UGUIButton* b = ref.Get()) b->OnPressed.Remove(handle);
  presses_.clear();
  for (auto& [ref, handle] : holds_)
    if (CUI_UGUIButton* b = ref.Get()) b->OnHold.Remove(handle);
  holds_.clear();
  if (stickerLoader_) stickerLoader_->Unload();
  if (iconLoader_) iconLoader_->Unload();
  stickerLoader_.reset();
  iconLoader_.reset();
}

// HorizontalOverflow keeps its default here; OnSetData replaces it for text messages once it knows
// whether the text wraps.
MessageItemStyleSetting CL_ChatPageMessageItem::GetMessageItemStyleSetting() const {
  MessageItemStyleSetting s;
  s.ContainerPaddingBottom = ContainerPaddingBottom;
  s.ContainerPaddingTop = ContainerPaddingTop;
  s.TextPaddingBottom = TextPaddingBottom;
  s.TextPaddingTop = TextPaddingTop;
  s.TextPaddingRight = TextPaddingRight;
  s.TextPaddingLeft = TextPaddingLeft;
  s.TextHeightExtra = TextHeightExtra;
  s.TextWidthExtra = TextWidthExtra;
  s.StickerSize = StickerSize;
  return s;
}

// Lays the text out twice, first on one line and then wrapped to TextMaxWidth, and returns the
// size to use and whether the text wraps. It measures with the settings of the content view on the
// author's side.
std::pair<engine::Vector2, bool> CL_ChatPageMessageItem::GetPreferredSizeOfText(const std::string& text,
                                                                              const std::string& authorId) {
  Bind();
  engine::Text* measure = (authorId == SignedInPlayerId() ? own_ : other_).content.Get();
  // Without a content view there is nothing to measure with; the size is zero and the text counts
  // as wrapping.
  if (!measure) return {engine::Vector2{0.0f, 0.0f}, true};
  engine::TextGenerationSettings s = measure->GetGenerationSettings({TextMaxWidth, TextMaxHeight});
  // The returned size is multiplied by TextScale when drawn, so the font is enlarged by the
  // inverse here: at a scale of 0.5, size 30 is measured as 60.
  if (TextScale > 0.0f) s.fontSize /= TextScale;
  // The generator's sizes include the scale factor and are divided by it on return; a factor of
  // zero or less counts as 1, which avoids dividing by zero.
  const float scale = s.scaleFactor > 0.0f ? s.scaleFactor : 1.0f;
  s.verticalOverflow = engine::VerticalWrapMode::Overflow;
  engine::TextGenerator gen;
  s.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  gen.Populate(text, s);
  const engine::Vector2 oneLine{gen.preferredWidth(), gen.preferredHeight()};
  s.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  gen.Populate(text, s);
  float height = 0.0f;
  for (const auto& line : gen.lines()) height += line.height;
  // The wrapped height is the sum of the line heights, but never less than the height of the
  // one-line layout.
  const engine::Vector2 wrapped{TextMaxWidth * scale, std::max(height, oneLine.y)};
  // With TextMaxWidth 600 and a scale factor of 2 the limit is 1200: a line of 900 is returned as
  // 450 wide without wrapping, while one of 1200 or more is returned as 600 wide and wraps.
  if (oneLine.x < wrapped.x) return {engine::Vector2{oneLine.x / scale, oneLine.y / scale}, false};
  return {engine::Vector2{wrapped.x / scale, wrapped.y / scale}, true};
}

// System and date layouts need both the message kind and the matching author id. A message with
// the meta "system:x" from author "p1" therefore gets None and is drawn as unsupported.
CL_ChatPageMessageItem::Layout CL_ChatPageMessageItem::LayoutOf(const CL_ChatMessageModel& m, const std::string& playerId) {
  const bool textual = m.MessageType == ChatMessageType::Text || m.MessageType == ChatMessageType::Sticker;
  // An empty player id never matches, so before sign-in a message with an empty author is not
  // taken for the player's own.
  if (textual && !playerId.empty() && m.AuthorId == playerId) return Layout::Own;
  if (m.MessageType == ChatMessageType::System && m.AuthorId == "system") return Layout::System;
  if (m.MessageType == ChatMessageType::Date && m.AuthorId == "date") return Layout::Date;
  if (textual) return Layout::Other;
  return Layout::None;
}

void CL_ChatPageMessageItem::OnCopyText(const std::string& text) {
  engine::Clipboard::SetText(text);
  // The text is copied even when no chat page exists; only the toast depends on the page.
  if (CChatPage::IsInstanceExist()) CChatPage::Instance()->ShowCopiedToast();
}

const CL_ChatPageMessageItem::Views* CL_ChatPageMessageItem::ShownViews() const {
  switch (shown_) {
    case Layout::Own: return &own_;
    case Layout::Other: return &other_;
    case Layout::System:
    // None shares the system views, because OnSetData writes the unsupported line there.
    case Layout::None: return &system_;
    case Layout::Date: return &date_;
  }
  return nullptr;
}
engine::Text* CL_ChatPageMessageItem::ContentText() const { return ShownViews() ? ShownViews()->content.Get() : nullptr; }
engine::Text* CL_ChatPageMessageItem::TimeText() const {
  const Views* v = ShownViews();
  // A layout without a time label answers with its date label, so a date line gives its date here.
  return v ? (v->time ? v->time.Get() : v->date.Get()) : nullptr;
}
engine::Text* CL_ChatPageMessageItem::NameText() const { return ShownViews() ? ShownViews()->name.Get() : nullptr; }
engine::Image* CL_ChatPageMessageItem::IconImage() const { return ShownViews() ? ShownViews()->icon.Get() : nullptr; }

CPlayerTitle* CL_ChatPageMessageItem::TitleBadge() const { return ShownViews() ? ShownViews()->title.Get() : nullptr; }
engine::Image* CL_ChatPageMessageItem::StickerImage() const { return ShownViews() ? ShownViews()->sticker.Get() : nullptr; }
bool CL_ChatPageMessageItem::CopyShown() const {
  const Views* v = ShownViews();
  return v && v->copy && v->copy->gameObject()->activeSelf();
}

void CL_ChatPageMessageItem::OnSetData(const std::shared_ptr<CL_ChatMessageModel>& model, int32_t) {
  Bind();
  if (!model) return;
  CL_ChatMessageModel& m = *model;
  const std::string self = SignedInPlayerId();
  if (m.MessageType == ChatMessageType::Text) {
    auto [size, wraps] = GetPreferredSizeOfText(m.Message, m.AuthorId);
    // Measured anew each time the item is filled, because CalculateSize enlarges this value in
    // place; a reused size would grow with each redraw.
    m.SizeOfText = size;
    MessageItemStyleSetting style = GetMessageItemStyleSetting();
    style.HorizontalOverflow = wraps ? engine::HorizontalWrapMode::Wrap : engine::HorizontalWrapMode::Overflow;
    m.Style = style;
  } else {
    // CalculateSize does nothing without a text size, so the other kinds get a zero one to have
    // their container computed.
    if (!m.SizeOfText) m.SizeOfText = engine::Vector2{0.0f, 0.0f};
    m.Style = GetMessageItemStyleSetting();
  }
  m.CalculateSize();
  playerId_ = m.AuthorId;
  stickerId_ = m.StickerImageId;
  // This comes before any drawing because LoadSticker and LoadIcon find their images through
  // shown_.
  shown_ = LayoutOf(m, self);
  // The item is reused for different messages, so all layouts are hidden first and just the chosen
  // one is switched on again.
  for (Views* v : {&own_, &other_, &system_, &date_})
    if (engine::GameObject* go = v->root.Get()) go->SetActive(false);
  switch (shown_) {
    case Layout::Own:
      DrawTextLayout(own_, m);
      break;
    case Layout::Other:
      DrawTextLayout(other_, m);
      break;
    // Message is a localization key here, and the meta data fills the placeholders of the
    // localized text: "Ann,3" supplies "Ann" as the first argument and "3" as the second.
    case Layout::System: {
      if (engine::GameObject* go = system_.root.Get()) go->SetActive(true);
      if (engine::Text* t = system_.time.Get()) t->text(m.LocalTimeText());
      if (engine::Text* t = system_.content.Get())
        t->text(CompositeFormat::FormatLenient(CLocalizationManager::GetString(m.Message), SystemArguments(m.MetaData)));
      break;
    }
    case Layout::Date:
      if (engine::GameObject* go = date_.root.Get()) go->SetActive(true);
      if (engine::Text* t = date_.date.Get()) t->text(m.LocalDateText());
      break;
    case Layout::None:
      engine::Debug::LogWarning("Unsupported message type!");
      if (engine::GameObject* go = system_.root.Get()) go->SetActive(true);
      if (engine::Text* t = system_.time.Get()) t->text(m.LocalTimeText());
      if (engine::Text* t = system_.content.Get()) t->text(CLocalizationManager::GetString("Lobby.Chat.UnsupportedMessageFormat"));
      break;
  }
}

// Fills either the own or the other layout. The model's sizes must already be calculated, since
// the content and container rects are taken from them.
void CL_ChatPageMessageItem::DrawTextLayout(Views& v, const CL_ChatMessageModel& m) {
  if (engine::GameObject* go = v.root.Get()) go->SetActive(true);
  float nameWidth = 0.0f;
  if (engine::Text* t = v.name.Get()) {
    t->text(m.AuthorName);
    // The name's rect hugs its text, so the badge beside it keeps its distance from the name.
    nameWidth = t->preferredWidth();
    if (engine::RectTransform* rt = t->rectTransform()) rt->sizeDelta({nameWidth, rt->sizeDelta().y});
  }
  if (CPlayerTitle* title = v.title.Get()) {
    title->SetTitle(CPlayerInfo::CTitleData::FromTitleId(m.TitleId));
    // A sender without a title that this game can name shows no empty badge.
    title->gameObject()->SetActive(!title->Shown().empty());
  }
  if (engine::RectTransform* r = v.titleRoot.Get()) {
    // The badge goes to the left of the name in the own layout and to the right in the other. A
    // name 120 wide with a spacing of 10 gives -70 or 70.
    const float offset = nameWidth * 0.5f + TitleSpacing;
    r->anchoredPosition({&v == &own_ ? -offset : offset, r->anchoredPosition().y});
  }
  if (engine::Text* t = v.time.Get()) t->text(m.LocalTimeText());
  const bool sticker = m.MessageType == ChatMessageType::Sticker;
  if (engine::Text* t = v.content.Get()) {
    t->gameObject()->SetActive(!sticker);
    t->text(sticker ? std::string() : m.Message);
    t->horizontalOverflow(m.HorizontalOverflow);
    // SizeOfText already includes the extras added by CalculateSize. Scaling it by TextScale
    // undoes the enlargement made while measuring.
    if (auto* rt = t->rectTransform(); rt && m.SizeOfText) rt->sizeDelta(*m.SizeOfText * TextScale);
  }
  if (CUI_UGUIButton* b = v.copy.Get()) b->gameObject()->SetActive(!sticker);
  if (engine::Image* img = v.sticker.Get()) {
    img->gameObject()->SetActive(sticker);
    if (sticker) {
      LoadSticker(m.StickerImageId);
    } else {
      // A text message drops the sticker the item showed before. The remembered id is cleared too,
      // or LoadSticker would skip the load when the same sticker comes back.
      if (stickerLoader_) stickerLoader_->Unload();
      stickerLoader_.reset();
      loadedStickerId_.clear();
      img->sprite(nullptr);
      img->color(engine::Color::clear());
    }
  }
  if (engine::RectTransform* c = v.container.Get()) c->sizeDelta(m.SizeOfContainer);
  LoadIcon(m.IconId);
}

void CL_ChatPageMessageItem::LoadSticker(const std::string& id) {
  engine::Image* img = StickerImage();
  // Redrawing with the same id keeps the sticker already loaded or still loading.
  if (!img || id == loadedStickerId_) return;
  loadedStickerId_ = id;
  if (stickerLoader_) stickerLoader_->Unload();
  // The image stays transparent until the new sprite arrives, so the previous sticker is not seen
  // under the new message. If the load fails, it remains transparent.
  img->color(engine::Color::clear());
  engine::Ref<CL_ChatPageMessageItem> self(this);
  engine::Ref<engine::Image> target(img);
  stickerLoader_ = std::make_shared<CLoadHelper<engine::SpriteAsset>>(id, [self, target](std::shared_ptr<engine::SpriteAsset> s) {
    engine::Image* image = target.Get();
    // The answer may come when the item or the image is gone, or without a sprite; nothing is
    // drawn then.
    if (!self || !image || !s || !s->sprite()) return;
    image->sprite(s->sprite());
    image->color(engine::Color::white());
  });
  stickerLoader_->Load();
}

void CL_ChatPageMessageItem::LoadIcon(const std::string& iconId) {
  const Views* v = ShownViews();
  engine::Image* icon = v ? v->icon.Get() : nullptr;
  // loadedIconId_ is optional so that "nothing loaded yet" differs from an empty icon id: the
  // first message without an icon still gets past this check and has its image cleared.
  if (!icon || (loadedIconId_ && iconId == *loadedIconId_)) return;
  // Remembered before the lookup, so an id that leads to no icon is not looked up again at each
  // redraw.
  loadedIconId_ = iconId;
  if (iconLoader_) iconLoader_->Unload();
  iconLoader_.reset();
  icon->sprite(nullptr);
  icon->color(engine::Color::clear());
  iconSpriteId_.clear();
  // A message names its sender's icon by the unit's presentation record; an older sender may
  // name the unit itself, whose row leads to the record.
  std::shared_ptr<CB_UnitAsset> asset;
  if (!iconId.empty()) {
    // The database answers an unknown id with its empty record, which counts as none.
    if (auto db = CB_UnitAssetDatabase::Get()) {
      asset = db->GetUnitAsset(iconId);
      if (asset && asset == db->GetUnitAsset(CB_UnitAssetDatabase::EMPTY_UNITASSET)) asset.reset();
    }
    if (!asset)
      if (auto row = CDatabase::Unit().GetData(iconId)) asset = row->UnitAsset();
  }
  // Without a record or a thumbnail id the icon stays cleared and transparent.
  if (!asset || asset->CircleThumbId.empty()) return;
  // Names the sprite being requested, and is set before the load has finished or is known to
  // succeed.
  iconSpriteId_ = asset->CircleThumbId;
  engine::Ref<engine::Image> target(icon);
  iconLoader_ = std::make_shared<CLoadHelper<engine::SpriteAsset>>(asset->CircleThumbId, [target](std::shared_ptr<engine::SpriteAsset> s) {
    engine::Image* image = target.Get();
    if (!image || !s || !s->sprite()) return;
    image->sprite(s->sprite());
    image->color(engine::Color::white());
  });
  iconLoader_->Load();
}
