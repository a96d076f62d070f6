// The chat's text rules: cleaning a typed text, the referral-code filter, world-channel numbers
// and room names by the joined rooms' channel infos.
#include "lobby/social/chat/ChatUtils.h"

#include <gtest/gtest.h>

#include "core/app/GlobalTestSupport.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "services/CLocalizationManager.h"

namespace chatutilstest {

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
  EXPECT_EQ(ChatUtils::RemoveSizeAndQuadTags("a\n<size=9>b</size>"), "a\nb");
}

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
    EXPECT_EQ(filter.MessageCheck(c.message).has_value(), c.refused) << c.message;
  }
}

TEST(ChatUtilsTest, WorldChannelNumbersComeFromTheRoomId) {
  struct Case {
    const char* id;
    int32_t number;
  } cases[] = {{"default_3", 3}, {"default_x", 0}, {"default", 0}, {"__default__7", 7}, {"default_99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(ChatUtils::RoomNumberOfId(c.id), c.number) << c.id;
}

class ChatUtilsRoomsTest : public client_testing::GlobalManagerFixture {};

TEST_F(ChatUtilsRoomsTest, RoomsAreNamedByTheirChannelInfoElseByTheirPrefix) {
  Boot();
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(ChatUtils::GetWorldChannelRoomNumber(), 0) << "no global room joined";
  chat->JoinedRooms["default_2"] = ChatChannelInfo{"default_2", "World 3", "", "global"};
  chat->JoinedRooms["guild_9"] = ChatChannelInfo{"guild_9", "Our guild", "", "guild"};
  EXPECT_EQ(ChatUtils::GetChannelIdByType("global"), "default_2");
  EXPECT_EQ(ChatUtils::GetChannelIdByType("team"), std::nullopt);
  EXPECT_EQ(ChatUtils::GetWorldChannelRoomNumber(), 2);
  EXPECT_EQ(ChatUtils::GetChannelNameById("guild_9"), "Our guild") << "a joined room by its channel info";
  EXPECT_EQ(ChatUtils::GetChannelNameById("guild_57"),
            CLocalizationManager::GetString(std::string_view("Lobby.Chat.Guild")));
  EXPECT_EQ(ChatUtils::GetChannelNameById("lobby"), std::nullopt);
  EXPECT_EQ(ChatUtils::GetChannelNameById(std::nullopt), std::nullopt);
  chat->JoinedRooms.clear();
}

}  // namespace chatutilstest
