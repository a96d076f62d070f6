// The chat screen built from its template: the models of a room (a date line before each new
// local day, every id once, at most 250), the four layouts of the message list, the rate limit
// of the sends, the guard on switching the world channel, the unlocked stickers and the lock of
// a player who may not write yet.
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/app/Clipboard.h"
#include "lobby/social/chat/CChatPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "data/SampleTestSupport.h"
#include "engine/app/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "battle/hud/CBUI_Manager.h"
#include "lobby/social/chat/CL_ChatPage.h"
#include "lobby/social/chat/CL_ChatPageMessageItem.h"
#include "lobby/social/chat/CL_StickerPanel.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "player/CPlayerInfo.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace chatpagetest {

// 2026-12-30 12:00 UTC.
constexpr int64_t kNoon = 1798632000000;
// Milliseconds in a day, 24 * 60 * 60 * 1000. The tests add it to kNoon to reach the next calendar
// day, while offsets of a few milliseconds or one second stay within the same day.
constexpr int64_t kDay = 86400000;

// Builds the page from its template without a chat server: rooms are written straight into the
// socket manager and messages are handed straight to the controller. Each test calls Open() itself
// instead of leaving it to SetUp, so that a test can prepare the scene first, as the battle test
// does with its HUD.
class ChatPageTest : public tabletest::SampleFixture {
 protected:
  void Open() {
    LoadSample();
    // Makes "42" the local player, so a message with that author gets the own layout and one from
    // "7" gets the layout of another sender.
    CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId = "42";
    chat_ = CGlobalManager::SocketIO();
    ASSERT_NE(chat_, nullptr);
    // The room has to be known before messages are handed in, since one for an unknown room is
    // dropped. The key matches the roomName that Message() fills in.
    chat_->JoinedRooms["default_0"] = ChatChannelInfo{"default_0", "World 1", "en", "global"};
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ChatPage");
    ASSERT_TRUE(tpl);
    made_ = tpl->Instantiate(nullptr);
    page_ = made_->GetComponent<CL_ChatPage>();
    ASSERT_NE(page_, nullptr);
    // SetUp is a coroutine. It is run to its end here in one go, with no frames between its steps
    // and whatever it yields ignored, so the page is complete before Go opens it.
    engine::IEnumerator setUp = page_->SetUp();
    while (setUp.MoveNext()) {
    }
    // An empty argument object names no channel type. Go also shows the chat, so tests that need
    // it open can rely on that after Open().
    page_->Go("Lobby", "Chat", CSON::New());
    Step();
    controller_ = page_->Controller();
    ASSERT_NE(controller_, nullptr);
  }
  void TearDown() override {
    // made_ is null when a test has destroyed the page itself or Open() stopped early. The frame
    // after Destroy runs while the base fixture is still up, so the page goes away before the
    // services it uses.
    if (made_) engine::Object::Destroy(made_);
    Step();
    tabletest::SampleFixture::TearDown();
  }
  // Makes a message for the joined room. The display name follows the author, "Me" for "42" and
  // "Ann" for anyone else, and the expected lines depend on it. Tests for another room overwrite
  // roomName afterwards.
  static ProcessedMessage Message(int64_t id, int64_t timestamp, const std::string& author, const std::string& text,
                                  const std::string& meta = "") {
    ProcessedMessage m;
    m.id = id;
    m.timestamp = timestamp;
    m.author = author;
    m.authorName = author == "42" ? "Me" : "Ann";
    m.textMessage = text;
    m.metaMessage = meta;
    m.roomName = "default_0";
    return m;
  }
  // The kinds of the room's models in order, date lines included. A room without a model list
  // gives an empty result just like a cleared one, so tests that care about the difference ask
  // Models() directly.
  std::vector<ChatMessageType> Types() const {
    std::vector<ChatMessageType> out;
    if (const auto* models = controller_->Models("default_0"))
      for (const auto& m : *models) out.push_back(m->MessageType);
    return out;
  }

  CSocketIOManager* chat_ = nullptr;
  engine::GameObject* made_ = nullptr;
  CL_ChatPage* page_ = nullptr;
  CChatPage* controller_ = nullptr;
};

