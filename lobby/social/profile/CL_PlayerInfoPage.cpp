#include "lobby/social/profile/CL_PlayerInfoPage.h"

#include <functional>
#include <unordered_set>

#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/text/CTextUtils.h"
#include "data/CGameSetting.h"
#include "engine/ui/EventSystem.h"
#include "lobby/shell/CL_TopPlayerInfo.h"
#include "net/CGameServer_User.h"
#include "publish/kits/CPublishKitData.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "data/CB_ChapterData.h"
#include "data/CB_UnitData.h"
#include "data/CDatabase.h"
#include "engine/ui/Image.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "lobby/social/profile/CL_PlayerInfoPage_SetFav.h"
#include "lobby/social/profile/CL_PlayerInfoPage_TitleSelect.h"
#include "net/CGameServer_PVPSeason.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/views/CUI_PvpMedal.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "net/CGameServer.h"
#include "net/CGameServer_FriendList.h"
#include "net/CGameServer_Guild.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/widgets/CUI_ProgressBar.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_PlayerInfoPage);

namespace {

constexpr const char* kProfileLoginFlag = "_Flag_Login";
constexpr const char* kProfileExploreFlag = "_Flag_ExploreCount";

void ProfileSetText(const engine::Ref<engine::Text>& ref, std::string text) {
  if (engine::Text* t = ref.Get()) t->text(std::move(text));
}
void ProfileSetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void ProfileSetActive(const engine::Ref<IUI_Button>& ref, bool on) {
  if (IUI_Button* b = ref.Get()) ProfileSetActive(b->gameObject(), on);
}

// A stage of the main story with the chapter that lists it.
struct ProfileStage {
  std::shared_ptr<CB_ChapterStageData> stage;
  std::shared_ptr<CB_ChapterData> chapter;
};

// A chapter entry's own chapter: the one its level id names (the map's entries name their chapter
// there), else the one of its own id.
std::shared_ptr<CB_ChapterData> ProfileEntryChapter(const CB_ChapterStageData& entry) {
  if (!entry.m_levelId.empty())
    if (auto c = CDatabase::Chapter().GetData(entry.m_levelId.str())) return c;
  return CDatabase::Chapter().GetData(entry.m_id);
}

// The chapter's stages with every chapter entry replaced by that chapter's stages; a chapter met
// twice on one road is walked once, so looping data ends.
void ProfileFlatten(const std::shared_ptr<CB_ChapterData>& chapter, std::unordered_set<std::string>& visited,
                    std::vector<ProfileStage>& out) {
  if (!chapter || !visited.insert(chapter->m_id).second) return;
  for (const auto& s : chapter->m_stage) {
    if (!s) continue;
    if (s->m_type == CB_ChapterStageData::TYPE_CHAPTER) {
      ProfileFlatten(ProfileEntryChapter(*s), visited, out);
    } else {
      out.push_back({s, chapter});
    }
  }
}

// The chapter's number as its id gives it, after the word for a chapter in the player's language
// ("Chapter 1" in English, "章节 1" in Chinese).
std::string ProfileChapterName(const std::string& chapterId) {
  std::string name = chapterId;
  if (const size_t at = name.find("_Chapter_"); at != std::string::npos)
    name = name.substr(0, at) +
           CLocalizationManager::GetFormattedString("Lobby.PlayerInfo.ChapterName", {name.substr(at + 9)});
  for (char& c : name)
    if (c == '_') c = '-';
  return name;
}

}  // namespace

std::string CL_PlayerInfoPage::ChapterProgressText(const CPlayerInfo::CAccountInfo& ac, bool self) {
  auto main = CDatabase::Chapter().GetData("_Chapter_Main");
  if (!main || main->m_stage.empty()) {
    CLog::Warn("The main story has no chapter", "PlayerInfo");
    return "-";
  }
  // Another player is judged by the stages cleared as their public flags tell.
  const CB_ChapterStageData::Test suitable = [](const CSON& c) { return c.ContainsKey("Clear"); };
  const CB_ChapterStageData::Test passed = [&ac](const CSON& c) { return ac.FlagExist(c.GetString("Clear", "")); };
  std::optional<ProfileStage> last;
  std::unordered_set<std::string> visited{main->m_id};
  bool ended = false;
  for (const auto& entry : main->m_stage) {
    if (!entry || ended) break;
    std::vector<ProfileStage> stages;
    ProfileFlatten(ProfileEntryChapter(*entry), visited, stages);
    for (const ProfileStage& s : stages) {
      if (s.stage->m_stageLevelName != EStageLevelName::NORMAL) continue;
      s.stage->ChapterData(s.chapter);
      if (!(self ? s.stage->Available() : s.stage->Available(suitable, passed))) {
        ended = true;
        break;
      }
      last = s;
    }
  }
  if (!last) {
    // Nothing reached: the first stage of the story, which every player starts at.
    std::vector<ProfileStage> first;
    std::unordered_set<std::string> seen{main->m_id};
    ProfileFlatten(ProfileEntryChapter(*main->m_stage.front()), seen, first);
    if (!first.empty()) last = first.front();
  }
  if (!last) return "-";
  return ProfileChapterName(last->chapter->m_id) + "-" + last->stage->m_stageNumber.str();
}

