// The client: sets up the platform facts, opens the bootstrap scene and runs the frame loop at the
// target frame rate, until the asked number of frames has run or the application quits.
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

#include "app/EmbeddedServer.h"
#include "core/app/BuildScenes.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/net/WebRequest.h"
#include "engine/loop/Engine.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneManager.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "app/StageRun.h"
#include "lobby/shell/CLobbyManager.h"
#include "publish/boot/CTitleManager.h"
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
  long long screenshotFrame = -1;  // -1: none
  std::string screenshotPath;
  std::optional<CPublisher> edition;
  std::string serverList;  // a remote server set's list; empty: the embedded servers
  std::string caFile;
  std::string content;     // the bundle folder the embedded content network publishes
  std::string contentUrl;  // a remote content network instead
  bool autoEnter = true;
  std::string untilScene;  // stop once this scene is the active one; empty: never
  std::vector<std::string> lobbyUrls;  // lobby addresses opened in turn once the lobby is ready
  // Stages to play in turn ("first": the first not cleared), then stop.
  std::vector<std::string> playStages;
  long long battleFrames = 300000;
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
      "  --screenshot-at FRAME PATH  write a PNG of the screen and the UI at the end of that frame\n"
      "  --edition NAME         the publish kit's edition: NoPublisher (the default of this build unless it\n"
      "                         sets another), Velmora, VelmoraEN, Steam or Dovrel\n"
      "  --server-list URL      log in through this remote server list instead of the servers the client\n"
      "                         starts in its own process on loopback\n"
      "  --ca-file FILE         with --server-list: trust only this certificate authority (PEM)\n"
      "  --content DIR          the bundle folder the local content network publishes (default: the\n"
      "                         content_network folder beside the executable)\n"
      "  --content-url URL      load bundles from this remote content network instead\n"
      "  --stay-on-title        do not tick the agreement and press Enter on the title by itself\n"
      "  --until-scene NAME     stop once the scene of that name is the active one (Lobby: logged in)\n"
      "  --lobby-url URL        once in the lobby, open this address (Lobby/StageSelect/Main/Stage?Chapter=_Chapter_1);\n"
      "                         given again, the addresses open in turn, 90 frames apart; \"back\" goes back\n"
      "                         one page as the back button does\n"
      "  --play-stage ID        once in the lobby, play this stage to its end as a player would and stop\n"
      "                         (\"first\": the sample chapter's first battle stage not cleared): the stage select,\n"
      "                         the first team, the battle (with auto play once the player has opened it, else\n"
      "                         the player's turns played by hand), the result and back to the lobby;\n"
      "                         the exit code is 1 when a step fails. Given again, the stages are played in turn\n"
      "                         in the same run. The sample's modes: _Stage_Dungeon1 (the dungeon run: its\n"
      "                         artifact offers and room map answered on screen; it opens once 1-3 is cleared,\n"
      "                         so a new player plays first three times before it) and _Stage_WantedBoss_01\n"
      "                         (the wanted boss, scored on its panel and checked by the server); \"arena\" plays\n"
      "                         one ranked arena match: the lobby's arena page (season, rank, opponent), its\n"
      "                         fight button, the team formation, the battle against the opponent's defence\n"
      "                         with its time limit, the PvP start and result screens and back to the lobby\n"
      "  --battle-frames N      with --play-stage: the frames the battle may take (default 300000)\n"
      "  --help                 this text");
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else if (a == "--data-path") {
      if (!value(o.dataPath)) return false;
      if (o.dataPath.empty()) {
        std::fprintf(stderr, "client: --data-path needs a folder, not an empty name\n");
        return false;
      }
    } else if (a == "--resources") {
      if (!value(o.resources)) return false;
      if (o.resources.empty()) {
        std::fprintf(stderr, "client: --resources needs a folder, not an empty name\n");
        return false;
      }
    } else if (a == "--frames") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.frames = std::strtoll(v.c_str(), &end, 10);
      if (*end != '\0' || o.frames < 0) return false;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--log-level") {
      if (!value(o.logLevel)) return false;
    } else if (a == "--log-categories") {
      if (!value(o.logCategories)) return false;
    } else if (a == "--screenshot-at") {
      if (!value(v) || !value(o.screenshotPath) || o.screenshotPath.empty()) return false;
      char* end = nullptr;
      o.screenshotFrame = std::strtoll(v.c_str(), &end, 10);
      if (*end != '\0' || o.screenshotFrame < 0) return false;
    } else if (a == "--edition") {
      if (!value(v)) return false;
      o.edition = enumnames::Parse<CPublisher>(v);
      if (!o.edition) {
        std::fprintf(stderr, "client: unknown edition %s\n", v.c_str());
        return false;
      }
    } else if (a == "--server-list") {
      if (!value(o.serverList) || o.serverList.empty()) return false;
    } else if (a == "--ca-file") {
      if (!value(o.caFile) || o.caFile.empty()) return false;
    } else if (a == "--content") {
      if (!value(o.content) || o.content.empty()) return false;
    } else if (a == "--content-url") {
      if (!value(o.contentUrl) || o.contentUrl.empty()) return false;
    } else if (a == "--stay-on-title") {
      o.autoEnter = false;
    } else if (a == "--until-scene") {
      if (!value(o.untilScene) || o.untilScene.empty()) return false;
    } else if (a == "--lobby-url") {
      if (!value(v) || (v.rfind("Lobby", 0) != 0 && v != "back")) return false;
      o.lobbyUrls.push_back(v);
    } else if (a == "--play-stage") {
      if (!value(v) || v.empty()) return false;
      o.playStages.push_back(v);
    } else if (a == "--battle-frames") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.battleFrames = std::strtoll(v.c_str(), &end, 10);
      if (*end != '\0' || o.battleFrames <= 0) return false;
    } else {
      std::fprintf(stderr, "client: unknown option %s\n", argv[i]);
      return false;
    }
  }
  return true;
}