TEST_F(ChatPageTest, ARoomGetsADateLineBeforeEachNewDayEveryIdOnceAndAtMost250Models) {
  Open();
  using T = ChatMessageType;
  controller_->RoomMessageDequeue(Message(1, kNoon, "7", "first"));
  controller_->RoomMessageDequeue(Message(1, kNoon, "7", "first"));
  controller_->RoomMessageDequeue(Message(2, kNoon + 1000, "7", "same day"));
  controller_->RoomMessageDequeue(Message(3, kNoon + kDay, "7", "next day"));
  // Four messages went in and five models come out: a date, id 1 once, id 2 a second later on the
  // same day, then a second date before id 3.
  EXPECT_EQ(Types(), (std::vector<T>{T::Date, T::Text, T::Text, T::Date, T::Text}));
  EXPECT_EQ(controller_->PreviewText(), "Ann: next day");
  // A room of no known name is not shown.
  ProcessedMessage stray = Message(9, kNoon, "7", "stray");
  stray.roomName = "nowhere_1";
  controller_->RoomMessageDequeue(stray);
  EXPECT_EQ(controller_->Models("nowhere_1"), nullptr);

  // Ids 10 to 399 are 390 more messages on top of the five models, 395 in total, so the list has
  // to drop its oldest entries. They lie milliseconds apart on the day of id 3, and the last model
  // must be the newest message, id 399.
  for (int64_t id = 10; id < 400; ++id) controller_->RoomMessageDequeue(Message(id, kNoon + kDay + id, "7", "more"));
  ASSERT_EQ(controller_->Models("default_0")->size(), CChatPage::kModelCapacity);
  EXPECT_EQ(controller_->Models("default_0")->back()->MessageId, 399);
  controller_->ClearChannelHistoryByType("guild");
  EXPECT_EQ(controller_->Models("default_0")->size(), CChatPage::kModelCapacity) << "no guild room: nothing cleared";
  controller_->ClearChannelHistoryByType("global");
  // Clearing empties the list but keeps it: Models() still returns a pointer here, unlike for the
  // unknown room above.
  EXPECT_TRUE(controller_->Models("default_0")->empty());
}

