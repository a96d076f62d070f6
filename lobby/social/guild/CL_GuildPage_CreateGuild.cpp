/*
 * Runs one form that either creates a guild or manages an existing one, the mode being set by
 * whether the parameter carries a guild. GoToThisPage picks the mode, fills the fields when
 * editing and installs two hooks, one on the back button and one on page changes. A press on
 * either confirm button reads and checks the fields; creating then asks for the cost and sends one
 * request, while saving sends an update and, for a changed name, a separate rename. The request
 * coroutines run on a manager and reach the page through a Ref, because the page may be gone when
 * a reply arrives. The hooks must come off before the form gives way to another guild page.
 */
#include "lobby/social/guild/CL_GuildPage_CreateGuild.h"

#include <cctype>
#include <regex>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CTextUtils.h"
#include "core/text/StringExtensions.h"
#include "core/text/Utf16.h"
#include "data/CGameSetting.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/social/guild/CL_GuildPage.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "lobby/social/guild/CUI_SimpleItemList.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CInventory.h"
#include "publish/kits/CPublishKitData.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_MultiSelectToggleGroup.h"
#include "ui/widgets/CUI_MultistateButton.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_GuildPage_CreateGuild);

namespace {

// Character weights are multiples of 0.5, so a tolerance of 0.1 absorbs float rounding without
// letting another half unit through.
constexpr float kFormTolerance = 0.1f;

// Strips ASCII whitespace from both ends and keeps what lies between. For "  a b " first is 2 and
// last is 4, so three characters remain, "a b". Text made up of such whitespace alone gives an
// empty string, and past that test the search for last must succeed.
std::string FormTrim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n\v\f");
  return text.substr(first, last - first + 1);
}

std::shared_ptr<IPublishKit> FormKit() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish ? publish->GetPublishKit() : nullptr;
}

// The publish kit's quick check: true when the text holds a word it refuses.
bool FormSensitive(const std::string& text) {
  // With no kit the text counts as not sensitive, just as FormReviewPasses then counts it as
  // passed, so the form still works where no publish kit exists.
  auto kit = FormKit();
  return kit && kit->ReviewWordsSensitiveCheck(text);
}
bool FormReviewPasses(const std::string& text) {
  // Any status other than Pass refuses the text.
  auto kit = FormKit();
  return !kit || kit->ReviewWordsDetailed(text).first == ReviewStatus::Pass;
}

// Shows a localized message and runs onClosed once the box is closed. CoUpdateGuild hands its
// finishing step in here, so that step must run on both paths.
void FormMessage(const std::string& key, std::function<void()> onClosed = nullptr) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) {
    // With no UI there is no box to close, so the follow-up runs at once; otherwise the caller's
    // flow would stop here.
    if (onClosed) onClosed();
    return;
  }
  ui->MessageBoxLocalizationKey(key, std::nullopt, [onClosed = std::move(onClosed)](CUI_MessageBox* box, CUI_MessageBox::Result) {
    if (box) box->Dismiss();
    if (onClosed) onClosed();
  });
}

// Reads one cost list from the game constants. A null group or a missing key gives an empty list,
// elements that are not objects are skipped, and an entry without a Count costs 1.
std::vector<CL_GuildPage_CreateGuild::ItemData> FormCostList(const std::shared_ptr<CSON>& group, const char* key) {
  std::vector<CL_GuildPage_CreateGuild::ItemData> out;
  auto list = group ? group->GetArray(key) : nullptr;
  if (!list) return out;
  for (const auto& e : list->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->Object()) continue;
    const CSON& o = *e->Object();
    CL_GuildPage_CreateGuild::ItemData d;
    d.ItemId = o.GetString("ItemId", "");
    d.ItemType = o.GetString("ItemType", "");
    d.Count = o.GetInt("Count", 1);
    out.push_back(std::move(d));
  }
  return out;
}

// A line per cost entry from what the player holds; the first entry the player lacks, when asked.
std::vector<CUI_CostBox::ItemConsume> FormCostLines(const std::vector<CL_GuildPage_CreateGuild::ItemData>& cost,
                                                    std::optional<CUI_MessageBox::ItemConsume>* lacking) {
  std::vector<CUI_CostBox::ItemConsume> lines;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  using EItemType = CPlayerInfo::CInventory::EItemType;
  using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
  for (const auto& entry : cost) {
    // The item is null when the player holds none; the line is then built from the entry's ItemId,
    // and held counts as 0.
    auto item = player ? player->Inventory()->GetAItemByItemId(entry.ItemId, EItemType::item, EInventoryType::REGULAR) : nullptr;
    lines.push_back(CUI_CostBox::ItemConsume::FromInvItem(item.get(), entry.Count, entry.ItemId));
    const int32_t held = item ? item->Quantity : 0;
    // With lacking given, the loop stops at the first shortage: holding 3 of a needed 5 fills
    // lacking and leaves the later entries out of the lines. Without it the whole cost is listed,
    // whatever the player holds.
    if (lacking && held < entry.Count) {
      *lacking = CUI_MessageBox::ItemConsume::FromInvItem(item.get(), entry.Count, entry.ItemId);
      break;
    }
  }
  return lines;
}

