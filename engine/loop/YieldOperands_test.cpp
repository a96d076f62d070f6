// A routine must not build a callback that owns what it captures inside the operand of a co_yield
// or co_await: the compiler the client is built with (GCC 12) destroys such a temporary once more
// than it made it, when the routine resumes. The callback's captures lose a reference: a shared
// state is freed while the routine it was handed to still holds it, and that routine's release
// later writes into whatever took the freed block (a scene object's child list, for one). The
// sanitizer build uses another compiler and never sees it. The routine is named first instead:
//     auto load = LoadSomething(path, [state](...) { ... });
//     co_yield load;
// The sources are read here, so a new operand of that shape is found where it is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string YieldScanRead(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The text with comments, string and character literals and macro bodies blanked (new lines kept,
// so the line numbers stay): none of them is a statement of a routine.
std::string YieldScanStrip(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  bool lineStart = true;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (lineStart) {
      size_t j = i;
      while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
      if (s.compare(j, 7, "#define") == 0) {
        // The macro's body runs on while its lines end in a backslash.
        while (i < s.size()) {
          const size_t end = s.find('\n', i);
          const size_t stop = end == std::string::npos ? s.size() : end;
          const bool more = stop > i && s[stop - 1] == '\\';
          i = stop;
          if (!more || i >= s.size()) break;
          out += '\n';
          ++i;
        }
        if (i < s.size()) out += '\n';
        lineStart = true;
        continue;
      }
    }
    lineStart = false;
    if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
      out += '\n';
      lineStart = true;
    } else if (s.compare(i, 2, "/*") == 0) {
      const size_t end = s.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? s.size() : end + 2;
      for (size_t k = i; k < stop; ++k)
        if (s[k] == '\n') out += '\n';
      i = stop - 1;
    } else if (c == '"' && i > 0 && s[i - 1] == 'R') {
      const size_t open = s.find('(', i);
      if (open == std::string::npos) break;
      const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
      const size_t end = s.find(close, open);
      const size_t stop = end == std::string::npos ? s.size() : end + close.size();
      for (size_t k = i; k < stop; ++k)
        if (s[k] == '\n') out += '\n';
      out += "\"\"";
      i = stop - 1;
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1]))))) {
      // A quote after a digit is a digit separator (1'000), not a character literal.
      for (++i; i < s.size() && s[i] != c && s[i] != '\n'; ++i)
        if (s[i] == '\\') ++i;
      out += "\"\"";
    } else {
      out += c;
      if (c == '\n') lineStart = true;
    }
  }
  return out;
}

bool YieldScanIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The operand of the co_yield or co_await that ends at `from`: up to its semicolon, or to the
// bracket that closes around it.
std::string YieldScanOperand(const std::string& s, size_t from) {
  int depth = 0;
  size_t j = from;
  for (; j < s.size(); ++j) {
    const char c = s[j];
    if (c == '(' || c == '[' || c == '{') ++depth;
    else if (c == ')' || c == ']' || c == '}') {
      if (--depth < 0) break;
    } else if (c == ';' && depth == 0) break;
  }
  return s.substr(from, j - from);
}

// The capture lists of the lambdas in an operand that hold something of their own: anything but
// `this` and references.
std::vector<std::string> YieldScanOwningCaptures(const std::string& e) {
  std::vector<std::string> found;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i] != '[') continue;
    // A subscript follows a name or a closing bracket; a lambda's introducer does not.
    size_t b = i;
    while (b > 0 && std::isspace(static_cast<unsigned char>(e[b - 1]))) --b;
    if (b > 0 && (YieldScanIdent(e[b - 1]) || e[b - 1] == ')' || e[b - 1] == ']')) continue;
    const size_t close = e.find(']', i);
    if (close == std::string::npos) break;
    const std::string list = e.substr(i + 1, close - i - 1);
    size_t after = close + 1;
    while (after < e.size() && std::isspace(static_cast<unsigned char>(e[after]))) ++after;
    if (after >= e.size() || !(e[after] == '(' || e[after] == '{' || e.compare(after, 7, "mutable") == 0)) continue;
    if (list.find('[') != std::string::npos) continue;
    std::stringstream items(list);
    std::string item;
    bool owning = false;
    while (std::getline(items, item, ',')) {
      const size_t a = item.find_first_not_of(" \t\n");
      if (a == std::string::npos) continue;
      item = item.substr(a, item.find_last_not_of(" \t\n") - a + 1);
      if (item == "this" || item[0] == '&') continue;
      owning = true;
    }
    if (owning) found.push_back("[" + list + "]");
  }
  return found;
}