TEST_F(ChatPageTest, TheListDrawsOwnOtherSystemAndDateLayouts) {
  Open();
  // The tags are there on purpose: the list must show them as typed, and the copy further down
  // must return them unchanged.
  ProcessedMessage hello = Message(1, kNoon, "7", "<b>hello</b>");
  hello.titleId = "_Item_Title_Bronze";
  controller_->RoomMessageDequeue(hello);
  // A sticker travels in the meta field as "sticker:" and its id, with no text. The list reports
  // it as the id in square brackets.
  controller_->RoomMessageDequeue(Message(2, kNoon + 1, "42", "", "sticker:Sticker_Wave"));
  // For a system message the text is a text key and the meta holds its arguments after "system:",
  // separated by commas. "Ann,joined" put into the sample format reads "Ann: joined".
  ProcessedMessage note = Message(3, kNoon + 2, "system", "Lobby.Chat.ChatPageFormat", "system:Ann,joined");
  note.system = true;
  controller_->RoomMessageDequeue(note);
  // A date kind from a player is no date line.
  controller_->RoomMessageDequeue(Message(4, kNoon + 3, "7", "", "date:"));
  StepFrames(3);
  // Five slots are filled but only four lines are expected, because ShownLines leaves out the date
  // line in slot 0.
  EXPECT_EQ(page_->ShownLines(), (std::vector<std::string>{"Ann: <b>hello</b>", "Me: [Sticker_Wave]", "Ann: joined",
                                                           "This message cannot be shown"}));
  CL_ChatPageMessageList* list = controller_->MessageList();
  ASSERT_NE(list, nullptr);
  using L = CL_ChatPageMessageItem::Layout;
  std::vector<L> layouts;
  // A slot without a live view gives null and is skipped, so the comparison below also fails when
  // a row was not drawn. The slots run date, Ann, own, system, and the unshowable message with
  // layout None.
  for (int32_t i = 0; i < list->SlotCount(); ++i)
    if (CL_ChatPageMessageItem* item = list->TryGetViewItem(i)) layouts.push_back(item->Shown());
  EXPECT_EQ(layouts, (std::vector<L>{L::Date, L::Other, L::Own, L::System, L::None}));
  CL_ChatPageMessageItem* other = list->TryGetViewItem(1);
  CL_ChatPageMessageItem* own = list->TryGetViewItem(2);
  ASSERT_TRUE(other && own && other->ContentText());
  EXPECT_TRUE(other->CopyShown());
  EXPECT_FALSE(own->CopyShown()) << "a sticker has nothing to copy";
  EXPECT_FALSE(other->ContentText()->supportRichText()) << "a player's text is never markup";
  // Holding another's text copies it, as the copy button does.
  engine::Clipboard::SetText("");
  // The press goes to the text and is held there for more than the hold time.
  engine::PointerEventData press;
  // The event is sent by hand to the text object, aimed at its centre, so no raycast takes part.
  // The check for a handler comes first because a press that nothing handles would only show up
  // later as an empty clipboard.
  press.position = engine::EventSystem::CenterOf(other->ContentText()->gameObject());
  engine::GameObject* text = other->ContentText()->gameObject();
  ASSERT_NE(engine::ExecuteEvents::GetEventHandler<engine::IPointerDownHandler>(text), nullptr) << "the text takes a press";
  engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerDownHandler>(text, press, &engine::IPointerDownHandler::OnPointerDown);
  // 40 frames of 1/60 s hold the press for about 0.67 s before the release.
  StepFrames(40, 1.0f / 60.0f);
  engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerUpHandler>(text, press, &engine::IPointerUpHandler::OnPointerUp);
  EXPECT_EQ(engine::Clipboard::GetText(), "<b>hello</b>");
  ASSERT_TRUE(list->TryGetViewItem(0) && list->TryGetViewItem(0)->TimeText());
  EXPECT_EQ(list->TryGetViewItem(0)->TimeText()->text(), list->ItemModel(0)->LocalDateText());

  // Each sender's title beside their name: left of the own name, right of another's.
  ASSERT_TRUE(other->TitleBadge() && own->TitleBadge());
  EXPECT_EQ(other->TitleBadge()->Shown(), "Bronze");
  // The own message carried no titleId, so the id stays empty while the badge still shows a name.
  // The badge object must be active in both cases.
  EXPECT_EQ(own->TitleBadge()->TitleId(), "");
  EXPECT_EQ(own->TitleBadge()->Shown(), "Newcomer") << "no title: the default title's name";
  EXPECT_TRUE(other->TitleBadge()->gameObject()->activeSelf());
  EXPECT_TRUE(own->TitleBadge()->gameObject()->activeSelf());
  EXPECT_EQ(list->TryGetViewItem(0)->TitleBadge(), nullptr);
  for (CL_ChatPageMessageItem* item : {other, own}) {
    auto* badge = dynamic_cast<engine::RectTransform*>(item->TitleBadge()->transform()->parent());
    ASSERT_TRUE(badge && item->NameText());
    const float width = item->NameText()->preferredWidth();
    EXPECT_GT(width, 0.0f);
    // The name's box is set to exactly its text width, because the badge is placed from it: half
    // the width plus 12 from the centre. A name 80 wide puts the badge at 52 for another sender
    // and at -52 for the own name.
    EXPECT_FLOAT_EQ(item->NameText()->rectTransform()->sizeDelta().x, width);
    EXPECT_FLOAT_EQ(badge->anchoredPosition().x, (item == own ? -1.0f : 1.0f) * (width * 0.5f + 12.0f));
  }
}

