// The client: sets up the platform facts, opens the bootstrap scene and runs the frame loop at the
// target frame rate, until the asked number of frames has run or the application quits.
#include <charconv>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/EmbeddedServer.h"
#include "root/BuildScenes.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/ui/EventSystem.h"
#include "data/CDatabase.h"
#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/OpenDebugConsole.h"
#include "data/CB_Database_Localization.h"
#include "core/device/CPlayerSetting.h"
#include "services/analytics/AnalyticsSink.h"
#include "services/analytics/CAnalyticsManager.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/net/WebRequest.h"
#include "engine/loop/Engine.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "ui/widgets/IUI_Button.h"
#include "lobby/CUI_URL.h"
#include "app/DrawRun.h"
#include "app/FastRunClock.h"
#include "app/StageRun.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "boot/CPrepareManager.h"
#include "boot/CTitleManager.h"
#include "core/app/CLoadingScreen.h"
#include "publish/kits/CPublishManager.h"

namespace {

#ifndef CLIENT_RESOURCES_DIR
#define CLIENT_RESOURCES_DIR "resources"
#endif

struct Options {
  std::string dataPath = "client-data";
  std::string resources = CLIENT_RESOURCES_DIR;
  long long frames = -1;  // -1: until the application quits
  bool fast = false;
  std::string logLevel;
  std::string logCategories;
  struct Screenshot {
    long long frame = 0;
    std::string path;  // absolute
  };
  std::vector<Screenshot> screenshots;
  std::string language;  // empty: the stored choice
  std::optional<CPublisher> edition;
  std::string serverList;  // a remote server set's list; empty: the embedded servers
  std::string caFile;
  std::string accountUrl;  // the remote set's account service (the studio editions' logins)
  std::string publisherPlatform;  // the remote set's publisher platform (the publisher edition's logins)
  std::string content;     // the bundle folder the embedded content network publishes
  std::string contentUrl;  // a remote content network instead
  bool autoEnter = true;
  std::string untilScene;  // stop once this scene is the active one; empty: never
  std::vector<std::string> lobbyUrls;  // lobby addresses opened in turn once the lobby is ready
  // Stages to play in turn ("first": the first not cleared), then stop.
  std::vector<std::string> playStages;
  std::string drawPool;
  long long drawCount = 1;
  long long battleFrames = 300000;
  bool debugConsole = false;
  std::string debugTab;  // the console's tab shown at start (empty: its log)
};

void Usage() {
  std::puts(
      "usage: client [options]\n"
      "  --data-path DIR        folder for persistent data (default: ./client-data)\n"
      "  --resources DIR        folder of the built-in assets (default: the build's tables)\n"
      "  --frames N             run N frames, then exit (default: until the client quits)\n"
      "  --fast                 step frames as fast as possible instead of in real time\n"
      "  --log-level LEVEL      Off, Fatal, Exception, Error, Warn, Info, Debug or Trace\n"
      "  --log-categories A,B   write only these log categories (and uncategorised lines)\n"
      "  --screenshot-at FRAME PATH  write a PNG of the screen and the UI at the end of that frame (a relative\n"
      "                         PATH is taken from the working folder); given again, one picture per frame;\n"
      "                         a picture that cannot be written or a frame the run does not reach exits 1\n"
      "  --language CODE        the texts' language, one of those the content holds (the sample: en, zh-cn)\n"
      "  --edition NAME         the publish kit's edition: NoPublisher (the default of this build unless it\n"
      "                         sets another), Velmora, VelmoraEN, Steam or Dovrel\n"
      "  --server-list URL      log in through this remote server list instead of the servers the client\n"
      "                         starts in its own process on loopback\n"
      "  --ca-file FILE         with --server-list: trust only this certificate authority (PEM)\n"
      "  --account-url URL      with --server-list: the account service the studio editions (Velmora,\n"
      "                         VelmoraEN, Steam) log in through\n"
      "  --publisher-platform URL  with --server-list: the publisher platform the publisher edition\n"
      "                         (Dovrel) logs in and pays through\n"
      "  --content DIR          the bundle folder the local content network publishes (default: the\n"
      "                         content_network folder beside the executable)\n"
      "  --content-url URL      load bundles from this remote content network instead\n"
      "  --stay-on-title        do not tick the agreement and press Enter on the title by itself: the title is\n"
      "                         left to the player (and to the taps and presses of --lobby-url)\n"
      "  --until-scene NAME     stop once the scene of that name is the active one (Lobby: logged in)\n"
      "  --lobby-url URL        once in the lobby, open this address (Lobby/StageSelect/Main/Stage?Chapter=_Chapter_1);\n"
      "                         a tap or a press given before the lobby goes to the title once it takes input;\n"
      "                         given again, the addresses open in turn, 90 frames apart; \"back\" goes back\n"
      "                         one page as the back button does, \"escape\" taps the back key (closing a\n"
      "                         popup such as a pack promotion), \"enter\" taps the chat key, \"press:PATH\"\n"
      "                         presses the shown button whose object path ends with PATH (press:W0),\n"
      "                         \"tap:X,Y\" presses the pointer at that screen point (pixels from the bottom left)\n"
      "                         and lifts it a frame later: the interface and the battle field both take it\n"
      "  --play-stage ID        once in the lobby, play this stage to its end as a player would and stop\n"
      "  --draw-pool ID         once in the lobby, draw once from this pool, show the results, go back and stop\n"
      "  --draw-count N         with --draw-pool: press the pool's button that draws N (1, the default, or 10)\n"
      "                         (\"first\": the campaign's next stage, battle or story, not cleared; a story stage\n"
      "                         plays its story to its end): the stage select, the first team, the battle\n"
      "                         (with auto play once the player has opened it, else the player's turns\n"
      "                         played by hand), the result and back to the lobby;\n"
      "                         the exit code is 1 when a step fails. Given again, the stages are played in turn\n"
      "                         in the same run. The sample's modes: _Stage_Dungeon1 (the dungeon run: its\n"
      "                         artifact offers and room map answered on screen; it opens once 1-3 is cleared,\n"
      "                         so a new player plays first three times before it) and _Stage_WantedBoss_01\n"
      "                         (the wanted boss, scored on its panel and checked by the server); \"arena\" plays\n"
      "                         one ranked arena match: the arena's hub, its PvP button, the ranking page\n"
      "                         (a new player's defence field first), the challenge with its ticket, the next\n"
      "                         opponent, the team formation, the battle against the opponent's defence with\n"
      "                         its time limit, the PvP start and result screens and back to the ranking page\n"
      "  --battle-frames N      with --play-stage: the frames the battle may take (default 300000)\n"
      "  --debug-console        open the in-game debug console at start (its log, options, command, localisation,\n"
      "                         hierarchy, flag, item, graphics, nested scroll test and chat test tabs, and the\n"
      "                         test scenes: the character viewer, the effect tester, the team clipboard, the\n"
      "                         pause-blur keys and the accessory test); the back-quote key shows and hides it\n"
      "  --debug-tab NAME       with the console open at start, show its tab NAME (\"Viewer\", \"Effects\"...)\n"
      "  --help                 this text");
}

// An option's value that cannot be used: one line that names the option and the value.
bool BadValue(std::string_view option, const std::string& value, const char* why) {
  std::fprintf(stderr, "client: %.*s \"%s\": %s\n", static_cast<int>(option.size()), option.data(), value.c_str(), why);
  return false;
}

// "tap:X,Y" with two whole numbers: a point on the screen in pixels.
// A lobby address's query value as the page's own caller would have set it: a truth value, a whole
// number written in its plain form, or text. Pages read their flags and levels by type, so a
// "true" or a "5" left as text would never reach them.
void SetQueryValue(CSON& cson, std::string_view key, const std::string& text) {
  if (text == "true" || text == "false") {
    cson.SetBoolean(key, text == "true");
    return;
  }
  int32_t number = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number);
  if (!text.empty() && error == std::errc() && at == end && std::to_string(number) == text) {
    cson.SetInt(key, number);
    return;
  }
  cson.SetString(key, text);
}

