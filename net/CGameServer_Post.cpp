// The game server's request cycle: set-up, the POST, the reply and the reactions to its codes.
#include "net/CGameServer.h"
#include "net/CGameServer_FriendList.h"
#include "net/CGameServer_Inventory.h"
#include "net/CGameServer_UnitInventory.h"
#include "net/CGameServer_WeaponInventory.h"
#include "net/CGameServer_TeamFormation.h"
#include "net/CGameServer_User.h"
#include "net/CGameServer_GameProgress.h"
#include "net/CGameServer_Stage.h"
#include "net/CGameServer_Mailbox.h"
#include "net/CGameServer_LoginEvent.h"

#include <cctype>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "net/CUserGameSession.h"
#include "net/Converter.h"
#include "publish/kits/CPublishManager.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

namespace {

constexpr const char* kCategory = "CGameServer";

// The localised text, or the id itself while there is no text for it.
std::string Localised(const std::string& category, const std::string& id) {
  std::string text = CLocalizationManager::GetString(std::vector<std::string>{category, id});
  return text.empty() ? id : text;
}

// Without a global manager the page is None, so both page tests below answer false.
CGlobalManager::Page CurrentPage() {
  CGlobalManager* gm = CGlobalManager::Instance();
  return gm ? gm->page : CGlobalManager::Page::None;
}

bool InBattlePages() {
  auto page = CurrentPage();
  return page == CGlobalManager::Page::Battle || page == CGlobalManager::Page::BattleResult;
}

bool AtPrepareOrTitle() {
  auto page = CurrentPage();
  return page == CGlobalManager::Page::Prepare || page == CGlobalManager::Page::Title;
}

// Returns a shared copy, so a coroutine that holds it across frames keeps the kit alive even if
// the manager changes its own.
std::shared_ptr<IPublishKit> PublishKit() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish ? publish->publishKit : nullptr;
}

// Both texts must end together: "type" matches "Type", while "Types" stops after four letters with
// one left over and does not. The casts matter because tolower is undefined for negative char
// values.
bool EqualsIgnoreCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && !b[i];
}

// The culture-invariant general date and long time of a device-local date-time.
std::string GeneralDateTime(CGameServer::Instant instant) {
  using namespace std::chrono;
  // The offset is asked for this very moment, not for now, so a date on the other side of a clock
  // change shows its own local time. From here on sys_time merely carries the shifted value.
  auto local = instant.time_since_epoch() + CTime::LocalOffsetAt(instant.time_since_epoch().count());
  sys_time<milliseconds> t(local);
  // floor rounds down for times before 1970 too, so the rest of the day is never negative. A
  // shifted value of 90061000 ms gives day 1 and a rest of 3661000 ms, printed as 01/02/1970
  // 01:01:01.
  auto day = floor<days>(t);
  year_month_day ymd(day);
  hh_mm_ss<milliseconds> hms(t - day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buf;
}

}  // namespace

// These modules are made up front rather than at their first use, because ReadSections passes over
// a section whose module is not registered when the reply arrives.
CGameServer::CGameServer() {
  User();
  Inventory();
  UnitInventory();
  WeaponInventory();
  TeamFormation();
  FriendList();
  Mailbox();
  LoginEvent();
  Forge();
  Branch();
  TreasureBox();
}

// The resets stand in the body because it runs before any member is destroyed: the section map
// still exists while the modules take themselves out of it, whatever the order of the members.
CGameServer::~CGameServer() {
  // The modules unregister themselves from this client as they go.
  user_.reset();
  gameProgress_.reset();
  stage_.reset();
  mailbox_.reset();
  loginEvent_.reset();
  inventory_.reset();
  unitInventory_.reset();
  weaponInventory_.reset();
  teamFormation_.reset();
  friendList_.reset();
  forge_.reset();
  branch_.reset();
  treasureBox_.reset();
}

// One budget serves the whole process; PostProcessServerResult restarts it for each reply, before
// the sections are read.
engine::FrameBudget& CGameServer::SectionMergeBudget() {
  static engine::FrameBudget budget(kSectionMergeShare);
  return budget;
}

