#pragma once
// The server clients' web transport over the engine's web request.
#include "net/IWebTransport.h"

class CEngineWebTransport : public IWebTransport {
 public:
  std::shared_ptr<IExchange> Send(Request request) override;
};