bool CL_PlayerInfoPage::ShouldShowFriendlyBattle(const CPlayerInfo::CAccountInfo& ac) {
  if (IsSelf(ac.PlayerId)) return false;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return false;
  if (ac.IsInAGuild() && ac.Guild == player->AccountInfo()->Guild) return true;
  return player->FriendList()->IsFriend(ac.PlayerId);
}

CL_PlayerInfoPage::ExpView CL_PlayerInfoPage::ExpFor(int32_t totalExp) {
  const int32_t level = CPlayerInfo::GetAccountLevelFromTotalExp(totalExp);
  if (level >= CPlayerInfo::MaxAccountLevel())
    return {1.0f, CLocalizationManager::GetString("Lobby.PlayerInfo.ExpMax")};
  const int32_t low = CPlayerInfo::GetTotalExplFromAccountLevel(level);
  const int32_t high = CPlayerInfo::GetTotalExplFromAccountLevel(level + 1);
  const int32_t gained = totalExp - low, span = high - low;
  // A level table without a span shows an empty bar rather than dividing by nothing.
  const float fraction = span > 0 ? static_cast<float>(gained) / static_cast<float>(span) : 0.0f;
  return {fraction, std::to_string(gained) + " / " + std::to_string(span)};
}

CL_PlayerInfoPage::PresenceText CL_PlayerInfoPage::PresenceFor(std::chrono::milliseconds span) {
  using namespace std::chrono;
  if (span >= days(1)) return {"Lobby.Friend.LastLoginTime.Day", duration_cast<days>(span).count()};
  if (span >= hours(1)) return {"Lobby.Friend.LastLoginTime.Hour", duration_cast<hours>(span).count()};
  if (span >= minutes(1)) return {"Lobby.Friend.LastLoginTime.Minute", duration_cast<minutes>(span).count()};
  return {"Lobby.Friend.LastLoginTime.JustThen", 0};
}

std::string CL_PlayerInfoPage::LastLoginText(const CPlayerInfo::CAccountInfo& ac) {
  const auto last = ac.LastLoginTime > ac.LastLogoutTime ? ac.LastLoginTime : ac.LastLogoutTime;
  const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(CGameServer::ServerTime() - last);
  const PresenceText p = PresenceFor(span);
  const std::string format = CLocalizationManager::GetString(p.key);
  if (p.key == "Lobby.Friend.LastLoginTime.JustThen") return format;
  return CompositeFormat::FormatLenient(format, std::vector<CompositeFormat::Value>{p.value});
}

void CL_PlayerInfoPage::GoToPlayerInfo(const std::string& friendUserId) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("FriendUserId", friendUserId);
  CUI_URL::Go(CUI_URL::CombineUrl("Lobby", URL), cson);
  CLog::Log("GoToPlayerInfo" + friendUserId);
}

bool CL_PlayerInfoPage::IsSelf(const std::string& friendUserId) {
  if (friendUserId.empty()) return true;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player && player->AccountInfo()->PlayerId == friendUserId;
}

engine::IEnumerator CL_PlayerInfoPage::PreSetUp() { co_return; }

void CL_PlayerInfoPage::Awake() { Bind(); }

void CL_PlayerInfoPage::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}