// A sender's icon is the circle thumbnail of the presentation record the message names, or of
// the record of the unit it names; an icon id that is neither leaves the icon transparent.
TEST_F(ChatPageTest, TheSendersIconIsTheThumbnailOfItsPresentationRecordOrOfItsUnit) {
  Open();
  // The first id names a presentation record, the second a unit whose record has to be looked up,
  // and the last two lead to no sprite.
  const struct {
    const char* iconId;
    const char* sprite;  // none: transparent
  } cases[] = {
      {"_ua_Unit_Aria", "circle_Unit_Aria"},
      {"_Unit_Bram", "circle_Unit_Bram"},
      {"_ua_Unit_Nobody", nullptr},
      {"", nullptr},
  };
  int64_t id = 0;
  for (const auto& c : cases) {
    ProcessedMessage m = Message(++id, kNoon + id, "7", std::string("icon ") + c.iconId);
    m.iconId = c.iconId;
    controller_->RoomMessageDequeue(m);
  }
  StepFrames(5);
  CL_ChatPageMessageList* list = controller_->MessageList();
  ASSERT_NE(list, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The messages are milliseconds apart on one day, so a single date line takes slot 0 and case
    // i is found in slot i + 1.
    CL_ChatPageMessageItem* item = list->TryGetViewItem(static_cast<int32_t>(i) + 1);
    ASSERT_TRUE(item && item->IconImage()) << cases[i].iconId;
    // The sprite id is settled before any picture has loaded, so it can be checked here even
    // though the alpha is still 0 in all four cases.
    EXPECT_EQ(item->IconSpriteId(), cases[i].sprite ? cases[i].sprite : "") << cases[i].iconId;
    // Until its picture arrives, and for good when there is none, the icon is transparent.
    EXPECT_EQ(item->IconImage()->color().a, 0.0f) << cases[i].iconId;
  }
}

TEST_F(ChatPageTest, ATextThatFitsStaysOnOneLineAndALongOneWrapsAtTheMaximumWidth) {
  Open();
  // The measuring needs no message in the list: it is asked of the template item, which returns
  // the size and whether the text wraps.
  CL_ChatPageMessageItem* item = controller_->MessageList()->TemplateItem();
  ASSERT_NE(item, nullptr);
  auto [shortSize, shortWraps] = item->GetPreferredSizeOfText("hi", "7");
  EXPECT_FALSE(shortWraps);
  EXPECT_LT(shortSize.x, item->TextMaxWidth);
  // 300 letters without a space leave no word boundary to break at, so the width has to be held
  // even inside a word. The wrapped size takes the full TextMaxWidth and grows in height instead.
  auto [longSize, longWraps] = item->GetPreferredSizeOfText(std::string(300, 'w'), "7");
  EXPECT_TRUE(longWraps);
  EXPECT_FLOAT_EQ(longSize.x, item->TextMaxWidth);
  EXPECT_GT(longSize.y, shortSize.y);
}

TEST_F(ChatPageTest, FiveSendsInTenSecondsAndTwelveInAMinute) {
  Open();
  controller_->SubmitTextMessage("");
  EXPECT_EQ(controller_->TenSecondCount(), 0u) << "an empty text is not sent";
  for (int i = 0; i < 6; ++i) controller_->SubmitTextMessage("hello");
  EXPECT_EQ(controller_->TenSecondCount(), 5u) << "the sixth within ten seconds is refused and not counted";
  // Past the ten-second window but well inside the minute: the short count falls to 0 while the
  // five sends stay in the long one. Frames are run after the clock moves and before the counts
  // are read.
  AdvanceRealtime(10.5);
  StepFrames(16);
  EXPECT_EQ(controller_->TenSecondCount(), 0u);
  EXPECT_EQ(controller_->MinuteCount(), 5u);
  // Brings the minute count to 10. After the next 10.5 s the first sends are about 21 s old, so
  // none has left the minute window yet.
  for (int i = 0; i < 5; ++i) controller_->SubmitTextMessage("hello");
  AdvanceRealtime(10.5);
  StepFrames(16);
  controller_->SubmitTextMessage("eleven");
  controller_->SubmitTextMessage("twelve");
  // Only two sends are in the current ten seconds, so the short limit would let this one through;
  // it is the minute limit of 12 that refuses it. Neither count moves, which is why the short one
  // stays at 2.
  controller_->SubmitTextMessage("thirteen");
  EXPECT_EQ(controller_->MinuteCount(), 12u) << "the thirteenth within a minute is refused";
  EXPECT_EQ(controller_->TenSecondCount(), 2u);
}

