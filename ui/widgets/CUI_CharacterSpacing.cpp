#include "ui/widgets/CUI_CharacterSpacing.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/text/Utf16.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_Utility.h"

size_t CUI_CharacterSpacing::SupportedTagAt(std::string_view text, size_t pos) {
  if (pos >= text.size() || text[pos] != '<') return 0;
  const std::string_view rest = text.substr(pos);
  for (std::string_view fixed : {"<b>", "</b>", "<i>", "</i>", "</size>", "</color>", "</material>"})
    if (rest.starts_with(fixed)) return fixed.size();
  // "<name=" up to the nearest ">" (the lazy ".*?" of the tag pattern; it never crosses a line end).
  for (std::string_view open : {"<size=", "<color=", "<material="}) {
    if (!rest.starts_with(open)) continue;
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
    if (const size_t tag = SupportedTagAt(text, i)) {
      i += tag;
      continue;
    }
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
  if (m_spacing == value) return;
  m_spacing = value;
  if (engine::Text* text = GetComponent<engine::Text>()) text->SetVerticesDirty();
}

void CUI_CharacterSpacing::OnChanged() {
  const std::string language = CurrentLanguage();
  bool haveDefault = false, haveLanguage = false;
  float def = 0.0f, lang = 0.0f;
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