void CL_PlayerInfoPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_PlayerInfoPage> self(this);
  if (IUI_Button* b = GuildPageButton.Get())
    subscriptions_.emplace_back(GuildPageButton, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_PlayerInfoPage* p = self.Get()) p->OpenGuild();
    }));
  if (IUI_Button* b = RequestBtn.Get())
    subscriptions_.emplace_back(RequestBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_PlayerInfoPage* p = self.Get()) p->RequestFriend();
    }));
  if (IUI_Button* b = FriendlyBattleBtn.Get())
    subscriptions_.emplace_back(FriendlyBattleBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_PlayerInfoPage* p = self.Get()) p->OnFriendlyBattle();
    }));
  if (IUI_Button* b = NameEditButton.Get())
    subscriptions_.emplace_back(NameEditButton, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_PlayerInfoPage* p = self.Get()) p->ToggleNameEdit();
    }));
  if (IUI_Button* b = MessageEditButton.Get())
    subscriptions_.emplace_back(MessageEditButton, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_PlayerInfoPage* p = self.Get()) p->ToggleMessageEdit();
    }));
  // Each field edits on its own text's object, which shows what is typed.
  auto field = [&](engine::Ref<engine::InputField>& ref, const engine::Ref<engine::Text>& shown, bool name) {
    engine::Text* text = shown.Get();
    if (!text) return;
    auto* in = text->gameObject()->GetComponent<engine::InputField>();
    if (!in) in = text->gameObject()->AddComponent<engine::InputField>();
    ref = engine::Ref<engine::InputField>(in);
    in->interactable(false);
    in->AddValidateInput(&CL_PlayerInfoPage::OnValidateInput);
    engine::Ref<engine::Text> view = shown;
    in->onValueChanged.Add([view](const std::string& value) {
      if (engine::Text* t = view.Get()) t->text(value);
    });
    in->onEndEdit.Add([self, name](const std::string& value) {
      CL_PlayerInfoPage* p = self.Get();
      if (!p) return;
      if (name) p->OnNameEndEdit(value);
      else p->OnMessageEndEdit(value);
    });
  };
  field(_nameInput, NameInputField, true);
  field(_messageInput, MessageInputField, false);
  if (IUI_Button* b = SetFavButton.Get())
    subscriptions_.emplace_back(SetFavButton, b->OnPressed.Add([self](IUI_Button*) {
      CL_PlayerInfoPage* p = self.Get();
      if (!p || !IsSelf(p->_friendUserId)) return;
      auto cson = std::make_shared<CSON>();
      cson->SetBoolean("Animated", true);
      CUI_URL::Go("Lobby/PlayerInfo/SetFav", cson);
    }));
  if (IUI_Button* b = TitleEditButton.Get())
    subscriptions_.emplace_back(TitleEditButton, b->OnPressed.Add([self](IUI_Button* button) {
      CL_PlayerInfoPage* p = self.Get();
      if (!p || !button->enabled() || !IsSelf(p->_friendUserId)) return;
      auto cson = std::make_shared<CSON>();
      cson->SetBoolean("Animated", true);
      CUI_URL::Go("Lobby/PlayerInfo/TitleSelect", cson);
    }));
  // A saved title shows on the profile and the top panel, and the list is built again.
  if (CL_PlayerInfoPage_TitleSelect* select = TitleSelect.Get())
    select->modifiedCallback = [self](bool ok) {
      CL_PlayerInfoPage* p = self.Get();
      CPlayerInfo* player = CGlobalManager::PlayerInfo();
      if (!ok || !p || !player) return;
      CPlayerInfo::CTitleData title = player->AccountInfo()->Title;
      if (IsSelf(p->_friendUserId))
        for (auto& t : p->PlayerTitles)
          if (CPlayerTitle* view = t.Get()) view->SetTitle(title);
      if (CLobbyManager* lobby = CLobbyManager::Instance())
        if (CL_TopMenu* top = lobby->TopMenu.Get())
          if (CL_TopPlayerInfo* info = top->PlayerInfo.Get()) info->Refresh();
      if (CL_PlayerInfoPage_TitleSelect* list = p->TitleSelect.Get()) list->SetData();
    };
}

char16_t CL_PlayerInfoPage::OnValidateInput(const std::string&, int32_t, char16_t addedChar) {
  return CTextUtils::FilterSpecialChar(addedChar);
}

engine::InputField* CL_PlayerInfoPage::NameInput() const { return _nameInput.Get(); }
engine::InputField* CL_PlayerInfoPage::MessageInput() const { return _messageInput.Get(); }

engine::IEnumerator CL_PlayerInfoPage::SetUp() {
  Bind();
  co_return;
}

void CL_PlayerInfoPage::Show(bool show, bool) {
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
}

