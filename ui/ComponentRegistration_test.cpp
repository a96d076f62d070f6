// A component that no template can name and that no running code creates is not part of the
// client: a page that should carry it behaves as if it were absent. The UI toolkit's component
// classes are read from the source tree (every class deriving, directly or not, from the engine's
// component base), and each must be known to the component registry, be abstract (a pure
// function left without a body), a class template or the shared base of registered components, or
// be one of the few that code builds by itself (named below with where).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"

namespace {

namespace fs = std::filesystem;

struct RegistrationScanClass {
  std::string file;
  std::vector<std::string> bases;
  bool isTemplate = false;
  std::set<std::string> pure;      // functions it declares pure
  std::set<std::string> declared;  // every function name its body declares or defines
};

std::string RegistrationScanRead(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The text without comments and string literals, so that neither can hide or fake a class.
std::string RegistrationScanStrip(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
      out += '\n';
    } else if (s.compare(i, 2, "/*") == 0) {
      const size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 1;
      out += ' ';
    } else if (s[i] == '"' || s[i] == '\'') {
      const char q = s[i];
      if (q == '"' && i > 0 && s[i - 1] == 'R') {  // a raw string: R"delim( ... )delim"
        const size_t open = s.find('(', i);
        if (open == std::string::npos) break;
        const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
        const size_t end = s.find(close, open);
        i = end == std::string::npos ? s.size() : end + close.size() - 1;
      } else {
        for (++i; i < s.size() && s[i] != q; ++i)
          if (s[i] == '\\') ++i;
      }
      out += "\"\"";
    } else {
      out += s[i];
    }
  }
  return out;
}

bool RegistrationScanIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The last name of a base ("engine::Cloneable<X, engine::MonoBehaviour>" is MonoBehaviour).
std::string RegistrationScanBaseName(std::string b) {
  for (const char* word : {"public", "protected", "private", "virtual"}) {
    const size_t at = b.find(word);
    if (at != std::string::npos && (at == 0 || !RegistrationScanIdent(b[at - 1])) &&
        !RegistrationScanIdent(b[at + std::string(word).size()]))
      b.erase(at, std::string(word).size());
  }
  const size_t clone = b.find("Cloneable");
  if (clone != std::string::npos) {
    const size_t comma = b.find(',', clone);
    const size_t close = b.rfind('>');
    if (comma != std::string::npos && close != std::string::npos && close > comma) b = b.substr(comma + 1, close - comma - 1);
  }
  const size_t angle = b.find('<');
  if (angle != std::string::npos) b = b.substr(0, angle);
  while (!b.empty() && !RegistrationScanIdent(b.back())) b.pop_back();
  size_t start = b.size();
  while (start > 0 && RegistrationScanIdent(b[start - 1])) --start;
  return b.substr(start);
}

