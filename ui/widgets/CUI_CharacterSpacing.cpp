/*
 * Picks a letter spacing for the current language and shifts the text's quads sideways by it.
 * Enabling the component or changing the language runs OnChanged, which goes through the entries
 * and hands its choice to the spacing setter. ModifyMesh later reads the stored spacing and treats
 * the vertices as one quad of six per UTF-16 unit. Measuring and moving share SupportedTagAt, so
 * both agree on what counts as a tag.
 */
#include "ui/widgets/CUI_CharacterSpacing.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/text/Utf16.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CUI_CharacterSpacing);

size_t CUI_CharacterSpacing::SupportedTagAt(std::string_view text, size_t pos) {
  if (pos >= text.size() || text[pos] != '<') return 0;
  const std::string_view rest = text.substr(pos);
  for (std::string_view fixed : {"<b>", "</b>", "<i>", "</i>", "</size>", "</color>", "</material>"})
    if (rest.starts_with(fixed)) return fixed.size();
  // "<name=" up to the nearest ">" (the lazy ".*?" of the tag pattern; it never crosses a line end).
  for (std::string_view open : {"<size=", "<color=", "<material="}) {
    if (!rest.starts_with(open)) continue;
    // "<size=20>" returns 9, the closing bracket included. Without a ">" on the same line the
    // result is 0, and callers then count the characters as plain text.
    for (size_t i = open.size(); i < rest.size(); ++i) {
      if (rest[i] == '\n') break;
      if (rest[i] == '>') return i + 1;
    }
  }
  return 0;
}

