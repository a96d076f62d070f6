/*
 * Runs the join page: recommended guilds, the player's own applications and a search by id, shown
 * through one paged set of rows. Each source ends in SetList, which counts the pages and has
 * GoToPage fill the rows. Requests are coroutines started through StartTask on the global manager,
 * so they can outlast the page and must look it up again after a wait before touching it.
 * _currentListType tells a late reply whether its list is still the one on show; if not, the
 * result is only stored for later. Bind must run before the buttons work, and both Awake and SetUp
 * see to that.
 */
#include "lobby/social/guild/CL_GuildPage_JoinGuild.h"

#include <charconv>
#include <cctype>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/base/IListExtensions.h"
#include "core/cache/ExpirableDataCache.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/social/guild/CL_GuildPage.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Guild.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_GuildPage_JoinGuild);

namespace {

// Five minutes, counted from the last recommendation fetch that succeeded. The refresh button
// passes over this limit.
constexpr std::chrono::seconds kRecommendationFreshFor{300};

void JoinPageActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// The whole text as a signed 64-bit decimal, white space around it allowed.
std::optional<int64_t> JoinPageParseId(const std::string& text) {
  // The number lies in the half-open range from b to e, which the two loops narrow past the white
  // space. The cast to unsigned char is needed because std::isspace is undefined for negative char
  // values.
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // std::from_chars does not accept a leading plus, so it is stepped over by hand.
  if (b < e && text[b] == '+') ++b;
  if (b == e) return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
  // Both tests are needed: ec catches text that is no number or does not fit 64 bits, and end
  // catches leftovers. " 42 " gives 42, while "42a" stops at the "a" and gives nothing.
  if (ec != std::errc() || end != text.data() + e) return std::nullopt;
  return value;
}

// The delayed loading box of one request, and its end: the box closes before the caller looks at
// the reply, and a failure shows its error code.
std::optional<int32_t> JoinPageOpenBox() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
}
// Only tells the player about the failure; each caller still tests isError() itself and gives up.
// A missing box id is passed on as it is.
void JoinPageCloseBox(std::optional<int32_t> box, const CGameServer::ServerRespond& request) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  ui->DismissLoadingBox(box);
  if (request.isError()) ui->MessageBoxErrorCode(request.err);
}

}  // namespace

void CL_GuildPage_JoinGuild::Awake() { Bind(); }

void CL_GuildPage_JoinGuild::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}

// Guarded by bound_, so whichever of Awake and SetUp comes first subscribes and the other does
// nothing. The handlers hold a Ref, so a press that arrives after the page is gone is ignored.
void CL_GuildPage_JoinGuild::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_GuildPage_JoinGuild> self(this);
  auto on = [&](engine::Ref<IUI_Button>& button, std::function<void(CL_GuildPage_JoinGuild&)> fn) {
    if (IUI_Button* b = button.Get())
      subscriptions_.emplace_back(button, b->OnPressed.Add([self, fn](IUI_Button*) {
        if (CL_GuildPage_JoinGuild* p = self.Get()) fn(*p);
      }));
  };
  on(_refreshRecommendationButton, [](CL_GuildPage_JoinGuild& p) { p.FetchRecommendations(true); });
  on(_applicationListButton, [](CL_GuildPage_JoinGuild& p) { p.SwitchToApplicationList(); });
  on(_recommendationListButton, [](CL_GuildPage_JoinGuild& p) { p.SwitchToRecommendationList(); });
  on(_cancelAllButton, [](CL_GuildPage_JoinGuild& p) { p.CancelAll(); });
  on(_searchButton, [](CL_GuildPage_JoinGuild& p) { p.Search(); });
  on(_leftArrow, [](CL_GuildPage_JoinGuild& p) { p.PreviousPage(); });
  on(_rightArrow, [](CL_GuildPage_JoinGuild& p) { p.NextPage(); });
}

// The routine belongs to the global manager and not to this page, so hiding or destroying the page
// does not cut a request short. With no manager the routine is dropped, and a callback it carries
// is not called.
void CL_GuildPage_JoinGuild::StartTask(engine::IEnumerator routine) {
  if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr)
    global->StartCoroutine(std::move(routine));
}