void CL_PlayerInfoPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  // The choice of favourite, like the title list, takes the profile's place: the page stands
  // (it holds the sub-page) with its profile hidden, also when the address alone opened it.
  if (CUI_URL::UrlSeparateFirst(url).first == "SetFav") {
    if (engine::GameObject* body = ProfileBody.Get()) body->SetActive(false);
    if (engine::GameObject* go = gameObject()) go->SetActive(true);
    if (CL_PlayerInfoPage_SetFav* fav = SetFav.Get()) fav->Go(parent, url, cson);
    return;
  }
  if (CL_PlayerInfoPage_SetFav* fav = SetFav.Get(); fav && fav->IsShowing()) fav->Show(false, false);
  const bool choosingTitle = CUI_URL::UrlSeparateFirst(url).first == "TitleSelect";
  // The title list takes the profile's place while it is open; the profile comes back with it closed.
  if (engine::GameObject* body = ProfileBody.Get()) body->SetActive(!choosingTitle);
  if (choosingTitle) {
    if (engine::GameObject* go = gameObject()) go->SetActive(true);
    if (CL_PlayerInfoPage_TitleSelect* select = TitleSelect.Get()) select->Go(parent, url, cson);
    return;
  }
  if (CL_PlayerInfoPage_TitleSelect* select = TitleSelect.Get(); select && select->IsShowing()) select->Show(false, false);
  const std::string friendUserId = PageCson()->GetString("FriendUserId", "");
  if (!SetPlayerInfo(friendUserId)) return;
  Show(true, PageCson()->GetBoolean("Animated", false));
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.PlayerInfo.PlayerInfo"});
}

void CL_PlayerInfoPage::ShowNoGuild() {
  if (CUI_GuildIcon* icon = GuildIcon.Get()) ProfileSetActive(icon->gameObject(), false);
  if (engine::Image* flag = GuildFlag.Get()) flag->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  ProfileSetText(GuildName, CLocalizationManager::GetString("Lobby.PlayerInfo.NoGuild"));
  ProfileSetText(GuildLv, "");
  guildShown_ = true;
}

bool CL_PlayerInfoPage::SetPlayerInfo(const std::string& friendUserId) {
  Bind();
  ++generation_;
  guildShown_ = false;
  medalShown_ = false;
  _friendUserId = friendUserId;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const bool self = IsSelf(friendUserId);
  _ac.reset();
  if (player) {
    if (self) {
      _ac = player->AccountInfo();
    } else if (auto user = player->UserList()->GetUserInCache(friendUserId, false)) {
      _ac = user->AccountInfo;
    }
  }
  if (!_ac) {
    CLog::Error("ac == null", "PlayerInfo");
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_DATA_NOT_FOUND");
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
    return false;
  }
  const CPlayerInfo::CAccountInfo& ac = *_ac;

  LoadCharImage(ac);
  ProfileSetText(Level, std::to_string(ac.PlayerLevel()));
  if (self) {
    const ExpView exp = ExpFor(ac.PlayerExp());
    if (CUI_ProgressBar* bar = ExpBar.Get()) bar->UpdateProgress(exp.fraction);
    ProfileSetText(ExpText, exp.text);
  } else {
    ProfileSetText(StatusText, LastLoginText(ac));
  }

  CPlayerInfo::CTitleData title = ac.Title;
  for (auto& t : PlayerTitles)
    if (CPlayerTitle* view = t.Get()) view->SetTitle(title);

  ProfileSetText(NameInputField, ac.PlayerName());
  ProfileSetText(Id, ac.PlayerId);
  ProfileSetText(MessageInputField, ac.PlayerMessage());
  for (engine::InputField* in : {_nameInput.Get(), _messageInput.Get()}) {
    if (!in) continue;
    in->interactable(false);
    in->text(in == _nameInput.Get() ? ac.PlayerName() : ac.PlayerMessage());
  }
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(SetPvpMedal(ac.PlayerId, generation_));

  _friendGuildId = ac.Guild;
  if (ac.IsInAGuild()) {
    ProfileSetText(GuildName, "--");
    ProfileSetText(GuildLv, "");
    if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(SetGuild(ac.Guild, generation_));
  } else {
    ShowNoGuild();
  }
  ProfileSetText(ChapterCount, ChapterProgressText(ac, self));

  using EItemType = CPlayerInfo::CInventory::EItemType;
  using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
  if (self && player) {
    const auto& inventory = *player->Inventory();
    ProfileSetText(LoginCount, std::to_string(inventory.ItemCount(kProfileLoginFlag, EItemType::flag, EInventoryType::REGULAR)));
    ProfileSetText(UnitCount, std::to_string(player->UnitInventory()->GetAllUnit(false).size()));
    ProfileSetText(ExploreCount, std::to_string(inventory.ItemCount(kProfileExploreFlag, EItemType::flag, EInventoryType::REGULAR)));
  } else {
    ProfileSetText(UnitCount, std::to_string(ac.unitLen));
    ProfileSetText(LoginCount, std::to_string(ac.FindInFlag(kProfileLoginFlag)));
    ProfileSetText(ExploreCount, std::to_string(ac.FindInFlag(kProfileExploreFlag)));
  }

  if (CUI_ProgressBar* bar = ExpBar.Get()) ProfileSetActive(bar->gameObject(), self);
  ProfileSetActive(OnlineStatusGO.Get(), !self);
  ProfileSetActive(SetFavButton, self);
  ProfileSetActive(NonSelfBtns.Get(), !self);
  if (!self) {
    bool friendNow = false;
    if (player)
      for (const auto& f : player->FriendList()->GetFriendList())
        friendNow = friendNow || (f.UserId == ac.PlayerId && f.FriendType == CPlayerInfo::CFriendList::EFriendType::FRIEND);
    ProfileSetActive(RequestBtn, !friendNow);
  }
  // Shown once the shown player's arena state is known.
  ProfileSetActive(FriendlyBattleBtn, false);
  if (IUI_Button* b = TitleEditButton.Get()) b->enabled(self);
  ProfileSetActive(NameEditButton, self);
  ProfileSetActive(MessageEditButton, self);
  return true;
}

