#pragma once
// The server list of the edition, one per application run (a plain singleton).
#include <string>
#include <vector>

#include "core/base/CSingletonBase.h"

class ServerListIns : public CSingletonBase<ServerListIns> {
 public:
  struct Server {
    std::string Id;
    std::string Name;
    std::string Domain;
  };
  std::vector<Server> Servers;
  void Dispose() { Servers.clear(); }
};