engine::IEnumerator CL_GuildPage_JoinGuild::SetUp() {
  Bind();
  // The limit is read before WriteCount, which prints it. A "Guild" entry without the key gives
  // 10; with no settings or no such entry the field keeps the value it had.
  if (auto settings = CGameSetting::Get(); settings && settings->GameConstant && settings->GameConstant->ContainsKey("Guild"))
    _userGuildRequestLimit = settings->GameConstant->GetObject("Guild")->GetInt("UserGuildRequestLimit", 10);
  WriteCount();
  SwitchToRecommendationList();
  co_return;
}

void CL_GuildPage_JoinGuild::Show(bool show, bool) {
  _show = show;
  JoinPageActive(gameObject(), show);
  // Runs on hiding as well as on showing, and may rebuild the list, which returns it to its first
  // page.
  PruneRecommendations();
}

void CL_GuildPage_JoinGuild::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  GoToThisPage(PageCson()->GetString("_navigationType", "") == "Back", PageCson()->GetBoolean("Animated", false));
}

// Coming back keeps the list that was open, so the player finds it as they left it apart from
// pruned guilds. Any other way in starts from the recommendations.
void CL_GuildPage_JoinGuild::GoToThisPage(bool navigationIsBack, bool animated) {
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.Guild.JoinGuild"});
  if (!navigationIsBack) SwitchToRecommendationList();
  WriteCount();
  Show(true, animated);
}

// No statuses are passed, so each model says NOT_REQUESTED. The rows still show the right buttons,
// since they ask the account.
std::vector<CL_GuildPage_GuildModel> CL_GuildPage_JoinGuild::Models(const std::vector<std::shared_ptr<Guild>>& guilds) {
  return CL_GuildPage_GuildModel::FromGuilds(guilds, GuildPage);
}

// Replaces what is shown and goes to the first page, whichever source the models come from.
void CL_GuildPage_JoinGuild::SetList(std::vector<CL_GuildPage_GuildModel> models) {
  // Rounds up: with 4 to a page, 9 models give (9 + 3) / 4 = 3 pages. An empty list would give 0,
  // and GoToPage(0) would then be refused and leave the old rows standing, so the count is at
  // least 1.
  _pageCount = std::max<int32_t>(1, static_cast<int32_t>((models.size() + kItemPerPage - 1) / kItemPerPage));
  _list = std::move(models);
  JoinPageActive(_notFound.Get(), _list.empty());
  _page = -1;
  GoToPage(0);
}

// Pages count from zero, and a number out of range is refused without a change. That is what lets
// PreviousPage and NextPage pass _page - 1 and _page + 1 unchecked.
void CL_GuildPage_JoinGuild::GoToPage(int32_t page) {
  if (page < 0 || page >= _pageCount) return;
  _page = page;
  _current.clear();
  // Copies this page's slice: with 4 to a page, page 2 starts at index 8 and takes up to four
  // models, fewer if the list ends first.
  for (size_t i = static_cast<size_t>(page) * kItemPerPage; i < _list.size() && _current.size() < kItemPerPage; ++i)
    _current.push_back(_list[i]);
  for (size_t i = 0; i < _rows.size(); ++i) {
    CL_GuildPage_GuildScrollViewItem* row = _rows[i].Get();
    if (!row) continue;
    // Rows past the end of a short page are hidden, so they do not keep showing guilds of the page
    // before.
    JoinPageActive(row->gameObject(), i < _current.size());
    if (i < _current.size()) row->OnSetData(_current[i]);
  }
  // Shown counting from one: page 0 of 3 reads "1 / 3".
  if (engine::Text* t = _pageIndicator.Get()) t->text(std::to_string(page + 1) + " / " + std::to_string(_pageCount));
  if (IUI_Button* b = _leftArrow.Get()) JoinPageActive(b->gameObject(), page > 0);
  if (IUI_Button* b = _rightArrow.Get()) JoinPageActive(b->gameObject(), page + 1 < _pageCount);
}

void CL_GuildPage_JoinGuild::PreviousPage() { GoToPage(_page - 1); }
void CL_GuildPage_JoinGuild::NextPage() { GoToPage(_page + 1); }

// Reads the pending count from the account each time and keeps no copy, so it has to be called
// again after anything that changes the requests. Without player info it shows 0.
void CL_GuildPage_JoinGuild::WriteCount() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const int32_t pending = player ? player->AccountInfo()->PendingGuildRequestCount() : 0;
  if (engine::Text* t = _applyingCount.Get())
    t->text(CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.Guild.ApplyingCount"), std::vector<CompositeFormat::Value>{pending, _userGuildRequestLimit}));
}