CL_TopBackBtn* FormBackButton() {
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  return top ? top->BackButton.Get() : nullptr;
}

// Each child of the group's object is an option named by its value, showing "Off" or "On".
void FormToggleGroup(engine::Ref<CUI_MultiSelectToggleGroup>& ref, engine::Transform* root, const std::string& path, int32_t min,
                     int32_t max) {
  engine::Transform* node = root ? root->Find(path) : nullptr;
  if (!node) return;
  TemplateViews::Bind(ref, root, path);
  CUI_MultiSelectToggleGroup* group = ref.Get();
  // A group that already has buttons keeps its own setup, so options are not added a second time.
  if (!group || !group->_multiStateButtons.empty()) return;
  group->_minActiveCount = min;
  group->_maxActiveCount = max;
  // These indices refer to the order in which the states are added below, "Off" first and "On"
  // second; the two must change together.
  group->_offIndex = 0;
  group->_onIndex = 1;
  for (int32_t i = 0; i < node->childCount(); ++i) {
    engine::Transform* child = node->GetChild(i);
    const std::string option = path + "/" + child->gameObject()->name();
    auto* b = TemplateViews::On<CUI_MultistateButton>(root, option);
    if (b->States.empty())
      for (const char* state : {"Off", "On"})
        if (engine::Transform* st = root->Find(option + "/" + state)) b->States.emplace_back(st);
    // Buttons and values are parallel lists: the value at position i belongs to the button at
    // position i, so both must grow in the same step.
    group->_multiStateButtons.emplace_back(b);
    group->_labelValueMap.push_back(child->gameObject()->name());
  }
}

}  // namespace

// Decides whether one typed character may enter a field: returns 0 to refuse it, else what the
// special character filter makes of it. The index counts UTF-16 units, and an index equal to the
// length appends.
char16_t CL_GuildPage_CreateGuild::CheckNewChar(const std::string& text, int32_t index, char16_t added, int32_t limit) {
  std::u16string units = utf16::FromUtf8(text);
  if (index < 0 || index > static_cast<int32_t>(units.size())) return 0;
  // The character is inserted before measuring, so the limit applies to the text as it would
  // become.
  units.insert(units.begin() + index, added);
  // A lone surrogate half has no UTF-8 form yet: it counts as a wide character.
  float length = 0.0f;
  // ASCII weighs 1 and everything else 1.5 per UTF-16 unit. With a limit of 10, six wide
  // characters weigh 9 and one ASCII letter still fits at 10, but a seventh wide one makes 10.5
  // and is refused. A surrogate pair is two units and weighs 3.
  for (char16_t u : units) length += u < 0x80 ? 1.0f : 1.5f;
  if (length - static_cast<float>(limit) > kFormTolerance) return 0;
  return CTextUtils::FilterSpecialChar(added);
}

// Prepares free text for sending: surrogate units and newlines become spaces, then whatever
// matches DangerousTagsRegex is cut out. A character outside the basic plane, such as an emoji, is
// two units and so leaves two spaces.
std::string CL_GuildPage_CreateGuild::SanitizeString(const std::string& text) {
  std::u16string units = utf16::FromUtf8(text);
  for (char16_t& u : units)
    if (u >= 0xD800 && u <= 0xDFFF) u = u' ';
  std::string out = utf16::ToUtf8(units);
  // Going byte by byte is correct in UTF-8, since a newline byte cannot occur inside a multibyte
  // character.
  for (char& c : out)
    if (c == '\n') c = ' ';
  // Static, so the pattern is compiled once, on the first call.
  static const std::regex quad(DangerousTagsRegex);
  return std::regex_replace(out, quad, "");
}