// This accessor and those below make their module at the first call and keep it, so the plain
// pointer stays valid until the client's destructor resets it.
CGameServer::CFriendList* CGameServer::FriendList() {
  if (!friendList_) friendList_ = std::make_unique<CFriendList>(this);
  return friendList_.get();
}

CGameServer::CTeamFormation* CGameServer::TeamFormation() {
  if (!teamFormation_) teamFormation_ = std::make_unique<CTeamFormation>(this);
  return teamFormation_.get();
}

CGameServer::CWeaponInventory* CGameServer::WeaponInventory() {
  if (!weaponInventory_) weaponInventory_ = std::make_unique<CWeaponInventory>(this);
  return weaponInventory_.get();
}

CGameServer::CUnitInventory* CGameServer::UnitInventory() {
  if (!unitInventory_) unitInventory_ = std::make_unique<CUnitInventory>(this);
  return unitInventory_.get();
}

CGameServer::CInventory* CGameServer::Inventory() {
  if (!inventory_) inventory_ = std::make_unique<CInventory>(this);
  return inventory_.get();
}

CGameServer::CUser* CGameServer::User() {
  if (!user_) user_ = std::make_unique<CUser>(this);
  return user_.get();
}

CGameServer::CUserGameSession* CGameServer::UserSession() {
  if (!userSession_) userSession_ = std::make_unique<CUserGameSession>(this);
  return userSession_.get();
}

// Only keys listed in kSaveDataKeys are accepted, as ReadSections looks for no others. A second
// module with the same key takes the place of the first.
bool CGameServer::RegisterSaveDataModule(IGameServerSaveDataModule* module) {
  std::string key = module->ModifiedKey();
  for (const char* known : kSaveDataKeys)
    if (key == known) {
      saveDataModules_[key] = module;
      return true;
    }
  CLog::Error("No save-data section " + key, kCategory);
  return false;
}

// Entries are found by pointer, not by key, so a module that was replaced under its key cannot
// remove its successor, and no virtual call is made on a module being destroyed.
void CGameServer::UnregisterSaveDataModule(IGameServerSaveDataModule* module) {
  for (auto it = saveDataModules_.begin(); it != saveDataModules_.end();)
    it = it->second == module ? saveDataModules_.erase(it) : std::next(it);
}

// Does nothing once a set-up has succeeded. After a failed one _init is still false, so the next
// round of Post tries again.
engine::IEnumerator CGameServer::Setup(std::shared_ptr<ServerRespond> respond) {
  if (_init) co_return;
  co_yield ReSetup(respond);
}

// Chooses a game server if none is chosen yet and points the client at its address. Failures are
// written to the request's err, mostly as a network error, which Post answers by trying again; a
// null respond just loses the reason.
engine::IEnumerator CGameServer::ReSetup(std::shared_ptr<ServerRespond> respond) {
  auto fail = [&respond](const std::string& err) {
    if (respond) respond->err = err;
  };
  CPublishManager* publish = CGlobalManager::Publish();
  if (!publish) {
    CLog::Error("No publish manager to choose the game server", kCategory);
    fail(ERROR_NETWORK);
    co_return;
  }
  // An address that is already known is kept; the server list is only asked for without one.
  if (publish->GameServerURL().empty()) {
    std::shared_ptr<IPublishKit> kit = publish->publishKit;
    auto list = kit ? kit->GetGameServerList() : nullptr;
    if (!list) {
      fail(ERROR_NETWORK);
      co_return;
    }
    co_yield list->Request();
    if (list->isError()) {
      fail(list->err);
      co_return;
    }
    const auto& servers = list->Respond().GameServerList;
    if (servers.empty()) {
      fail(ERROR_NETWORK);
      co_return;
    }
    // The first server is the default and the last one used wins if it is still listed: with A, B
    // and C, a last id of B gives B, and a last id of D gives A.
    std::string id = servers.front().Id;
    std::string last = CPlayerSetting::LastServerId();
    for (const auto& entry : servers)
      if (entry.Id == last) id = entry.Id;
    if (auto choose = kit->SetGameServer(id)) co_yield choose->Request();
  }
  // Read anew after the choice: an address that is still empty is how a choice without effect
  // shows.
  const std::string address = publish->GameServerURL();
  if (address.empty()) {
    fail(ERROR_NETWORK);
    co_return;
  }
  if (address != lastServerUrl) {
    // A new server means a new session and its own key.
    lastServerUrl = address;
    ClearCookie();
    ForgetKey();
  }
  SetDomain(address);
  // Set last, so every early exit above leaves the set-up to be done again.
  _init = true;
}