bool ParseScreenPoint(const std::string& entry, engine::Vector2* out) {
  if (entry.rfind("tap:", 0) != 0) return false;
  const std::string rest = entry.substr(4);
  const size_t comma = rest.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 >= rest.size()) return false;
  for (size_t i = 0; i < rest.size(); ++i)
    if (i != comma && (rest[i] < '0' || rest[i] > '9')) return false;
  if (rest.size() > 12) return false;
  if (out) *out = engine::Vector2(static_cast<float>(std::stoi(rest.substr(0, comma))),
                                  static_cast<float>(std::stoi(rest.substr(comma + 1))));
  return true;
}

// A whole number at least `least`, the whole text.
bool ParseCount(const std::string& text, long long least, long long& out) {
  if (text.empty() || text.front() == ' ' || text.front() == '+') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < least) return false;
  out = v;
  return true;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // The option's value, or a line that names what it needs.
    auto value = [&](std::string& out, const char* needs) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "client: %s needs %s\n", argv[i], needs);
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto nonEmpty = [&](std::string& out, const char* needs) {
      if (!value(out, needs)) return false;
      if (out.empty()) return BadValue(a, out, (std::string("needs ") + needs).c_str());
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else if (a == "--data-path") {
      if (!value(o.dataPath, "a folder")) return false;
      if (o.dataPath.empty()) {
        std::fprintf(stderr, "client: --data-path needs a folder, not an empty name\n");
        return false;
      }
    } else if (a == "--resources") {
      if (!value(o.resources, "a folder")) return false;
      if (o.resources.empty()) {
        std::fprintf(stderr, "client: --resources needs a folder, not an empty name\n");
        return false;
      }
    } else if (a == "--frames") {
      if (!value(v, "a count of frames")) return false;
      if (!ParseCount(v, 0, o.frames)) return BadValue(a, v, "not a count of frames (a whole number, 0 or more)");
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--log-level") {
      if (!value(o.logLevel, "a level (Off, Fatal, Exception, Error, Warn, Info, Debug or Trace)")) return false;
    } else if (a == "--log-categories") {
      if (!value(o.logCategories, "a list of categories")) return false;
    } else if (a == "--screenshot-at") {
      Options::Screenshot shot;
      if (!value(v, "a frame and a file name (FRAME PATH)")) return false;
      if (!ParseCount(v, 0, shot.frame)) return BadValue(a, v, "not a frame number (a whole number, 0 or more)");
      if (i + 1 >= argc) {
        std::fprintf(stderr, "client: --screenshot-at %s needs a file name after the frame\n", v.c_str());
        return false;
      }
      shot.path = argv[++i];
      if (shot.path.empty()) return BadValue(a, v + " " + shot.path, "needs a file name after the frame");
      // As on every command line, a relative name is taken from the working folder.
      std::error_code ec;
      shot.path = std::filesystem::absolute(shot.path, ec).string();
      o.screenshots.push_back(std::move(shot));
    } else if (a == "--edition") {
      if (!value(v, "an edition name")) return false;
      o.edition = enumnames::Parse<CPublisher>(v);
      if (!o.edition) {
        std::fprintf(stderr, "client: unknown edition %s\n", v.c_str());
        return false;
      }
    } else if (a == "--language") {
      if (!nonEmpty(o.language, "a language code")) return false;
    } else if (a == "--server-list") {
      if (!nonEmpty(o.serverList, "an address")) return false;
    } else if (a == "--ca-file") {
      if (!nonEmpty(o.caFile, "a file")) return false;
    } else if (a == "--account-url") {
      if (!nonEmpty(o.accountUrl, "an address")) return false;
    } else if (a == "--publisher-platform") {
      if (!nonEmpty(o.publisherPlatform, "an address")) return false;
      std::string why;
      if (!o.publisherPlatform.starts_with("https://") || !engine::WebRequest::IsAllowedUrl(o.publisherPlatform, &why))
        return BadValue(a, o.publisherPlatform, "not an https address");
      if (o.publisherPlatform.back() != '/') o.publisherPlatform += '/';
    } else if (a == "--content") {
      if (!nonEmpty(o.content, "a folder")) return false;
    } else if (a == "--content-url") {
      if (!nonEmpty(o.contentUrl, "an address")) return false;
    } else if (a == "--stay-on-title") {
      o.autoEnter = false;
    } else if (a == "--until-scene") {
      if (!nonEmpty(o.untilScene, "a scene name")) return false;
    } else if (a == "--lobby-url") {
      if (!value(v, "a lobby address")) return false;
      if (v.rfind("Lobby", 0) != 0 && v != "back" && v != "escape" && v != "enter" && (v.rfind("press:", 0) != 0 || v.size() <= 6) &&
          !ParseScreenPoint(v, nullptr))
        return BadValue(a, v, "not a lobby address (Lobby/..., back, escape, enter or press:PATH)");
      o.lobbyUrls.push_back(v);
    } else if (a == "--draw-pool") {
      if (!nonEmpty(v, "a pool id")) return false;
      o.drawPool = v;
    } else if (a == "--draw-count") {
      if (!value(v, "a count of draws")) return false;
      if (!ParseCount(v, 1, o.drawCount) || o.drawCount > 1000)
        return BadValue(a, v, "not a count of draws (the draw a button makes: 1 or 10)");
    } else if (a == "--play-stage") {
      if (!nonEmpty(v, "a stage id (or first, or arena)")) return false;
      o.playStages.push_back(v);
    } else if (a == "--battle-frames") {
      if (!value(v, "a count of frames")) return false;
      if (!ParseCount(v, 1, o.battleFrames)) return BadValue(a, v, "not a count of frames (a whole number, 1 or more)");
    } else if (a == "--debug-console") {
      o.debugConsole = true;
    } else if (a == "--debug-tab") {
      if (!nonEmpty(v, "a console tab's name")) return false;
      o.debugConsole = true;
      o.debugTab = v;
    } else {
      std::fprintf(stderr, "client: unknown option %s\n", argv[i]);
      return false;
    }
  }
  return true;
}