// Returns the localization key of the first problem, or nullopt when all three texts pass. The
// quick word checks of all fields come first, then the format rules, and the detailed review last.
// The order picks the message: a blank name together with a sensitive introduction reports the
// introduction.
std::optional<std::string> CL_GuildPage_CreateGuild::FirstInvalid(const std::string& name, const std::string& intro,
                                                                   const std::string& notice) {
  if (FormSensitive(name)) return "_ErrorCode.ERROR_GUILD_NAME_TEXT_NOT_ALLOWED";
  if (FormSensitive(intro)) return "_ErrorCode.ERROR_GUILD_INTRO_TEXT_NOT_ALLOWED";
  if (FormSensitive(notice)) return "_ErrorCode.ERROR_GUILD_NOTICE_TEXT_NOT_ALLOWED";
  // Tested ahead of NameValid so that a blank name gets its own message rather than the general
  // one for an invalid name.
  if (StringExtensions::IsNullOrWhitespace(name)) return "_ErrorCode.ERROR_GUILD_NAME_EMPTY";
  if (!Guild::NameValid(name)) return "_ErrorCode.ERROR_GUILD_NAME_INVALID";
  if (!Guild::IntroductionValid(intro)) return "_ErrorCode.ERROR_GUILD_INTRO_INVALID";
  if (!Guild::NoticeValid(notice)) return "_ErrorCode.ERROR_GUILD_NOTICE_INVALID";
  if (!FormReviewPasses(name)) return "_ErrorCode.ERROR_GUILD_NAME_TEXT_NOT_ALLOWED";
  if (!FormReviewPasses(intro)) return "_ErrorCode.ERROR_GUILD_INTRO_TEXT_NOT_ALLOWED";
  if (!FormReviewPasses(notice)) return "_ErrorCode.ERROR_GUILD_NOTICE_TEXT_NOT_ALLOWED";
  return std::nullopt;
}

void CL_GuildPage_CreateGuild::Awake() { Bind(); }

engine::InputField* CL_GuildPage_CreateGuild::NameInput() const { return _nameInput.Get(); }
engine::InputField* CL_GuildPage_CreateGuild::IntroInput() const { return _introInput.Get(); }
engine::InputField* CL_GuildPage_CreateGuild::NoticeInput() const { return _noticeInput.Get(); }

void CL_GuildPage_CreateGuild::OnDestroy() {
  // A button may be destroyed before the page, so each handler is removed through a Ref that can
  // come back empty.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  RemoveHooks();
}

// Prepares the inputs, toggle groups and button handlers once. Awake, SetUp and GoToThisPage all
// call it, so whichever runs first does the work and the handlers are not added twice.
void CL_GuildPage_CreateGuild::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  // Each input is an object whose "Text" child shows what was typed.
  auto input = [&](engine::Ref<engine::InputField>& ref, const engine::Ref<engine::Text>& shown) {
    engine::Text* text = shown.Get();
    // A text without a parent leaves its input reference empty, which is why later code tests the
    // inputs before using them.
    if (!text || !text->transform()->parent()) return;
    engine::GameObject* field = text->transform()->parent()->gameObject();
    auto* in = field->GetComponent<engine::InputField>();
    if (!in) in = field->AddComponent<engine::InputField>();
    ref = engine::Ref<engine::InputField>(in);
    engine::Ref<engine::Text> view = shown;
    // The handler holds a Ref to the text rather than a pointer, so a change reported after the
    // text is destroyed does nothing.
    in->onValueChanged.Add([view](const std::string& value) {
      if (engine::Text* t = view.Get()) {
        // The players' own words, never markup.
        t->supportRichText(false);
        t->text(value);
      }
    });
  };
  input(_nameInput, _nameText);
  input(_introInput, _introText);
  input(_noticeInput, _noticeText);
  // The toggle groups are named children of the form.
  FormToggleGroup(_labelGroup, root, "Main/Styles", 0, 4);
  FormToggleGroup(_autoAcceptGroup, root, "Main/AutoAccept", 1, 1);
  FormToggleGroup(_publicGroup, root, "Main/Public", 1, 1);
  engine::Ref<CL_GuildPage_CreateGuild> me(this);
  auto wire = [&](const engine::Ref<IUI_Button>& button, void (CL_GuildPage_CreateGuild::*action)()) {
    if (IUI_Button* b = button.Get())
      subscriptions_.emplace_back(button, b->OnPressed.Add([me, action](IUI_Button*) {
        if (CL_GuildPage_CreateGuild* p = me.Get()) (p->*action)();
      }));
  };
  wire(_confirmCreateButton, &CL_GuildPage_CreateGuild::OnConfirmCreateButtonPressed);
  wire(_iconEditButton, &CL_GuildPage_CreateGuild::OnIconEdit);
  // Wired by hand because TrySaveChange returns bool, which does not fit the void member pointer
  // that wire takes. The result can be dropped here, as a failed check has already shown its
  // message.
  if (IUI_Button* b = _confirmEditButton.Get())
    subscriptions_.emplace_back(_confirmEditButton, b->OnPressed.Add([me](IUI_Button*) {
      if (CL_GuildPage_CreateGuild* p = me.Get()) p->TrySaveChange();
    }));
}

