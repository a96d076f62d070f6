#pragma once
// What a person reads on the screen, checked over the canvases' last layout pass: every shown
// text and image in drawing order, with the glyph boxes the text layout placed. A fault names its
// rule, the object's path and what is wrong. The rules:
//   "spills"       a shown text's glyphs leave its own rectangle or the screen (what stands
//                  wholly off the screen, a panel slid away, is not shown);
//   "cut"          a shown text is cut by a mask above it, or partly covered by an opaque image
//                  drawn after it on its canvas (the top strip over a page's title), or its box
//                  is too low for its lines and drops the last ones (a wrapped line lost);
//   "overlap"      two shown texts' glyphs overlap, neither being the other's ancestor;
//   "language"     a shown text in another script than the page's language (CJK on a Latin
//                  page, a Latin word on a CJK one), unless the caller names it allowed;
//   "label"        a button's label (its one shown text, or a text of the button's own object
//                  spanning its width) leaves the button or stands off its middle (a label
//                  filling it at the default alignment) or its own box's (any other, unless its
//                  template sets it to one side);
//   "covered"      a drawn image of another element of its canvas lies over part of a pressable button, so
//                  the press at the button's middle goes to that element (a button as large as
//                  half the screen is the backdrop of what lies over it);
//   "no picture"   an image named for a picture (icon, portrait, ...) shown without a sprite;
//   "stretched"    a picture drawn with another aspect than its sprite's (a round coin drawn as
//                  an oval);
//   "over icon"    a shown text laid over a picture drawn before it that is not its own
//                  ancestor (an amount over the icon it counts, rather than beside or under it);
//   "unreadable"   a shown text in nearly the colour of the flat plate under it (white on white),
//                  or one drawn on a picture whose pixels under its glyphs (through any veil or
//                  strip laid between) are too near its own lightness at many points, unless
//                  an outline is drawn around its glyphs in a colour that stands out from its
//                  ink or from what lies under it (a disabled, faint or unmoved outline draws
//                  nothing a player sees);
//   "small"        a shown text drawn smaller than a player reads on the screen: its em (the size
//                  it is laid out at, after best fit, times its canvas's scale and its own) is
//                  under the options' least readable size in screen pixels;
//   "bare number"  a shown text that is only a number (digits, "/", "+", "x", "%", ",", ".", or
//                  the dashes of a figure not known yet) with
//                  no label text on its row (a player's own name is none), and no label, icon or
//                  picture close beside it, in its
//                  box (the nearest object above it that holds anything else shown): a count
//                  away from its icon, a lone figure a player cannot tell the meaning of. A
//                  number on a gauge, on a small picture of its own (a medal's rank), a date
//                  and a pager's page number tell what they are by where they stand.
//   "edge"         a shown notice mark (a small image named a bubble, a badge or a dot) that
//                  comes nearer the screen's edge than the options' margin or leaves the screen:
//                  a red dot the screen's top edge cuts; or a shown text whose glyphs come
//                  nearer the screen's top edge than the options' text margin (a title pressed
//                  against the top of the screen).
// Texts inside a scroll view are not held to their mask the way it scrolls (rows scroll out of
// view), but are across it, nor are those of a carousel's cards across its mask as it pages; nor
// are texts that overflow their box on purpose inside a mask (a running ticker).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/PreserveAspect.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLineBreaks.h"