bool ApplyLogOptions(const Options& o) {
  // The publisher edition's SDK is, off the phone, a stand-in that hands its logins to the login
  // server of this process, or against a server set apart to that set's publisher platform.
  if (!o.serverList.empty() && o.edition == CPublisher::Dovrel && o.publisherPlatform.empty()) {
    std::fprintf(stderr, "client: --edition Dovrel with --server-list logs in through the set's publisher platform: "
                         "give its address with --publisher-platform\n");
    return false;
  }
  if (!o.logLevel.empty()) {
    CLog::LogLevel level;
    if (!CLog::ParseLevel(o.logLevel, level)) {
      std::fprintf(stderr, "client: --log-level \"%s\": not a log level (Off, Fatal, Exception, Error, Warn, Info, Debug or Trace)\n",
                   o.logLevel.c_str());
      return false;
    }
    CLog::CurrentLogLevel(level);
  }
  // A run the developer's options drive (a check's run, a look at a page) keeps the engine's whole
  // log; a player's plain run leaves it to the prepare scene, which keeps only warnings and worse. A
  // run left on the title is a player's too: the title's own controls log in.
  CPrepareManager::KeepEngineLog = o.fast || o.frames >= 0 || !o.logLevel.empty() || !o.screenshots.empty() ||
                                   !o.untilScene.empty() || !o.lobbyUrls.empty() || !o.playStages.empty() ||
                                   !o.drawPool.empty() || o.debugConsole;
  if (!o.logCategories.empty()) {
    std::unordered_set<std::string> set;
    size_t start = 0;
    while (start <= o.logCategories.size()) {
      size_t comma = o.logCategories.find(',', start);
      if (comma == std::string::npos) comma = o.logCategories.size();
      if (comma > start) set.insert(o.logCategories.substr(start, comma - start));
      start = comma + 1;
    }
    CLog::LogCategories(std::move(set));
  }
  return true;
}

