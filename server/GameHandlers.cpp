/*
 * Keeps a process-wide table of request handlers by path, along with SQL texts for tables, and
 * gives handlers typed access to a request's form fields. Paths go through the same normalization
 * when added and when looked up, so both sides agree on the key. Registration and lookup share one
 * registry under one mutex. Field readers raise BadField on a missing required field or a
 * malformed number or boolean.
 */
#include "server/GameHandlers.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <mutex>

namespace server {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, GameHandlers::Handler> handlers;
  std::vector<std::string> tables;
};

// Built on the first call, so it is ready even for callers that run while other globals are still
// being initialized.
Registry& Shared() {
  static Registry registry;
  return registry;
}

const std::string* Field(const CWebEnvelope::Form& form, const std::string& key) {
  auto it = form.find(key);
  return it == form.end() ? nullptr : &it->second;
}

int64_t ReadInt(const std::string& key, const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be one number in int64_t range: "-12" passes, while "", "+5", "12x" and
  // "9223372036854775808" raise.
  if (text.empty() || ec != std::errc() || ptr != end) throw GameHandlers::BadField("\"" + key + "\" is not an integer");
  return value;
}

bool ReadBool(const std::string& key, const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  throw GameHandlers::BadField("\"" + key + "\" is not true or false");
}

}  // namespace

GameHandlers::Request::Request(int64_t playerId, std::string path, const CWebEnvelope::Form& form,
                               GameDatabase& database)
    : Request(playerId, std::move(path), form, database, Rules{}) {}

GameHandlers::Request::Request(int64_t playerId, std::string path, const CWebEnvelope::Form& form,
                               GameDatabase& database, Rules rules)
    : playerId_(playerId), path_(std::move(path)), form_(form), database_(database), rules_(rules) {}

std::string GameHandlers::Request::Text(const std::string& key) const {
  const std::string* field = Field(form_, key);
  if (!field) throw BadField("\"" + key + "\" is missing");
  return *field;
}

std::string GameHandlers::Request::Text(const std::string& key, const std::string& fallback) const {
  const std::string* field = Field(form_, key);
  return field ? *field : fallback;
}

int64_t GameHandlers::Request::Int(const std::string& key) const { return ReadInt(key, Text(key)); }

// The fallback stands in for an absent field only; one that is present but empty or malformed
// still raises.
int64_t GameHandlers::Request::Int(const std::string& key, int64_t fallback) const {
  const std::string* field = Field(form_, key);
  return field ? ReadInt(key, *field) : fallback;
}

bool GameHandlers::Request::Bool(const std::string& key) const { return ReadBool(key, Text(key)); }

bool GameHandlers::Request::Bool(const std::string& key, bool fallback) const {
  const std::string* field = Field(form_, key);
  return field ? ReadBool(key, *field) : fallback;
}

bool GameHandlers::Add(const std::string& path, Handler handler) {
  Registry& r = Shared();
  std::lock_guard lock(r.mutex);
  // try_emplace leaves an existing entry untouched, so "/a" added after "a" is refused.
  auto [it, added] = r.handlers.try_emplace(Normalize(path), std::move(handler));
  if (!added) std::fprintf(stderr, "game handler of \"%s\" is added twice; the first stays\n", path.c_str());
  return added;
}

std::optional<GameHandlers::Handler> GameHandlers::Find(const std::string& path) {
  Registry& r = Shared();
  std::lock_guard lock(r.mutex);
  auto it = r.handlers.find(Normalize(path));
  if (it == r.handlers.end()) return std::nullopt;
  // Returns a copy, so the caller can run the handler after the lock is released.
  return it->second;
}

// Strips leading slashes only: "//a/b/" becomes "a/b/", and "/" becomes the empty path.
std::string GameHandlers::Normalize(const std::string& path) {
  size_t start = path.find_first_not_of('/');
  return start == std::string::npos ? std::string() : path.substr(start);
}

bool GameHandlers::AddTables(std::string sql) {
  Registry& r = Shared();
  std::lock_guard lock(r.mutex);
  // Texts stay in the order added, with duplicates kept.
  r.tables.push_back(std::move(sql));
  return true;
}

std::vector<std::string> GameHandlers::Tables() {
  Registry& r = Shared();
  std::lock_guard lock(r.mutex);
  return r.tables;
}

}  // namespace server
