#pragma once
// The shape of a desktop-store login ticket; nothing in this system fills or reads it yet.
#include <string>

struct SteamAuthUser {
  std::string AuthSessionTicket;
  std::string AppId;
};