// The headless player on the title: once a server is chosen, ticks the agreement and presses
// Enter, once.
class AutoEnter {
 public:
  void Frame() {
    if (done_) return;
    engine::GameObject* go = engine::GameObject::Find("CTitleManager");
    CTitleManager* title = go ? go->GetComponent<CTitleManager>() : nullptr;
    if (!title || !title->setup || !title->serverData()) return;
    if (!title->privateAgreeBtn) {
      CLog::Info("Title: the agreement is accepted for this headless run (--stay-on-title leaves it to the player)");
      title->SetPrivateAgree(true);
    }
    CLog::Info("Title: Enter pressed");
    title->PressEnter();
    done_ = true;
  }

 private:
  bool done_ = false;
};

// Whether a message box stands over the promotions: a page's error or question, the player's to
// read and answer (a page's lesson box over them is passed on with them, as before).
bool MessageOverPromotions(const std::vector<CUI_PackPromoBox*>& promos) {
  for (CUI_PackPromoBox* box : promos) {
    CUI_OverlayManager* stack = box->UIOverlayManager.Get();
    if (!stack) continue;
    return dynamic_cast<CUI_MessageBox*>(stack->GetLastItem()) != nullptr;
  }
  return false;
}

// The headless player in the lobby: opens the given addresses in turn, as the menus would. The
// text after "?" holds the address's parameters as key=value pairs joined by "&", each a text.
class LobbyVisit {
 public:
  explicit LobbyVisit(std::vector<std::string> urls) : urls_(std::move(urls)) {}
  void Frame() {
    if (urls_.empty()) return;
    // The pack promotions of the login stand over every page, also over one opened before they
    // came: passed on with the back key, as a player does, before and after the addresses open.
    // A message a page shows over them (its error, its question) is the player's to read first:
    // the back key waits while it stands on top.
    const auto promos = engine::GameObject::FindObjectsOfType<CUI_PackPromoBox>(true);
    if (std::any_of(promos.begin(), promos.end(), [](CUI_PackPromoBox* box) { return !box->Dismissed(); }) &&
        !MessageOverPromotions(promos)) {
      if (engine::Time::frameCount() % 30 == 0) engine::InputSystem::keyboard().Tap("escape");
      wait_ = std::max(wait_, 30);
      // Were the back key that passes a promotion on to close the address opened before it came,
      // the history would stand shorter than it stood as the promotion came (a page that passes
      // its address on to another page lengthens it or keeps its length).
      if (!opened_.empty() && !reopen_) {
        auto* history = CLobbyManager::History();
        shownDepth_ = history ? history->Urls.size() : 0;
        reopen_ = true;
      }
      return;
    }
    CLobbyManager* lobby = CLobbyManager::Instance();
    if (reopen_ && lobby && !lobby->IsAnyPageLoading()) {
      reopen_ = false;
      auto* history = CLobbyManager::History();
      if (history && history->Urls.size() < shownDepth_ && next_ > 0) {
        CLog::Info("Lobby: " + opened_ + " was closed with the promotion: opened again");
        --next_;
      }
    }
    if (next_ >= urls_.size()) return;
    CGlobalManager::CLobbyScene* scene = CGlobalManager::Lobby();
    const bool inLobby = lobby && lobby->Ready() && scene && !scene->IsLoading();
    // Before the lobby, a tap or a press goes to the title once it takes input: the player logs
    // in by the title's own controls.
    if (!inLobby) {
      const std::string& entry = urls_[next_];
      const bool pointer = entry.rfind("tap:", 0) == 0 || entry.rfind("press:", 0) == 0;
      engine::GameObject* go = pointer ? engine::GameObject::Find("CTitleManager") : nullptr;
      CTitleManager* title = go ? go->GetComponent<CTitleManager>() : nullptr;
      // The loading screen's cover takes every tap until it has faded out.
      CLoadingScreen* loading = CGlobalManager::Loading();
      if (!title || !title->setup || (loading && loading->IsShowing())) {
        wait_ = 90;
        return;
      }
    } else if (lobby->IsAnyPageLoading()) {
      // A page still loading (the news after a login) shows itself once loaded, over an address
      // opened meanwhile: wait until it has.
      wait_ = std::max(wait_, 30);
      return;
    }
    if (wait_ > 0 && --wait_ > 0) return;
    const std::string& entry = urls_[next_];
    if (entry == "back") {
      // What the top strip's back button does: leaves the page on top (the news after a login).
      CLog::Info("Lobby: back from " + (CLobbyManager::History() ? CLobbyManager::History()->CurrentUrl().url : std::string()));
      lobby->UrlBack();
      opened_.clear();
      ++next_;
      wait_ = 90;
      return;
    }
    if (entry == "escape" || entry == "enter") {
      // The back key closes the popup on top (a pack promotion after the news); the chat key
      // opens or leaves the chat.
      CLog::Info(entry == "escape" ? "Lobby: the back key tapped" : "Lobby: the chat key tapped");
      engine::InputSystem::keyboard().Tap(entry);
      opened_.clear();
      ++next_;
      wait_ = 90;
      return;
    }
    if (engine::Vector2 at; ParseScreenPoint(entry, &at)) {
      // A player's tap on the screen: the pointer goes down at the point and comes up a frame later.
      // The interface hears it through its event system, the field's own input through the mouse.
      engine::Mouse& mouse = engine::InputSystem::mouse();
      engine::EventSystem* ui = engine::EventSystem::current();
      if (!ui) {
        // The headless client has no pointer of its own: the first tap brings the interface's.
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        engine::Object::DontDestroyOnLoad(events);
        ui = events->AddComponent<engine::EventSystem>();
      }
      if (!tapMoved_) {
        // The pointer comes to the point first, as a player's does, so that what the press starts
        // reads the pointer where it goes down (a move takes effect with the next frame's input).
        mouse.MoveTo(at);
        tapMoved_ = true;
        wait_ = 1;
        return;
      }
      if (!tapDown_) {
        mouse.Press("leftButton");
        if (ui) ui->PointerDown(engine::EventSystem::kMouseLeft, at);
        tapDown_ = true;
        wait_ = 2;
        return;
      }
      mouse.Release("leftButton");
      if ((ui = engine::EventSystem::current())) ui->PointerUp(engine::EventSystem::kMouseLeft, at);
      tapDown_ = false;
      tapMoved_ = false;
      CLog::Info("Lobby: tapped the screen at " + entry.substr(4));
      opened_.clear();
      ++next_;
      wait_ = 90;
      return;
    }
    if (entry.rfind("press:", 0) == 0) {
      // A press of the shown button whose object path ends with the given names, as a player's tap.
      const std::string path = entry.substr(6);
      IUI_Button* pressed = nullptr;
      for (IUI_Button* button : engine::GameObject::FindObjectsOfType<IUI_Button>()) {
        if (!button->isActiveAndEnabled()) continue;
        std::string full;
        for (engine::Transform* t = button->transform(); t; t = t->parent()) full = t->gameObject()->name() + (full.empty() ? "" : "/" + full);
        if (full == path || (full.size() > path.size() && full.compare(full.size() - path.size(), path.size(), path) == 0 &&
                             full[full.size() - path.size() - 1] == '/')) {
          pressed = button;
          break;
        }
      }
      if (pressed) {
        CLog::Info("Lobby: pressed " + path);
        pressed->SimulateClickOnce();
      } else {
        CLog::Warn("Lobby: no shown button at " + path);
      }
      opened_.clear();
      ++next_;
      wait_ = 90;
      return;
    }
    const size_t q = entry.find('?');
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    if (q != std::string::npos) {
      std::string_view rest = std::string_view(entry).substr(q + 1);
      while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const size_t eq = pair.find('=');
        if (eq != std::string_view::npos) SetQueryValue(*cson, pair.substr(0, eq), std::string(pair.substr(eq + 1)));
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
      }
    }
    const std::string url = entry.substr(0, q);
    // The news the login opens is a window of its own: a player closes it before opening another
    // window (its close leaves the home page). Opened over it, the other window would stand beside
    // it, two windows at once.
    if (!newsPassed_) {
      auto [root, rest] = CUI_URL::UrlSeparateFirst(url);
      auto [key, sub] = CUI_URL::UrlSeparateFirst(rest);
      CLobbyPageBase* news = lobby->getPage("News");
      if (root == CLobbyManager::URL && key != "News" && lobby->UrlConfigMap.count(key) &&
          !lobby->ConfigOf(key).CloseOthersPages && news && news->gameObject()->activeInHierarchy()) {
        CLog::Info("Lobby: the login's news closed before " + url);
        newsPassed_ = true;
        lobby->UrlBack();
        wait_ = 90;
        return;
      }
    }
    // A page may go back on its own as it opens (the wanted-boss ranking of an event not known
    // shows its box and returns): that visit is done, and only a change the lobby refused is
    // tried again. Otherwise each try would open the page's box once more.
    std::string reached;
    const int32_t watch = lobby->AddPostPageChangeCallback([&reached](const std::string& to, const std::shared_ptr<CSON>&) {
      if (reached.empty()) reached = to;
    });
    CUI_URL::Go(url, cson);
    lobby->RemovePostPageChangeCallback(watch);
    wait_ = 90;
    auto* history = CLobbyManager::History();
    const std::string now = history ? history->CurrentUrl().url : std::string();
    if (now == url || reached == url) {
      CLog::Info("Lobby: opened " + url + " at frame " + std::to_string(engine::Time::frameCount()) +
                 (now == url ? std::string() : ", and the page went back to " + now));
      opened_ = url;
      newsPassed_ = true;
      ++next_;
      tries_ = 0;
    } else if (++tries_ >= kMaxTries) {
      // A presentation that holds the lobby (the daily login) refuses changes; it ends on its own.
      CLog::Warn("Lobby: could not open " + url);
      ++next_;
      tries_ = 0;
    }
  }

 private:
  std::vector<std::string> urls_;
  bool tapMoved_ = false;
  bool tapDown_ = false;
  static constexpr int32_t kMaxTries = 40;
  size_t next_ = 0;
  int32_t wait_ = 90;
  int32_t tries_ = 0;
  std::string opened_;  // the address opened last, when it was an address
  size_t shownDepth_ = 0;  // the history's length when a promotion came over that address
  bool reopen_ = false;
  bool newsPassed_ = false;  // the login's news was closed before the first address, if it stood
};

