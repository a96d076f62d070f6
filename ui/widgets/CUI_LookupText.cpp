/*
 * Turns a click into the term under the pointer. The click position becomes a ray, whose origin is
 * tested against the world rectangles of the laid-out characters, and the index of the character
 * it hits is then used to cut the term out of the raw text. Character infos, quads and UTF-16
 * units share that one index, and the characters of the tags count in it although they draw
 * nothing. Tags are found by scanning outwards from the index to the nearest one, without nesting.
 * The cut leaves its key in extractedKey_, so the click handler reads the key only after cutting.
 */
#include "ui/widgets/CUI_LookupText.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "core/text/Utf16.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"

CLIENT_REGISTER_COMPONENT(CUI_LookupText);

namespace {

constexpr std::u16string_view kBegin = CUI_LookupText::tagBegin;
constexpr std::u16string_view kBeginKey = CUI_LookupText::tagBeginWithKey1;
constexpr std::u16string_view kBeginKeyEnd = CUI_LookupText::tagBeginWithKey2;
constexpr std::u16string_view kEnd = CUI_LookupText::tagEnd;

// The bound is checked first because substr throws when i lies past the end. Near the end substr
// returns a shorter piece, so a cut-off tag compares unequal.
bool At(std::u16string_view text, size_t i, std::u16string_view tag) {
  return i <= text.size() && text.substr(i, tag.size()) == tag;
}
// The closing ">" of a key tag is left out on purpose: a lone ">" in the wording does not end a
// term.
bool AnyTagAt(std::u16string_view text, size_t i) {
  return At(text, i, kBegin) || At(text, i, kBeginKey) || At(text, i, kEnd);
}

engine::Canvas* RootCanvasOf(engine::Canvas* canvas) {
  engine::Canvas* root = canvas;
  // The climb goes on to the top of the hierarchy and keeps the last canvas met, so the outermost
  // one wins over nested ones.
  for (engine::Transform* t = canvas ? canvas->transform() : nullptr; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<engine::Canvas>()) root = c;
  return root;
}

// Here k counts the characters passed that were not skipped, while index counts every unit. In
// "ab<material>cd</material>" a hit on c gives k 2 and index 12.
void LogHit(int32_t k, int32_t index) {
  std::vector<CompositeFormat::Value> args{static_cast<int64_t>(k), static_cast<int64_t>(index)};
  CLog::Debug(CompositeFormat::FormatLenient("Hit: {0}, index: {1}", args));
}

}  // namespace

void CUI_LookupText::Reset() { _text = GetComponent<engine::Text>(); }

void CUI_LookupText::Start() {
  engine::Text* text = _text.Get();
  engine::Canvas* canvas = text ? text->canvas() : nullptr;
  engine::Canvas* root = RootCanvasOf(canvas);
  if (!text || !canvas || !root) {
    CLog::Error("this == null || _text == null || _text.canvas == null || _text.canvas.rootCanvas == null");
    return;
  }
  // A scaler that is already set is kept.
  if (!_canvasScaler) _canvasScaler = root->gameObject()->GetComponent<engine::CanvasScaler>();
}

// Converted afresh on every call, so an index is only valid for the wording it was taken from.
std::u16string CUI_LookupText::Units() const {
  return _text ? utf16::FromUtf8(_text->text()) : std::u16string();
}