// Loads the costs from the game settings, starts a blank icon and puts the length limits on the
// inputs. Show dereferences _guildIcon, so this has to run before the form is first shown.
engine::IEnumerator CL_GuildPage_CreateGuild::SetUp() {
  Bind();
  auto settings = CGameSetting::Get();
  auto group = settings && settings->GameConstant ? settings->GameConstant->GetObject("Guild") : nullptr;
  _renameGuildCostData = FormCostList(group, "RenameGuildCost");
  _createGuildCostData = FormCostList(group, "CreateGuildCost");
  _createGuildCost.clear();
  _createGuildCoinCost = 0;
  // Splits the cost for display: coin entries are summed into one number and the others go to the
  // item list. Two coin entries of 100 and 50 show as 150. The unsplit list stays in
  // _createGuildCostData for the check and the cost box at creation.
  for (const auto& entry : _createGuildCostData) {
    if (entry.ItemId == GuildCoinItemId) _createGuildCoinCost += entry.Count;
    else _createGuildCost.push_back(entry);
  }
  if (engine::Text* t = _coinCostText.Get()) t->text(std::to_string(_createGuildCoinCost));
  if (CUI_SimpleItemList* list = _itemCostList.Get()) list->SetData(_createGuildCost);
  _guildIcon = std::make_shared<GuildIcon>();
  const std::pair<engine::InputField*, int32_t> inputs[] = {{_nameInput.Get(), Guild::GuildNameCharLimit},
                                                            {_introInput.Get(), Guild::GuildIntroCharLimit},
                                                            {_noticeInput.Get(), Guild::GuildNoticeCharLimit}};
  for (const auto& [in, limit] : inputs) {
    if (!in) continue;
    // The field's own limit is deliberately looser than the weighted one in CheckNewChar. For a
    // limit of 10 it is 40, while CheckNewChar already stops typing at ten ASCII characters.
    in->characterLimit(limit * 4);
    const int32_t l = limit;
    in->AddValidateInput([l](const std::string& text, int32_t index, char16_t added) { return CheckNewChar(text, index, added, l); });
  }
  co_return;
}

void CL_GuildPage_CreateGuild::Show(bool show, bool) {
  _show = show;
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  // The icon is redrawn on each showing, so changes made to the record in the icon editor appear
  // on return.
  if (show)
    if (CUI_GuildIcon* icon = _guildIconView.Get()) icon->SetIcon(*_guildIcon);
}

void CL_GuildPage_CreateGuild::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  // No guild is set in this parameter, so opening the page by address gives the create form.
  CL_GuildPage_GuildURLParam param;
  param.Animated = PageCson()->GetBoolean("Animated", false);
  GoToThisPage(param);
}

void CL_GuildPage_CreateGuild::GoToThisPage(const CL_GuildPage_GuildURLParam& param) {
  Bind();
  _param = param;
  // The guild is shared with _param, not copied: an icon written to _param.Guild by the icon
  // callback is what LoadGuild reads when the form reopens.
  _guild = param.Guild;
  _mode = _guild ? PageMode::Edit : PageMode::Create;
  CL_TopMenu* top = CLobbyManager::Instance() ? CLobbyManager::Instance()->TopMenu.Get() : nullptr;
  auto active = [](const engine::Ref<IUI_Button>& b, bool on) {
    if (IUI_Button* button = b.Get()) button->gameObject()->SetActive(on);
  };
  if (_mode == PageMode::Edit) {
    // Kept apart from the record because TrySaveChange overwrites its Name; CoUpdateGuild needs
    // the old name both for the update request and to see whether a rename is due.
    _oldName = _guild->Name;
    if (top) top->SetTitle(std::vector<std::string>{"Lobby.Guild.ManageGuild"});
    active(_confirmCreateButton, false);
    active(_confirmEditButton, true);
    if (engine::RectTransform* main = _mainRoot.Get()) main->anchoredPosition({main->anchoredPosition().x, 0.0f});
  } else {
    if (top) top->SetTitle(std::vector<std::string>{"Lobby.Guild.CreateGuild"});
    active(_confirmCreateButton, true);
    active(_confirmEditButton, false);
    if (engine::RectTransform* main = _mainRoot.Get()) main->anchoredPosition({main->anchoredPosition().x, -75.0f});
  }
  Show(true, param.Animated);
  // Only editing refills the fields. In create mode they are left alone, so typed text survives a
  // trip to the icon editor.
  if (_mode == PageMode::Edit) LoadGuild(*_guild);
  InstallHooks();
}

