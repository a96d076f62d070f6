#pragma once
// The profile page: the signed-in player's own profile, or another player's public one when the
// address carries "FriendUserId" of a player the user cache holds. It shows the level (with the
// experience bar on the own profile, the last-login text on another's), the titles, the name, id
// and message, the guild, the login, unit and exploration counts, and the buttons of the profile:
// the guild button (the shown guild's lobby, or the guild search for the own profile without a
// guild), the favourite unit's picture, the arena medal, the main story's progress and, on another
// player's profile, the friend request and the friendly battle.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RecordFields.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "player/CPlayerInfo.h"

template <class T>
class CPerSceneCacheQueueHelper;
class CL_PlayerInfoPage_SetFav;
class CL_PlayerInfoPage_TitleSelect;
class CPlayerTitle;
class CSpriteAsset;
class CUI_GuildIcon;
class CUI_ProgressBar;
class CUI_PvpMedal;
class IUI_Button;
namespace engine {
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace engine

class CL_PlayerInfoPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "PlayerInfo";

  engine::Ref<engine::Text> Level, ExpText, StatusText, Id, GuildName, GuildLv, LoginCount, UnitCount, ExploreCount,
      ChapterCount, NameInputField, MessageInputField;
  engine::Ref<CUI_ProgressBar> ExpBar;
  std::vector<engine::Ref<CPlayerTitle>> PlayerTitles;
  engine::Ref<engine::GameObject> OnlineStatusGO, NonSelfBtns;
  engine::Ref<IUI_Button> SetFavButton, FriendlyBattleBtn, RequestBtn, TitleEditButton, NameEditButton, MessageEditButton,
      GuildPageButton;
  engine::Ref<CUI_PvpMedal> pvpMedal;
  engine::Ref<engine::Image> CharImage, GuildFlag;
  engine::Ref<CUI_GuildIcon> GuildIcon;
  engine::Ref<CL_PlayerInfoPage_TitleSelect> TitleSelect;
  engine::Ref<CL_PlayerInfoPage_SetFav> SetFav;
  // The profile's own panel, hidden while the title list is open in its place.
  engine::Ref<engine::GameObject> ProfileBody;

  static constexpr auto Fields() {
    using F = CL_PlayerInfoPage;
    return record::FieldList{
        CLIENT_FIELD(F, Level),          CLIENT_FIELD(F, ExpText),          CLIENT_FIELD(F, StatusText),
        CLIENT_FIELD(F, Id),             CLIENT_FIELD(F, GuildName),        CLIENT_FIELD(F, GuildLv),
        CLIENT_FIELD(F, LoginCount),     CLIENT_FIELD(F, UnitCount),        CLIENT_FIELD(F, ExploreCount),
        CLIENT_FIELD(F, ChapterCount),   CLIENT_FIELD(F, NameInputField),   CLIENT_FIELD(F, MessageInputField),
        CLIENT_FIELD(F, ExpBar),         CLIENT_FIELD(F, PlayerTitles),     CLIENT_FIELD(F, OnlineStatusGO),
        CLIENT_FIELD(F, NonSelfBtns),    CLIENT_FIELD(F, SetFavButton),     CLIENT_FIELD(F, FriendlyBattleBtn),
        CLIENT_FIELD(F, RequestBtn),     CLIENT_FIELD(F, TitleEditButton),  CLIENT_FIELD(F, NameEditButton),
        CLIENT_FIELD(F, MessageEditButton), CLIENT_FIELD(F, GuildPageButton), CLIENT_FIELD(F, pvpMedal),
        CLIENT_FIELD(F, CharImage),      CLIENT_FIELD(F, GuildFlag),        CLIENT_FIELD(F, GuildIcon),
        CLIENT_FIELD(F, TitleSelect),    CLIENT_FIELD(F, SetFav),           CLIENT_FIELD(F, ProfileBody)};
  }