void CL_GuildPage_JoinGuild::PruneRecommendations() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return;
  // A guild leaves the list once its cache entry is gone (the player joined or applied to it) or
  // has aged past the cache's two minutes: a row never shows a guild older than the cache trusts,
  // and the refresh button brings fresh ones.
  const size_t before = _recommendedGuilds.size();
  std::erase_if(_recommendedGuilds, [&](const std::shared_ptr<Guild>& g) {
    return !g || !player->GuildCache()->Get(g->Id, false);
  });
  // The list is rebuilt only if something was removed, because SetList throws the player back to
  // the first page. While the applications are on show the shorter list just waits for the next
  // switch.
  if (_recommendedGuilds.size() != before && _currentListType == ListType::Recommendation) SetList(Models(_recommendedGuilds));
}

void CL_GuildPage_JoinGuild::SwitchToRecommendationList() {
  _currentListType = ListType::Recommendation;
  // Clears an id left over from a search, as the list no longer shows that search's result.
  if (engine::Text* t = _searchInput.Get()) t->text("");
  JoinPageActive(_recommendedHeader.Get(), true);
  JoinPageActive(_appliedHeader.Get(), false);
  FetchRecommendations(false);
}

void CL_GuildPage_JoinGuild::SwitchToApplicationList() {
  _currentListType = ListType::Application;
  JoinPageActive(_recommendedHeader.Get(), false);
  JoinPageActive(_appliedHeader.Get(), true);
  // Shows the applications found last time at once, so the page is not blank while the fetch
  // started below brings the current ones.
  SetList(_applicationGuilds);
  StartTask(CoFetchApplications());
}

// The stored guilds go up first, and stay up if the routine finds them fresh enough or the request
// fails.
void CL_GuildPage_JoinGuild::FetchRecommendations(bool force) {
  SetList(Models(_recommendedGuilds));
  StartTask(CoFetchRecommendations(force));
}

// Works in two requests: the first returns only guild ids, the second fetches the guilds behind
// them. The page is looked up again after each wait.
engine::IEnumerator CL_GuildPage_JoinGuild::CoFetchRecommendations(bool force) {
  engine::Ref<CL_GuildPage_JoinGuild> self(this);
  if (engine::Text* t = _searchInput.Get()) t->text("");
  // With no successful fetch so far _lastFetchTime is empty and the request goes out. Otherwise a
  // list 299 seconds old is kept and one of 300 is fetched again.
  if (!force && _lastFetchTime && CacheClock::Now() - *_lastFetchTime < kRecommendationFreshFor) co_return;
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  // Counts the operations under way. Each exit below that still has a page must take it down
  // again; once the page is gone the counter is gone with it.
  ++running_;
  auto recommend = server->Guild()->API_Recommend();
  {
    const auto box = JoinPageOpenBox();
    co_yield CGlobalManager::Instance()->StartCoroutine(recommend->Request());
    JoinPageCloseBox(box, *recommend);
  }
  // Comes before the error test because that branch changes a member of the page.
  if (!self.Get()) co_return;
  if (recommend->isError() || !recommend->Respond) {
    --running_;
    co_return;
  }
  auto fetch = server->Guild()->API_Fetch();
  const std::vector<int64_t> ids = *recommend->Respond;
  {
    const auto box = JoinPageOpenBox();
    co_yield CGlobalManager::Instance()->StartCoroutine(fetch->Request(ids));
    JoinPageCloseBox(box, *fetch);
  }
  CL_GuildPage_JoinGuild* p = self.Get();
  if (!p) co_return;
  --p->running_;
  if (fetch->isError() || !fetch->Respond) co_return;
  std::vector<std::shared_ptr<Guild>> active;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  for (const auto& g : *fetch->Respond) {
    if (!g.Active) continue;
    auto shared = std::make_shared<Guild>(g);
    // Caching matters beyond speed: PruneRecommendations drops a guild that has no cache entry, so
    // an uncached one would vanish at the next Show.
    if (player) player->GuildCache()->Cache(shared);
    active.push_back(std::move(shared));
  }
  IListExtensions::Shuffle(active);
  std::vector<std::shared_ptr<Guild>> open;
  for (const auto& g : active)
    if (!g->IsFull()) open.push_back(g);
  // Full guilds are left out unless that would leave nothing. Of five active guilds with two full,
  // three are shown; if all five are full, all five are shown.
  p->_recommendedGuilds = open.empty() ? active : open;
  // Set only on success, so after a failure the next visit asks again without waiting out the five
  // minutes.
  p->_lastFetchTime = CacheClock::Now();
  // The player may have switched to the applications during the wait; the result is then kept but
  // must not replace what they are looking at.
  if (p->_currentListType == ListType::Recommendation) p->SetList(p->Models(p->_recommendedGuilds));
}