void CL_GuildPage_CreateGuild::LoadGuild(const Guild& guild) {
  // A copy, so editing the icon does not touch the guild's record through this pointer. A guild
  // without an icon starts from a default one.
  _guildIcon = std::make_shared<GuildIcon>(guild.Icon.value_or(GuildIcon{}));
  if (engine::InputField* in = _nameInput.Get()) in->text(guild.Name);
  if (engine::InputField* in = _introInput.Get()) in->text(guild.Introduction);
  if (engine::InputField* in = _noticeInput.Get()) in->text(guild.Notice);
  if (CUI_MultiSelectToggleGroup* g = _labelGroup.Get()) {
    std::vector<std::string> styles;
    size_t start = 0;
    // Splits the comma-separated styles and drops empty pieces: "a,,b" gives "a" and "b". With
    // "a," the second round starts at the end of the string, finds nothing and breaks; an empty
    // Type activates no style.
    while (start <= guild.Type.size()) {
      const size_t comma = guild.Type.find(',', start);
      const size_t end = comma == std::string::npos ? guild.Type.size() : comma;
      if (end > start) styles.push_back(guild.Type.substr(start, end - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    g->SetActiveValues(styles);
  }
  // The options' values are "True" and "False", read back without regard to case.
  if (CUI_MultiSelectToggleGroup* g = _autoAcceptGroup.Get()) g->SetActiveValues({guild.AutoAccept ? "True" : "False"});
  if (CUI_MultiSelectToggleGroup* g = _publicGroup.Get()) g->SetActiveValues({guild.Public ? "True" : "False"});
  if (CUI_GuildIcon* icon = _guildIconView.Get()) icon->SetIcon(*_guildIcon);
}

// Reads the toggle groups back into the form a guild stores. Active styles are joined with commas,
// "a" and "b" giving "a,b", which is the format LoadGuild splits.
void CL_GuildPage_CreateGuild::ReadChoices(std::string& styles, bool& autoAccept, bool& isPublic) {
  styles.clear();
  if (CUI_MultiSelectToggleGroup* g = _labelGroup.Get())
    for (const std::string& v : g->GetActiveValues()) styles += (styles.empty() ? "" : ",") + v;
  auto flag = [](CUI_MultiSelectToggleGroup* g) {
    // A missing group or one with nothing active reads as false.
    if (!g) return false;
    const auto values = g->GetActiveValues();
    if (values.empty()) return false;
    std::string v = values.front();
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v == "true";
  };
  autoAccept = flag(_autoAcceptGroup.Get());
  isPublic = flag(_publicGroup.Get());
}

// Fills the three arguments with the trimmed texts and shows the first problem found. They are
// filled even on failure, so callers must go by the result.
bool CL_GuildPage_CreateGuild::ValidateInput(std::string& name, std::string& intro, std::string& notice) {
  name = FormTrim(_nameInput ? _nameInput->text() : "");
  intro = FormTrim(_introInput ? _introInput->text() : "");
  notice = FormTrim(_noticeInput ? _noticeInput->text() : "");
  if (auto key = FirstInvalid(name, intro, notice)) {
    FormMessage(*key);
    return false;
  }
  return true;
}

// Starts a task on a manager rather than on the page, whose object Show makes inactive. If the
// lobby is asked for but absent, the global manager takes over.
void CL_GuildPage_CreateGuild::StartAction(engine::IEnumerator task, bool onLobby) {
  CLobbyManager* lobby = onLobby ? CLobbyManager::Instance() : nullptr;
  if (lobby) {
    lobby->StartCoroutine(std::move(task));
  } else if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr) {
    global->StartCoroutine(std::move(task));
  }
}

void CL_GuildPage_CreateGuild::OnConfirmCreateButtonPressed() {
  std::string name, intro, notice;
  if (!ValidateInput(name, intro, notice)) return;
  CGameServer::CGuild::CreateGuildParam param;
  ReadChoices(param.Type, param.AutoAccept, param.Public);
  param.Name = name;
  param.Introduction = SanitizeString(intro);
  param.Notice = SanitizeString(notice);
  param.GuildIcon = *_guildIcon;
  std::optional<CUI_MessageBox::ItemConsume> lacking;
  // Checks the whole cost, coins included, before the player is asked to confirm. A shortage names
  // the missing item and ends here, with nothing sent.
  const auto lines = FormCostLines(_createGuildCostData, &lacking);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  if (lacking) {
    ui->MessageBoxLocalizationKey("_ErrorCode.ERROR_MATERIAL_NOT_ENOUGH", lacking);
    return;
  }
  engine::Ref<CL_GuildPage_CreateGuild> self(this);
  // The callback keeps its own copy of the parameters, so what is sent is the form as it was when
  // the button was pressed.
  ui->CostBox(CLocalizationManager::GetString("Lobby.Guild.ConfirmCreateGuild"), lines,
              [self, param](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
                if (box) box->Dismiss();
                if (result != CUI_CostBox::Result::YES) return;
                if (CL_GuildPage_CreateGuild* p = self.Get()) {
                  // Raised before the coroutine starts; CoCreateGuild lowers it again once the
                  // reply is in.
                  ++p->running_;
                  p->StartAction(p->CoCreateGuild(param), false);
                }
              });
}

engine::IEnumerator CL_GuildPage_CreateGuild::CoCreateGuild(CGameServer::CGuild::CreateGuildParam param) {
  // The page may be destroyed during the wait, so after the yield it is reached through this Ref
  // and not through this.
  engine::Ref<CL_GuildPage_CreateGuild> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto api = server->Guild()->API_Create();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(api->Request(std::move(param)));
  co_yield running;
  // Fetched again because the UI may have gone during the wait.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  CL_GuildPage_CreateGuild* p = self.Get();
  if (p) --p->running_;
  if (api->isError() || !api->Respond) {
    // The form stays open with what the player typed.
    if (ui) ui->MessageBoxErrorCode(api->isError() ? api->err : "ERROR_DATA_NOT_FOUND");
    co_return;
  }
  auto guild = std::make_shared<Guild>(*api->Respond);
  // The guild exists on the server by now, so it is cached and the join is recorded even when the
  // page is gone; only the move to the lobby needs the page.
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) player->GuildCache()->Cache(guild);
  CL_GuildPage::OnJoinNewGuild("create");
  if (!p) co_return;
  p->RemoveHooks();
  p->GoToLobby(guild->Id);
}

// Checks the form, writes it into the guild record and starts the update. False means nothing was
// sent, and PreBackHook relies on that to keep the form open with its hooks.
bool CL_GuildPage_CreateGuild::TrySaveChange() {
  if (!_guild) return false;
  std::string name, intro, notice;
  if (!ValidateInput(name, intro, notice)) return false;
  std::string styles;
  bool autoAccept = false, isPublic = false;
  ReadChoices(styles, autoAccept, isPublic);
  _guild->Name = name;
  _guild->Introduction = SanitizeString(intro);
  _guild->Notice = SanitizeString(notice);
  _guild->Type = styles;
  _guild->AutoAccept = autoAccept;
  _guild->Public = isPublic;
  _guild->Icon = *_guildIcon;
  ++running_;
  // The coroutine gets its own copy of the guild, so later changes to the shared record do not
  // alter what is being saved.
  StartAction(CoUpdateGuild(*_guild), true);
  return true;
}

engine::IEnumerator CL_GuildPage_CreateGuild::CoUpdateGuild(Guild guild) {
  engine::Ref<CL_GuildPage_CreateGuild> self(this);
  const int64_t guildId = guild.Id;
  // The common ending: each path out of this coroutine must run it once, since it lowers running_,
  // removes the hooks and returns to the lobby. It captures by value because a message box may
  // call it after the coroutine has finished.
  auto done = [self, guildId] {
    if (CL_GuildPage_CreateGuild* p = self.Get()) {
      --p->running_;
      p->RemoveHooks();
      p->GoToLobby(guildId);
    }
  };
  // Introduction and notice were sanitized after ValidateInput, so the checks are repeated on the
  // text that will actually be sent.
  const char* refused = nullptr;
  if (!Guild::NameValid(guild.Name)) refused = "_ErrorCode.ERROR_GUILD_NAME_INVALID";
  else if (!FormReviewPasses(guild.Name)) refused = "_ErrorCode.ERROR_GUILD_NAME_TEXT_NOT_ALLOWED";
  else if (!Guild::IntroductionValid(guild.Introduction)) refused = "_ErrorCode.ERROR_GUILD_INTRO_INVALID";
  else if (!FormReviewPasses(guild.Introduction)) refused = "_ErrorCode.ERROR_GUILD_INTRO_TEXT_NOT_ALLOWED";
  else if (!Guild::NoticeValid(guild.Notice)) refused = "_ErrorCode.ERROR_GUILD_NOTICE_INVALID";
  else if (!FormReviewPasses(guild.Notice)) refused = "_ErrorCode.ERROR_GUILD_NOTICE_TEXT_NOT_ALLOWED";
  if (refused) {
    FormMessage(refused, done);
    co_return;
  }
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) {
    done();
    co_return;
  }
  auto api = server->Guild()->API_Update();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  // The server changes a name only by the rename, which has its own cost: the update keeps the
  // name the guild has.
  Guild sent = guild;
  if (CL_GuildPage_CreateGuild* p = self.Get()) sent.Name = p->_oldName;
  engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(api->Request(sent));
  co_yield running;
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (api->isError() || !api->Respond) {
    if (ui) {
      ui->MessageBoxErrorCode(api->isError() ? api->err : "ERROR_DATA_NOT_FOUND", std::nullopt,
                              [done](CUI_MessageBox* b, CUI_MessageBox::Result) {
                                if (b) b->Dismiss();
                                done();
                              });
    } else {
      done();
    }
    co_return;
  }
  auto reply = std::make_shared<Guild>(*api->Respond);
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) player->GuildCache()->Cache(reply);
  CL_GuildPage_CreateGuild* p = self.Get();
  // With the old name "Red" and "Blue" typed, the update goes out as "Red" and "Blue" follows here
  // as a rename. This coroutine waits for it, so the lobby opens after the rename has been settled
  // either way.
  if (p && guild.Name != p->_oldName) {
    engine::IEnumerator rename = p->CoUpdateName(*reply, guild.Name);
    co_yield std::move(rename);
  } else if (p) {
    p->_guild = reply;
  }
  done();
}

