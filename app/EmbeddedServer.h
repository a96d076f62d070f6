#pragma once
// The local server set that the client runs in its own process when no remote set is named: the
// content network, the login and game servers and the account service, on loopback ports, with a
// throw-away certificate authority that becomes the only one the client trusts, and the phone side
// of the publisher's SDK. The content network publishes a folder of packed bundles (the build's
// content network folder, or one beside the installed executable). Every edition is pointed at
// the server list and at that content network; the studio editions at the account service, whose
// accounts are kept in a file of the data folder; the publisher edition logs in through the SDK
// stand-in, whose logins the login server takes.
#include <cstdint>
#include <memory>
#include <string>

#include "server/LocalServerList.h"

namespace server {
class PublisherSdkStandIn;
}

namespace embedded {

class EmbeddedServer {
 public:
  // dataDir keeps the servers' databases and certificates between runs; contentDir is the folder
  // of packed bundles the content network publishes (empty: none, the client then runs on its
  // built-in resources).
  explicit EmbeddedServer(std::string dataDir, std::string contentDir = "");
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  // Starts every server; false (with one line on standard error that names the reason and the
  // folder) when one cannot.
  bool Start();
  void Stop();
  // The language the sample chat's first messages are written in (before Start; English unless
  // set): the player's, so the lobby's chat line reads in it.
  void SampleLanguage(std::string language);
  // The game server's draws (a stage's drops) start from this seed, so that a run that must
  // repeat itself is granted the same drops each time.
  void RepeatableDraws(uint32_t seed);
  // The folder where the login and game servers keep their key pairs for every data folder of the
  // user (before Start; UserKeyFolder() for the client): a new data folder takes them from there
  // rather than making two new keys, the costliest step of a first start. Empty (unless set):
  // each data folder makes its own.
  void KeyFolder(std::string dir);

  std::string ServerListUrl() const;
  std::string CaFile() const;
  // The account service's root address, "" before the start.
  std::string AccountUrl() const;
  // The phone side of the publisher's SDK; none before the start.
  std::shared_ptr<server::PublisherSdkStandIn> PublisherSdk() const;
  // The content network's base address, "" when no bundle folder is published.
  std::string ContentUrl() const;

  // What the content network sent so far: documents (the patch document, CRC maps, manifests,
  // group indexes, the lobby's lists) and bundle files.
  struct ContentTally {
    int32_t documents = 0;
    int32_t bundles = 0;
  };
  ContentTally Tally() const;

 private:
  bool StartServers();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The name of the patch document at the top of a content network folder.
inline constexpr const char* kPatchDocument = "patch_version.json";

// The version-check document the content network serves beside the patch document.
inline constexpr const char* kVersionDocument = server::LocalServerList::kVersionDocument;

// The content network folder of this installation: "content_network" beside the executable, or
// one folder up (the build tree keeps the executable in app/). Empty when there is none.
std::string FindContentFolder();

// The user's folder for the local servers' key pairs: "client/local-server-keys" under
// $XDG_STATE_HOME, else under ~/.local/state; empty when neither names an absolute folder.
std::string UserKeyFolder();

// Points every edition at a server list and, when contentUrl is not empty, at the content network
// of that address, and the studio editions at the account service of accountUrl; when caFile is
// not empty, that authority is the only one trusted.
void UseServerList(const std::string& serverListUrl, const std::string& caFile, const std::string& contentUrl = "",
                   const std::string& accountUrl = "");

// The publisher edition's SDK calls go to this stand-in of the phone side.
void UsePublisherSdk(std::shared_ptr<server::PublisherSdkStandIn> sdk);
// Against a server set apart: a stand-in whose SDK user is kept in folder and whose logins and
// payments go to that set's publisher platform.
void UsePublisherPlatform(const std::string& folder, const std::string& platformUrl);

}  // namespace embedded