void RegistrationScanFile(const std::string& rel, const std::string& raw, std::map<std::string, RegistrationScanClass>& out) {
  const std::string s = RegistrationScanStrip(raw);
  for (size_t i = 0; i < s.size(); ++i) {
    const bool isClass = s.compare(i, 6, "class ") == 0, isStruct = s.compare(i, 7, "struct ") == 0;
    if ((!isClass && !isStruct) || (i > 0 && RegistrationScanIdent(s[i - 1]))) continue;
    size_t j = i + (isClass ? 6 : 7);
    while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    const size_t nameStart = j;
    while (j < s.size() && RegistrationScanIdent(s[j])) ++j;
    const std::string name = s.substr(nameStart, j - nameStart);
    size_t k = j;
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    if (s.compare(k, 5, "final") == 0) k += 5;
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    if (name.empty() || k >= s.size()) continue;
    // A class with bases ("name : ... {"), or one without any ("name {", an interface).
    const bool hasBases = s[k] == ':' && !(k + 1 < s.size() && s[k + 1] == ':');
    if (!hasBases && s[k] != '{') continue;
    const size_t open = hasBases ? s.find_first_of("{;", k) : k;
    if (open == std::string::npos || s[open] != '{') continue;
    std::vector<std::string> bases;
    if (hasBases) {
      int depth = 0;
      std::string cur;
      for (size_t c = k + 1; c < open; ++c) {
        if (s[c] == '<' || s[c] == '(') ++depth;
        if (s[c] == '>' || s[c] == ')') --depth;
        if (s[c] == ',' && depth == 0) {
          bases.push_back(RegistrationScanBaseName(cur));
          cur.clear();
        } else {
          cur += s[c];
        }
      }
      bases.push_back(RegistrationScanBaseName(cur));
    }
    // A class template: "template <...>" right before the class keyword.
    size_t back = i;
    while (back > 0 && std::isspace(static_cast<unsigned char>(s[back - 1]))) --back;
    bool isTemplate = back > 0 && s[back - 1] == '>' && s.rfind("template", back) != std::string::npos &&
                      s.find_first_of(";{}", s.rfind("template", back)) > back;
    // The body, to find pure virtual functions.
    int braces = 0;
    size_t end = open;
    for (; end < s.size(); ++end) {
      if (s[end] == '{') ++braces;
      if (s[end] == '}' && --braces == 0) break;
    }
    const std::string body = s.substr(open, end - open);
    RegistrationScanClass& entry = out[name];
    if (entry.file.empty()) entry.file = rel;
    entry.bases.insert(entry.bases.end(), bases.begin(), bases.end());
    entry.isTemplate = entry.isTemplate || isTemplate;
    // Every "name(" at the class's own level: the functions it declares (not the calls inside
    // the inline bodies of its functions).
    std::vector<int> level(body.size(), 0);
    for (size_t z = 0, d = 0; z < body.size(); ++z) {
      if (body[z] == '{') ++d;
      level[z] = static_cast<int>(d);
      if (body[z] == '}' && d > 0) --d;
    }
    for (size_t z = body.find('('); z != std::string::npos; z = body.find('(', z + 1)) {
      if (level[z] != 1) continue;
      size_t b = z;
      while (b > 0 && std::isspace(static_cast<unsigned char>(body[b - 1]))) --b;
      size_t a = b;
      while (a > 0 && RegistrationScanIdent(body[a - 1])) --a;
      if (a < b) entry.declared.insert(body.substr(a, b - a));
    }
    // Pure functions: "name(...) [const] [override] = 0;".
    for (size_t z = body.find("= 0;"); z != std::string::npos; z = body.find("= 0;", z + 1)) {
      size_t b = z;
      while (b > 0 && std::isspace(static_cast<unsigned char>(body[b - 1]))) --b;
      for (const char* q : {"override", "const"}) {
        const std::string w(q);
        if (b >= w.size() && body.compare(b - w.size(), w.size(), w) == 0) {
          b -= w.size();
          while (b > 0 && std::isspace(static_cast<unsigned char>(body[b - 1]))) --b;
        }
      }
      if (b == 0 || body[b - 1] != ')') continue;
      int depthParen = 0;
      size_t o = b - 1;
      for (; o > 0; --o) {
        if (body[o] == ')') ++depthParen;
        if (body[o] == '(' && --depthParen == 0) break;
      }
      size_t e = o;
      while (e > 0 && std::isspace(static_cast<unsigned char>(body[e - 1]))) --e;
      size_t a = e;
      while (a > 0 && RegistrationScanIdent(body[a - 1])) --a;
      if (a < e) entry.pure.insert(body.substr(a, e - a));
    }
  }
}

// The pure functions a class leaves without a body of its own or of a base between.
std::set<std::string> RegistrationScanOpenPure(const std::string& name, const std::map<std::string, RegistrationScanClass>& classes,
                                               int depth = 0) {
  std::set<std::string> open;
  const auto it = classes.find(name);
  if (it == classes.end() || depth > 32) return open;
  open = it->second.pure;
  for (const std::string& b : it->second.bases)
    for (const std::string& f : RegistrationScanOpenPure(b, classes, depth + 1))
      if (!it->second.declared.count(f)) open.insert(f);
  return open;
}

bool RegistrationScanIsComponent(const std::string& name, const std::map<std::string, RegistrationScanClass>& classes,
                                 std::set<std::string>& seen) {
  if (name == "Component") return true;
  if (!seen.insert(name).second) return false;
  const auto it = classes.find(name);
  if (it == classes.end()) return false;
  for (const std::string& b : it->second.bases)
    if (RegistrationScanIsComponent(b, classes, seen)) return true;
  return false;
}

