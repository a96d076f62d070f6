/*
 * Turns a web view's HTML into rich text and paints it over the screen picture. PaintOver goes
 * through the visible views, gets each one's HTML from WebViewShownHtml, converts it with
 * WebViewPageText and builds a temporary canvas inside the view's margins. Once all are built,
 * they are laid out, painted and destroyed in that order. The conversion itself is a small
 * scanner, not an HTML parser: it drops unshown elements, translates tags, decodes entities and
 * finally tidies the lines.
 */
#include "engine/native/WebViewSurface.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/app/Screen.h"
#include "engine/native/WebView.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

std::string WebViewLower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Drops everything from each opening tag of `name` to its closing tag.
std::string WebViewDropElement(const std::string& html, const std::string& name) {
  std::string out;
  // Lowercasing works byte by byte, so an offset found in this copy is valid in html too.
  const std::string lower = WebViewLower(html);
  size_t at = 0;
  while (at < html.size()) {
    const size_t open = lower.find("<" + name, at);
    if (open == std::string::npos) break;
    // The character after the name must end it, or dropping "head" would also take "<header>". A
    // name at the very end of the text counts as ended.
    const char after = open + 1 + name.size() < lower.size() ? lower[open + 1 + name.size()] : '>';
    if (after != '>' && after != ' ' && after != '\t' && after != '\n' && after != '/') {
      out.append(html, at, open + 1 - at);
      at = open + 1;
      continue;
    }
    out.append(html, at, open - at);
    const size_t close = lower.find("</" + name, open);
    // Without a closing tag, the rest of the page is dropped.
    if (close == std::string::npos) return out;
    const size_t end = lower.find('>', close);
    at = end == std::string::npos ? html.size() : end + 1;
  }
  if (at < html.size()) out.append(html, at, std::string::npos);
  return out;
}

std::string WebViewDecodeEntities(const std::string& text) {
  // The angle brackets become similar-looking quotation marks, because a real "<" in the result
  // could be read as a rich-text tag.
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "\xE2\x80\xB9"}, {"&gt;", "\xE2\x80\xBA"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"},
      {"&nbsp;", " "}};
  std::string out;
  // A single pass that never rereads its output: "&amp;lt;" becomes "&lt;" and stays so. An
  // unknown entity is copied as it stands.
  for (size_t i = 0; i < text.size();) {
    bool done = false;
    if (text[i] == '&')
      for (const auto& [entity, shown] : kEntities) {
        const std::string e(entity);
        if (text.compare(i, e.size(), e) == 0) {
          out += shown;
          i += e.size();
          done = true;
          break;
        }
      }
    if (!done) out += text[i++];
  }
  return out;
}

// Trims blanks at both ends of every line and drops empty lines beyond one in a row.
std::string WebViewTidyLines(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  // Starting as if after an empty line drops the blank lines at the top.
  bool blank = true;
  while (std::getline(in, line)) {
    const size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
      // Text lines already end in a break, so one more makes a single empty line: "a", two empty
      // lines and "b" come out as "a", one empty line and "b".
      if (!blank) out += "\n";
      blank = true;
      continue;
    }
    const size_t e = line.find_last_not_of(" \t\r");
    out += line.substr(b, e - b + 1) + "\n";
    blank = false;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string WebViewDecodePath(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    // Both hex digits are checked first because std::stoi throws when it finds no number. "%20"
    // becomes a space, while a cut-off "%2" at the end is copied unchanged.
    if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      out += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

}  // namespace

std::string WebViewPageText(const std::string& html, int bodySize) {
  std::string source = html;
  // These go before the scan below, which removes only tags and would leave a script's or style's
  // content as visible text.
  for (const char* dropped : {"head", "script", "style", "title"}) source = WebViewDropElement(source, dropped);
  std::string out;
  for (size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (c != '<') {
      // Runs of blanks and line breaks in the source are one blank, as a browser shows them.
      if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        // No blank is added at the start, after another blank or after a line break, so "Snow
        // and" keeps one space.
        if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
        ++i;
        continue;
      }
      out += c;
      ++i;
      continue;
    }
    const size_t end = source.find('>', i);
    // A tag that never closes ends the page text here.
    if (end == std::string::npos) break;
    std::string tag = WebViewLower(source.substr(i + 1, end - i - 1));
    i = end + 1;
    const bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.erase(0, 1);
    // Cuts off attributes and a trailing slash: "br/" becomes "br". Without such a character,
    // find_first_of gives npos and the whole name stays.
    tag = tag.substr(0, tag.find_first_of(" \t\n/"));
    if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
      // With a body size of 18, h1 and h2 come out at 26 and h3 to h6 at 22.
      const int size = bodySize + (tag[1] <= '2' ? 8 : 4);
      out += closing ? "</b></size>\n" : "\n<size=" + std::to_string(size) + "><b>";
    } else if (tag == "p" || tag == "div" || tag == "ul" || tag == "ol" || tag == "table" || tag == "tr") {
      out += "\n";
      // The second break leaves an empty line between paragraphs.
      if (closing && tag == "p") out += "\n";
    } else if (tag == "br") {
      out += "\n";
    } else if (tag == "li" && !closing) {
      out += "\n\xE2\x80\xA2 ";
    } else if ((tag == "b" || tag == "strong") ) {
      out += closing ? "</b>" : "<b>";
    }
  }
  // Entities are decoded only after the tags are gone, so an escaped bracket is never taken for a
  // tag. Tidying comes last and also trims blanks that came from "&nbsp;".
  return WebViewTidyLines(WebViewDecodeEntities(out));
}