engine::IEnumerator CGameServer::PreProcessServerResult(const Form&, bool) { co_return; }

// Shows a text and holds the calling coroutine until the box is answered or gone. Without message
// boxes onPress runs at once, so the step that depends on it still happens.
engine::IEnumerator CGameServer::WaitForBox(std::string text, std::function<void()> onPress) {
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  if (!boxes) {
    CLog::Error("No message box for: " + text, kCategory);
    if (onPress) onPress();
    co_return;
  }
  // Shared with the box's callback, which may be called after this coroutine has ended. It also
  // keeps onPress from running twice when a box is both pressed and closed.
  auto pressed = std::make_shared<bool>(false);
  const engine::Ref<engine::Object> box = boxes->Tell(text, [pressed, onPress] {
    if (*pressed) return;
    *pressed = true;
    if (onPress) onPress();
  });
  while (!*pressed) {
    // A box closed without an answer (a scene change dismisses every box) ends the wait as if it
    // had been pressed, so the request never waits for a box nobody can press.
    IMessageBoxes* shown = CGlobalManager::MessageBoxes();
    if (!box || (shown && !shown->IsShowing(box))) {
      CLog::Warn("The box closed without an answer: " + text, kCategory);
      *pressed = true;
      if (onPress) onPress();
      break;
    }
    co_yield nullptr;
  }
}

void CGameServer::ReturnToPrepare(bool isLogout) {
  if (CGlobalManager::CPrepareScene* prepare = CGlobalManager::Prepare()) prepare->load(isLogout, nullptr);
}

// Runs one login for all requests that need it: if three are refused together, the first logs in
// while the other two wait and copy its result. The result comes back through a shared flag, as a
// coroutine here returns no value to the one that yields it.
engine::IEnumerator CGameServer::ReLogin(std::shared_ptr<bool> loggedIn) {
  if (reLoginRunning_) {
    while (reLoginRunning_) co_yield nullptr;
    *loggedIn = reLoginResult_;
    co_return;
  }
  // Raised before the first wait, so no second login can start in between. Below, the result is
  // stored before the flag drops, because the waiting requests read it as soon as they see the
  // flag down.
  reLoginRunning_ = true;
  ++reLoginCount_;
  bool ok = false;
  std::shared_ptr<IPublishKit> kit = PublishKit();
  std::shared_ptr<IPublishKit::ILoginOperation> login = kit ? kit->Login() : nullptr;
  if (login) {
    co_yield login->Request(LoginOperationParam{});
    ok = !login->isError();
    if (ok) {
      if (auto game = kit->LoginGameServer()) co_yield game->Request(login->UserId(), login->LoginPass());
    }
  }
  if (!ok) CLog::Warn("The re-login failed", kCategory);
  reLoginResult_ = ok;
  reLoginRunning_ = false;
  *loggedIn = ok;
}