engine::IEnumerator CL_PlayerInfoPage::SetGuild(int64_t guildId, int64_t generation) {
  engine::Ref<CL_PlayerInfoPage> self(this);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) co_return;
  std::shared_ptr<Guild> guild = player->GuildCache()->Get(guildId, true);
  if (!guild) {
    CGameServer* server = CGlobalManager::GameServer();
    if (!server) co_return;
    CUI_Utility* ui = CGlobalManager::UIUtility();
    std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    auto request = server->Guild()->API_Fetch();
    std::vector<int64_t> ids(1, guildId);
    co_yield CGlobalManager::Instance()->StartCoroutine(request->Request(std::move(ids)));
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
    if (request->isError() || !request->Respond) {
      if (ui) ui->MessageBoxErrorCode(request->err);
      if (CL_PlayerInfoPage* p = self.Get(); p && p->generation_ == generation) p->guildShown_ = true;
      co_return;
    }
    for (auto& g : *request->Respond) {
      guild = std::make_shared<Guild>(g);
      player->GuildCache()->Cache(guild);
    }
  }
  CL_PlayerInfoPage* p = self.Get();
  if (!p || p->generation_ != generation) co_return;
  if (!guild) {
    CLog::Warn("The guild " + std::to_string(guildId) + " of the profile was not found", "PlayerInfo");
    p->ShowNoGuild();
    co_return;
  }
  if (CUI_GuildIcon* icon = p->GuildIcon.Get()) {
    ProfileSetActive(icon->gameObject(), true);
    icon->SetIcon(guild->Icon, p->GuildFlag.Get());
  }
  ProfileSetText(p->GuildName, guild->Name);
  ProfileSetText(p->GuildLv, "");
  p->guildShown_ = true;
}

void CL_PlayerInfoPage::LoadCharImage(const CPlayerInfo::CAccountInfo& ac) {
  charImageSettled_ = false;
  if (engine::Image* image = CharImage.Get()) image->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  // A newer profile's picture replaces the load still running for the previous one.
  if (imageLoader) imageLoader->Stop();
  imageLoader.reset();
  const std::string unitId = ac.FavoriteUnit();
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unitId, &ac.FavoriteUnitAccessoryIds, nullptr, true);
  auto asset = data ? data->UnitAsset() : nullptr;
  if (!asset || asset->FullImageAssetId.empty()) {
    CLog::Warn("The favourite unit " + unitId + " has no picture", "PlayerInfo");
    charImageSettled_ = true;
    return;
  }
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(CoLoadCharImage(asset->FullImageAssetId, generation_));
}