bool ApplyLogOptions(const Options& o) {
  if (!o.logLevel.empty()) {
    CLog::LogLevel level;
    if (!CLog::ParseLevel(o.logLevel, level)) {
      std::fprintf(stderr, "client: unknown log level %s\n", o.logLevel.c_str());
      return false;
    }
    CLog::CurrentLogLevel(level);
  }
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

// The headless player in the lobby: opens the given addresses in turn, as the menus would. The
// text after "?" holds the address's parameters as key=value pairs joined by "&", each a text.
class LobbyVisit {
 public:
  explicit LobbyVisit(std::vector<std::string> urls) : urls_(std::move(urls)) {}
  void Frame() {
    if (next_ >= urls_.size()) return;
    CLobbyManager* lobby = CLobbyManager::Instance();
    CGlobalManager::CLobbyScene* scene = CGlobalManager::Lobby();
    if (!lobby || !lobby->Ready() || !scene || scene->IsLoading()) {
      wait_ = 90;
      return;
    }
    // A page still loading (the news after a login) shows itself once loaded, over an address
    // opened meanwhile: wait until it has.
    if (lobby->IsAnyPageLoading()) {
      wait_ = std::max(wait_, 30);
      return;
    }
    if (wait_ > 0 && --wait_ > 0) return;
    const std::string& entry = urls_[next_];
    if (entry == "back") {
      // What the top strip's back button does: leaves the page on top (the news after a login).
      CLog::Info("Lobby: back from " + (CLobbyManager::History() ? CLobbyManager::History()->CurrentUrl().url : std::string()));
      lobby->UrlBack();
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
        if (eq != std::string_view::npos) cson->SetString(pair.substr(0, eq), std::string(pair.substr(eq + 1)));
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
      }
    }
    const std::string url = entry.substr(0, q);
    CUI_URL::Go(url, cson);
    wait_ = 90;
    auto* history = CLobbyManager::History();
    if (history && history->CurrentUrl().url == url) {
      CLog::Info("Lobby: opened " + url + " at frame " + std::to_string(engine::Time::frameCount()));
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
  static constexpr int32_t kMaxTries = 40;
  size_t next_ = 0;
  int32_t wait_ = 90;
  int32_t tries_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // A termination request from the system ends the loop like a quit, so that the shutdown below
  // saves and joins.
  engine::Application::HandleQuitSignals();
  Options options;
  if (!Parse(argc, argv, options)) {
    Usage();
    return 2;
  }
  if (!ApplyLogOptions(options)) return 2;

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
  engine::PlayerPrefs::Reload();

  engine::Resources::SetRoot(options.resources);
  CPublishManager::SetEdition(options.edition);

  std::unique_ptr<embedded::EmbeddedServer> servers;
  if (options.serverList.empty()) {
    std::string content = options.content;
    if (content.empty() && options.contentUrl.empty()) {
      content = embedded::FindContentFolder();
      if (content.empty()) CLog::Warn("client: no content_network folder beside the executable: bundles are not published");
    }
    servers = std::make_unique<embedded::EmbeddedServer>((std::filesystem::absolute(dataPath) / "local-server").string(), content);
    if (!servers->Start()) return 1;
    const std::string contentUrl = options.contentUrl.empty() ? servers->ContentUrl() : options.contentUrl;
    embedded::UseServerList(servers->ServerListUrl(), servers->CaFile(), contentUrl, servers->AccountUrl());
    // Off the phone the publisher's SDK is the local stand-in of its phone side.
    if (CPublishManager::Edition() == CPublisher::Dovrel) embedded::UsePublisherSdk(servers->PublisherSdk());
    CLog::Info("client: local servers on loopback, server list " + servers->ServerListUrl() +
               (content.empty() ? std::string() : ", bundles from " + content));
  } else {
    embedded::UseServerList(options.serverList, options.caFile, options.contentUrl);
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

  BuildScenes::Register();
  RuntimeServices::Install();
  BuildScenes::StartBootstrap();

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  long long frame = 0;
  // A fast frame takes microseconds, so a display pause counted in real time (the battle's
  // presentation waits, its bounds) would take hundreds of thousands of frames. In a fast run the
  // real-time clock therefore advances at least a frame's time per frame, and never falls behind
  // the wall clock, so a peer that stalls still meets its time-out.
  const auto wallSeconds = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
  auto stepped = std::make_shared<double>(wallSeconds());
  if (options.fast) engine::Time::SetClock([stepped, wallSeconds] { return std::max(*stepped, wallSeconds()); });
  while (options.frames < 0 || frame < options.frames) {
    int32_t fps = engine::Application::targetFrameRate();
    float target = fps > 0 ? 1.0f / static_cast<float>(fps) : 1.0f / 60.0f;
    float delta = target;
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
      // Fast frames do not wait for the clock, but while a transfer or a worker is pending each
      // frame waits (bounded) until one of them makes progress: a run then takes the same number
      // of frames on a quick machine and on a loaded one, and the loop does not spin. A peer that
      // does not answer costs a frame per limit, so the game's own time-outs still come.
      engine::Engine::WaitForPendingWork(std::chrono::milliseconds(500));
    }
    if (frame == options.screenshotFrame) engine::ScreenCapture::CaptureScreenshot(options.screenshotPath);
    engine::Engine::Step(delta);
    if (options.fast) *stepped = std::max(*stepped, wallSeconds()) + delta;
    if (options.autoEnter) autoEnter.Frame();
    lobbyVisit.Frame();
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
  engine::PlayerPrefs::Save();
  if (servers) {
    servers->Stop();
    const embedded::EmbeddedServer::ContentTally sent = servers->Tally();
    CLog::Info("client: the local content network sent " + std::to_string(sent.documents) + " documents and " +
               std::to_string(sent.bundles) + " bundles");
  }
  CLog::Info("client: ran " + std::to_string(frame) + " frames, scene \"" +
             engine::SceneManager::GetActiveScene().name() + "\"");
  if (stageRun && !stageRun->Finished()) CLog::Error("Run: failed: the client stopped before the stage was played");
  if (stageRun && !stageRun->Done()) return 1;
  return engine::Application::ExitCode();
}