// Text that is not a whole number gets a message and sends no request.
void CL_GuildPage_JoinGuild::Search() {
  const std::string text = _searchInput ? _searchInput->text() : std::string();
  const auto id = JoinPageParseId(text);
  if (!id) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxLocalizationKey("_ErrorCode.ERROR_GUILD_SEARCH_MUST_BE_INTEGER");
    return;
  }
  StartTask(CoSearch(*id));
}

// The result is shown but not stored in _recommendedGuilds, so switching lists brings the
// recommendations back. A reply without an active guild gives an empty list and turns on
// _notFound.
engine::IEnumerator CL_GuildPage_JoinGuild::CoSearch(int64_t id) {
  engine::Ref<CL_GuildPage_JoinGuild> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  ++running_;
  auto fetch = server->Guild()->API_Fetch();
  {
    const auto box = JoinPageOpenBox();
    // The parentheses mean one element of value id; braces would make a list of two ids, 1 and id.
    co_yield CGlobalManager::Instance()->StartCoroutine(fetch->Request(std::vector<int64_t>(1, id)));
    JoinPageCloseBox(box, *fetch);
  }
  CL_GuildPage_JoinGuild* p = self.Get();
  if (!p) co_return;
  --p->running_;
  if (fetch->isError() || !fetch->Respond) co_return;
  std::vector<std::shared_ptr<Guild>> found;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  for (const auto& g : *fetch->Respond) {
    if (!g.Active) continue;
    auto shared = std::make_shared<Guild>(g);
    if (player) player->GuildCache()->Cache(shared);
    found.push_back(std::move(shared));
  }
  p->SetList(p->Models(found));
}

// Rebuilds the application list from the account's requests and the guilds they name, then
// refreshes the count.
engine::IEnumerator CL_GuildPage_JoinGuild::CoFetchApplications() {
  engine::Ref<CL_GuildPage_JoinGuild> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!server || !player) co_return;
  // A copy, so the statuses matched below belong to the same requests whose ids were sent, even if
  // the account's list changes during the wait.
  const auto requests = player->AccountInfo()->GuildRequestList;
  std::vector<int64_t> ids;
  for (const auto& r : requests) ids.push_back(r.GuildId);
  ++running_;
  auto fetch = server->Guild()->API_Fetch();
  {
    const auto box = JoinPageOpenBox();
    co_yield CGlobalManager::Instance()->StartCoroutine(fetch->Request(ids));
    JoinPageCloseBox(box, *fetch);
  }
  CL_GuildPage_JoinGuild* p = self.Get();
  if (!p) co_return;
  --p->running_;
  if (fetch->isError() || !fetch->Respond) co_return;
  std::vector<CL_GuildPage_GuildModel> models;
  for (const auto& g : *fetch->Respond) {
    auto shared = std::make_shared<Guild>(g);
    player->GuildCache()->Cache(shared);
    // Joins each guild to its requests by id, in the order of the reply. A guild with two requests
    // yields two models, and one that matches none yields no model. Unlike the other lists,
    // inactive guilds are kept here.
    for (const auto& r : requests)
      if (r.GuildId == g.Id)
        models.push_back({shared, p->GuildPage, static_cast<UserGuildRequest::ERequestStatus>(r.Status)});
  }
  // Stored whichever list is open, so the next switch to the applications has something to show at
  // once.
  p->_applicationGuilds = models;
  if (p->_currentListType == ListType::Application) p->SetList(std::move(models));
  p->WriteCount();
}

void CL_GuildPage_JoinGuild::CancelAll() { StartTask(CoCancelAll()); }