engine::IEnumerator CL_PlayerInfoPage::CoLoadCharImage(std::string assetId, int64_t generation) {
  engine::Ref<CL_PlayerInfoPage> self(this);
  auto loaded = std::make_shared<std::shared_ptr<CSpriteAsset>>();
  auto loader = std::make_shared<CPerSceneCacheQueueHelper<CSpriteAsset>>(
      assetId, [loaded](std::shared_ptr<CSpriteAsset> a) { *loaded = std::move(a); });
  imageLoader = loader;
  loader->Load();
  while (!loader->IsLoadEnded()) {
    CL_PlayerInfoPage* p = self.Get();
    if (!p || p->generation_ != generation) co_return;
    co_yield nullptr;
  }
  CL_PlayerInfoPage* p = self.Get();
  if (!p || p->generation_ != generation) co_return;
  p->charImageSettled_ = true;
  engine::Image* image = p->CharImage.Get();
  const auto& sprite = *loaded;
  if (!image || !sprite) co_return;
  image->sprite(sprite->Image);
  const bool placed = std::any_of(sprite->Points.begin(), sprite->Points.end(),
                                  [](const CSpriteAsset::PointTransform& t) { return t.Key == "UnitDetailTransform"; });
  const CSpriteAsset::PointTransform point = placed ? sprite->GetPointTransform("UnitDetailTransform") : CSpriteAsset::PointTransform{};
  image->transform()->localPosition(point.Position);
  image->transform()->localScale(point.Scale);
  image->transform()->localEulerAngles(engine::Vector3());
  image->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

engine::IEnumerator CL_PlayerInfoPage::SetPvpMedal(std::string playerId, int64_t generation) {
  engine::Ref<CL_PlayerInfoPage> self(this);
  CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
  if (CL_PlayerInfoPage* p = self.Get()) ProfileSetActive(p->FriendlyBattleBtn, false);
  if (!pvp) {
    if (CL_PlayerInfoPage* p = self.Get()) p->medalShown_ = true;
    co_return;
  }
  auto load = pvp->LoadCurrentRanks(std::vector<std::string>{playerId});
  co_yield load;
  CL_PlayerInfoPage* p = self.Get();
  if (!p || p->generation_ != generation) co_return;
  const CPVPSeasonManager::PlayerDataKey key{playerId, pvp->LatestSeasonId().value_or("")};
  auto data = pvp->PlayerDataCache.Get(key, false);
  CUI_PvpMedal* medal = p->pvpMedal.Get();
  if (!data) {
    if (medal) medal->LoadMedal(nullptr, engine::Color(1.0f, 1.0f, 1.0f, 1.0f), CUI_PvpMedal::AnimationOption::None);
  } else {
    if (medal) medal->SetMedal(data->Medal, CUI_PvpMedal::AnimationOption::None);
    const bool playing = data->Status == PVP::PvpLeaderboardStatus::Ranked || data->Status == PVP::PvpLeaderboardStatus::Calibrating;
    ProfileSetActive(p->FriendlyBattleBtn, playing && p->_ac && ShouldShowFriendlyBattle(*p->_ac));
  }
  p->medalShown_ = true;
}

void CL_PlayerInfoPage::OnFriendlyBattle() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  engine::Ref<CL_PlayerInfoPage> self(this);
  ui->MessageBox(CLocalizationManager::GetString("Lobby.Friend.FriendlyBattle"), CUI_MessageBox::MessageBoxType::YES_NO,
                 [self](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   if (box) box->Dismiss();
                   if (result != CUI_MessageBox::Result::YES) return;
                   if (CL_PlayerInfoPage* p = self.Get()) p->StartCoroutine(p->CoGoToFriendBattle());
                 });
}

engine::IEnumerator CL_PlayerInfoPage::CoGoToFriendBattle() {
  engine::Ref<CL_PlayerInfoPage> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto request = server->PVPSeason()->API_GetCurrentMatch();
  engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(request->Request());
  co_yield running;
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (request->isError()) {
    CLog::Error(request->err, "PlayerInfo");
    co_return;
  }
  // Only a match the reply names keeps the player from a friendly battle.
  if (request->Respond && request->Respond->Match) {
    if (ui) ui->MessageBoxLocalizationKey("Lobby.PlayerInfo.CannotStartFriendlyBattle");
    co_return;
  }
  CL_PlayerInfoPage* p = self.Get();
  if (!p || !p->_ac) co_return;
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetBoolean("IsFriendlyBattle", true);
  cson->SetString("OpponentId", p->_ac->PlayerId);
  CUI_URL::Go("Lobby/Arena/ArenaPvP/NextOpponent/TeamFormation", cson);
  p->Show(false, true);
}

void CL_PlayerInfoPage::OpenGuild() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  if (_friendGuildId != 0) {
    cson->SetLong("GuildId", _friendGuildId);
    CUI_URL::Go("Lobby/Friend/Guild/GuildLobby", cson);
  } else if (IsSelf(_friendUserId)) {
    CUI_URL::Go("Lobby/Friend/Guild/GuildJoin", cson);
  }
}

std::string CL_PlayerInfoPage::RequestFriend() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::string key;
  if (_friendUserId.empty() || IsSelf(_friendUserId)) {
    key = "Lobby.Friend.Error_CannotRequestSelf";
  } else if (player) {
    for (const auto& f : player->FriendList()->GetFriendList())
      if (f.UserId == _friendUserId && f.FriendType == CPlayerInfo::CFriendList::EFriendType::FRIEND)
        key = "Lobby.Friend.Error_CannotRequestFriend";
    if (key.empty())
      for (const auto& r : player->FriendList()->GetRequestList())
        if (r.UserId == _friendUserId) key = "Lobby.Friend.Error_CannotCounterRequest";
  }
  if (!key.empty()) {
    if (ui) ui->MessageBoxLocalizationKey(key);
    return key;
  }
  // The box says the request was sent only once the server took it.
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(FriendRequestCor(_friendUserId));
  return "";
}

