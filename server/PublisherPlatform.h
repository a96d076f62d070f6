#pragma once
// The publisher platform's side of its SDK for a server set apart from the client: what the
// platform's own servers do for the phone side of the SDK, on a loopback HTTPS port of its own.
//   POST "sdk/user"  {}                              -> {"uid","key"}  a new SDK user
//   POST "sdk/login" {"uid","key"}                   -> {"token"}      a fresh login token
//   POST "sdk/pay"   {"uid","key","gameOrderId"}     -> {"paid":true}  the pay screen's payment
// A user's key is the platform's proof of that user (an HMAC of the uid under a secret kept in
// the server's data folder), so no request names a user it was not given. A login token is handed
// to the login server for that uid alone, and the login server takes it once. A payment pays only
// an unpaid game order of the player that user logs in as. Any other request is refused (400 for a
// body that is not the call's, 403 for a key that is not the user's, 409 for an order it will not
// pay) and changes nothing.
//
// A real server set has the real publisher platform: the `server` program starts this one only
// when its development option asks for it.
//
// Threads: the port's server runs on a thread the object owns; Stop() (or the destructor) joins it.
#include <memory>
#include <string>

#include "server/TestCertificates.h"

namespace server {

class GameApiServer;

class PublisherPlatform {
 public:
  // dataDir keeps the platform's secret; game is the login server and the store it serves.
  PublisherPlatform(std::string dataDir, GameApiServer& game, TlsFiles tls);
  ~PublisherPlatform();
  PublisherPlatform(const PublisherPlatform&) = delete;
  PublisherPlatform& operator=(const PublisherPlatform&) = delete;

  bool Start(const std::string& host = "127.0.0.1");
  void Stop();
  // "https://localhost:<port>/".
  std::string BaseUrl() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace server
