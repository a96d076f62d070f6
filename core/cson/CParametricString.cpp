#include "core/cson/CParametricString.h"

#include "core/cson/CSON.h"
#include "core/text/NumberText.h"

namespace {

// An index step larger than this is treated as a missing path instead of growing the data
// object by that many elements (the texts come from design data).
constexpr int32_t kMaxIndexStep = 1 << 16;

struct Placeholder {
  size_t begin, end;  // the whole "|@...@|"
  std::string_view path;
};

// The leftmost placeholder at or after from: "|@", a name up to the first ":", a path up to the
// first "@|", all on one line.
bool FindPlaceholder(std::string_view text, size_t from, Placeholder& out) {
  for (size_t start = text.find("|@", from); start != std::string_view::npos; start = text.find("|@", start + 1)) {
    size_t colon = std::string_view::npos;
    for (size_t i = start + 2; i < text.size(); ++i) {
      if (text[i] == '\n') break;
      if (text[i] == ':') {
        colon = i;
        break;
      }
    }
    if (colon == std::string_view::npos) continue;
    size_t close = std::string_view::npos;
    for (size_t i = colon + 1; i + 1 < text.size(); ++i) {
      if (text[i] == '\n') break;
      if (text[i] == '@' && text[i + 1] == '|') {
        close = i;
        break;
      }
    }
    if (close == std::string_view::npos) continue;
    out.begin = start;
    out.end = close + 2;
    out.path = text.substr(colon + 1, close - colon - 1);
    return true;
  }
  return false;
}

}  // namespace

std::string CParametricString::ReadParametricString(std::string_view text, CSON& cson) {
  std::string out;
  size_t at = 0;
  Placeholder p;
  while (FindPlaceholder(text, at, p)) {
    out.append(text.substr(at, p.begin - at));
    std::vector<std::string> steps;
    size_t s = 0;
    for (;;) {
      size_t gt = p.path.find('>', s);
      if (gt == std::string_view::npos) {
        steps.emplace_back(p.path.substr(s));
        break;
      }
      steps.emplace_back(p.path.substr(s, gt - s));
      s = gt + 1;
    }
    out += recursiveQuery(0, steps, cson);
    at = p.end;
  }
  out.append(text.substr(at));
  return out;
}

std::string CParametricString::recursiveQuery(size_t index, const std::vector<std::string>& query, CSON& cson) {
  if (index >= query.size()) return std::string();
  CSON::ElementPtr e;
  if (auto i = numbertext::ParseInt32(query[index])) {
    if (*i < 0 || *i > kMaxIndexStep) return std::string();
    e = cson.Item(*i);
  } else {
    e = cson.Item(query[index]);
  }
  if (index + 1 < query.size()) {
    if (e->ElementType() == CSON::Element::EElementType::ARRAY) return recursiveQuery(index + 1, query, *e->Array());
    if (e->ElementType() == CSON::Element::EElementType::OBJECT) return recursiveQuery(index + 1, query, *e->Object());
  }
  return e->String().value_or(std::string());
}