int32_t CUI_CharacterSpacing::VisibleLength(std::string_view text, bool richText) {
  if (!richText) return static_cast<int32_t>(utf16::Length(text));
  int32_t units = 0;
  size_t i = 0;
  while (i < text.size()) {
    // "<b>x</b>" steps over 3 bytes, counts the x and steps over 4 more, giving 1; with rich text
    // off the same string measures 8.
    if (const size_t tag = SupportedTagAt(text, i)) {
      i += tag;
      continue;
    }
    // The lead byte tells how many bytes to step. A byte that fits no lead pattern steps by 1, so
    // the loop advances on malformed input too.
    const auto c = static_cast<unsigned char>(text[i]);
    // One code point: four-byte forms are two UTF-16 units.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

std::string CUI_CharacterSpacing::CurrentLanguage() {
  if (CLanguageManager* lm = CGlobalManager::Language()) return lm->CurrentLanguage();
  return std::string();
}

void CUI_CharacterSpacing::spacing(float value) {
  // Stopping on an equal value spares a mesh rebuild when OnChanged arrives at the same spacing
  // again.
  if (m_spacing == value) return;
  m_spacing = value;
  if (engine::Text* text = GetComponent<engine::Text>()) text->SetVerticesDirty();
}

void CUI_CharacterSpacing::OnChanged() {
  const std::string language = CurrentLanguage();
  bool haveDefault = false, haveLanguage = false;
  float def = 0.0f, lang = 0.0f;
  // Both entry lists feed this one chooser. When a language is listed twice, the later entry wins.
  auto take = [&](const std::string& id, float value) {
    if (id == DEF) {
      haveDefault = true;
      def = value;
    }
    if (id == language) {
      haveLanguage = true;
      lang = value;
    }
  };
  if (staticValues) {
    for (const auto& e : localizationDataList) take(e.Language, e.LangSpacing);
  } else {
    const engine::Text* text = GetComponent<engine::Text>();
    const int32_t length = text ? VisibleLength(text->text(), text->supportRichText()) : 0;
    for (const auto& e : localizationDataListLinear) {
      float t = 0.0f;
      // Equal counts would divide by zero, so t stays 0 and the first spacing applies. With counts
      // 2 and 4 and spacings 15 and 0, three characters give t = 0.5 and a spacing of 7.5; the
      // clamp holds the end values outside that range.
      if (e.LangCharCount1 != e.LangCharCount2)
        t = std::clamp(static_cast<float>(length - e.LangCharCount1) / static_cast<float>(e.LangCharCount2 - e.LangCharCount1),
                       0.0f, 1.0f);
      take(e.Language, e.LangSpacing1 + (e.LangSpacing2 - e.LangSpacing1) * t);
    }
  }
  spacing(haveLanguage ? lang : (haveDefault ? def : 0.0f));
}

void CUI_CharacterSpacing::Awake() {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) {
    engine::Ref<CUI_CharacterSpacing> self(this);
    languageHandler_ = ui->OnLanguageChanged.Add([self](const std::string& language) {
      if (CUI_CharacterSpacing* s = self.Get()) s->OnLanguageChanged(language);
    });
  }
}

void CUI_CharacterSpacing::OnDestroy() {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->OnLanguageChanged.Remove(languageHandler_);
}

void CUI_CharacterSpacing::ModifyMesh(std::vector<engine::UIVertex>& vertices) {
  engine::Text* text = GetComponent<engine::Text>();
  if (!text) {
    engine::Debug::LogWarning("CUI_CharacterSpacing: Missing Text component");
    return;
  }
  // The displayed lines: where the layout wrapped, the character before a line's start (the blank
  // it broke at, or the line feed itself) becomes a line break.
  std::u16string units = utf16::FromUtf8(text->text());
  const auto& lines = text->cachedTextGenerator().lines();
  // Runs from the last line down to index 1; the first line has no character before it to replace.
  // Overwriting a unit in place keeps every index matched to its quad.
  for (size_t li = lines.size(); li-- > 1;) {
    const auto start = static_cast<size_t>(lines[li].startCharIdx);
    if (start >= 1 && start <= units.size()) units[start - 1] = u'\n';
  }
  // Tags are ASCII: a copy with every other unit replaced keeps the unit positions for the scanner.
  std::string ascii(units.size(), '?');
  for (size_t i = 0; i < units.size(); ++i)
    if (units[i] < 0x80) ascii[i] = static_cast<char>(units[i]);
  const bool rich = text->supportRichText();
  // Spacing is in hundredths of the font size: 10 at size 20 gives 2 per letter, before the
  // pixelsPerUnit factor.
  const float letterOffset = m_spacing * text->fontSize() / 100.0f * text->pixelsPerUnit();
  const float alignmentFactor = 0.0f;
  size_t glyph = 0;
  size_t lineStart = 0;
  // The bound includes units.size(), so an empty text or an empty last line still gets its pass;
  // lineStart then moves past the end and the loop stops.
  while (lineStart <= units.size()) {
    size_t lineEnd = units.find(u'\n', lineStart);
    if (lineEnd == std::u16string::npos) lineEnd = units.size();
    int32_t length = 0;
    for (size_t j = lineStart; j < lineEnd;) {
      if (const size_t tag = rich ? SupportedTagAt(std::string_view(ascii).substr(0, lineEnd), j) : 0) {
        j += tag;
        continue;
      }
      ++length;
      ++j;
    }
    const float lineOffset = alignmentFactor * letterOffset * static_cast<float>(length - 1);
    int32_t index = 0;
    for (size_t j = lineStart; j < lineEnd;) {
      if (const size_t tag = rich ? SupportedTagAt(std::string_view(ascii).substr(0, lineEnd), j) : 0) {
        j += tag;
        // A tag's characters still own quads in the mesh, so glyph moves on while index does not.
        // In "a<b>b</b>c" the b is quad 4 but has index 1, so it shifts by a single letter offset.
        glyph += tag;
        continue;
      }
      // A truncated text has fewer quads than characters: nothing past them moves.
      if ((glyph + 1) * 6 > vertices.size()) return;
      const float dx = letterOffset * static_cast<float>(index) - lineOffset;
      for (size_t v = glyph * 6; v < glyph * 6 + 6; ++v) vertices[v].position.x += dx;
      ++index;
      ++glyph;
      ++j;
    }
    ++glyph;  // the line break's own slot
    lineStart = lineEnd + 1;
  }
}
