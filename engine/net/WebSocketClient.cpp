// Built as C++17: the WebSocket library's headers do not compile as C++20. Nothing of the engine
// is included here, only the standard library and the transport. The wss:// side is in
// WebSocketClientTls.cpp.
#include "engine/net/WebSocketLink.h"

namespace engine {

WebSocketClient::WebSocketClient() : impl_(std::make_shared<Impl>()) {}

WebSocketClient::~WebSocketClient() {
  if (impl_->link) impl_->link->Stop();
}

void WebSocketClient::MaxFrameSize(std::size_t bytes) { maxFrame_ = bytes; }

bool WebSocketClient::Connect(const std::string& url, const std::string& caFile, bool onlyCaFile) {
  const bool tls = url.rfind("wss://", 0) == 0;
  if (!tls && url.rfind("ws://", 0) != 0) return false;
  if (impl_->link) {
    impl_->link->Stop();
    impl_->link.reset();
  }
  // Whatever the dropped connection left unread is no longer of interest.
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->events.clear();
  }
  impl_->open = false;
  if (tls) {
    impl_->link = websocket_link::StartTls(impl_, maxFrame_, url, caFile, onlyCaFile);
    if (!impl_->link) return false;
  } else {
    auto link = std::make_unique<websocket_link::LinkOf<websocketpp::config::asio_client>>(impl_, maxFrame_);
    if (!link->Start(url)) return false;
    impl_->link = std::move(link);
  }
  return true;
}

bool WebSocketClient::Send(const std::string& text) { return impl_->link && impl_->link->Send(text); }

void WebSocketClient::Close() {
  if (impl_->link) impl_->link->Close();
}

std::vector<WebSocketClient::Event> WebSocketClient::Poll() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  std::vector<Event> out(std::make_move_iterator(impl_->events.begin()), std::make_move_iterator(impl_->events.end()));
  impl_->events.clear();
  return out;
}

bool WebSocketClient::IsOpen() const { return impl_->open; }

}  // namespace engine