engine::IEnumerator CL_PlayerInfoPage::FriendRequestCor(std::string userId) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto request = server->FriendList()->API_FriendRequest();
  co_yield CGlobalManager::Instance()->StartCoroutine(request->Request(userId));
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (!ui) co_return;
  if (request->isError()) {
    ui->MessageBoxErrorCode(request->err);
    co_return;
  }
  ui->MessageBoxLocalizationKey("Lobby.Friend.Mess_RequestSent");
}

// ---- name and message editing ----

namespace {

std::string ProfileTrim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n\v\f");
  return text.substr(first, last - first + 1);
}

std::shared_ptr<IPublishKit> ProfileKit() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish ? publish->GetPublishKit() : nullptr;
}

std::string ProfileConstant(const char* group, const char* key, const char* fallback) {
  auto settings = CGameSetting::Get();
  auto g = settings && settings->GameConstant ? settings->GameConstant->GetObject(group) : nullptr;
  return g ? g->GetString(key, fallback) : fallback;
}

// The edition's word check, which answers (maybe in a later frame) true when the text may be used,
// as every caller of the kit reads it.
void ProfileWordCheck(const std::string& text, std::function<void(bool)> answer) {
  auto kit = ProfileKit();
  if (!kit) {
    answer(true);
    return;
  }
  kit->ReviewWordsDetailedCheckCallback(text, std::move(answer));
}

}  // namespace

void CL_PlayerInfoPage::ShowStoredName() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (engine::InputField* in = _nameInput.Get(); in && player) in->text(player->AccountInfo()->PlayerName());
}

void CL_PlayerInfoPage::ShowStoredMessage() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (engine::InputField* in = _messageInput.Get(); in && player) in->text(player->AccountInfo()->PlayerMessage());
}

void CL_PlayerInfoPage::ToggleNameEdit() {
  if (engine::InputField* in = _nameInput.Get(); in && IsSelf(_friendUserId)) in->interactable(!in->interactable());
}

void CL_PlayerInfoPage::ToggleMessageEdit() {
  if (engine::InputField* in = _messageInput.Get(); in && IsSelf(_friendUserId)) in->interactable(!in->interactable());
}

engine::IEnumerator CL_PlayerInfoPage::CoEndEditLater(bool name) {
  co_yield nullptr;
  if (engine::InputField* in = name ? _nameInput.Get() : _messageInput.Get()) in->interactable(false);
}

void CL_PlayerInfoPage::OnNameEndEdit(const std::string& typed) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  engine::InputField* in = _nameInput.Get();
  if (!player || !in || !in->interactable() || !IsSelf(_friendUserId)) return;
  StartCoroutine(CoEndEditLater(true));
  std::string name = ProfileTrim(typed);
  std::erase(name, '\n');
  std::erase(name, '\r');
  in->text(name);
  if (name == player->AccountInfo()->PlayerName()) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!CPlayerInfo::CAccountInfo::NameValid(name)) {
    ShowStoredName();
    if (ui) ui->MessageBoxErrorCode("ERROR_PLAYER_NAME_NOT_ALLOWED");
    return;
  }
  engine::Ref<CL_PlayerInfoPage> self(this);
  ++modifying_;
  ProfileWordCheck(name, [self, name](bool allowed) {
    CL_PlayerInfoPage* p = self.Get();
    if (!p) return;
    if (!allowed) {
      --p->modifying_;
      p->ShowStoredName();
      if (CUI_Utility* u = CGlobalManager::UIUtility()) u->MessageBoxErrorCode("ERROR_TEXT_NOT_ALLOWED");
      return;
    }
    if (CGlobalManager* global = CGlobalManager::Instance())
      global->StartCoroutine(p->ModifyUser(name, "", [self](bool) {
        if (CL_PlayerInfoPage* q = self.Get()) {
          --q->modifying_;
          q->ShowStoredName();
        }
      }));
  });
}

void CL_PlayerInfoPage::OnMessageEndEdit(const std::string& typed) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  engine::InputField* in = _messageInput.Get();
  if (!player || !in || !in->interactable() || !IsSelf(_friendUserId)) return;
  StartCoroutine(CoEndEditLater(false));
  const std::string message = ProfileTrim(typed);
  engine::Ref<CL_PlayerInfoPage> self(this);
  ++modifying_;
  ProfileWordCheck(message, [self, message](bool allowed) {
    CL_PlayerInfoPage* p = self.Get();
    if (!p) return;
    CUI_Utility* ui = CGlobalManager::UIUtility();
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    if (!allowed) {
      --p->modifying_;
      p->ShowStoredMessage();
      if (ui) ui->MessageBoxErrorCode("ERROR_TEXT_NOT_ALLOWED");
      return;
    }
    if (engine::InputField* field = p->_messageInput.Get()) field->text(message);
    if (!player || message == player->AccountInfo()->PlayerMessage()) {
      --p->modifying_;
      return;
    }
    if (!CPlayerInfo::CAccountInfo::MessageValid(message)) {
      --p->modifying_;
      p->ShowStoredMessage();
      if (ui) ui->MessageBoxErrorCode("ERROR_PLAYER_MESSAGE_NOT_ALLOWED");
      return;
    }
    if (CGlobalManager* global = CGlobalManager::Instance())
      global->StartCoroutine(p->ModifyUser("", message, [self](bool) {
        if (CL_PlayerInfoPage* q = self.Get()) {
          --q->modifying_;
          q->ShowStoredMessage();
        }
      }));
  });
}

