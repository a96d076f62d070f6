#pragma once
// The form that creates a guild or, for its master, edits it: name, introduction, notice, styles,
// the auto-accept and public settings, and the icon. It checks and cleans the texts, shows and
// checks the creation cost, asks before it spends, sends the create, update and rename requests,
// and hands over to the guild's lobby when it is done. While editing it asks on Back whether the
// changes are to be saved.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/social/guild/CL_GuildPage_GuildLobby.h"
#include "lobby/social/guild/CL_GuildPage_GuildURLParam.h"
#include "net/CGameServer_Guild.h"
#include "net/Guild.h"

class CL_GuildPage;
class CL_TopBackBtn;
class CUI_GuildIcon;
class CUI_MultiSelectToggleGroup;
class CUI_SimpleItemList;
class IUI_Button;
namespace engine {
class GameObject;
class InputField;
class RectTransform;
class Text;
}  // namespace engine

class CL_GuildPage_CreateGuild : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "GuildCreate";
  static constexpr const char* GuildCoinItemId = "_Item_GCoin_001";
  static constexpr const char* DangerousTagsRegex = "(<quad[^>]*>)|(<\\/quad>)";
  enum class PageMode : int32_t { Create = 0, Edit = 1 };

  using ItemData = CL_GuildPage_GuildLobby::ItemData;

  engine::Ref<engine::Text> _nameText, _introText, _noticeText, _coinCostText;
  engine::Ref<CUI_SimpleItemList> _itemCostList;
  engine::Ref<IUI_Button> _iconEditButton, _confirmCreateButton, _confirmEditButton;
  engine::Ref<CUI_GuildIcon> _guildIconView;
  engine::Ref<CUI_MultiSelectToggleGroup> _labelGroup, _autoAcceptGroup, _publicGroup;
  engine::Ref<engine::RectTransform> _mainRoot;
  engine::Ref<CL_GuildPage> GuildPage;

  static constexpr auto Fields() {
    using F = CL_GuildPage_CreateGuild;
    return record::FieldList{CLIENT_FIELD(F, _nameText),        CLIENT_FIELD(F, _introText),       CLIENT_FIELD(F, _noticeText),
                             CLIENT_FIELD(F, _coinCostText),    CLIENT_FIELD(F, _itemCostList),    CLIENT_FIELD(F, _iconEditButton),
                             CLIENT_FIELD(F, _confirmCreateButton), CLIENT_FIELD(F, _confirmEditButton),
                             CLIENT_FIELD(F, _guildIconView),   CLIENT_FIELD(F, _labelGroup),      CLIENT_FIELD(F, _autoAcceptGroup),
                             CLIENT_FIELD(F, _publicGroup),     CLIENT_FIELD(F, _mainRoot)};
  }

  // The character an input inserts at index, or 0 when it would take the text's visual length
  // beyond the limit (with a tolerance of 0.1) or is no character a name may hold.
  static char16_t CheckNewChar(const std::string& text, int32_t index, char16_t added, int32_t limit);
  // Surrogates and line breaks become spaces, quad tags are removed.
  static std::string SanitizeString(const std::string& text);
  // The checks of the three texts, in order; the text id of the first that fails, none when all pass.
  static std::optional<std::string> FirstInvalid(const std::string& name, const std::string& intro, const std::string& notice);

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void GoToThisPage(const CL_GuildPage_GuildURLParam& param);

  engine::InputField* NameInput() const;
  engine::InputField* IntroInput() const;
  engine::InputField* NoticeInput() const;
  PageMode Mode() const { return _mode; }
  const std::shared_ptr<GuildIcon>& EditedIcon() const { return _guildIcon; }
  const std::vector<ItemData>& CreateGuildCost() const { return _createGuildCost; }
  int32_t CreateGuildCoinCost() const { return _createGuildCoinCost; }
  bool IsShowing() const { return _show; }
  bool HooksInstalled() const { return hooked_; }
  // No request of the form is running.
  bool Idle() const { return running_ == 0; }

  void OnConfirmCreateButtonPressed();
  // Saves the edit; false when a check failed (nothing is sent then).
  bool TrySaveChange();
  void OnIconEdit();
  bool PreBackHook(CL_TopBackBtn* button, std::function<void()> goBack);
  bool PrePageChangeCallback(const std::string& url, const std::shared_ptr<CSON>& cson);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  bool ValidateInput(std::string& name, std::string& intro, std::string& notice);
  void LoadGuild(const Guild& guild);
  void ReadChoices(std::string& styles, bool& autoAccept, bool& isPublic);
  void InstallHooks();
  void RemoveHooks();
  void GoToLobby(int64_t guildId);
  void StartAction(engine::IEnumerator task, bool onLobby);
  engine::IEnumerator CoCreateGuild(CGameServer::CGuild::CreateGuildParam param);
  engine::IEnumerator CoUpdateGuild(Guild guild);
  engine::IEnumerator CoUpdateName(Guild guild, std::string newName);

  engine::Ref<engine::InputField> _nameInput, _introInput, _noticeInput;
  CL_GuildPage_GuildURLParam _param;
  std::shared_ptr<Guild> _guild;
  PageMode _mode = PageMode::Create;
  std::string _oldName;
  std::shared_ptr<GuildIcon> _guildIcon = std::make_shared<GuildIcon>();
  std::vector<ItemData> _createGuildCostData, _renameGuildCostData, _createGuildCost;
  int32_t _createGuildCoinCost = 0;
  bool _show = false;
  bool bound_ = false;
  bool hooked_ = false;
  int32_t running_ = 0;
  std::optional<int32_t> _prePageChange;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};