// Renames the guild, asking for the cost first unless the publish kit makes it free. The guild
// argument is the server's reply to the update, still under the old name. Both arguments are taken
// by value because they must outlive the yields.
engine::IEnumerator CL_GuildPage_CreateGuild::CoUpdateName(Guild guild, std::string newName) {
  engine::Ref<CL_GuildPage_CreateGuild> self(this);
  if (!Guild::NameValid(newName)) {
    FormMessage("_ErrorCode.ERROR_GUILD_NAME_INVALID");
    co_return;
  }
  if (!FormReviewPasses(newName)) {
    if (CL_GuildPage_CreateGuild* p = self.Get()) {
      // A refused name is put back in both the field and the record, so neither keeps a name the
      // server was not given.
      if (engine::InputField* in = p->_nameInput.Get()) in->text(p->_oldName);
      if (p->_guild) p->_guild->Name = p->_oldName;
    }
    FormMessage("_ErrorCode.ERROR_GUILD_NAME_TEXT_NOT_ALLOWED");
    co_return;
  }
  CPublishManager* publish = CGlobalManager::Publish();
  auto kit = publish ? publish->GetPublishKit() : nullptr;
  const bool free = kit && kit->PublishKitData && kit->PublishKitData->FreeGuildRename;
  bool rename = free;
  if (!free) {
    CL_GuildPage_CreateGuild* p = self.Get();
    CUI_Utility* ui = CGlobalManager::UIUtility();
    if (!p || !ui) co_return;
    // Shared between the coroutine and the box's callback, so the callback can still write its
    // answer if the coroutine has been dropped. Until a value appears, the loop below yields and
    // looks again.
    auto answer = std::make_shared<std::optional<CUI_CostBox::Result>>();
    ui->CostBox(CLocalizationManager::GetString("Lobby.Guild.ConfirmRenameGuild"), FormCostLines(p->_renameGuildCostData, nullptr),
                [answer](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
                  if (box) box->Dismiss();
                  *answer = result;
                });
    while (!answer->has_value()) co_yield nullptr;
    rename = **answer == CUI_CostBox::Result::YES;
  }
  CL_GuildPage_CreateGuild* p = self.Get();
  if (!rename) {
    // Declining drops just the new name: the record becomes the updated guild, with the other
    // saved changes and the old name.
    if (p) p->_guild = std::make_shared<Guild>(guild);
    co_return;
  }
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto api = server->Guild()->API_Rename();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(api->Request(newName));
  co_yield running;
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (api->isError() || !api->Respond) {
    if (ui) ui->MessageBoxErrorCode(api->isError() ? api->err : "ERROR_DATA_NOT_FOUND");
    co_return;
  }
  auto reply = std::make_shared<Guild>(*api->Respond);
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) player->GuildCache()->Cache(reply);
  if ((p = self.Get())) p->_guild = reply;
}

