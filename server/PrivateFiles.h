#pragma once
// Folders and files that hold the local server's secrets (its TLS key, its database of key pairs
// and sessions, the accounts): the user who runs the server alone may read them.
#include <cstdio>
#include <string>

namespace server {

// Creates the folder (and its parents) when missing and makes it its owner's alone (0700). False,
// with the reason, when it cannot be private: it is a symbolic link or another user's.
bool MakePrivateFolder(const std::string& dir, std::string* why = nullptr);

// Opens a file to write from its start, created with mode 0600 (an existing one is set to 0600
// first); null when it cannot be opened or is a symbolic link.
std::FILE* OpenPrivateFile(const std::string& path);

// Creates the file empty with mode 0600 when it does not exist, and sets an existing one to 0600;
// false when it cannot (or is a symbolic link).
bool MakePrivateFile(const std::string& path);

}  // namespace server