// The UI toolkit's components that the client builds in code rather than from templates, and
// where: the built-in boxes are assembled whole by the box factory, as is the overlay stack.
const std::map<std::string, std::string> kMadeInCode = {
    {"CUI_AnnouncementBox", "ui/popups/CUI_BuiltinBoxes.cpp (NewAnnouncementBox)"},
    {"CUI_ContentBox", "ui/popups/CUI_BuiltinBoxes.cpp (NewContentBox)"},
    {"CUI_CostBox", "ui/popups/CUI_BuiltinBoxes.cpp (NewCostBox)"},
    {"CUI_CostBox_Cost", "ui/popups/CUI_BuiltinBoxes.cpp (NewCostRow)"},
    {"CUI_LoadingBox", "ui/popups/CUI_BuiltinBoxes.cpp (NewLoadingBox)"},
    {"CUI_MessageBox", "ui/popups/CUI_BuiltinBoxes.cpp (NewMessageBox)"},
    {"CUI_TextBox", "ui/popups/CUI_BuiltinBoxes.cpp (NewTextBox)"},
    {"CUI_TutorialBox", "ui/popups/CUI_BuiltinBoxes.cpp (NewTutorialBox)"},
    {"CUI_WeaponDisintegration_MessageBox_Display", "ui/popups/CUI_BuiltinBoxes.cpp (NewWeaponDisintegrationDisplay)"},
    {"CUI_OverlayManager", "root/CGlobalManager.cpp (CreateManager, one per global service)"},
    {"CUI_Utility", "root/CGlobalManager.cpp (CreateManager, one per global service)"},
    {"DropdownItemCancelHandler", "ui/widgets/CUI_Dropdown.cpp (on each item the open list shows)"},
};

TEST(ComponentRegistrationTest, EveryUiToolkitComponentCanBePlacedByATemplateOrIsMadeByTheCode) {
  const fs::path root(CLIENT_SOURCE_DIR);
  std::map<std::string, RegistrationScanClass> classes;
  // The whole client is read, so that bases and descendants are known; the classes checked are
  // the UI toolkit's.
  for (const char* top : {"engine", "core", "data", "assets", "ui", "player", "services", "graphics", "net", "publish", "story",
                          "tutorial", "battle", "lobby", "boot", "debug", "root"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      if (!e.is_regular_file()) continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      const std::string ext = e.path().extension().string();
      if ((ext != ".h" && ext != ".cpp") || rel.find("_test.cpp") != std::string::npos || rel.find("/testing/") != std::string::npos)
        continue;
      RegistrationScanFile(rel, RegistrationScanRead(e.path()), classes);
    }
  }
  ASSERT_TRUE(classes.count("CStaminaBar")) << "the scan reads the toolkit's headers";
  const engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  // The shared bases of registered components (list items, scroll layouts, sprite assigners):
  // templates place them through their registered descendants.
  std::set<std::string> basesOfRegistered;
  for (const auto& [name, info] : classes) {
    if (!registry.Find(name)) continue;
    std::vector<std::string> walk = info.bases;
    while (!walk.empty()) {
      const std::string b = walk.back();
      walk.pop_back();
      if (!basesOfRegistered.insert(b).second) continue;
      if (const auto it = classes.find(b); it != classes.end()) walk.insert(walk.end(), it->second.bases.begin(), it->second.bases.end());
    }
  }
  size_t checked = 0;
  std::vector<std::string> unplaceable;
  for (const auto& [name, info] : classes) {
    if (info.file.rfind("ui/", 0) != 0) continue;
    std::set<std::string> seen;
    if (!RegistrationScanIsComponent(name, classes, seen)) continue;
    ++checked;
    if (info.isTemplate || !RegistrationScanOpenPure(name, classes).empty()) continue;
    if (registry.Find(name)) {
      EXPECT_FALSE(kMadeInCode.count(name)) << name << " is registered: drop it from the made-in-code list";
      continue;
    }
    if (kMadeInCode.count(name) || basesOfRegistered.count(name)) continue;
    unplaceable.push_back(name + " (" + info.file + ")");
  }
  EXPECT_GT(checked, 100u) << "the scan finds the toolkit's components";
  for (const auto& [name, where] : kMadeInCode) EXPECT_TRUE(classes.count(name)) << name << " is gone: drop it from the list";
  for (const std::string& line : unplaceable)
    ADD_FAILURE() << "no template can place " << line << " and no code makes it: register it with its fields";
}

}  // namespace