void CL_GuildPage_CreateGuild::OnIconEdit() {
  CL_GuildPage* page = GuildPage.Get();
  if (!page) return;
  CL_GuildPage_GuildURLParam param;
  param.Animated = true;
  // The editor receives the very record this page holds, not a copy, so its edits show when the
  // form returns.
  param.GuildIcon = _guildIcon;
  engine::Ref<CL_GuildPage_CreateGuild> self(this);
  param.EditIconCallBack = [self](const GuildIcon& icon) {
    CL_GuildPage_CreateGuild* p = self.Get();
    if (!p) return;
    // Reopening in edit mode rebuilds _guildIcon from _param.Guild, so the new icon must be stored
    // there first or it would be lost.
    if (p->_mode == PageMode::Edit && p->_param.Guild) p->_param.Guild->Icon = icon;
    p->_param.CreateGuildPageMode = p->_mode == PageMode::Edit ? CL_GuildPage_GuildURLParam::CreateGuildPageModeType::Edit
                                                               : CL_GuildPage_GuildURLParam::CreateGuildPageModeType::Create;
    if (CL_GuildPage* router = p->GuildPage.Get()) router->GoToCreateGuildPage(p->_param);
  };
  // The hooks come off before leaving, otherwise back in the icon editor would raise this form's
  // question about saving. Reopening the form installs them again.
  RemoveHooks();
  page->GoToEditGuildIconPage(param);
}