// Runs set-up, request and reaction in rounds until the reply is final. A lost login or a network
// failure starts another round; success and other errors leave the loop with the outcome in
// respond.
engine::IEnumerator CGameServer::Post(std::shared_ptr<ServerRespond> respond, std::string path, Form form,
                                      bool silent) {
  respond->GameServer = this;
  // Start of the window in which network failures are retried without asking the player.
  float connectTime = engine::Time::time();
  while (true) {
    co_yield Setup(respond);
    if (!respond->isError()) {
      co_yield PreProcessServerResult(form, silent);
      co_yield WebRequestPost(respond, path, form);
      co_yield PostProcessServerResult(respond, silent);
    }
    // A silent request gets a single round: no retry, no login and no box, just the error for its
    // caller.
    if (silent) co_return;
    const std::string err = respond->err;
    // The login's own post must not ask for a login, or it would wait for the one it is part of.
    const bool loginPath = path.find("API_login") != std::string::npos;
    if ((err == "NotLogined" || respond->responseCode == 401) && !loginPath) {
      respond->Reset();
      auto loggedIn = std::make_shared<bool>(false);
      co_yield ReLogin(loggedIn);
      // A failed login is tried again every half second; once the network window has passed
      // without one, the player is asked before a new window starts.
      if (!*loggedIn && engine::Time::time() - connectTime >= kNetworkRetrySeconds) {
        co_yield WaitForBox(Localised("_ErrorCode", "ERROR_NETWORK_RETRY"), nullptr);
        connectTime = engine::Time::time();
      }
      // The pause also follows a successful login, before the request is sent again.
      co_yield engine::WaitForSeconds(kRetryPauseSeconds);
      continue;
    }
    if (err == ERROR_NETWORK && engine::Time::time() - connectTime < kNetworkRetrySeconds) {
      respond->Reset();
      co_yield engine::WaitForSeconds(kRetryPauseSeconds);
      continue;
    }
    if (err == ERROR_NETWORK) {
      co_yield WaitForBox(Localised("_ErrorCode", "ERROR_NETWORK_RETRY"), nullptr);
      // The game server's login of a running re-login: another re-login here would wait for the
      // one this request belongs to. The login ends with its error instead, which ends that
      // re-login, and the request that asked for it starts again.
      if (loginPath && reLoginRunning_) co_return;
      respond->Reset();
      auto loggedIn = std::make_shared<bool>(false);
      // The result is not looked at: if the login failed, the next round is refused as not logged
      // in and takes the branch above.
      co_yield ReLogin(loggedIn);
      respond->Reset();
      // The new window starts after the box and the login, so the time the player took to answer
      // is not counted.
      connectTime = engine::Time::time();
      continue;
    }
    if (err == "ERROR_ACCOUNT_NOT_ALLOWED") {
      // The player is told once; the request ends with the error rather than showing it again.
      co_yield WaitForBox(Localised("_ErrorCode", "ERROR_ACCOUNT_NOT_ALLOWED"), nullptr);
      co_return;
    }
    co_return;
  }
}

// Splits the parsed reply into its message, its time and its save-data sections, without merging
// anything. False means that a section has the wrong type; the remaining ones are still collected,
// and the caller decides what becomes of them. A reply without JSON counts as fine and gives no
// sections.
bool CGameServer::ReadSections(ServerRespond& respond,
                               std::vector<std::pair<IGameServerSaveDataModule*, std::string>>& out) {
  // Cleared first, so a message from an earlier round cannot pass for this one's.
  respond.mess.reset();
  if (!respond.json) return true;
  const nlohmann::json& reply = *respond.json;
  // The message is kept as JSON text, so a plain string keeps its quotes and a reader has to parse
  // it.
  if (auto it = reply.find("mess"); it != reply.end() && !it->is_null()) respond.mess = it->dump();
  // The server's time is applied before any section is merged.
  if (auto it = reply.find("_time"); it != reply.end() && !it->is_null()) ApplyTimeModified(it->dump());
  bool ok = true;
  // Walking the fixed key list makes the merge order that of kSaveDataKeys, whatever order the
  // reply uses. A section that has no module is skipped without an error.
  for (const char* key : kSaveDataKeys) {
    auto it = reply.find(key);
    if (it == reply.end() || it->is_null()) continue;
    if (!it->is_object()) {
      CLog::Error(std::string("The reply's section ") + key + " is not an object", kCategory);
      ok = false;
      continue;
    }
    auto module = saveDataModules_.find(key);
    if (module != saveDataModules_.end()) out.emplace_back(module->second, it->dump());
  }
  return ok;
}

// Gives a result only when an expiry date could be read; otherwise the player gets the plain ban
// text. Parsing is told not to throw, so broken text yields a value that is no object and ends at
// the type check.
std::optional<CGameServer::BannedDetail> CGameServer::ReadBannedDetail(const std::optional<std::string>& mess) {
  if (!mess) return std::nullopt;
  nlohmann::json value = nlohmann::json::parse(*mess, nullptr, false);
  if (!value.is_object()) return std::nullopt;
  BannedDetail detail;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (EqualsIgnoreCase(it.key(), "Type") && it->is_string()) detail.Type = it->get<std::string>();
    if (EqualsIgnoreCase(it.key(), "Expire") && it->is_string())
      detail.Expire = Converter::ParseDateTime(it->get<std::string>());
  }
  if (!detail.Expire) return std::nullopt;
  return detail;
}

