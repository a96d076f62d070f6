#pragma once
// The table of download domains with their backup domains. A caller that saw a request to an
// address fail reports it (ReqFailed), which moves that domain to its next backup (cyclically);
// ReDoMain rewrites the host of later addresses on a switched domain to its current backup.
//
// A domain is a host, optionally with ":port", and matches an address when it equals the
// address's host or host:port; only that part of the address is replaced. The table is a setting
// (Configure); the client ships with no entries of its own.
#include <cstdint>
#include <string>
#include <vector>

class ReDoMainReq {
 public:
  struct DoMainData {
    std::string key;
    std::vector<std::string> backups;
    int32_t curIdx = -1;  // -1 = not switched yet
    std::string ToString() const;
  };

  // Replaces the table (before Init); every switch starts anew.
  static void Configure(std::vector<DoMainData> table);
  // Readies the table and logs it; finishes at once.
  static void Init();
  static bool IsInit();
  static bool IsReady() { return IsInit(); }
  static const std::vector<DoMainData>& Map();

  static std::string ReDoMain(const std::string& url);
  static void ReqFailed(const std::string& url);

  static void ResetForTests();
};