engine::IEnumerator CL_PlayerInfoPage::ModifyUser(std::string name, std::string message, std::function<void(bool)> callback) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  CGameServer* server = CGlobalManager::GameServer();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!player || !server || !ui) {
    if (callback) callback(false);
    co_return;
  }
  const std::string oldName = player->AccountInfo()->PlayerName();
  auto kit = ProfileKit();
  const CPublishKitData data = kit && kit->PublishKitData ? *kit->PublishKitData : CPublishKitData();
  using EItemType = CPlayerInfo::CInventory::EItemType;
  using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
  if (!name.empty() && !data.FreeRename) {
    const std::string card = ProfileConstant("SpecialItem", "NameChangeCard", "_Item_NameChangeCard");
    auto held = player->Inventory()->GetAItemByItemId(card, EItemType::item, EInventoryType::REGULAR);
    const std::vector<CUI_CostBox::ItemConsume> lines{CUI_CostBox::ItemConsume::FromInvItem(held.get(), 1, card)};
    auto answer = std::make_shared<std::optional<CUI_CostBox::Result>>();
    auto onAnswer = [answer](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
      if (box) box->Dismiss();
      *answer = result;
    };
    if (held && held->Quantity >= 1) {
      const std::string text = CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.PlayerInfo.Mess_PaidRenameConfirm"),
                                                              std::vector<CompositeFormat::Value>{name});
      ui->CostBox(text, lines, onAnswer);
      while (!answer->has_value()) co_yield nullptr;
      if (**answer != CUI_CostBox::Result::YES) {
        if (callback) callback(false);
        co_return;
      }
    } else {
      ui->CostBox(CLocalizationManager::GetString("Lobby.Common.ItemNotEnough_Confirm"), lines, onAnswer);
      while (!answer->has_value()) co_yield nullptr;
      if (**answer == CUI_CostBox::Result::YES) {
        auto cson = std::make_shared<CSON>();
        cson->SetBoolean("Animated", true);
        cson->SetInt("MenuIndex", 3);
        CUI_URL::Go("Lobby/Store", cson);
      }
      if (callback) callback(false);
      co_return;
    }
  }
  if (!message.empty() && data.DailySetMessageCount > 0) {
    const std::string flag = ProfileConstant("SpecialProductId", "MessageChangeFlag", "_Flag_MessageChange");
    const int32_t used = player->Inventory()->ItemCount(flag, EItemType::flag, EInventoryType::DAILY);
    if (used >= data.DailySetMessageCount) {
      ui->MessageBoxErrorCode("ERROR_MESSAGE_CHANGE_EXPIRED");
      if (callback) callback(false);
      co_return;
    }
    auto answer = std::make_shared<std::optional<CUI_MessageBox::Result>>();
    const std::string text = CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.PlayerInfo.Mess_MessageChangeConfirm"),
                                                            std::vector<CompositeFormat::Value>{message, data.DailySetMessageCount - used});
    ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO, [answer](CUI_MessageBox* box, CUI_MessageBox::Result result) {
      if (box) box->Dismiss();
      *answer = result;
    });
    while (!answer->has_value()) co_yield nullptr;
    if (**answer != CUI_MessageBox::Result::YES) {
      if (callback) callback(false);
      co_return;
    }
  }
  auto request = server->User()->API_Modify();
  const auto box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(request->Request(name, message, "", ""));
  co_yield running;
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  const bool ok = !request->isError();
  if (!ok && ui) ui->MessageBoxErrorCode(request->err);
  if (ok && !name.empty())
    if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
      auto params = CSON::New();
      params->SetString("role_name", name);
      params->SetString("before_name", oldName);
      params->SetString("reason", "user name");
      analytics->OnEvent(CAnalyticsEventType::Rename, params);
    }
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get())
      if (CL_TopPlayerInfo* info = top->PlayerInfo.Get()) info->Refresh();
  if (callback) callback(ok);
}
