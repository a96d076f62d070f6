/*
 * Splits addresses with two regular expressions, joins them, and passes those under the lobby root
 * to the lobby manager.
 */
#include "lobby/CUI_URL.h"

#include <regex>

#include "lobby/shell/CLobbyManager.h"

namespace {

// Compiled once, on first use.
const std::regex& FirstPattern() {
  // "Lobby/Arena/Top" gives "Lobby" and "Arena/Top".
  static const std::regex pattern(R"((^\w+)\/(.+$))", std::regex::ECMAScript | std::regex::icase);
  return pattern;
}
const std::regex& LastPattern() {
  // The greedy first group reaches as far as it can, so "Lobby/Arena/Top/" gives "Lobby/Arena" and
  // "Top".
  static const std::regex pattern(R"((^.+)\/(\w+)\/*$)", std::regex::ECMAScript | std::regex::icase);
  return pattern;
}

std::pair<std::string, std::string> Separate(const std::string& url, const std::regex& pattern) {
  std::smatch m;
  if (std::regex_search(url, m, pattern)) return {m[1].str(), m[2].str()};
  return {url, std::string()};
}

}  // namespace

std::pair<std::string, std::string> CUI_URL::UrlSeparateFirst(const std::string& url) {
  return Separate(url, FirstPattern());
}

std::pair<std::string, std::string> CUI_URL::UrlSeparateLast(const std::string& url) {
  return Separate(url, LastPattern());
}

std::string CUI_URL::CombineUrl(const std::string& a, const std::string& b) {
  // An empty side adds no separator, so joining never creates a leading or trailing "/" by itself.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "/" + b;
}

void CUI_URL::Go(const std::string& url, std::shared_ptr<CSON> cson) {
  // A bare "Lobby" does not match the pattern and comes back whole as the root, so it is still
  // routed, with an empty rest.
  auto [root, rest] = UrlSeparateFirst(url);
  // The split ignores case, the root does not: only "Lobby" itself is routed.
  if (root != CLobbyManager::URL) return;
  CLobbyManager* manager = CLobbyManager::Instance();
  if (!manager) return;
  manager->Go(CLobbyManager::URL, rest, cson ? std::move(cson) : std::make_shared<CSON>());
}