std::string WebViewShownHtml(const WebView& view) {
  if (!view.Html().empty()) return view.Html();
  const std::string& url = view.Url();
  static const std::string kFile = "file://";
  // An empty result still gets painted by PaintOver, as a page without text.
  if (url.compare(0, kFile.size(), kFile) != 0) return {};
  std::ifstream in(WebViewDecodePath(url.substr(kFile.size())), std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WebViewSurfaces::PaintOver(PixelBuffer& screen) {
  std::vector<GameObject*> made;
  std::vector<Canvas*> canvases;
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  for (WebView* view : GameObject::FindObjectsOfType<WebView>(false)) {
    if (!view || !view->GetVisibility()) continue;
    const WebView::Margins& m = view->GetMargins();
    float left = static_cast<float>(m.left), top = static_cast<float>(m.top), right = static_cast<float>(m.right),
          bottom = static_cast<float>(m.bottom);
    if (view->MarginsRelative()) {
      left *= sw;
      right *= sw;
      top *= sh;
      bottom *= sh;
    }
    const float w = sw - left - right, h = sh - top - bottom;
    // Margins that meet or overlap leave no area to paint.
    if (w <= 0.0f || h <= 0.0f) continue;
    GameObject* root = GameObject::CreateUI("WebViewSurface");
    made.push_back(root);
    canvases.push_back(root->AddComponent<Canvas>());
    GameObject* page = GameObject::CreateUI("Page", root->transform());
    auto* rect = static_cast<RectTransform*>(page->transform());
    // Both anchors and the pivot sit in the lower left corner, so the position is the left and
    // bottom margins. On a 200 by 100 screen, margins 20, 10, 80, 40 put a 100 by 50 page at (20,
    // 40).
    rect->anchorMin({0, 0});
    rect->anchorMax({0, 0});
    rect->pivot({0, 0});
    rect->anchoredPosition({left, bottom});
    rect->sizeDelta({w, h});
    auto* paper = page->AddComponent<Image>();
    paper->color(Color(1, 1, 1, 1));
    paper->raycastTarget(false);
    GameObject* body = GameObject::CreateUI("Text", page->transform());
    auto* bodyRect = static_cast<RectTransform*>(body->transform());
    bodyRect->anchorMin({0, 0});
    bodyRect->anchorMax({1, 1});
    constexpr float kPadding = 10.0f;
    // The anchors span the page, so a negative size delta shrinks the text area: a 100 by 50 page
    // leaves 80 by 30.
    bodyRect->sizeDelta({-2 * kPadding, -2 * kPadding});
    auto* text = body->AddComponent<Text>();
    text->fontSize(static_cast<float>(kBodySize));
    text->lineSpacing(1.15f);
    text->color(Color(0.13f, 0.13f, 0.15f, 1));
    text->raycastTarget(false);
    text->text(WebViewPageText(WebViewShownHtml(*view), kBodySize));
  }
  if (made.empty()) return;
  // The canvases were made just now, so their layout must be brought up to date before painting.
  Canvas::ForceUpdateCanvases();
  const Rect whole(0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height()));
  for (Canvas* canvas : canvases) UIPainter::PaintCanvas(*canvas, screen, whole);
  // Destruction waits until all painting is done, because canvases holds plain pointers to
  // components of these objects.
  for (GameObject* go : made) Object::DestroyImmediate(go);
}

}  // namespace engine