// Fills characters alongside the returned quads. The two lists are not checked to be equally long,
// so callers stop at the end of the shorter one. Without a text both stay as they are, which
// callers see as no hit.
std::vector<CUI_LookupText::Quad> CUI_LookupText::WorldQuads(std::vector<engine::UICharInfo>& characters) const {
  std::vector<Quad> out;
  engine::Text* text = _text.Get();
  if (!text) return out;
  const engine::TextGenerator& gen = text->cachedTextGenerator();
  characters = gen.characters();
  engine::Canvas* canvas = text->canvas();
  float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // Written as a negated comparison so that NaN falls back to 1 as well as zero and negative
  // scales; the scale is a divisor below.
  if (!(scale > 0.0f)) scale = 1.0f;
  engine::Transform* t = text->transform();
  out.reserve(gen.quads().size());
  for (const engine::GlyphQuad& q : gen.quads()) {
    engine::Vector3 w[4];
    for (int i = 0; i < 4; ++i) w[i] = t->TransformPoint(engine::Vector3(q[i].x / scale, q[i].y / scale, 0.0f));
    // Top left, top right, bottom right, bottom left.
    const float width = w[1].x - w[0].x;
    // The bottom left corner is the origin: with the top at 460 and the bottom at 440 the
    // rectangle starts at y 440 and is 20 high.
    out.push_back({engine::Rect(w[3].x, w[3].y, width, w[0].y - w[3].y), width});
  }
  return out;
}

// Only the x and y of the ray's origin matter, not its direction. Characters without width, such
// as those of tags, are skipped, and the first match in text order wins.
int32_t CUI_LookupText::GetIndexOfClick(const engine::Ray& ray) {
  std::vector<engine::UICharInfo> chars;
  const std::vector<Quad> quads = WorldQuads(chars);
  const engine::Vector2 p(ray.origin.x, ray.origin.y);
  int32_t k = 0;
  for (size_t i = 0; i < chars.size() && i < quads.size(); ++i) {
    if (chars[i].charWidth <= 0.0f) continue;
    if (quads[i].rect.Contains(p)) {
      LogHit(k, static_cast<int32_t>(i));
      return static_cast<int32_t>(i);
    }
    ++k;
  }
  return -1;
}

int32_t CUI_LookupText::GetIndexOfClickWithinTags(const engine::Ray& ray) {
  std::vector<engine::UICharInfo> chars;
  const std::vector<Quad> quads = WorldQuads(chars);
  const engine::Vector2 p(ray.origin.x, ray.origin.y);
  const float e = clickableAreaExpansion;
  // Only characters that draw a glyph own a hit area; a blank, inside a tag or not, owns none,
  // so the terms after a tagged phrase with a blank keep their own areas.
  int32_t k = 0;
  for (size_t i = 0; i < chars.size() && i < quads.size(); ++i) {
    if (chars[i].charWidth <= 0.0f || quads[i].worldWidth <= 0.1f) continue;
    if (IsWordAtIndexWithinTags(static_cast<int32_t>(i))) {
      const engine::Rect r = quads[i].rect;
      // Grows the area around its centre. With e = 1 a letter at x 160, 10 wide, becomes x 155 and
      // width 20, so it covers 155 to 175. Grown neighbours overlap, and the earlier character
      // then takes the tap.
      const engine::Rect grown(r.x - r.width * 0.5f * e, r.y - r.height * 0.5f * e, r.width * (1.0f + e),
                               r.height * (1.0f + e));
      if (grown.Contains(p)) {
        LogHit(k, static_cast<int32_t>(i));
        return static_cast<int32_t>(i);
      }
    }
    ++k;
  }
  return -1;
}

// True when the nearest tag on the left opens and the nearest on the right closes. In
// "a<material>b</material>c<material=K>d</material>" unit 11, b, passes; unit 23, c, meets a
// closing tag on its left and fails.
bool CUI_LookupText::IsWordAtIndexWithinTags(int32_t index) const {
  const std::u16string text = Units();
  if (index < 0 || static_cast<size_t>(index) >= text.size()) return false;
  const size_t i = static_cast<size_t>(index);
  bool left = false, right = false, foundLeft = false, foundRight = false;
  // The test runs before the decrement, so the unsigned j never wraps below zero and the scan
  // begins just left of the index.
  for (size_t j = i; j-- > 0 && !foundLeft;) {
    if (At(text, j, kBegin) || At(text, j, kBeginKey)) {
      left = foundLeft = true;
    } else if (At(text, j, kEnd)) {
      foundLeft = true;
    }
  }
  for (size_t j = i + 1; j < text.size() && !foundRight; ++j) {
    if (At(text, j, kEnd)) {
      right = foundRight = true;
    } else if (At(text, j, kBegin) || At(text, j, kBeginKey)) {
      foundRight = true;
    }
  }
  return left && right;
}