TEST_F(ChatPageTest, AWorldChannelChosenTwiceWithinASecondSwitchesOnce) {
  Open();
  EXPECT_TRUE(controller_->ChooseChannel(1));
  // The guard goes by time and not by target: this choice is a different channel and is still
  // refused. After 1.1 s the same choice is accepted.
  EXPECT_FALSE(controller_->ChooseChannel(0));
  AdvanceRealtime(1.1);
  EXPECT_TRUE(controller_->ChooseChannel(0));
}

TEST_F(ChatPageTest, TheStickerPanelListsTheUnlockedStickersAndFollowsTheInventory) {
  Open();
  CL_StickerPanel* panel = controller_->StickerPanel();
  ASSERT_NE(panel, nullptr);
  // Reads the panel's list anew at each call, so the same helper serves before and after the
  // inventory changes.
  auto ids = [panel] {
    std::vector<std::string> out;
    for (const auto& m : panel->Unlocked()) out.push_back(m.StickerId);
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<std::string>{"Sticker_Cheer", "Sticker_Wave"})) << "the medal needs its item";
  AddItem("_Item_EventMedal", CPlayerInfo::CInventory::EItemType::item, 1);
  // Showing the panel again brings in the new item: the medal is in the list at once, while the
  // item views are only read after two frames.
  panel->Show(true, false);
  EXPECT_EQ(ids(), (std::vector<std::string>{"Sticker_Cheer", "Sticker_Medal", "Sticker_Wave"}));
  StepFrames(2);
  auto items = panel->Items();
  ASSERT_EQ(items.size(), 3u);
  // Binding the same model a second time must leave the count as it was, whatever number of loads
  // it took to get there.
  const int32_t loads = items[0]->LoadCount();
  items[0]->OnSetData(panel->Unlocked()[0]);
  EXPECT_EQ(items[0]->LoadCount(), loads) << "the same picture is not loaded again";

  // A catalogue larger than the panel scrolls: its last sticker comes into view at the bottom.
  std::vector<StickerModel> many;
  for (int i = 0; i < 40; ++i) {
    StickerModel m;
    m.StickerId = "Sticker_" + std::to_string(i);
    many.push_back(std::move(m));
  }
  // SetData replaces the list directly and bypasses the inventory, so the 40 made-up ids need no
  // unlocking.
  panel->SetData(many);
  StepFrames(2);
  ASSERT_EQ(panel->Items().size(), 40u);
  engine::ScrollRect* scroll = panel->Scroll();
  ASSERT_NE(scroll, nullptr);
  ASSERT_TRUE(scroll->content() && scroll->viewport());
  EXPECT_TRUE(scroll->vertical());
  EXPECT_FALSE(scroll->horizontal());
  // The list is as tall as its rows, taller than the panel; the last sticker stands in its last row.
  const float view = scroll->viewport()->rect().height, tall = scroll->content()->rect().height;
  auto* last = dynamic_cast<engine::RectTransform*>(panel->Items().back()->transform());
  ASSERT_TRUE(last);
  EXPECT_GT(tall, view);
  // Positions run downwards as negative y, so -y plus the height is the lower edge of the sticker
  // measured from the top of the list. At y = -900 and height 100 that is 1000, which must not
  // exceed the list's height but must lie below the visible part.
  EXPECT_LE(-last->anchoredPosition().y + last->rect().height, tall) << "within the list";
  EXPECT_GT(-last->anchoredPosition().y + last->rect().height, view) << "below the panel before scrolling";
  // Scrolled to the bottom the list has moved up by what it overhangs.
  const float top = scroll->content()->anchoredPosition().y;
  // A normalized position of 0 is the bottom. The content moves up as it scrolls, so its y grows
  // by the overhang: a list of 1000 in a view of 400 moves by 600, with half a unit allowed for
  // rounding.
  scroll->normalizedPosition({0.0f, 0.0f});
  StepFrames(2);
  EXPECT_GE(scroll->content()->anchoredPosition().y - top, tall - view - 0.5f);
}