void CL_GuildPage_CreateGuild::GoToLobby(int64_t guildId) {
  CL_GuildPage_GuildURLParam param;
  param.Animated = true;
  param.GuildId = guildId;
  if (CL_GuildPage* page = GuildPage.Get()) page->GoToGuildLobbyPage(param);
}

// Installs the back and page change hooks. Old ones are removed first, so reopening the form does
// not register a second callback.
void CL_GuildPage_CreateGuild::InstallHooks() {
  RemoveHooks();
  hooked_ = true;
  engine::Ref<CL_GuildPage_CreateGuild> self(this);
  if (CL_TopBackBtn* back = FormBackButton())
    back->PreBackHook = [self](CL_TopBackBtn* button, std::function<void()> goBack) {
      CL_GuildPage_CreateGuild* p = self.Get();
      // If the page is gone, true lets the back action go ahead.
      return p ? p->PreBackHook(button, std::move(goBack)) : true;
    };
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    _prePageChange = lobby->AddPrePageChangeCallback([self](const std::string& url, const std::shared_ptr<CSON>& cson) {
      CL_GuildPage_CreateGuild* p = self.Get();
      return p ? p->PrePageChangeCallback(url, cson) : true;
    });
}

void CL_GuildPage_CreateGuild::RemoveHooks() {
  // When this page has no hooks in place, a call leaves the back button alone and cannot clear a
  // hook set by someone else.
  if (!hooked_) return;
  hooked_ = false;
  if (_prePageChange)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(*_prePageChange);
  _prePageChange.reset();
  if (CL_TopBackBtn* back = FormBackButton()) back->PreBackHook = nullptr;
}

// Returns true to let the back action proceed and false to hold it. Creating goes straight back.
// Editing asks about saving: yes starts the update, whose ending opens the lobby, and no opens the
// lobby without sending anything.
bool CL_GuildPage_CreateGuild::PreBackHook(CL_TopBackBtn*, std::function<void()>) {
  RemoveHooks();
  if (_mode == PageMode::Create) return true;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return false;
  engine::Ref<CL_GuildPage_CreateGuild> self(this);
  ui->MessageBox(CLocalizationManager::GetString("Lobby.Guild.ConfirmSaveGuildUpdate"), CUI_MessageBox::MessageBoxType::YES_NO,
                 [self](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   if (box) box->Dismiss();
                   CL_GuildPage_CreateGuild* p = self.Get();
                   if (!p) return;
                   if (result == CUI_MessageBox::Result::YES) {
                     // A failed check leaves the player on the form, so the hooks removed above
                     // are put back for the next press.
                     if (!p->TrySaveChange()) p->InstallHooks();
                   } else if (p->_guild) {
                     p->GoToLobby(p->_guild->Id);
                   }
                 });
  return false;
}

// Does not block a page change; it just unhooks, so the callbacks do not outlast the form.
bool CL_GuildPage_CreateGuild::PrePageChangeCallback(const std::string&, const std::shared_ptr<CSON>&) {
  RemoveHooks();
  return true;
}