std::string CUI_LookupText::GetWordAtIndex(int32_t index) {
  // Cleared before any early return, so a failed cut cannot leave the previous term's key behind.
  extractedKey_.clear();
  const std::u16string text = Units();
  if (index < 0 || static_cast<size_t>(index) >= text.size()) return "";
  const size_t i = static_cast<size_t>(index);
  size_t start = 0;
  for (size_t j = i; j-- > 0;) {
    if (At(text, j, kBegin)) {
      start = j + kBegin.size();
      break;
    }
    if (At(text, j, kBeginKey)) {
      const size_t keyStart = j + kBeginKey.size();
      const size_t close = text.find(kBeginKeyEnd, keyStart);
      // A key tag that never closes has no key; the term starts after the tag's opening.
      if (close == std::u16string::npos) {
        start = keyStart;
      } else {
        // In "Deal <material=Burn>burn</material> now" with index 21, the tag is found at 5, the
        // key starts at 15 and closes at 19, so the term runs from 20 up to the closing tag at 24.
        extractedKey_ = utf16::ToUtf8(std::u16string_view(text).substr(keyStart, close - keyStart));
        start = close + kBeginKeyEnd.size();
      }
      break;
    }
    if (At(text, j, kEnd)) {
      start = j + kEnd.size();
      break;
    }
  }
  size_t end = text.size();
  for (size_t j = i + 1; j < text.size(); ++j) {
    if (AnyTagAt(text, j)) {
      end = j;
      break;
    }
  }
  // A key that runs over another tag can put start behind end: "<material=a<material>x" with index
  // 10 gives start 21 and end 11. Clamping yields an empty term and keeps end - start from
  // wrapping.
  if (start > end) start = end;
  return utf16::ToUtf8(std::u16string_view(text).substr(start, end - start));
}

std::vector<std::string> CUI_LookupText::GetAllTagKeys(const std::string& utf8) {
  const std::u16string text = utf16::FromUtf8(utf8);
  std::vector<std::string> keys;
  size_t i = 0;
  while (i < text.size()) {
    if (!At(text, i, kBeginKey)) {
      ++i;
      continue;
    }
    const size_t keyStart = i + kBeginKey.size();
    // If no ">" follows here, none follows any later key tag either, so the scan can stop.
    const size_t close = text.find(kBeginKeyEnd, keyStart);
    if (close == std::u16string::npos) break;  // an open key tag ends the list
    std::string key = utf16::ToUtf8(std::u16string_view(text).substr(keyStart, close - keyStart));
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    i = close + kBeginKeyEnd.size();
  }
  return keys;
}

void CUI_LookupText::OnPointerClick(engine::PointerEventData& eventData) {
  // Used before the hit test, so a click that meets no character is consumed too.
  eventData.Use();
  engine::Ray ray;
  if (engine::Camera* cam = eventData.pressEventCamera.Get()) {
    ray = cam->ScreenPointToRay(eventData.position);
  } else {
    // A canvas drawn straight over the screen: its world is the screen.
    ray.origin = engine::Vector3(eventData.position.x, eventData.position.y, 0.0f);
  }
  const int32_t i = onlyHandleTags ? GetIndexOfClickWithinTags(ray) : GetIndexOfClick(ray);
  if (i == -1) {
    CLog::Debug("CUI_LookupText(OnPressed): not found");
    return;
  }
  const std::string term = GetWordAtIndex(i);
  // Copied because a handler may cut another term while the event is being raised, which would
  // change extractedKey_ under the reference it was given.
  const std::string key = extractedKey_;
  CLog::Debug("CUI_LookupText(OnPressed): " + term + ", " + key);
  OnPressed.Invoke(term, key);
}