// A fast run draws the same numbers each time, on the client and on its local server: the
// generators start from a fixed seed.
constexpr int32_t kFastRunSeed = 20240607;
void SeedFastRun() {
  engine::Random::InitState(kFastRunSeed);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // The threads beside the main one (the embedded servers', the downloads' and the saves'
  // workers) allocate little: they share one arena rather than keep one each. Blocks of 256 KB and
  // more (pictures, render targets, bundles, tables) are mapped apart and given back when freed,
  // rather than leave holes in the heap that its small blocks then keep resident.
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  // A termination request from the system ends the loop like a quit, so that the shutdown below
  // saves and joins.
  engine::Application::HandleQuitSignals();
  engine::Application::HandlePauseSignals();
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "client: --help lists the options\n");
    return 2;
  }
  if (!ApplyLogOptions(options)) return 2;
  if (options.fast) SeedFastRun();

  const std::string& dataPath = options.dataPath;
  std::error_code ec;
  if (!std::filesystem::is_directory(options.resources, ec)) {
    std::fprintf(stderr, "client: the resources folder %s %s\n", options.resources.c_str(),
                 std::filesystem::exists(options.resources, ec) ? "is not a folder" : "does not exist");
    return 1;
  }
  std::filesystem::create_directories(dataPath, ec);
  if (ec) {
    std::fprintf(stderr, "client: cannot create %s: %s\n", dataPath.c_str(), ec.message().c_str());
    return 1;
  }
  engine::Application::SetPersistentDataPath(std::filesystem::absolute(dataPath).string());
  // Off the phone the analytics services are stand-ins: what they would report is kept beside the
  // player's data.
  AnalyticsSink::Open(engine::Application::persistentDataPath());
  engine::Application::OnOpenURL([](const std::string& url) { AnalyticsSink::Write("browser", "open_url", {{"url", url}}); });
  engine::PlayerPrefs::Reload();

  engine::Resources::SetRoot(options.resources);
  // The pages packed with the application lie among its built-in assets.
  engine::Application::SetStreamingAssetsPath((std::filesystem::path(options.resources) / "StreamingAssets").string());
  CPublishManager::SetEdition(options.edition);
  if (!options.language.empty()) CPlayerSetting::Language(options.language);
  bool languageChecked = options.language.empty();

  std::unique_ptr<embedded::EmbeddedServer> servers;
  if (options.serverList.empty()) {
    std::string content = options.content;
    if (content.empty() && options.contentUrl.empty()) {
      content = embedded::FindContentFolder();
      if (content.empty()) CLog::Warn("client: no content_network folder beside the executable: bundles are not published");
    }
    servers = std::make_unique<embedded::EmbeddedServer>((std::filesystem::absolute(dataPath) / "local-server").string(), content);
    servers->SampleLanguage(CPlayerSetting::Language());
    servers->KeyFolder(embedded::UserKeyFolder());
    if (options.fast) servers->RepeatableDraws(kFastRunSeed);
    if (!servers->Start()) return 1;
    const std::string contentUrl = options.contentUrl.empty() ? servers->ContentUrl() : options.contentUrl;
    embedded::UseServerList(servers->ServerListUrl(), servers->CaFile(), contentUrl, servers->AccountUrl());
    // Off the phone the publisher's SDK is the local stand-in of its phone side; the store pays
    // through it in every edition.
    embedded::UsePublisherSdk(servers->PublisherSdk());
    CLog::Info("client: local servers on loopback, server list " + servers->ServerListUrl() +
               (content.empty() ? std::string() : ", bundles from " + content));
  } else {
    embedded::UseServerList(options.serverList, options.caFile, options.contentUrl, options.accountUrl);
    if (!options.publisherPlatform.empty()) {
      embedded::UsePublisherPlatform((std::filesystem::absolute(dataPath) / "publisher").string(), options.publisherPlatform);
    }
    CLog::Info("client: server list " + options.serverList);
  }
  AutoEnter autoEnter;
  LobbyVisit lobbyVisit(options.lobbyUrls);
  std::unique_ptr<StageRun> stageRun;
  size_t stagesStarted = 0;
  auto nextStageRun = [&] {
    const std::string& id = options.playStages[stagesStarted++];
    stageRun = std::make_unique<StageRun>(StageRun::Options{id == "first" ? std::string() : id, options.battleFrames});
  };
  if (!options.playStages.empty()) nextStageRun();
  std::unique_ptr<DrawRun> drawRun;
  if (!options.drawPool.empty()) {
    DrawRun::Options draw{options.drawPool};
    draw.draws = static_cast<int32_t>(options.drawCount);
    // Each sheet of a larger draw is opened and each new unit presented before the results show,
    // and its sheet of results takes longer to settle.
    draw.stepFrames *= std::max<int64_t>(1, draw.draws / 2);
    draw.resultFrames *= std::max<int64_t>(1, draw.draws / 2);
    drawRun = std::make_unique<DrawRun>(draw);
  }

  BuildScenes::Register();
  RuntimeServices::Install();
  BuildScenes::StartBootstrap();
  if (options.debugConsole) {
    CDebugConsoleKit* kit = OpenDebugConsole();
    if (kit && !options.debugTab.empty()) {
      if (kit->TabContent(options.debugTab))
        kit->ShowTab(options.debugTab);
      else
        engine::Debug::LogError("client: --debug-tab \"" + options.debugTab + "\": the console has no such tab");
    }
  }

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  long long frame = 0;
  // A fast run's real-time clock moves on by a frame's time per frame and stands still within one.
  auto fastClock = std::make_shared<FastRunClock>(
      [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); });
  if (options.fast) engine::Time::SetClock([fastClock] { return fastClock->Now(); });
  std::vector<Options::Screenshot> unwritten;
  bool languageRefused = false;
  while (options.frames < 0 || frame < options.frames) {
    int32_t fps = engine::Application::targetFrameRate();
    float target = fps > 0 ? 1.0f / static_cast<float>(fps) : 1.0f / 60.0f;
    float delta = target;
    double stalled = 0.0;
    if (!options.fast) {
      auto now = Clock::now();
      auto elapsed = std::chrono::duration<float>(now - last).count();
      if (fps > 0 && elapsed < target) {
        // The time left until the next frame goes to the transfers and workers: a request's round
        // trips (connection, TLS set-up, the reply) then pass within one frame's wait instead of
        // costing a frame each.
        const auto frameEnd = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(target));
        while ((now = Clock::now()) < frameEnd) {
          const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(frameEnd - now);
          if (left.count() == 0 || (engine::WebRequest::PendingCount() == 0 && engine::BackgroundWorker::Running() == 0)) {
            std::this_thread::sleep_for(frameEnd - now);
            continue;
          }
          engine::Engine::WaitForPendingWork(left);
        }
        elapsed = std::chrono::duration<float>(now - last).count();
      }
      last = now;
      delta = elapsed;
    } else {
      // Fast frames do not wait for the clock, but every transfer and worker pending runs to its
      // end before the next frame: what a frame picks up then does not depend on how quickly the
      // peers and the threads went, and the loop does not spin. A wait that sees no progress
      // within its limit (a peer that does not answer) lets the frame go on and moves the clock
      // on by what it waited, so the game's own time-outs still come.
      stalled = SettlePendingWork();
    }
    for (const Options::Screenshot& shot : options.screenshots)
      if (frame == shot.frame)
        engine::ScreenCapture::CaptureScreenshot(shot.path, [&unwritten, shot](bool written) {
          if (!written) unwritten.push_back(shot);
        });
    engine::Engine::Step(delta);
    if (options.fast) fastClock->EndFrame(delta, stalled);
    if (!languageChecked && CGlobalManager::IsInstanceExist() && CGlobalManager::Instance()->IsDatabaseReady()) {
      // The language asked for must be one the texts hold: a run in another would show none.
      languageChecked = true;
      std::vector<std::string> held;
      if (auto texts = CDatabase::Lzdb())
        for (const CLocalizationPackageList& list : texts->Packages)
          for (const CLocalizationPackage& package : list.packageList)
            if (std::find(held.begin(), held.end(), package.Language) == held.end()) held.push_back(package.Language);
      if (std::find(held.begin(), held.end(), options.language) == held.end()) {
        std::string list;
        for (const std::string& code : held) list += (list.empty() ? "" : ", ") + code;
        std::fprintf(stderr, "client: --language \"%s\": the texts hold %s\n", options.language.c_str(),
                     list.empty() ? "no language" : list.c_str());
        languageRefused = true;
        break;
      }
      CLog::Info("client: the texts are shown in " + options.language);
    }
    if (options.autoEnter) autoEnter.Frame();
    lobbyVisit.Frame();
    if (drawRun) {
      drawRun->Frame();
      if (drawRun->Finished()) {
        ++frame;
        break;
      }
    }
    if (stageRun) {
      stageRun->Frame();
      if (stageRun->Done() && stagesStarted < options.playStages.size()) {
        nextStageRun();
      } else if (stageRun->Finished()) {
        ++frame;
        break;
      }
    }
    ++frame;
    if (engine::Application::IsQuitRequested()) break;
    if (!options.untilScene.empty() && engine::SceneManager::GetActiveScene().name() == options.untilScene) {
      // The lobby counts once its load has ended, on every road into it.
      CGlobalManager::CLobbyScene* lobby = options.untilScene == "Lobby" ? CGlobalManager::Lobby() : nullptr;
      if (!lobby || !lobby->IsLoading()) break;
    }
  }

  // No worker may still run (table decoding, in the crypto library) while the process's exit
  // handlers tear the libraries down: stop and join them all first.
  engine::BackgroundWorker::StopAndJoinAll();
  RuntimeServices::Shutdown();
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) analytics->OnApplicationQuit();
  engine::PlayerPrefs::Save();
  if (servers) {
    servers->Stop();
    const embedded::EmbeddedServer::ContentTally sent = servers->Tally();
    CLog::Info("client: the local content network sent " + std::to_string(sent.documents) + " documents and " +
               std::to_string(sent.bundles) + " bundles");
  }
  // How many frames filled their pixels tells a maintainer what the run's drawing cost.
  CLog::Info("client: ran " + std::to_string(frame) + " frames, scene \"" + engine::SceneManager::GetActiveScene().name() +
             "\"; " + std::to_string(engine::RenderPipeline::pixelFramesRendered()) + " drawn with their pixels");
  if (languageRefused) return 2;
  int code = engine::Application::ExitCode();
  // The pictures asked for: each written, or the run says which was not and fails.
  for (const Options::Screenshot& shot : unwritten) {
    std::fprintf(stderr, "client: --screenshot-at %lld %s: the picture could not be written\n", shot.frame, shot.path.c_str());
    code = code ? code : 1;
  }
  for (const Options::Screenshot& shot : options.screenshots)
    if (shot.frame >= frame) {
      std::fprintf(stderr, "client: --screenshot-at %lld %s: the run ended after %lld frames, before that frame\n", shot.frame,
                   shot.path.c_str(), frame);
      code = code ? code : 1;
    }
  if (drawRun && !drawRun->Finished()) CLog::Error("Draw: failed: the client stopped before the draw was shown");
  if (drawRun && drawRun->Failed()) return 1;
  if (stageRun && !stageRun->Finished()) CLog::Error("Run: failed: the client stopped before the stage was played");
  if (stageRun && !stageRun->Done()) return 1;
  return code;
}
