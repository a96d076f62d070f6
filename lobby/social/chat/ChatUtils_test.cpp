// The chat's text rules: cleaning a typed text, the referral-code filter, world-channel numbers,
// room names by the joined rooms' channel infos, the kinds of meta messages and the one-line forms.
#include "lobby/social/chat/ChatUtils.h"

#include <gtest/gtest.h>

#include "core/app/GlobalTestSupport.h"
#include "lobby/social/chat/CL_ChatMessageModel.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "data/SampleTestSupport.h"
#include "data/CLocalizationManager.h"

namespace chatutilstest {

// The expected texts follow from working on UTF-16 units first and on tags second: the emoji's two
// units turn into two spaces beside the one already typed, so three stand before the exclamation
// mark.
TEST(ChatUtilsTest, ATypedTextIsCleanedToOneLineWithoutSizeOrQuadTags) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"two\nlines", "two lines"},
      {"<size=80>big</size> and <quad material=1 size=20>", "big and "},
      {"<SIZE=80>upper</SIZE>", "<SIZE=80>upper</SIZE>"},  // the tags are matched as written
      {"<color=#f00>red</color>", "<color=#f00>red</color>"},
      {"smile \xF0\x9F\x98\x80!", "smile   !"},  // an emoji is two UTF-16 units: two spaces
      {"\xE5\xAD\x97", "\xE5\xAD\x97"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChatUtils::SanitizeString(c.in), c.out) << c.in;
  // The line feed stays here, which is the difference from SanitizeString: a received text may
  // keep its lines.
  EXPECT_EQ(ChatUtils::RemoveSizeAndQuadTags("a\n<size=9>b</size>"), "a\nb");
}

// The refused messages border the code with a space, a text end or punctuation. Each accepted one
// breaks a single condition of the same rule: mixing, length, standing alone or capitals.
TEST(ChatUtilsTest, TheReferralFilterRefusesAStandaloneMixedRunOfFifteen) {
  struct Case {
    const char* message;
    bool refused;
  } cases[] = {
      {"use AB12CD34EF56GH7 now", true},
      {"AB12CD34EF56GH7", true},
      {"code: AB12CD34EF56GH7!", true},
      {"ABCDEFGHIJKLMNO", false},         // letters only
      {"123456789012345", false},         // digits only
      {"AB12CD34EF56GH78", false},        // sixteen
      {"xAB12CD34EF56GH7", false},        // glued to a letter
      {"ab12cd34ef56gh7", false},         // small letters
  };
  NoReferralCodeFilter filter;
  for (const auto& c : cases) {
    EXPECT_EQ(NoReferralCodeFilter::HoldsReferralCode(c.message), c.refused) << c.message;
    // Only the presence of an answer is compared, so the case does not depend on the wording of
    // the localised refusal.
    EXPECT_EQ(filter.MessageCheck(c.message).has_value(), c.refused) << c.message;
  }
}