struct YieldScanHit {
  std::string where;
  std::string captures;
};

std::vector<YieldScanHit> YieldScanText(const std::string& name, const std::string& text) {
  std::vector<YieldScanHit> hits;
  const std::string s = YieldScanStrip(text);
  for (const char* keyword : {"co_yield", "co_await"}) {
    const size_t length = std::string(keyword).size();
    for (size_t at = s.find(keyword); at != std::string::npos; at = s.find(keyword, at + length)) {
      if ((at > 0 && YieldScanIdent(s[at - 1])) || (at + length < s.size() && YieldScanIdent(s[at + length]))) continue;
      // `operator co_await` declares an awaiter: it has no operand.
      size_t b = at;
      while (b > 0 && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
      if (b >= 8 && s.compare(b - 8, 8, "operator") == 0) continue;
      std::string captures;
      for (const std::string& c : YieldScanOwningCaptures(YieldScanOperand(s, at + length)))
        captures += (captures.empty() ? "" : " ") + c;
      if (!captures.empty())
        hits.push_back({name + ":" + std::to_string(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1),
                        captures});
    }
  }
  return hits;
}

// The scan itself, on the shapes it must tell apart.
TEST(YieldOperands, TheScanFindsOwningCallbacksInAYieldsOperandAndNothingElse) {
  struct Case {
    const char* name;
    const char* text;
    const char* captures;  // "" when the text is sound
  };
  const Case cases[] = {
      {"a shared state captured by copy", "co_yield Load(path, [out](int v) { *out = v; });", "[out]"},
      {"an init capture", "co_yield Run([c = std::move(state)] { c->Go(); });", "[c = std::move(state)]"},
      {"copies of everything", "co_await Ask([=](bool ok) { answer = ok; });", "[=]"},
      {"over several lines", "co_yield work->Collect(false,\n  [ok, &gained](bool s) {\n *ok = s; });", "[ok, &gained]"},
      {"a handle among references", "co_yield Each([&list, self](int i) { self->Add(i); });", "[&list, self]"},
      {"only this", "co_yield Wait([this] { return ready; });", ""},
      {"only references", "co_yield WaitUntil([&] { return done; });", ""},
      {"no captures", "co_yield Wait([] { return true; });", ""},
      {"a subscript call", "co_yield handlers[i](x);", ""},
      {"the routine named first", "auto load = Load(path, [out](int v) { *out = v; });\nco_yield load;", ""},
      {"in a comment", "// co_yield Load(path, [out] {});\nco_yield nullptr;", ""},
      {"in a string", "Log(\"co_yield Load([out] {})\");", ""},
      {"in a macro body", "#define INLINE(r) \\\n  for (auto i = (r); i.MoveNext();) co_yield i.Current()\nf([out] {});", ""},
      {"an awaiter's declaration", "auto operator co_await() { return Awaiter{[s] {}}; }", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<YieldScanHit> hits = YieldScanText("t.cpp", c.text);
    if (std::string(c.captures).empty()) {
      EXPECT_TRUE(hits.empty()) << hits.front().captures;
    } else {
      ASSERT_EQ(hits.size(), 1u);
      EXPECT_EQ(hits[0].captures, c.captures);
    }
  }
}

TEST(YieldOperands, NoRoutineOfTheClientBuildsAnOwningCallbackInAYieldsOperand) {
  const fs::path root(CLIENT_SOURCE_DIR);
  std::vector<YieldScanHit> hits;
  size_t files = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (it->is_directory() && (name == "build" || name == ".git" || name == "third_party" || name[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !(p.extension() == ".cpp" || p.extension() == ".h")) continue;
    ++files;
    for (YieldScanHit& h : YieldScanText(fs::relative(p, root).string(), YieldScanRead(p))) hits.push_back(std::move(h));
  }
  ASSERT_GT(files, 0u) << "no sources under " << root;
  std::string list;
  for (const YieldScanHit& h : hits) list += "\n  " + h.where + ": " + h.captures;
  EXPECT_TRUE(hits.empty()) << "routines that build an owning callback inside a yield's operand (name the routine first):"
                            << list;
}

}  // namespace