  // The experience shown for a total: the bar's fraction and its text ("gained / span", or the
  // localised "Lobby.PlayerInfo.ExpMax" at the level cap, with a full bar).
  struct ExpView {
    float fraction = 0.0f;
    std::string text;
  };
  static ExpView ExpFor(int32_t totalExp);
  // The text key and the number of a last-login span: days, hours or minutes when at least one
  // whole one has passed, "JustThen" otherwise (a time in the future included).
  struct PresenceText {
    std::string key;
    int64_t value = 0;
    bool operator==(const PresenceText&) const = default;
  };
  static PresenceText PresenceFor(std::chrono::milliseconds span);
  // The localised last-login text of a record against the server time, counted from the later of
  // its login and logout.
  static std::string LastLoginText(const CPlayerInfo::CAccountInfo& ac);

  // The main story's progress of a record: the chapter and number of its last reached normal stage
  // ("章节 01-3"); the own progress for the own record, else judged by the record's public flags
  // ("-" when it reached none).
  static std::string ChapterProgressText(const CPlayerInfo::CAccountInfo& ac, bool self);
  // The friendly battle is offered to a guild mate or a friend, never on the own profile.
  static bool ShouldShowFriendlyBattle(const CPlayerInfo::CAccountInfo& ac);

  // Opens the page for the player (an empty id or the own one: the own profile).
  static void GoToPlayerInfo(const std::string& friendUserId);
  static bool IsSelf(const std::string& friendUserId);
  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // Fills the page for the player; false when another player's data is not cached (the error box
  // shows and the lobby goes back).
  bool SetPlayerInfo(const std::string& friendUserId);
  // The guild button: the shown guild's lobby, or the guild search on the own profile.
  void OpenGuild();
  // The request button: the checks of a friend request, then the request; the text the box showed.
  std::string RequestFriend();

  const std::string& FriendUserId() const { return _friendUserId; }
  int64_t FriendGuildId() const { return _friendGuildId; }
  // The guild section is filled (from the cache or its fetch).
  bool GuildShown() const { return guildShown_; }
  // The arena section is filled (the medal and the friendly battle button).
  bool MedalShown() const { return medalShown_; }
  // The favourite unit's picture has arrived or failed.
  bool CharImageSettled() const { return charImageSettled_; }
  // The friendly battle button: asks, then starts the battle unless a match is running.
  void OnFriendlyBattle();

  // The own name and message are edited in place: an edit button opens its field, and the end of
  // editing checks the text and asks the server (after the name change card or the day's count).
  static char16_t OnValidateInput(const std::string& text, int32_t index, char16_t addedChar);
  engine::InputField* NameInput() const;
  engine::InputField* MessageInput() const;
  void ToggleNameEdit();
  void ToggleMessageEdit();
  void OnNameEndEdit(const std::string& typed);
  void OnMessageEndEdit(const std::string& typed);
  // No name or message change is running.
  bool EditIdle() const { return modifying_ == 0; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  engine::IEnumerator SetGuild(int64_t guildId, int64_t generation);
  engine::IEnumerator FriendRequestCor(std::string userId);
  engine::IEnumerator SetPvpMedal(std::string playerId, int64_t generation);
  engine::IEnumerator ModifyUser(std::string name, std::string message, std::function<void(bool)> callback);
  engine::IEnumerator CoEndEditLater(bool name);
  void ShowStoredName();
  void ShowStoredMessage();
  engine::IEnumerator CoGoToFriendBattle();
  engine::IEnumerator CoLoadCharImage(std::string assetId, int64_t generation);
  void LoadCharImage(const CPlayerInfo::CAccountInfo& ac);
  void ShowNoGuild();

  std::string _friendUserId;
  int64_t _friendGuildId = 0;
  std::shared_ptr<CPlayerInfo::CAccountInfo> _ac;
  bool bound_ = false;
  bool guildShown_ = false;
  bool medalShown_ = false;
  bool charImageSettled_ = false;
  int32_t modifying_ = 0;
  engine::Ref<engine::InputField> _nameInput, _messageInput;
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>> imageLoader;
  int64_t generation_ = 0;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};
