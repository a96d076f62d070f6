#pragma once
// The table of download domains with their backup domains.
#include <string>
#include <vector>

class ReDoMainReq {
 public:
  // Starts the set-up of the domain table and returns at once.
  static void Init();
  static bool IsReady();
  static const std::vector<std::string>& Domains();
  static void ResetForTests();
};