namespace engine::testing {

struct ReadFault {
  std::string rule;
  std::string path;
  std::string detail;
};

struct ReadCheckOptions {
  // "en", "zh-cn", ...: the script the page's texts are in.
  std::string language = "en";
  // Latin words a CJK page may show as they are (a brand, a unit of measure).
  std::vector<std::string> allowedLatinWords;
  // Texts that are a player's or a unit's own name, shown as their owner wrote them.
  std::function<bool(const Text&)> ownName;
  // Names players gave themselves, in any script, within a longer text (a chat line's author):
  // only the name is taken as written, the rest of the text is held to the page's language.
  std::vector<std::string> playerWords;
  // Only elements under one of these objects are checked (all, when empty).
  std::vector<GameObject*> roots;
  // Whether the game asks for a picture on this object by other means than its name (a sprite
  // named for it that is fetched when it shows): such an image drawn without one is a plain block
  // where its picture belongs, whatever the object is called.
  std::function<bool(const GameObject&)> asksForPicture;
  // Whether an object pages its content across under a mask as a scroll view that scrolls
  // sideways does (a carousel of cards): the texts of a card sliding in or out pass the mask's
  // sides.
  std::function<bool(const GameObject&)> slidesAcross;
  // The smallest em, in screen pixels, a player reads a text at on the screen (0: any size): a
  // line under 9 px on a phone's screen is a blur at arm's length.
  float leastReadablePixels = 9.0f;
  // The least room, in screen pixels, a notice mark keeps from the screen's edges (0: none).
  float noticeMarkMargin = 6.0f;
  // The least room, in screen pixels, a shown text keeps from the screen's top edge, where a
  // phone's clock and notch stand (0: none).
  float textTopMargin = 0.0f;
};

namespace readcheck {

inline std::string PathOf(const GameObject* go) {
  std::string path = go->name();
  for (Transform* p = go->transform()->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

inline bool IsUnder(const GameObject* go, const GameObject* root) {
  for (Transform* t = go->transform(); t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

inline bool Intersects(const Rect& a, const Rect& b, float margin = 0.0f) {
  return a.x + margin < b.x + b.width && b.x + margin < a.x + a.width && a.y + margin < b.y + b.height &&
         b.y + margin < a.y + a.height;
}

inline Rect Intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

inline bool Contains(const Rect& outer, const Rect& inner, float tx, float ty) {
  return inner.x >= outer.x - tx && inner.y >= outer.y - ty && inner.x + inner.width <= outer.x + outer.width + tx &&
         inner.y + inner.height <= outer.y + outer.height + ty;
}

inline Rect Union(const Rect& a, const Rect& b) {
  if (a.width <= 0.0f && a.height <= 0.0f) return b;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

inline bool IsCjk(char16_t u) {
  return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) ||
         (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xAC00 && u <= 0xD7AF);
}
inline bool IsLatinLetter(char16_t u) { return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'); }
inline bool CjkLanguage(const std::string& language) {
  return language.rfind("zh", 0) == 0 || language.rfind("ja", 0) == 0 || language.rfind("ko", 0) == 0;
}

// The text without its rich-text tags.
inline std::u16string Visible(const std::string& utf8) {
  const std::u16string t = TextLineBreaks::ToUtf16(utf8);
  std::u16string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == u'<') {
      const size_t end = t.find(u'>', i);
      if (end != std::u16string::npos && end - i < 40) {
        i = end;
        continue;
      }
    }
    out.push_back(t[i]);
  }
  return out;
}

// What is wrong with the text's script on a page in the language, or nothing.
inline std::string ScriptFault(const std::string& utf8, const ReadCheckOptions& o) {
  std::u16string t = Visible(utf8);
  // A player's name stands for itself: it is left out, with a space in its place so the words
  // beside it stay apart.
  for (const std::string& name : o.playerWords) {
    const std::u16string n = TextLineBreaks::ToUtf16(name);
    if (n.empty()) continue;
    for (size_t at = t.find(n); at != std::u16string::npos; at = t.find(n, at + 1)) {
      // A whole word only: "Rook" is a name, "Rooks" is a word.
      const bool joined = (at > 0 && IsLatinLetter(t[at - 1]) && IsLatinLetter(n.front())) ||
                          (at + n.size() < t.size() && IsLatinLetter(t[at + n.size()]) && IsLatinLetter(n.back()));
      if (!joined) t.replace(at, n.size(), u" ");
    }
  }
  if (!CjkLanguage(o.language)) {
    for (char16_t u : t)
      if (IsCjk(u)) return "CJK on a page in " + o.language;
    return {};
  }
  for (size_t i = 0; i < t.size();) {
    if (!IsLatinLetter(t[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < t.size() && IsLatinLetter(t[end])) ++end;
    if (end - i >= 2) {
      std::string word(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(end));
      if (std::find(o.allowedLatinWords.begin(), o.allowedLatinWords.end(), word) == o.allowedLatinWords.end())
        return "the Latin word \"" + word + "\" on a page in " + o.language;
    }
    i = end;
  }
  return {};
}

// The sprite of a shown picture image, and where it is drawn in its element's rectangle.
inline const Image* PictureOf(const UIElement& e) {
  auto* image = dynamic_cast<const Image*>(e.graphic);
  if (!image || !image->sprite() || image->sprite()->rect.width <= 0.0f || image->sprite()->rect.height <= 0.0f) return nullptr;
  return image;
}

// How light a colour is to the eye (0 black .. 1 white), its channels taken out of their
// display curve first, and how far apart two such figures read (1: the same, 21: black on white).
inline float Luminance(const Color& c) {
  const auto lin = [](float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
inline float ContrastRatio(const Color& a, const Color& b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// The least contrast a text keeps to what lies under its glyphs: the ratio asked of large print,
// which the game's lines are.
inline constexpr float kLeastTextContrast = 3.0f;

// Whether an outline the painter draws around a text's glyphs shows against a ground: one that
// is enabled, drawn at least half opaque (its alpha times the text's and its element's, as the
// painter tints it) and moved off the glyphs by half a screen pixel or more, whose colour laid
// over the ground at that alpha keeps the least text contrast to it. `s` is the canvas's scale.
inline bool OutlineShowsOn(const Text& text, const UIElement& e, float s, const Color& ground) {
  const float k = s * std::min(std::fabs(e.scale.x), std::fabs(e.scale.y));
  for (const Outline* outline : text.gameObject()->GetComponents<Outline>()) {
    if (!outline->enabled()) continue;
    const Color c = outline->effectColor();
    const float a = std::clamp(c.a * text.color().a * e.alpha, 0.0f, 1.0f);
    const Vector2 d = outline->effectDistance();
    if (a < 0.5f || std::max(std::fabs(d.x), std::fabs(d.y)) * k < 0.5f) continue;
    const Color seen{c.r * a + ground.r * (1 - a), c.g * a + ground.g * (1 - a), c.b * a + ground.b * (1 - a), 1.0f};
    if (ContrastRatio(seen, ground) >= kLeastTextContrast) return true;
  }
  return false;
}

// The texel of a picture at a point of the rectangle it is drawn over, from the bottom left
// (unit coordinates), or nothing when the image draws no texture there.
inline std::optional<Color> TexelAt(const UIElement& e, float u, float v) {
  std::shared_ptr<const Texture2D> texture;
  Rect source;
  if (const Image* image = PictureOf(e); image && image->sprite()->texture) {
    texture = image->sprite()->texture;
    source = image->sprite()->rect;
  } else if (const auto* raw = dynamic_cast<const RawImage*>(e.graphic); raw && raw->texture()) {
    texture = raw->texture();
    const Rect uv = raw->uvRect();
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    source = Rect{uv.x * w, uv.y * h, uv.width * w, uv.height * h};
  }
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return std::nullopt;
  const int32_t x = std::clamp(static_cast<int32_t>(source.x + u * source.width), 0, texture->width() - 1);
  const int32_t y = std::clamp(static_cast<int32_t>(source.y + v * source.height), 0, texture->height() - 1);
  return texture->GetPixel(x, y);
}

// What a text's layout dropped for want of room in its box (the lines a box too low truncates),
// without the tags and blanks: empty when every character it shows has its place.
inline std::string DroppedText(Text& text) {
  const TextGenerator& gen = text.cachedTextGenerator();
  const std::u16string all = TextLineBreaks::ToUtf16(text.text());
  if (gen.quads().empty() || gen.quads().size() >= all.size()) return {};
  std::string out;
  bool tag = false;
  for (size_t i = gen.quads().size(); i < all.size(); ++i) {
    const char16_t u = all[i];
    if (text.supportRichText() && u == u'<') tag = true;
    if (!tag && u > u' ' && u != 0xA0 && u != 0x3000) out += u < 0x80 ? static_cast<char>(u) : '?';
    if (u == u'>') tag = false;
  }
  return out;
}

// A size in pixels as a short text, one decimal.
inline std::string Pixels(float px) {
  const long tenths = std::lround(px * 10.0f);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// How dark or light a colour reads (0 black .. 1 white).
inline float Lightness(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

inline bool StandsForAPicture(const std::string& name) {
  for (const char* panel : {"Background", "Bg", "Back", "Base", "Frame", "Mask", "Shadow", "Glow", "Dark", "Plate"})
    if (name.find(panel) != std::string::npos) return false;
  for (const char* picture : {"Icon", "Picture", "Portrait", "Thumb", "Face", "Emblem", "Logo", "Badge", "Stamp", "Medal", "Flag",
                              "Avatar", "Cover"})
    if (name.find(picture) != std::string::npos) return true;
  // A star mark: "Star", "Star0", "Star1", ...
  if (name.rfind("Star", 0) == 0 && name.find_first_not_of("0123456789", 4) == std::string::npos) return true;
  return false;
}

// An image an item, card or tile shows as its picture: named for one, or the plain "Image" or
// "Art" of an element whose own name says it is an item, a card, a tile or a slot.
inline bool ShowsAPicture(const GameObject* go) {
  if (StandsForAPicture(go->name())) return true;
  if (go->name() != "Image" && go->name() != "Art") return false;
  const Transform* parent = go->transform()->parent();
  if (!parent) return false;
  const std::string& owner = parent->gameObject()->name();
  for (const char* view : {"Item", "Card", "Tile", "Slot"})
    if (owner.find(view) != std::string::npos) return true;
  return false;
}

// Whether a text, as shown, is only a number: digits with the signs a count or a ratio uses, or
// the dashes ("--") that stand for a figure not known yet, which a player reads no better alone.
inline bool OnlyANumber(const std::string& utf8) {
  bool digit = false;
  int32_t dashes = 0, others = 0;
  for (char16_t u : Visible(utf8)) {
    if (u >= '0' && u <= '9')
      digit = true;
    else if (u == '-')
      ++dashes;
    else if (u != '/' && u != '+' && u != 'x' && u != '%' && u != ',' && u != '.' && u != ' ' && u != 0xA0)
      return false;
    else if (u != ' ' && u != 0xA0)
      ++others;
  }
  return dashes > 0 ? !digit && others == 0 && dashes >= 2 : digit;
}

// Whether a text is a date: three groups of digits parted by "/", the year first or last.
inline bool IsADate(const std::string& utf8) {
  std::vector<size_t> groups{0};
  for (char16_t u : Visible(utf8)) {
    if (u >= '0' && u <= '9')
      ++groups.back();
    else if (u == '/')
      groups.push_back(0);
    else if (u != ' ')
      return false;
  }
  return groups.size() == 3 && (groups.front() == 4 || groups.back() == 4) && groups[1] >= 1 && groups[1] <= 2;
}

// Whether a text says what something is: a word in it (a lone letter is a sign, as "x" in "x 10").
inline bool SaysSomething(const std::string& utf8) {
  const std::u16string t = Visible(utf8);
  for (size_t i = 0; i < t.size(); ++i) {
    if (IsCjk(t[i]) || (t[i] >= 0x370 && t[i] != 0xA0 && t[i] != 0xD7)) return true;
    if (IsLatinLetter(t[i]) && i + 1 < t.size() && IsLatinLetter(t[i + 1])) return true;
  }
  return false;
}

struct Shown {
  const UIElement* e = nullptr;
  Canvas* canvas = nullptr;
  size_t order = 0;  // drawing order over every canvas
  Text* text = nullptr;
  std::vector<Rect> glyphs;  // canvas units
  Rect glyphBox;
  Rect drawnBox;  // the part of the glyph box its clip lets be drawn
  bool pressable = false;
};

inline bool Pressable(const UIElement& e) {
  if (!e.interactable || !e.blocksRaycasts) return false;
  for (Component* c : e.gameObject->GetComponents<Component>()) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b && !b->enabled()) continue;
    if (dynamic_cast<IPointerClickHandler*>(c)) return true;
  }
  return false;
}

inline bool Drawn(const UIElement& e) {
  if (!e.graphic || !e.drawGraphic || !e.graphic->isActiveAndEnabled()) return false;
  return e.alpha * e.graphic->color().a > 0.02f;
}

// Every element the screen's canvases lay out (world-space canvases aside), in drawing order over
// all of them, that is active and not faded out: visit(canvas, the canvas's scale, the element,
// its drawing order counted from 1 over every element, the skipped ones too).
template <class Visit>
inline void ForEachLiveElement(Visit&& visit) {
  size_t order = 0;
  for (Canvas* canvas : Canvas::RootCanvases()) {
    if (canvas->renderMode() == RenderMode::WorldSpace) continue;
    const float s = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    for (const UIElement& e : canvas->elements()) {
      ++order;
      if (!e.gameObject || !e.gameObject->activeInHierarchy() || e.alpha <= 0.02f) continue;
      visit(*canvas, s, e, order);
    }
  }
}

// The glyph boxes of a shown text in canvas units.
inline std::vector<Rect> GlyphBoxes(Text& text, const UIElement& e, float s) {
  std::vector<Rect> out;
  RectTransform* rt = text.rectTransform();
  if (!rt || s <= 0.0f) return out;
  const TextGenerator& gen = text.cachedTextGenerator();
  const Vector2 pivot{(e.rect.x + e.rect.width * rt->pivot().x) * s, (e.rect.y + e.rect.height * rt->pivot().y) * s};
  // Under a scaled object the text is drawn laid out at the scale it is shown at: its glyphs
  // stand that much larger and further from its pivot.
  const float k = std::min(std::fabs(e.scale.x), std::fabs(e.scale.y));
  for (const GlyphQuad& q : gen.quads()) {
    const float w = (q[1].x - q[0].x) * k, h = (q[0].y - q[3].y) * k;
    if (w <= 0.0f || h <= 0.0f) continue;
    out.push_back(Rect{(pivot.x + q[0].x * k) / s, (pivot.y + q[3].y * k) / s, w / s, h / s});
  }
  return out;
}

}  // namespace readcheck

inline std::vector<ReadFault> CheckReadable(const ReadCheckOptions& o) {
  using namespace readcheck;
  std::vector<ReadFault> faults;
  auto fault = [&](const char* rule, const GameObject* go, std::string detail) {
    faults.push_back({rule, PathOf(go), std::move(detail)});
  };
  auto inRoots = [&](const GameObject* go) {
    if (o.roots.empty()) return true;
    for (const GameObject* r : o.roots)
      if (r && IsUnder(go, r)) return true;
    return false;
  };
  Canvas::ForceUpdateCanvases();
  const float screenW = static_cast<float>(Screen::width()), screenH = static_cast<float>(Screen::height());
  std::vector<Shown> shown;
  ForEachLiveElement([&](Canvas& canvas, float s, const UIElement& e, size_t order) {
    // What stands wholly off the screen (a panel slid away) is not shown.
    const Rect screen{0, 0, screenW / s, screenH / s};
    if (!Intersects(e.clip, screen) || !Intersects(e.rect, screen)) return;
    Shown item;
    item.e = &e;
    item.canvas = &canvas;
    item.order = order;
    item.pressable = Pressable(e);
    if (auto* text = dynamic_cast<Text*>(e.graphic)) {
      if (!Drawn(e) || text->text().empty()) return;
      item.text = text;
      item.glyphs = GlyphBoxes(*text, e, s);
      if (item.glyphs.empty()) return;
      for (const Rect& g : item.glyphs) item.glyphBox = Union(item.glyphBox, g);
      if (!Intersects(item.glyphBox, screen)) return;
      item.drawnBox = Intersection(item.glyphBox, e.clip);
    } else if (!Drawn(e) && !item.pressable) {
      return;
    }
    shown.push_back(std::move(item));
  });

  for (const Shown& t : shown) {
    if (!t.text || !inRoots(t.e->gameObject)) continue;
    const GameObject* go = t.e->gameObject;
    const float size = t.text->cachedTextGenerator().fontSizeUsedForBestFit();
    const float s = t.canvas->scaleFactor() > 0.0f ? t.canvas->scaleFactor() : 1.0f;
    // Glyph boxes stand a little above and below a line of the text's size.
    const float tx = 2.0f + 0.05f * size, ty = 2.0f + 0.3f * size;
    // What the glyphs are drawn at on the screen: the laid-out size through the canvas's scale
    // and the object's own (a scaled-down badge draws its number smaller than its font says).
    const float em = size * s * std::min(std::fabs(t.e->scale.x), std::fabs(t.e->scale.y));
    if (o.leastReadablePixels > 0.0f && em > 0.0f && em + 0.05f < o.leastReadablePixels)
      fault("small", go, "drawn at " + readcheck::Pixels(em) + " px, under the " + readcheck::Pixels(o.leastReadablePixels) +
                             " px a player reads");
    if (const std::string dropped = DroppedText(*t.text); !dropped.empty())
      fault("cut", go, "its box is too low for its lines and drops \"" + dropped.substr(0, 40) + "\"");
    // Rows are counted upwards: the screen's top edge is at its height.
    if (const float room = screenH - (t.drawnBox.y + t.drawnBox.height) * s;
        o.textTopMargin > 0.0f && t.drawnBox.height > 0.0f && room < o.textTopMargin)
      fault("edge", go, "its glyphs stand " + readcheck::Pixels(room) + " px from the screen's top edge, within the " +
                            readcheck::Pixels(o.textTopMargin) + " px kept clear");
    if (!Contains(t.e->rect, t.glyphBox, tx, ty))
      fault("spills", go, "the glyphs leave the text's rectangle");
    else if (!Contains(Rect{0, 0, screenW / s, screenH / s}, t.drawnBox, 1.0f, 1.0f))
      fault("spills", go, "the glyphs leave the screen");
    // A scroll view lets its rows pass out of its mask only the way it scrolls: a line cut at the
    // side of a view that scrolls up and down stays cut.
    bool scrollsAcross = false, scrollsDown = false;
    for (Transform* p = go->transform(); p; p = p->parent())
      if (const ScrollRect* sr = p->gameObject()->GetComponent<ScrollRect>()) {
        scrollsAcross = scrollsAcross || sr->horizontal();
        scrollsDown = scrollsDown || sr->vertical();
      } else if (o.slidesAcross && o.slidesAcross(*p->gameObject())) {
        scrollsAcross = true;
      }
    const bool ticker = t.text->horizontalOverflow() == HorizontalWrapMode::Overflow;
    const Rect& c = t.e->clip;
    const Rect& gb = t.glyphBox;
    const bool cutAcross = gb.x < c.x - 1.0f || gb.x + gb.width > c.x + c.width + 1.0f;
    const bool cutDown = gb.y < c.y - ty || gb.y + gb.height > c.y + c.height + ty;
    if (((cutAcross && !scrollsAcross && !ticker) || (cutDown && !scrollsDown)) && Intersects(c, gb))
      fault("cut", go, "a mask cuts the glyphs");
    if (const std::string why = ScriptFault(t.text->text(), o); !why.empty() && !(o.ownName && o.ownName(*t.text)))
      fault("language", go, why + ": \"" + t.text->text() + "\"");
  }

  // Texts over texts, and opaque images drawn over part of a text.
  for (size_t i = 0; i < shown.size(); ++i) {
    const Shown& a = shown[i];
    if (!a.text || !inRoots(a.e->gameObject)) continue;
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Shown& b = shown[j];
      if (!Intersects(a.glyphBox.width > 0 ? a.glyphBox : a.e->rect, b.text ? b.glyphBox : b.e->rect, 1.0f)) continue;
      if (IsUnder(a.e->gameObject, b.e->gameObject) || IsUnder(b.e->gameObject, a.e->gameObject)) continue;
      if (b.text) {
        // A shadow or outline copy; a popup's text over the page under it.
        if (b.text->text() == a.text->text() || b.canvas != a.canvas) continue;
        bool touching = false;
        for (const Rect& ga : a.glyphs) {
          for (const Rect& gb : b.glyphs)
            if (Intersects(ga, gb, 1.0f)) touching = true;
          if (touching) break;
        }
        if (touching) fault("overlap", a.e->gameObject, "its glyphs overlap those of " + PathOf(b.e->gameObject));
        continue;
      }
      // An opaque image after the text that covers part of it, not all of it, on the text's own
      // canvas (a popup's canvas stands over the whole page while it is open).
      if (b.canvas != a.canvas || !Drawn(*b.e) || b.e->alpha * b.e->graphic->color().a < 0.9f) continue;
      // What its mask cuts away is not drawn, so not covered either (a card sliding under a
      // carousel's frame).
      const Rect over = Intersection(Intersection(b.e->rect, b.e->clip), a.drawnBox);
      const float area = over.width * over.height, whole = a.drawnBox.width * a.drawnBox.height;
      if (area > 0.05f * whole && area < 0.95f * whole)
        fault("cut", a.e->gameObject, "partly covered by " + PathOf(b.e->gameObject));
    }
  }

  // A plate that is no button (a selected tab, a tag, a banner) with a one-line text filling it:
  // that text is its label, and a label left at the default place sits in the plate's corner. The
  // plate is the text's parent, or an image beside it under the same parent, drawn before it and
  // covering it (a tag's backer, switched with the tag's state, under the tag's text).
  for (const Shown& t : shown) {
    if (!t.text || t.text->alignment() != TextAnchor::UpperLeft || !inRoots(t.e->gameObject)) continue;
    Transform* up = t.e->gameObject->transform()->parent();
    if (!up) continue;
    const Rect& box = t.e->rect;
    const Rect& g = t.glyphBox;
    if (g.height <= 0.0f) continue;
    const Shown* plate = nullptr;
    for (const Shown& p : shown) {
      if (&p == &t) break;  // a plate is drawn under its label
      if (p.text || p.pressable || !Drawn(*p.e)) continue;
      if (p.e->gameObject == up->gameObject()) {
        plate = &p;
        continue;
      }
      Transform* pu = p.e->gameObject->transform()->parent();
      if (pu != up) continue;
      const Rect over = Intersection(p.e->rect, box);
      if (over.width * over.height >= 0.9f * box.width * box.height) plate = &p;
    }
    if (!plate) continue;
    const Rect& r = plate->e->rect;
    if (box.width < 0.9f * r.width || box.height < 0.9f * r.height) continue;
    if (g.height > 1.05f * r.height || r.height > 0.25f * screenH / std::max(0.01f, plate->canvas->scaleFactor())) continue;
    const GameObject* plateGo = plate->e->gameObject;
    bool alone = true;  // a plate holding other texts is a panel, its text a body
    for (const Shown& o : shown) {
      if (&o == &t || !o.text) continue;
      if (IsUnder(o.e->gameObject, plateGo) || (plateGo != up->gameObject() && Intersects(o.glyphBox, r, 1.0f)))
        alone = false;
    }
    if (!alone) continue;
    const float dx = std::fabs(g.x + g.width * 0.5f - (r.x + r.width * 0.5f));
    const float dy = std::fabs(g.y + g.height * 0.5f - (r.y + r.height * 0.5f));
    if (dx > std::max(6.0f, 0.08f * r.width) || dy > std::max(6.0f, 0.2f * r.height))
      fault("label", t.e->gameObject, "the label stands in a corner of its plate " + PathOf(plateGo));
  }

  // Buttons: their labels, and what lies over them.
  for (const Shown& b : shown) {
    if (!b.pressable || !inRoots(b.e->gameObject)) continue;
    const GameObject* go = b.e->gameObject;
    const Rect& r = b.e->rect;
    if (r.width <= 1.0f || r.height <= 1.0f) continue;
    const float sf = b.canvas->scaleFactor() > 0.0f ? b.canvas->scaleFactor() : 1.0f;
    // A button behind a whole page or popup (the dim that closes it when pressed) is meant to lie
    // under what it frames.
    const bool backdrop = r.width * r.height * sf * sf >= 0.5f * screenW * screenH;
    std::vector<const Shown*> texts;
    for (const Shown& t : shown) {
      if (!t.text || !IsUnder(t.e->gameObject, go)) continue;
      bool nested = false;  // a text of a button inside this one is that button's
      for (Transform* p = t.e->gameObject->transform(); p && p->gameObject() != go; p = p->parent())
        for (const Shown& other : shown)
          if (other.pressable && other.e->gameObject == p->gameObject() && other.e->gameObject != go) nested = true;
      if (!nested) texts.push_back(&t);
    }
    // Its labels: its one text filling it wherever that stands; else, where every text of the
    // button is its own object's, its one text (a tab's name beside its icon) or two lines that
    // each span it, one over the other (a caption with the price under it). A card or a row that
    // is pressed as a whole holds more, or holds them deeper, laid out as its view places them.
    const bool fillsAlone = texts.size() == 1 && texts[0]->e->rect.width >= 0.6f * r.width &&
                            texts[0]->e->rect.height >= 0.5f * r.height;
    bool own = !texts.empty() && texts.size() <= 2;
    for (const Shown* t : texts) {
      const Rect& tr = t->e->rect;
      if (t->e->gameObject->transform()->parent() != go->transform()) own = false;
      // One text spans most of its button's height (a heading strip atop a pressable panel is
      // the panel's); two are single lines (a body of text is laid out as it reads).
      if (texts.size() == 1 && tr.height < 0.5f * r.height) own = false;
      if (texts.size() == 2 && (tr.width < 0.9f * r.width || tr.height > 2.0f * static_cast<float>(t->text->fontSize())))
        own = false;
    }
    if (own && texts.size() == 2) {
      const Rect& a = texts[0]->e->rect;
      const Rect& b = texts[1]->e->rect;
      own = std::min(a.y + a.height, b.y + b.height) <= std::max(a.y, b.y) + 0.1f * r.height;
    }
    std::vector<const Shown*> labels;
    if (fillsAlone || own) labels = texts;
    for (const Shown* l : labels) {
      const Shown& label = *l;
      const TextAnchor a = label.text->alignment();
      // A label its template sets to one side (a name before the icon at a tab's end) stays there.
      const bool sided = a == TextAnchor::MiddleLeft || a == TextAnchor::MiddleRight || a == TextAnchor::UpperRight ||
                         a == TextAnchor::LowerLeft || a == TextAnchor::LowerRight;
      const bool fills = texts.size() == 1 && label.e->rect.width >= 0.6f * r.width && label.e->rect.height >= 0.5f * r.height;
      const float size = label.text->cachedTextGenerator().fontSizeUsedForBestFit();
      const Rect& g = label.glyphBox;
      if (!Contains(r, g, 2.0f + 0.05f * size, 2.0f + 0.3f * size)) {
        // A name set under or beside a small button (a book's title under its cover) is its
        // caption, not a label it holds.
        if (fills) fault("label", label.e->gameObject, "the label leaves its button " + PathOf(go));
      } else if (!sided) {
        // A label filling the button at the default place is held to the button's middle; any
        // other, to the middle of its own box (which may leave room for an icon beside it).
        const Rect& box = a == TextAnchor::UpperLeft && fills ? r : label.e->rect;
        const Rect& within = fills ? r : box;
        const float dx = std::fabs(g.x + g.width * 0.5f - (box.x + box.width * 0.5f));
        const float dy = std::fabs(g.y + g.height * 0.5f - (box.y + box.height * 0.5f));
        const bool vertical = a == TextAnchor::MiddleCenter || a == TextAnchor::UpperLeft;
        if (dx > std::max(6.0f, 0.08f * within.width) || (vertical && dy > std::max(6.0f, 0.2f * within.height)))
          fault("label", label.e->gameObject, "the label stands off the middle of its button " + PathOf(go));
      }
    }
    // The element a press at the middle reaches; a drawn image of another element there that
    // covers only part of the button hides what the player sees as pressable.
    if (backdrop) continue;
    std::vector<RaycastResult> hits;
    EventSystem::Raycast(Vector2{(r.x + r.width * 0.5f) * sf, (r.y + r.height * 0.5f) * sf}, hits);
    if (hits.empty() || !hits.front().gameObject) continue;
    GameObject* top = hits.front().gameObject.Get();
    if (IsUnder(top, go) || IsUnder(go, top)) continue;
    for (const Shown& c : shown) {
      if (c.e->gameObject != top || c.text || !Drawn(*c.e) || c.canvas != b.canvas) continue;
      const Rect over = Intersection(c.e->rect, r);
      if (over.width * over.height < 0.95f * r.width * r.height)
        fault("covered", go, "its middle is under " + PathOf(top));
    }
  }

  // Texts over pictures, and texts in their plate's colour.
  for (size_t i = 0; i < shown.size(); ++i) {
    const Shown& t = shown[i];
    if (!t.text || !inRoots(t.e->gameObject)) continue;
    // Read where it is drawn: within its clip.
    const Rect& drawn = t.drawnBox;
    const float whole = drawn.width * drawn.height;
    if (whole <= 0.0f) continue;
    const Vector2 middle{drawn.x + drawn.width * 0.5f, drawn.y + drawn.height * 0.5f};
    const Shown* plate = nullptr;  // the last opaque image drawn under the text's middle
    for (size_t j = 0; j < i; ++j) {
      const Shown& p = shown[j];
      if (p.text || !Drawn(*p.e) || IsUnder(p.e->gameObject, t.e->gameObject)) continue;
      // The plate may be on a canvas drawn before the text's (a panel under a page's heading).
      const float ps = p.canvas->scaleFactor() > 0.0f ? p.canvas->scaleFactor() : 1.0f;
      const float ts = t.canvas->scaleFactor() > 0.0f ? t.canvas->scaleFactor() : 1.0f;
      Rect at = Intersection(p.e->rect, p.e->clip);
      at = Rect{at.x * ps / ts, at.y * ps / ts, at.width * ps / ts, at.height * ps / ts};
      const bool underMiddle = middle.x >= at.x && middle.x <= at.x + at.width && middle.y >= at.y && middle.y <= at.y + at.height;
      if (underMiddle && p.e->alpha * p.e->graphic->color().a >= 0.9f) plate = &p;
      if (p.canvas != t.canvas) continue;
      const Image* picture = PictureOf(*p.e);
      // A bar's entry names its shown icon "Sprite".
      const std::string& name = p.e->gameObject->name();
      if (!picture || !(StandsForAPicture(name) || name == "Sprite") || IsUnder(t.e->gameObject, p.e->gameObject) ||
          p.e->alpha * picture->color().a < 0.5f)
        continue;
      const Rect over = Intersection(Intersection(PreserveAspect::DrawnRect(*picture, p.e->rect), p.e->clip), drawn);
      if (over.width * over.height <= 0.1f * whole) continue;
      // A picture hidden there by an opaque plate drawn after it (a popup's panel, a tag's own
      // plate under its text) is not what the text is read on.
      bool hidden = false;
      for (size_t k = j + 1; k < i && !hidden; ++k) {
        const Shown& q = shown[k];
        if (q.text || q.canvas != t.canvas || !Drawn(*q.e) || q.e->alpha * q.e->graphic->color().a < 0.9f ||
            IsUnder(q.e->gameObject, p.e->gameObject))
          continue;
        hidden = Contains(Intersection(q.e->rect, q.e->clip), over, 0.5f, 0.5f);
      }
      if (!hidden) fault("over icon", t.e->gameObject, "laid over the picture " + PathOf(p.e->gameObject));
    }
    if (!plate || PictureOf(*plate->e) || dynamic_cast<const RawImage*>(plate->e->graphic)) continue;
    const Color ink = t.text->color(), under = plate->e->graphic->color();
    // An outline lets a text in its plate's colour read only where it is drawn and stands out
    // from the plate.
    const float ts = t.canvas->scaleFactor() > 0.0f ? t.canvas->scaleFactor() : 1.0f;
    if (std::fabs(Lightness(ink) - Lightness(under)) < 0.2f && !OutlineShowsOn(*t.text, *t.e, ts, under))
      fault("unreadable", t.e->gameObject, "its colour is nearly that of " + PathOf(plate->e->gameObject) + " under it");
  }

  // Texts drawn on pictures, read against the pixels under their glyphs: each point under a
  // glyph is what the images drawn before the text leave there, a picture's texel tinted by its
  // image, a veil or a strip blended over it. Only points where a picture still shows through
  // count (a plain strip laid over the picture is the plate the rule above reads), and points
  // nothing opaque covers (the world behind the canvas) are left out.
  for (size_t i = 0; i < shown.size(); ++i) {
    const Shown& t = shown[i];
    if (!t.text || !inRoots(t.e->gameObject) || t.glyphs.empty()) continue;
    const Color ink = t.text->color();
    const float ts = t.canvas->scaleFactor() > 0.0f ? t.canvas->scaleFactor() : 1.0f;
    // A drawn outline of a colour that stands out from the ink rings every glyph: it reads on any
    // picture.
    if (OutlineShowsOn(*t.text, *t.e, ts, ink)) continue;
    struct Layer {
      const Shown* s;
      Rect at;  // where it is drawn, within its clip, in the text's canvas units
      Rect drawn;  // where its picture is drawn, in the text's canvas units
      bool picture;
    };
    std::vector<Layer> layers;
    const Shown* anyPicture = nullptr;
    for (size_t j = 0; j < i; ++j) {
      const Shown& q = shown[j];
      if (q.text || !Drawn(*q.e) || IsUnder(q.e->gameObject, t.e->gameObject)) continue;
      const float k = (q.canvas->scaleFactor() > 0.0f ? q.canvas->scaleFactor() : 1.0f) / ts;
      const auto toText = [k](const Rect& r) { return Rect{r.x * k, r.y * k, r.width * k, r.height * k}; };
      const Rect at = toText(Intersection(q.e->rect, q.e->clip));
      if (!Intersects(at, t.drawnBox)) continue;
      const Image* image = dynamic_cast<const Image*>(q.e->graphic);
      const bool picture = TexelAt(*q.e, 0.5f, 0.5f).has_value();
      layers.push_back({&q, at, toText(image ? PreserveAspect::DrawnRect(*image, q.e->rect) : q.e->rect), picture});
      if (picture) anyPicture = &q;
    }
    if (!anyPicture) continue;
    // Two points across each glyph's box at mid height, over at most 32 glyphs spread along it.
    const size_t step = std::max<size_t>(1, t.glyphs.size() / 32);
    int32_t points = 0, poor = 0;
    const Shown* under = nullptr;
    for (size_t g = 0; g < t.glyphs.size(); g += step) {
      const Rect& box = t.glyphs[g];
      for (const float fx : {0.3f, 0.7f}) {
        const float x = box.x + fx * box.width, y = box.y + 0.5f * box.height;
        const Rect& clip = t.e->clip;
        if (x < clip.x || x > clip.x + clip.width || y < clip.y || y > clip.y + clip.height) continue;
        Color ground{0, 0, 0, 1};
        float cover = 0.0f, pictureShare = 0.0f;
        const Shown* top = nullptr;
        for (const Layer& l : layers) {
          if (x < l.at.x || x > l.at.x + l.at.width || y < l.at.y || y > l.at.y + l.at.height) continue;
          Color c = l.s->e->graphic->color();
          float a = c.a * l.s->e->alpha;
          if (l.picture) {
            if (x < l.drawn.x || x > l.drawn.x + l.drawn.width || y < l.drawn.y || y > l.drawn.y + l.drawn.height) continue;
            const std::optional<Color> texel =
                TexelAt(*l.s->e, (x - l.drawn.x) / std::max(1e-3f, l.drawn.width), (y - l.drawn.y) / std::max(1e-3f, l.drawn.height));
            if (!texel) continue;
            c = Color{c.r * texel->r, c.g * texel->g, c.b * texel->b, 1.0f};
            a *= texel->a;
          }
          if (a <= 0.0f) continue;
          ground = Color{ground.r * (1 - a) + c.r * a, ground.g * (1 - a) + c.g * a, ground.b * (1 - a) + c.b * a, 1.0f};
          cover = cover * (1 - a) + a;
          pictureShare = pictureShare * (1 - a) + (l.picture ? a : 0.0f);
          if (l.picture && a >= 0.25f) top = l.s;
        }
        if (cover < 0.5f || pictureShare < 0.25f) continue;
        // What the canvas leaves uncovered is taken as black, the camera's clear behind the UI.
        ++points;
        // Where the ink is near the ground, an outline that stands out from it still draws the
        // glyph's shape.
        if (ContrastRatio(ink, ground) < kLeastTextContrast && !OutlineShowsOn(*t.text, *t.e, ts, ground)) {
          ++poor;
          under = top ? top : under;
        }
      }
    }
    if (points >= 4 && poor * 10 > points * 3)
      fault("unreadable", t.e->gameObject,
            std::to_string(poor) + " of " + std::to_string(points) + " points under its glyphs on the picture " +
                PathOf((under ? under : anyPicture)->e->gameObject) + " are too near its lightness");
  }

  // Numbers with nothing beside them that says what they count.
  for (const Shown& t : shown) {
    if (!t.text || !inRoots(t.e->gameObject) || !OnlyANumber(t.text->text())) continue;
    const GameObject* go = t.e->gameObject;
    // The number's box: the nearest object above it under which anything else is shown, and
    // the box that holds that one (a panel's heading over the part that holds the number).
    const auto elsewhere = [&](const Shown& q) {
      return q.e != t.e && q.canvas == t.canvas && !IsUnder(q.e->gameObject, go) && !IsUnder(go, q.e->gameObject);
    };
    const auto boxAbove = [&](const GameObject* from) -> const GameObject* {
      for (Transform* p = from->transform()->parent(); p; p = p->parent())
        for (const Shown& q : shown)
          if (elsewhere(q) && !IsUnder(q.e->gameObject, from) && IsUnder(q.e->gameObject, p->gameObject()) &&
              (q.text || Drawn(*q.e)))
            return p->gameObject();
      return nullptr;
    };
    const GameObject* box = boxAbove(go);
    const GameObject* outer = box ? boxAbove(box) : nullptr;
    const Rect& g = t.glyphBox;
    const float sc = t.canvas->scaleFactor() > 0.0f ? t.canvas->scaleFactor() : 1.0f;
    const float reach = std::max(64.0f, 2.5f * g.height);
    const Rect near{g.x - reach, g.y - reach, g.width + 2 * reach, g.height + 2 * reach};
    // A date tells what it is by its form.
    bool told = IsADate(t.text->text());
    // A gauge: a wide, low bar, drawn without a picture, no more than a few lines high; the
    // number on it or beside it is the amount it fills to.
    const auto gauge = [&](const Shown& q) {
      return !q.text && Drawn(*q.e) && !PictureOf(*q.e) && q.e->rect.width >= 4.0f * q.e->rect.height &&
             q.e->rect.height >= 0.3f * g.height && q.e->rect.height <= 2.5f * g.height &&
             q.e->alpha * q.e->graphic->color().a >= 0.5f;
    };
    // A number on a small picture of its own (a medal's rank) is read with that picture, one on
    // a gauge as the gauge's amount.
    for (Transform* p = go->transform()->parent(); p && !told; p = p->parent())
      for (const Shown& q : shown)
        if (q.e->gameObject == p->gameObject() &&
            ((!q.text && Drawn(*q.e) && PictureOf(*q.e) &&
              std::max(q.e->rect.width, q.e->rect.height) <= 4.0f * std::max(g.width, g.height)) ||
             gauge(q)))
          told = true;
    for (const Shown& q : shown) {
      if (told) break;
      if (!elsewhere(q) || (box && !IsUnder(q.e->gameObject, outer ? outer : box))) continue;
      if (q.text) {
        // A player's own name on the row (a profile card's) names the player, not the number.
        if (!SaysSomething(q.text->text()) || (o.ownName && o.ownName(*q.text))) continue;
        // A label before the number on its row (a caption of a table's row), one just after it,
        // or one just above or below it; a word further on along the row is another thing's.
        const Rect& l = q.glyphBox;
        const bool before = l.x + l.width <= g.x + 0.5f * g.width;
        const float gap = before ? g.x - (l.x + l.width) : l.x - (g.x + g.width);
        const bool row = l.y < g.y + g.height - 0.25f * g.height && g.y < l.y + l.height - 0.25f * l.height &&
                         gap <= (before ? 0.4f * screenW / sc : 2.0f * reach);
        told = row || Intersects(near, l);
      } else if (gauge(q)) {
        told = Intersects(near, Intersection(q.e->rect, q.e->clip));
      } else if (Drawn(*q.e) && PictureOf(*q.e) && q.e->alpha * q.e->graphic->color().a >= 0.5f) {
        // An icon or a picture beside it, not a plate under the whole of it.
        const Image* picture = PictureOf(*q.e);
        const Rect drawn = Intersection(PreserveAspect::DrawnRect(*picture, q.e->rect), q.e->clip);
        if (Contains(drawn, g, 0.0f, 0.0f) && std::max(drawn.width, drawn.height) > 4.0f * std::max(g.width, g.height))
          continue;
        // Beside a picture is as near as a step of the picture's own size.
        const float step = std::max(reach, 0.75f * std::max(drawn.width, drawn.height));
        told = Intersects(Rect{g.x - step, g.y - step, g.width + 2 * step, g.height + 2 * step}, drawn);
      }
    }
    // A pager's number stands where its list's pages are turned, read as the page.
    const Transform* holder = go->transform()->parent();
    told = told || go->name().find("Page") != std::string::npos ||
           (holder && holder->gameObject() != box && holder->gameObject()->name().find("Page") != std::string::npos);
    if (!told) fault("bare number", go, "\"" + t.text->text() + "\" has no label, icon or picture beside it");
  }

  // Pictures drawn with another aspect than their sprite's.
  for (const Shown& p : shown) {
    if (p.text || !inRoots(p.e->gameObject) || !Drawn(*p.e) || !StandsForAPicture(p.e->gameObject->name())) continue;
    const Image* picture = PictureOf(*p.e);
    if (!picture) continue;
    const Rect drawn = PreserveAspect::DrawnRect(*picture, p.e->rect);
    if (drawn.width <= 1.0f || drawn.height <= 1.0f) continue;
    const float want = picture->sprite()->rect.width / picture->sprite()->rect.height, got = drawn.width / drawn.height;
    if (std::max(want, got) / std::min(want, got) > 1.25f)
      fault("stretched", p.e->gameObject, "its sprite is drawn at another aspect than its own");
  }

  // Pictures drawn as plain blocks: an image named for a picture, shown without a sprite, and not
  // the plate under a picture drawn over it.
  for (const Shown& p : shown) {
    if (p.text || !inRoots(p.e->gameObject) || !Drawn(*p.e)) continue;
    auto* image = dynamic_cast<Image*>(p.e->graphic);
    if (!image || image->sprite()) continue;
    if (!ShowsAPicture(p.e->gameObject) && !(o.asksForPicture && o.asksForPicture(*p.e->gameObject))) continue;
    bool plate = false;
    for (Image* over : p.e->gameObject->GetComponentsInChildren<Image>(false))
      if (over != image && over->sprite() && over->isActiveAndEnabled() && over->color().a > 0.0f) plate = true;
    if (!plate) fault("no picture", p.e->gameObject, "an image named for a picture has no sprite");
  }

  // Blank squares: a small, square image drawn as a flat block (no sprite, or a sprite with no
  // texture behind it) with nothing drawn on it, whatever its name: where a player reads a
  // square, an icon, a portrait or a mark belongs.
  for (size_t i = 0; i < shown.size(); ++i) {
    const Shown& p = shown[i];
    if (p.text || !inRoots(p.e->gameObject) || !Drawn(*p.e)) continue;
    auto* image = dynamic_cast<Image*>(p.e->graphic);
    if (!image || (image->sprite() && image->sprite()->texture) || ShowsAPicture(p.e->gameObject)) continue;
    // A check box's own box is empty while it is not ticked: a player reads it as the box to tick.
    if (p.e->gameObject->GetComponent<Toggle>()) continue;
    const float s = p.canvas->scaleFactor() > 0.0f ? p.canvas->scaleFactor() : 1.0f;
    const Rect r = Intersection(p.e->rect, p.e->clip);
    const float w = r.width * s, h = r.height * s;
    if (w < 10.0f || h < 10.0f || w > 0.15f * screenW || h > 0.15f * screenW || std::max(w, h) > 1.3f * std::min(w, h))
      continue;
    bool plate = false;  // a label, a mark or a picture drawn on it
    // A see-through veil laid over a picture drawn before it (a tile greyed out as not to be
    // chosen) lets that picture through: the player reads the picture, dimmed.
    if (p.e->alpha * image->color().a < 0.9f)
      for (size_t j = 0; j < i && !plate; ++j) {
        const Shown& q = shown[j];
        const Image* under = q.text || q.canvas != p.canvas || !Drawn(*q.e) ? nullptr : PictureOf(*q.e);
        if (!under || !under->sprite() || !under->sprite()->texture) continue;
        const Rect over = Intersection(Intersection(q.e->rect, q.e->clip), r);
        plate = over.width * over.height > 0.25f * r.width * r.height;
      }
    for (size_t j = 0; j < shown.size() && !plate; ++j) {
      const Shown& q = shown[j];
      if (j == i || q.canvas != p.canvas || (!q.text && (!Drawn(*q.e) || j < i))) continue;
      const Rect over = Intersection(q.text ? q.glyphBox : Intersection(q.e->rect, q.e->clip), r);
      plate = over.width * over.height > 0.05f * r.width * r.height;
    }
    if (!plate) fault("no picture", p.e->gameObject, "a blank square where a picture belongs");
  }

  // Notice marks held inside the screen: a mark is small, so a large bubble (a speech bubble) is
  // none.
  for (const Shown& p : shown) {
    if (p.text || o.noticeMarkMargin <= 0.0f || !inRoots(p.e->gameObject) || !Drawn(*p.e)) continue;
    const std::string& name = p.e->gameObject->name();
    if (name.find("Bubble") == std::string::npos && name.find("Badge") == std::string::npos &&
        name.find("Dot") == std::string::npos)
      continue;
    const float s = p.canvas->scaleFactor() > 0.0f ? p.canvas->scaleFactor() : 1.0f;
    const Rect r{p.e->rect.x * s, p.e->rect.y * s, p.e->rect.width * s, p.e->rect.height * s};
    if (std::max(r.width, r.height) > 0.1f * screenW) continue;
    const float m = o.noticeMarkMargin;
    if (r.x < m || r.y < m || r.x + r.width > screenW - m || r.y + r.height > screenH - m)
      fault("edge", p.e->gameObject, "a notice mark at the screen's edge, within " + readcheck::Pixels(m) + " px of it");
  }
  return faults;
}

namespace readcheck {

// Whether a name names a control that closes what it stands in ("CloseBtn", "BackButton", "OK"):
// the word whole, not the start of a longer one ("Background", "Notice").
inline bool NamesAClose(const std::string& name) {
  for (const char* word : {"Close", "Back", "Cancel", "Confirm", "OK", "Ok", "Yes", "No", "Next", "Skip", "Exit", "Done"}) {
    const size_t n = std::char_traits<char>::length(word);
    for (size_t at = name.find(word); at != std::string::npos; at = name.find(word, at + 1)) {
      const bool starts = at == 0 || !std::islower(static_cast<unsigned char>(name[at - 1])) || std::isupper(static_cast<unsigned char>(word[0]));
      const bool ends = at + n == name.size() || !std::islower(static_cast<unsigned char>(name[at + n]));
      if (starts && ends) return true;
    }
  }
  return false;
}

}  // namespace readcheck

// The popups shown (in any order: the one drawn later stands above), each held to the rule
//   "close"  a shown popup shows a pressable control named to close it (Close, Back, Cancel, OK,
//            Confirm, Yes, No, Next, Skip, Exit, Done: the control's name or its parent's) inside
//            the screen, whose middle no opaque element of a popup above it covers (a dimmed
//            backdrop over the whole screen is no cover: what lies under it still shows).
// A paged box shows its close on its last page only: the caller names the controls that lead on
// to it (its next-page arrow), counted as its close.
inline std::vector<ReadFault> CheckPopupsClosable(const std::vector<GameObject*>& popups,
                                                  const std::vector<std::string>& leadingOn = {}) {
  using namespace readcheck;
  std::vector<ReadFault> faults;
  Canvas::ForceUpdateCanvases();
  const float screenW = static_cast<float>(Screen::width()), screenH = static_cast<float>(Screen::height());
  const Rect screen{0, 0, screenW, screenH};
  auto popupOf = [&](const GameObject* go) -> int {
    for (size_t i = popups.size(); i-- > 0;)
      if (popups[i] && IsUnder(go, popups[i])) return static_cast<int>(i);
    return -1;
  };
  struct Placed {
    const GameObject* go;
    Rect rect;  // screen pixels, within its clip
  };
  std::vector<std::vector<Placed>> closes(popups.size()), covers(popups.size());
  std::vector<size_t> drawnAt(popups.size(), 0);  // the drawing order of each popup's first element
  std::vector<bool> seen(popups.size(), false);    // anything of it drawn on the screen
  ForEachLiveElement([&](Canvas&, float s, const UIElement& e, size_t order) {
    const int at = popupOf(e.gameObject);
    if (at < 0) return;
    if (drawnAt[at] == 0) drawnAt[at] = order;
    if (Drawn(e) && Intersects(Intersection(e.rect, e.clip), Rect{0, 0, screenW / s, screenH / s})) seen[at] = true;
    const Rect clipped = Intersection(e.rect, e.clip);
    const Rect pixels{clipped.x * s, clipped.y * s, clipped.width * s, clipped.height * s};
    const Rect whole{e.rect.x * s, e.rect.y * s, e.rect.width * s, e.rect.height * s};
    const Transform* parent = e.gameObject->transform()->parent();
    const bool leads = std::find(leadingOn.begin(), leadingOn.end(), e.gameObject->name()) != leadingOn.end();
    if (Pressable(e) && (leads || NamesAClose(e.gameObject->name()) || (parent && NamesAClose(parent->gameObject()->name()))))
      closes[at].push_back({e.gameObject, whole});
    if (Drawn(e) && e.alpha * e.graphic->color().a >= 0.9f && !(pixels.width >= 0.9f * screenW && pixels.height >= 0.9f * screenH))
      covers[at].push_back({e.gameObject, pixels});
  });
  for (size_t i = 0; i < popups.size(); ++i) {
    // A popup faded out or slid away, though still active, is not shown.
    if (!popups[i] || !popups[i]->activeInHierarchy() || !seen[i]) continue;
    std::string why = "no control to close it";
    bool fine = false;
    for (const Placed& c : closes[i]) {
      if (!Contains(screen, c.rect, 1.0f, 1.0f)) {
        why = PathOf(c.go) + " stands off the screen";
        continue;
      }
      const float x = c.rect.x + c.rect.width / 2, y = c.rect.y + c.rect.height / 2;
      const Placed* cover = nullptr;
      for (size_t j = 0; j < popups.size() && !cover; ++j)
        if (j != i && drawnAt[j] > drawnAt[i])
          for (const Placed& o : covers[j])
            if (x >= o.rect.x && x <= o.rect.x + o.rect.width && y >= o.rect.y && y <= o.rect.y + o.rect.height) {
              cover = &o;
              break;
            }
      if (cover) {
        why = PathOf(c.go) + " is covered by " + PathOf(cover->go);
        continue;
      }
      fine = true;
      break;
    }
    if (!fine) faults.push_back({"close", PathOf(popups[i]), why});
  }
  return faults;
}

inline std::string Describe(const std::vector<ReadFault>& faults) {
  std::string out;
  for (const ReadFault& f : faults) out += "\n  [" + f.rule + "] " + f.path + ": " + f.detail;
  return out;
}

}  // namespace engine::testing