TEST_F(ChatPageTest, ARoomWithUnreadMessagesShowsItsDotUntilItIsLookedAt) {
  Open();
  const ChatChannelInfo guild{"guild_5", "Guild", "en", "guild"};
  // The page opened on the world channel, so a guild message arrives out of sight and counts as
  // unread. The room is entered both as joined and among the known channels before that message is
  // handed in.
  chat_->JoinedRooms["guild_5"] = guild;
  chat_->AllChannelInfos["guild_5"] = guild;
  ProcessedMessage m = Message(7, kNoon, "7", "to the guild");
  m.roomName = "guild_5";
  controller_->RoomMessageDequeue(m);
  StepFrames(2);
  engine::GameObject* dot = made_->transform()->Find("Frame/Tabs/Guild/Dot")->gameObject();
  EXPECT_TRUE(controller_->HasPendingMessage("guild"));
  EXPECT_TRUE(dot->activeSelf());
  EXPECT_FALSE(controller_->HasPendingMessage("global")) << "nothing arrived there";
  // Looking at the channel type is what clears the mark; the dot object follows within the next
  // frames.
  controller_->SetCurrentChannelType("guild");
  StepFrames(2);
  EXPECT_FALSE(controller_->HasPendingMessage("guild"));
  EXPECT_FALSE(dot->activeSelf());
  // The same message handed out again after a re-join is not unread again.
  controller_->SetCurrentChannelType("global");
  controller_->ResetPage();
  controller_->RoomMessageDequeue(m);
  StepFrames(2);
  EXPECT_FALSE(controller_->HasPendingMessage("guild"));
}

TEST_F(ChatPageTest, TheAddressChoosesTheChannelTypeOnlyWhenItNamesOne) {
  Open();
  auto guild = CSON::New();
  guild->SetBoolean("Animated", true);
  guild->SetString("DefaultChannelType", "guild");
  // The type is taken over even though no guild room is joined; only the room falls back to
  // "default". With the type "global" further down, the joined "default_0" is found.
  page_->Go("Lobby", "Chat", guild);
  EXPECT_EQ(controller_->ChannelType, "guild");
  EXPECT_EQ(controller_->Channel, "default") << "no guild room joined";
  // Opened again without one, the chat keeps the channel type last shown.
  page_->Go("Lobby", "Chat", CSON::New());
  EXPECT_EQ(controller_->ChannelType, "guild");
  auto world = CSON::New();
  world->SetString("DefaultChannelType", "global");
  page_->Go("Lobby", "Chat", world);
  EXPECT_EQ(controller_->Channel, "default_0");
}