engine::IEnumerator CL_GuildPage_JoinGuild::CoCancelAll() {
  engine::Ref<CL_GuildPage_JoinGuild> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!server || !player) co_return;
  std::vector<int64_t> ids;
  // Takes every request on the account, not just the pending ones, so rejected ones are sent for
  // removal too.
  for (const auto& r : player->AccountInfo()->GuildRequestList) ids.push_back(r.GuildId);
  ++running_;
  auto cancel = server->Guild()->API_CancelRequest();
  {
    const auto box = JoinPageOpenBox();
    co_yield CGlobalManager::Instance()->StartCoroutine(cancel->Request(ids));
    JoinPageCloseBox(box, *cancel);
  }
  CL_GuildPage_JoinGuild* p = self.Get();
  if (!p) co_return;
  --p->running_;
  // A failure leaves the list as it was; it is cleared only once the server has accepted.
  if (cancel->isError()) co_return;
  p->_applicationGuilds.clear();
  if (p->_currentListType == ListType::Application) p->SetList({});
  // If the account still counts pending requests, the list is fetched anew and that routine writes
  // the count at its end. Otherwise the count is written here.
  if (player->AccountInfo()->PendingGuildRequestCount() > 0) {
    p->StartTask(p->CoFetchApplications());
  } else {
    p->WriteCount();
  }
}

void CL_GuildPage_JoinGuild::JoinGuild(int64_t guildId, JoinCallback callback) { StartTask(CoJoin(guildId, std::move(callback))); }

// Asks the player first, then sends the request. The callback runs only after a successful reply:
// a refusal, an error or a missing manager ends the routine silently. It is taken by value because
// a coroutine's reference parameter could dangle after the first wait. No member of the page is
// used after the start, so no Ref is needed.
engine::IEnumerator CL_GuildPage_JoinGuild::CoJoin(int64_t guildId, JoinCallback callback) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) co_return;
  // Shared between the routine and the box's callback, so the answer has a place to go whichever
  // of them ends first. It stays empty until the player chooses, and the loop below waits a step
  // at a time for that.
  auto answer = std::make_shared<std::optional<CUI_MessageBox::Result>>();
  ui->MessageBox(CLocalizationManager::GetString("Lobby.Guild.JoinGuildTips"), CUI_MessageBox::MessageBoxType::YES_NO,
                 [answer](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   if (box) box->Dismiss();
                   *answer = result;
                 });
  while (!answer->has_value()) co_yield nullptr;
  if (**answer != CUI_MessageBox::Result::YES) co_return;
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto join = server->Guild()->API_Join();
  {
    const auto box = JoinPageOpenBox();
    co_yield CGlobalManager::Instance()->StartCoroutine(join->Request(guildId));
    JoinPageCloseBox(box, *join);
  }
  if (join->isError() || !join->Respond) co_return;
  // Done for a pending reply as well as a joined one, so the next PruneRecommendations takes this
  // guild off the recommended list.
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) player->GuildCache()->Remove(guildId);
  if (join->Respond->Status == UserGuildRequest::ERequestStatus::JOINED) CL_GuildPage::OnJoinNewGuild("join");
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  // Stored as whole seconds since the epoch, and written for each successful reply, including one
  // that is only PENDING.
  CPlayerPrefs::SetPlayerPrefs("Guild", "LastJoinGuildTime", static_cast<int64_t>(now.count()));
  if (callback) callback(*join->Respond);
}

void CL_GuildPage_JoinGuild::CancelRequest(int64_t guildId, CancelCallback callback) {
  StartTask(CoCancel(guildId, std::move(callback)));
}

// Withdraws the request to one guild; the reply goes to the callback, and nothing is called on
// failure.
engine::IEnumerator CL_GuildPage_JoinGuild::CoCancel(int64_t guildId, CancelCallback callback) {
  engine::Ref<CL_GuildPage_JoinGuild> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto cancel = server->Guild()->API_CancelRequest();
  {
    const auto box = JoinPageOpenBox();
    co_yield CGlobalManager::Instance()->StartCoroutine(cancel->Request(std::vector<int64_t>(1, guildId)));
    JoinPageCloseBox(box, *cancel);
  }
  if (cancel->isError() || !cancel->Respond) co_return;
  // Comes before the page is looked up, so the caller hears the result even if this page is gone
  // by then.
  if (callback) callback(*cancel->Respond);
  CL_GuildPage_JoinGuild* p = self.Get();
  // Only the application list shows the withdrawn request as an entry of its own, so only that one
  // is fetched again. The count is written right away and does not wait for the fetch.
  if (p && p->_currentListType == ListType::Application) p->StartTask(p->CoFetchApplications());
  if (p) p->WriteCount();
}
