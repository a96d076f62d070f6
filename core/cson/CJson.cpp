#include "core/cson/CJson.h"

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"

namespace {

size_t FindQuoted(std::string_view json, std::string_view key) {
  std::string quoted;
  quoted.reserve(key.size() + 2);
  quoted.push_back('"');
  quoted.append(key);
  quoted.push_back('"');
  return json.find(quoted);
}

}  // namespace

std::optional<bool> CJson::IsArray(std::string_view json, std::string_view key) {
  size_t at = FindQuoted(json, key);
  if (at == std::string_view::npos) return std::nullopt;
  size_t bracket = json.find('[', at);
  size_t brace = json.find('{', at);
  return bracket != std::string_view::npos && (brace == std::string_view::npos || bracket < brace);
}

std::optional<std::string> CJson::ExtractJson(std::string_view json, std::string_view key) {
  size_t at = FindQuoted(json, key);
  if (at == std::string_view::npos) return std::nullopt;
  size_t start = json.find('{', at);
  if (start == std::string_view::npos) return std::nullopt;
  int depth = 0;
  bool inString = false;
  for (size_t i = start + 1; i < json.size(); ++i) {
    char c = json[i];
    bool quote = c == '"' && json[i - 1] != '\\';
    if (inString) {
      if (quote) inString = false;
      continue;
    }
    if (quote) {
      inString = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth == 0) return std::string(json.substr(start, i - start + 1));
      --depth;
    }
  }
  return std::nullopt;
}

std::optional<std::string> CJson::ExtractJsonArray(std::string_view json, std::string_view key) {
  try {
    // Bounded nesting: a hostile reply must not exhaust the stack of later walks.
    nlohmann::json::parser_callback_t limit = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (depth > CSON::kMaxDepth) throw std::runtime_error("JSON nesting too deep");
      return true;
    };
    nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), limit);
    if (!doc.is_object()) return std::nullopt;
    auto it = doc.find(std::string(key));
    if (it == doc.end()) return std::nullopt;
    return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e.what());
    return std::nullopt;
  }
}

void CJson::JsonTableToCSON(const nlohmann::json& value, CSON& cson, const std::vector<std::string>& keys) {
  if (!value.is_object()) return;
  for (const auto& key : keys) {
    auto it = value.find(key);
    if (it == value.end()) continue;
    CSON::CSONPtr rows;
    if (it->is_array()) {
      CSON::CSONPtr table = CSON::FromJSON(*it);
      rows = table->Count() <= 1 ? std::make_shared<CSON>() : CSON::CSONTableToCSON(*table);
    } else {
      rows = std::make_shared<CSON>();
    }
    cson.SetArray(key, rows);
  }
}
