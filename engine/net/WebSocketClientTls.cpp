// The wss:// side of the WebSocket client, in a file of its own so that it compiles beside the
// plain side. Built as C++17, like WebSocketClient.cpp.
#include "engine/net/WebSocketLink.h"
#include "engine/net/TlsGroups.h"

#include <websocketpp/config/asio_client.hpp>

#include <openssl/ssl.h>

namespace engine {
namespace websocket_link {

namespace {

using TlsContext = std::shared_ptr<asio::ssl::context>;

std::string HostOf(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = url.find_first_of(":/?", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

// Both handlers have to be set before Start, which opens the connection that uses them.
std::unique_ptr<Link> StartTls(const std::shared_ptr<WebSocketClient::Impl>& owner, std::size_t maxFrame,
                               const std::string& url, const std::string& caFile, bool onlyCaFile) {
  auto link = std::make_unique<LinkOf<websocketpp::config::asio_tls_client>>(owner, maxFrame);
  const std::string host = HostOf(url);
  // Captures copies, since the handler runs after this function's arguments may be gone.
  link->client.set_tls_init_handler([caFile, onlyCaFile](websocketpp::connection_hdl) -> TlsContext {
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    ctx->set_verify_mode(asio::ssl::verify_peer);
    tls::PreferFastKeyExchange(ctx->native_handle());
    asio::error_code ec;
    // With onlyCaFile set but no file named, the system's authorities are still loaded.
    if (!onlyCaFile || caFile.empty()) ctx->set_default_verify_paths(ec);
    if (!caFile.empty()) ctx->load_verify_file(caFile, ec);
    return ctx;
  });
  link->client.set_socket_init_handler([host](websocketpp::connection_hdl, asio::ssl::stream<asio::ip::tcp::socket>& s) {
    // Names the host in the handshake, so a server with several certificates can pick the right
    // one.
    SSL_set_tlsext_host_name(s.native_handle(), host.c_str());
    // Checking the peer covers only the chain; this also ties the certificate to the host.
    s.set_verify_callback(asio::ssl::host_name_verification(host));
  });
  if (!link->Start(url)) return nullptr;
  return link;
}

}  // namespace websocket_link
}  // namespace engine