// Reacts to the reply's error code first and merges its sections only if there is none. Some
// branches wait for the player or leave for the prepare page, and the error stays in respond for
// the caller.
engine::IEnumerator CGameServer::PostProcessServerResult(std::shared_ptr<ServerRespond> respond, bool silent) {
  // Reading the sections counts towards the frame's share of the merge.
  SectionMergeBudget().Restart();
  std::vector<std::pair<IGameServerSaveDataModule*, std::string>> sections;
  const bool sectionsOk = ReadSections(*respond, sections);
  const std::string err = respond->err;
  if (!err.empty()) CLog::Info("Reply error " + err, kCategory);

  // During a battle or its result this is passed over, and the request ends further down as an
  // ordinary error, so the player is not pulled out of the fight.
  if (err == "VersionExpire" && !InBattlePages()) {
    // The player is sent to the new version: the box's button starts its download, and the
    // request never completes, so its caller does not go on with a build the server refuses.
    const engine::Ref<CGameServer> self(this);
    // The button may be pressed much later; the reference then gives null if the client is gone.
    auto download = [self] {
      CGameServer* server = self.Get();
      std::shared_ptr<IPublishKit> kit = server ? PublishKit() : nullptr;
      if (kit) server->StartCoroutine(kit->DownloadNewVersion());
    };
    if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes())
      boxes->Tell(Localised("Server", "VersionExpire"), download);
    else
      CLog::Error("No message box for: " + Localised("Server", "VersionExpire"), kCategory);
    while (true) co_yield nullptr;
  }
  // Here the request ends at once with its error and does not wait for the box; the button alone
  // leads back to the prepare page.
  if (err == "BundleVersionExpire" && !InBattlePages()) {
    if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes())
      boxes->Tell(Localised("Server", "BundleVersionExpire"), [this] { ReturnToPrepare(true); });
    co_return;
  }
  if (err == "Maintain") {
    if (respond->mess && !respond->mess->empty()) {
      std::string text;
      try {
        CSON::CSONPtr detail = CSON::FromJSON(*respond->mess);
        text = detail->GetString("message").value_or("");
      } catch (const std::exception& e) {
        CLog::Error(std::string("The maintenance message cannot be read: ") + e.what(), kCategory);
      }
      // Covers a message that cannot be parsed as well as one without a "message" text, so the box
      // is never blank.
      if (text.empty()) text = Localised("_ErrorCode", "ERROR_UNKNOWN");
      co_yield WaitForBox(text, nullptr);
    }
    ClearCookie();
    StartCoroutine(KillAllRequest());
    // At the prepare or title page the player is already where the return would lead, so it is not
    // loaded again.
    if (!AtPrepareOrTitle()) ReturnToPrepare(false);
    co_return;
  }
  // A silent request shows no box for these codes and goes on to the plain error exit below.
  if (!silent && (err == "LoginExpire" || err == "Banned")) {
    std::string text = Localised("Server", "LoginExpire");
    if (err == "Banned") {
      std::optional<BannedDetail> detail = ReadBannedDetail(respond->mess);
      text = Localised("Server", "Banned");
      if (detail) {
        text = Localised("Server", "BannedUntil");
        std::string date = GeneralDateTime(*detail->Expire);
        // The date replaces the three characters of {0}: "Until {0}." becomes "Until 01/02/1970
        // 01:01:01." A translation without the placeholder gets the date after a space at its end.
        size_t at = text.find("{0}");
        text = at == std::string::npos ? text + " " + date : text.replace(at, 3, date);
      }
    }
    co_yield WaitForBox(text, [this] {
      StartCoroutine(KillAllRequest());
      if (!AtPrepareOrTitle()) ReturnToPrepare(false);
    });
    co_return;
  }
  // A reply that carries an error never changes the player's state, even if it brought sections.
  if (respond->isError()) co_return;
  // One malformed section rejects them all, so the state is not left with half of a reply merged.
  if (!sectionsOk) {
    respond->err = ERROR_UNKNOWN_REPLY;
    co_return;
  }
  // The modules run one after another, each taking over its text, and Post returns only after the
  // last, so the caller finds the merged state.
  for (auto& [module, text] : sections) co_yield module->OnSaveModified(std::move(text));
}