// The sticker, option and channel panels fade in as they open and stay up while they fade out,
// switched off only at the end; the buttons of the screen drive them.
TEST_F(ChatPageTest, ThePanelsFadeInAndOutAndAreSwitchedOffOnlyOnceFaded) {
  Open();
  // Opened without animation, so that the frame's own fade does not run alongside the fades of the
  // panels.
  controller_->Show(true, false);
  StepFrames(2);
  // Finds a button by its path and raises its OnPressed event directly, with no pointer or raycast
  // involved. A wrong path fails with the path in the message.
  auto press = [this](const char* path) {
    engine::Transform* t = made_->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    auto* button = t->gameObject()->GetComponent<CUI_UGUIButton>();
    ASSERT_NE(button, nullptr) << path;
    button->OnPressed.Invoke(button);
  };
  // One row for each panel: where it is, what opens and closes it, and how the controller reports
  // it. The sticker and channel buttons toggle their panels, while the option panel is closed by
  // an exit button inside its window.
  struct Case {
    const char* panel;
    const char* open;
    const char* close;
    std::function<bool()> shown;
  };
  const Case cases[] = {
      {"Frame/StickerPanel", "Frame/Bottom/Sticker", "Frame/Bottom/Sticker", [this] { return controller_->StickerPanel()->Shown(); }},
      {"Frame/OptionPanel", "Frame/Header/Option", "Frame/OptionPanel/Window/Exit", [this] { return controller_->OptionPanelShown(); }},
      {"Frame/ChannelPanel", "Frame/Header/SwitchChannel", "Frame/Header/SwitchChannel", [this] { return controller_->ChannelPanelShown(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    engine::GameObject* panel = made_->transform()->Find(c.panel)->gameObject();
    auto* group = panel->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    press(c.open);
    EXPECT_TRUE(c.shown());
    EXPECT_TRUE(panel->activeSelf()) << "its contents are there as the fade begins";
    // Four frames must land in the middle of the fade and 20 more must finish it. A change to the
    // fade time or the frame step has to keep both true, here and in the fade out below.
    StepFrames(4);
    EXPECT_GT(group->alpha(), 0.05f);
    EXPECT_LT(group->alpha(), 0.95f) << "still fading in";
    StepFrames(20);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->blocksRaycasts());
    press(c.close);
    // The controller reports the panel as closed at once, while the object stays active until its
    // fade has ended. Code that asks Shown and code that looks at activeSelf therefore get
    // different answers in between.
    EXPECT_FALSE(c.shown());
    EXPECT_FALSE(group->blocksRaycasts()) << "a panel on its way out takes no presses";
    StepFrames(4);
    EXPECT_TRUE(panel->activeSelf()) << "seen while it fades out";
    StepFrames(20);
    EXPECT_FALSE(panel->activeSelf());
  }
  // The channel panel gives the message list back when it closes.
  EXPECT_TRUE(controller_->MessageList()->gameObject()->activeSelf());
}

TEST_F(ChatPageTest, TheOptionSwitchesShowAndWriteThePlayersSettings) {
  Open();
  controller_->Show(true, false);
  auto* toggle = made_->transform()->Find("Frame/OptionPanel/Window/ChatInBattle")->gameObject()->GetComponent<engine::Toggle>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isOn()) << "the chat shows in battle unless the player turned it off";
  // Setting the toggle must reach the stored setting through its change event, so the result is
  // read from the page's static query and not from the toggle.
  toggle->isOn(false);
  EXPECT_FALSE(CChatPage::IsChatInBattleEnabled());
  toggle->isOn(true);
  EXPECT_TRUE(CChatPage::IsChatInBattleEnabled());
}

TEST_F(ChatPageTest, APlayerBelowLevelTwoSeesTheLockInsteadOfTheInput) {
  Open();
  // With no experience the player is below level 2; the 100 set further down is enough to reach
  // it. After each change the test calls Show again, and the lock and the input are checked after
  // that call.
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerExp(0);
  controller_->Show(true, false);
  ASSERT_TRUE(CChatPage::ChatLocked());
  engine::Transform* bottom = made_->transform()->Find("Frame/Bottom");
  ASSERT_NE(bottom, nullptr);
  EXPECT_TRUE(bottom->Find("Locked")->gameObject()->activeSelf());
  EXPECT_FALSE(bottom->Find("Submit")->gameObject()->activeSelf());
  EXPECT_EQ(bottom->Find("Locked/Text")->gameObject()->GetComponent<engine::Text>()->text(), "Chat opens at player level 2.");

  // A mute tells its end, whatever the level; once it is over the input comes back.
  using Self = CPlayerInfo::CAccountInfo_Self;
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  // Gives the server clock the same instant the mute is counted from, cut to milliseconds like the
  // time stored in the status, so the mute has two hours left.
  SetServerNow(now);
  auto account = CGlobalManager::PlayerInfo()->AccountInfo();
  account->Status.push_back(Self::UserStatus{now + std::chrono::hours(2), Self::UserStatusType::Muted});
  controller_->Show(true, false);
  // rfind with position 0 tests for a prefix. The rest of the text holds the end time, which
  // differs from run to run. The player is still below level 2 here, so this also shows that the
  // mute text goes before the level text.
  EXPECT_EQ(CChatPage::LockText().rfind("You cannot chat until ", 0), 0u) << CChatPage::LockText();
  // Takes the level out of the question, so that the mute alone keeps the lock up.
  account->PlayerExp(100);
  controller_->Show(true, false);
  EXPECT_TRUE(bottom->Find("Locked")->gameObject()->activeSelf()) << "muted at level 2 too";
  account->Status.clear();
  controller_->Show(true, false);
  EXPECT_FALSE(bottom->Find("Locked")->gameObject()->activeSelf());
  EXPECT_TRUE(bottom->Find("Submit")->gameObject()->activeSelf());
}

// The frame fades in as the screen opens and out as it closes (0.2 s); without animation it
// switches at once.
TEST_F(ChatPageTest, TheFrameFadesInAndOutWithTheScreen) {
  Open();
  auto* frame = made_->transform()->Find("Frame")->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(frame);
  // Starts from a closed frame with alpha 0, since Open() has already shown the screen. One step
  // then has to fall inside the fade, and 0.3 s has to outlast it.
  controller_->Show(false, false);
  EXPECT_FLOAT_EQ(frame->alpha(), 0.0f);
  controller_->Show(true, true);
  Step();
  EXPECT_GT(frame->alpha(), 0.0f);
  EXPECT_LT(frame->alpha(), 1.0f) << "on its way in";
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(frame->alpha(), 1.0f);
  controller_->Show(false, true);
  Step();
  EXPECT_LT(frame->alpha(), 1.0f);
  EXPECT_GT(frame->alpha(), 0.0f) << "on its way out";
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(frame->alpha(), 0.0f);
  controller_->Show(true, false);
  EXPECT_FLOAT_EQ(frame->alpha(), 1.0f);
}

TEST_F(ChatPageTest, OverABattleTheOpenChatIsABattleOverlayThatItsBackClosesAndAutoPlayWaitsFor) {
  // The battle screen is made before the chat opens, because the chat must already be on its
  // overlay list when Open() returns.
  engine::GameObject* hud = engine::GameObject::CreateUI("BattleUI");
  CBUI_Manager* battle = hud->AddComponent<CBUI_Manager>();
  Open();
  ASSERT_TRUE(controller_->Shown());
  EXPECT_TRUE(battle->IsItemInManage(controller_));
  EXPECT_TRUE(battle->HasOverlayUI());
  controller_->Show(true, false);
  // The chat has now been shown twice, and one removal must empty the list. A second entry would
  // survive it and keep HasOverlayUI true. The Show that follows puts the chat back on the list
  // for the next checks.
  battle->UnregisterOverlayItem(controller_);
  EXPECT_FALSE(battle->HasOverlayUI()) << "opening it again while open adds no second entry";
  controller_->Show(true, false);

  for (const bool runOn : {false, true}) {
    // The setting decides whether an open chat holds auto play: false blocks it, true lets it run
    // on.
    CPlayerSetting_GameSetting::AutoWhenChatOpen(runOn);
    EXPECT_EQ(battle->HasAutoBlock(), !runOn) << "auto when chat open: " << runOn;
  }
  // Back to the blocking value, so that the final HasAutoBlock check can only turn false because
  // the chat is gone from the list.
  CPlayerSetting_GameSetting::AutoWhenChatOpen(false);

  // The battle's back closes the chat and takes it off the battle's overlays.
  EXPECT_TRUE(battle->DismissLastOverlayItem());
  EXPECT_FALSE(controller_->Shown());
  EXPECT_FALSE(battle->IsItemInManage(controller_));
  EXPECT_FALSE(battle->HasAutoBlock());

  // A chat screen destroyed while open leaves nothing behind on a battle screen that stays.
  controller_->Show(true, false);
  ASSERT_TRUE(battle->IsItemInManage(controller_));
  engine::Object::Destroy(made_);
  // Keeps TearDown from destroying the page a second time. The HUD outlives the page by a frame so
  // that its overlay list can be checked, and the test then destroys it itself.
  made_ = nullptr;
  Step();
  EXPECT_FALSE(battle->HasOverlayUI());
  engine::Object::Destroy(hud);
}

}  // namespace chatpagetest