// In __default__7 the empty pieces between underscores do not count, so 7 is still the second
// piece. The id default has no second piece, and the last id has eleven digits, one more than the
// parser takes.
TEST(ChatUtilsTest, WorldChannelNumbersComeFromTheRoomId) {
  struct Case {
    const char* id;
    int32_t number;
  } cases[] = {{"default_3", 3}, {"default_x", 0}, {"default", 0}, {"__default__7", 7}, {"default_99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(ChatUtils::RoomNumberOfId(c.id), c.number) << c.id;
}

// The room lookups go through the global socket manager, so these cases call Boot first, unlike
// the pure text rules above.
class ChatUtilsRoomsTest : public client_testing::GlobalManagerFixture {};

TEST_F(ChatUtilsRoomsTest, RoomsAreNamedByTheirChannelInfoElseByTheirPrefix) {
  Boot();
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(ChatUtils::GetWorldChannelRoomNumber(), 0) << "no global room joined";
  // The name says 3 and the id says 2 on purpose: the number expected below is 2, so it has to
  // come from the id.
  chat->JoinedRooms["default_2"] = ChatChannelInfo{"default_2", "World 3", "", "global"};
  chat->JoinedRooms["guild_9"] = ChatChannelInfo{"guild_9", "Our guild", "", "guild"};
  EXPECT_EQ(ChatUtils::GetChannelIdByType("global"), "default_2");
  EXPECT_EQ(ChatUtils::GetChannelIdByType("team"), std::nullopt);
  EXPECT_EQ(ChatUtils::GetWorldChannelRoomNumber(), 2);
  EXPECT_EQ(ChatUtils::GetChannelNameById("guild_9"), "Our guild") << "a joined room by its channel info";
  // guild_57 is not among the joined rooms, so its guild_ prefix decides; lobby has neither a
  // joined room nor a known prefix and gives none.
  EXPECT_EQ(ChatUtils::GetChannelNameById("guild_57"),
            CLocalizationManager::GetString(std::string_view("Lobby.Chat.Guild")));
  EXPECT_EQ(ChatUtils::GetChannelNameById("lobby"), std::nullopt);
  EXPECT_EQ(ChatUtils::GetChannelNameById(std::nullopt), std::nullopt);
  chat->JoinedRooms.clear();
}

// The part before the first colon names the kind and the rest is data. An unknown kind such as
// poll falls back to Text but keeps its data, while a text without a colon gives no data at all.
TEST(ChatUtilsTest, AMetaMessageGivesTheMessageKindAndItsData) {
  struct Case {
    const char* meta;
    ChatMessageType type;
    const char* data;
  } cases[] = {
      {"", ChatMessageType::Text, ""},
      {"no colon", ChatMessageType::Text, ""},
      {"sticker:_Sticker_Wave", ChatMessageType::Sticker, "_Sticker_Wave"},
      {"system:a,b", ChatMessageType::System, "a,b"},
      {"date:", ChatMessageType::Date, ""},
      {"text:x:y", ChatMessageType::Text, "x:y"},  // split at the first colon
      {"poll:1", ChatMessageType::Text, "1"},
  };
  for (const auto& c : cases) {
    ProcessedMessage m;
    m.metaMessage = c.meta;
    CL_ChatMessageModel model(m, std::nullopt, std::nullopt);
    EXPECT_EQ(model.MessageType, c.type) << c.meta;
    EXPECT_EQ(model.MetaData, c.data) << c.meta;
    EXPECT_EQ(model.StickerImageId, c.type == ChatMessageType::Sticker ? std::string(c.data) : std::string()) << c.meta;
  }
}

// The sample's texts, in English.
class ChatLinesTest : public tabletest::SampleFixture {};

TEST_F(ChatLinesTest, AMessageBecomesOneLineInTheWidgetsAndThePagesForm) {
  LoadSample();
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  ASSERT_NE(chat, nullptr);
  chat->JoinedRooms["default_0"] = ChatChannelInfo{"default_0", "World 1", "", "global"};
  // The author's name carries tags in each model, so the cleanName flag shows in the expected
  // line.
  auto model = [](const char* text, const char* meta, const char* room = "default_0") {
    ProcessedMessage m;
    m.author = "100100200";
    m.authorName = "<b>Ann</b>";
    m.textMessage = text;
    m.metaMessage = meta;
    m.roomName = room;
    return CL_ChatMessageModel(m, std::nullopt, std::nullopt);
  };
  struct Case {
    CL_ChatMessageModel model;
    bool channel, cleanName, cleanBody;
    std::string line;
  } cases[] = {
      {model("hi <color=red>you</color>", ""), true, true, true, "[World 1] Ann: hi you"},
      {model("hi <color=red>you</color>", ""), false, false, false, "<b>Ann</b>: hi <color=red>you</color>"},
      {model("", "sticker:_Sticker_Wave"), true, true, true, "[World 1] Ann: [Sticker]"},
      {model("x", "", "lobby_7"), true, true, true, "[lobby_7] Ann: x"},  // an unknown room by its id
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChatUtils::FormatMessage(c.model, c.channel, c.cleanName, c.cleanBody), c.line) << c.line;
  // A system line: its text is a text id filled with the meta data's arguments, its author the
  // service's localised name.
  ProcessedMessage note;
  // With AuthorName "system" the key looked up is Lobby.Chat.AuthorName.system, which gives the
  // System of the expected line; Bob, the data after the colon, fills the text's argument.
  note.author = note.authorName = "system";
  note.textMessage = "Lobby.Friend.Mess_DeleteFriend";
  note.metaMessage = "system:Bob";
  note.roomName = "default_0";
  EXPECT_EQ(ChatUtils::FormatMessage(CL_ChatMessageModel(note, std::nullopt, std::nullopt), false, true, true),
            "System: Remove Bob from your friends?");
  // The formatted line, not the body alone, is cut at 140 UTF-16 units.
  const std::string longBody(300, 'a');
  // The lead "[World 1] Ann: " takes 15 units, so 125 of the 300 letters remain. All of it is
  // ASCII, so the byte-wise substr below cuts at the same place as the UTF-16 count.
  const std::string line = ChatUtils::FormatMessage(model(longBody.c_str(), ""), true, true, true);
  EXPECT_EQ(line, ("[World 1] Ann: " + longBody).substr(0, ChatUtils::kOneLineLength));
  chat->JoinedRooms.clear();
}

}  // namespace chatutilstest
